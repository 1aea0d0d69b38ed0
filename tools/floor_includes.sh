#!/bin/sh
# The compiler launcher of every floor's and host's library: before a source
# is compiled, the same compiler with the same flags preprocesses it and
# prints the tree of headers it resolved (-H); tools/floor_includes.awk
# refuses every header that a file of a floor includes from a floor above
# its own, from another host, or from a library its floor may not use. On a
# refusal nothing is compiled and the messages name the file (and the line,
# where an include line names the header), so the build stops there.
#   floor_includes.sh SOURCE_DIR BINARY_DIR SYSTEM_DIRS CXX_LIBRARY_DIRS -- COMPILER ARGUMENTS...
# SYSTEM_DIRS are the compiler's own include folders and CXX_LIBRARY_DIRS
# those of them that hold the C++ library's headers, each list joined by ':'.
# The tree of the last check is kept beside the object, as OBJECT.includes.
set -eu
here=$(dirname "$0")
source_dir=$1
binary_dir=$2
system_dirs=$3
cxx_library_dirs=$4
shift 4
[ "$1" = -- ] && shift

# The command without its outputs (object, dependency file), preprocessing
# only, with the header tree on standard error. Sets object, source and the
# include folders named on the command line.
object=
source=
include_dirs=
# The include folders that a response file (@FILE, as the emscripten build
# passes them) names, each as :DIR.
response_file_dirs() {
  xargs -n 1 printf '%s\n' < "$1" | awk '
    skip { printf ":%s", $0; skip = 0; next }
    /^-(I|isystem|iquote|idirafter)$/ { skip = 1; next }
    /^-I./ { printf ":%s", substr($0, 3) }
    /^-isystem./ { printf ":%s", substr($0, 9) }'
}
preprocess() {
  skip=
  for argument in "$@"; do
    shift
    if [ -n "$skip" ]; then
      case $skip in
        -o) object=$argument ;;
        -c) source=$argument; set -- "$@" "$argument" ;;
        -I|-isystem|-iquote|-idirafter) include_dirs="$include_dirs:$argument"; set -- "$@" "$skip" "$argument" ;;
      esac
      skip=
      continue
    fi
    case $argument in
      -o|-c|-MT|-MF|-MQ|-MJ|-I|-isystem|-iquote|-idirafter) skip=$argument; continue ;;
      -MD|-MMD) continue ;;
      -I?*) include_dirs="$include_dirs:${argument#-I}" ;;
      @?*) [ -f "${argument#@}" ] && include_dirs="$include_dirs$(response_file_dirs "${argument#@}")" ;;
      -isystem?*) include_dirs="$include_dirs:${argument#-isystem}" ;;
    esac
    set -- "$@" "$argument"
  done
  "$@" -E -H -o /dev/null
}

tree=$(mktemp)
trap 'rm -f "$tree"' EXIT
# A source that does not preprocess is left to the compiler to report.
if preprocess "$@" 2>"$tree"; then
  [ -d "$(dirname "${object:-.}")" ] && [ -n "$object" ] && cp "$tree" "$object.includes"
  report=$(awk -v source_dir="$source_dir" -v binary_dir="$binary_dir" -v cwd="$PWD" -v source="$source" \
               -v include_dirs="$system_dirs$include_dirs" -v cxx_library_dirs="$cxx_library_dirs" \
               -f "$here/floor_includes.awk" "$tree") || report="floor_includes.awk failed on $source${report:+: $report}"
  if [ -n "$report" ]; then
    printf '%s\n' "$report" >&2
    exit 1
  fi
fi
"$@"
