#!/bin/sh
# The compiler launcher of every floor's and host's library: the compiler
# prints the tree of headers it resolved (-H) as it compiles the source, and
# tools/floor_includes.awk refuses every header that a file of a floor
# includes from a floor above its own, from another host, or from a library
# its floor may not use. On a refusal the object is removed, so that the
# next build compiles and checks the source again, and the messages name the
# file (and the line, where an include line names the header), so the build
# stops there. Reading the tree from the compile itself, rather than from a
# preprocessing of its own, spares every source a second pass through its
# headers.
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

# The object, the source and the include folders that the command names.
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
read_command() {
  skip=
  for argument in "$@"; do
    if [ -n "$skip" ]; then
      case $skip in
        -o) object=$argument ;;
        -c) source=$argument ;;
        -I|-isystem|-iquote|-idirafter) include_dirs="$include_dirs:$argument" ;;
      esac
      skip=
      continue
    fi
    case $argument in
      -o|-c|-MT|-MF|-MQ|-MJ|-I|-isystem|-iquote|-idirafter) skip=$argument ;;
      -I?*) include_dirs="$include_dirs:${argument#-I}" ;;
      @?*) [ -f "${argument#@}" ] && include_dirs="$include_dirs$(response_file_dirs "${argument#@}")" ;;
      -isystem?*) include_dirs="$include_dirs:${argument#-isystem}" ;;
    esac
  done
}
read_command "$@"

# Standard error of the compile holds the tree ("." lines) among the
# compiler's own messages, and at its end the list of headers without
# include guards that -H adds: the messages are passed on as they came.
tree=$(mktemp)
trap 'rm -f "$tree"' EXIT
status=0
"$@" -H 2>"$tree" || status=$?
awk '/^Multiple include guards may be useful for:$/ { exit } !/^\.+ / { print }' "$tree" >&2
# A source that does not compile is the compiler's to report.
[ "$status" -eq 0 ] || exit "$status"
[ -n "$object" ] && [ -d "$(dirname "$object")" ] && cp "$tree" "$object.includes"
report=$(awk -v source_dir="$source_dir" -v binary_dir="$binary_dir" -v cwd="$PWD" -v source="$source" \
             -v include_dirs="$system_dirs$include_dirs" -v cxx_library_dirs="$cxx_library_dirs" \
             -f "$here/floor_includes.awk" "$tree") || report="floor_includes.awk failed on $source${report:+: $report}"
if [ -n "$report" ]; then
  printf '%s\n' "$report" >&2
  [ -n "$object" ] && rm -f "$object"
  exit 1
fi
