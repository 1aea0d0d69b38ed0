#!/bin/sh
# Two `make deb` runs of the same source give the same package byte for
# byte: one in the checkout, into a build folder elsewhere; the other under
# umask 077, in a copy of the source without .git in a folder with a space
# in its name, as an unpacked `git archive` tarball is (its commit file
# filled in by git), into the build folder inside it. So neither the
# folders, nor the umask, nor where the version comes from leave a trace.
# Each build compiles every source itself: every object carries paths (its
# debugging information, the file names that assertions print, and the
# program's build id, which covers them all), so that an object taken from
# the other build or from a compiler cache would hide the very trace looked
# for. Each is built without -Werror and without the tests, and every
# folder in the package is 0755 and every file 0644, the program 0755. The
# package is left in OUT_DIR for the tests of its contents and of lintian's
# verdict.
#   reproducible_package_test.sh SOURCE_DIR OUT_DIR
set -eu
source=$(realpath "$1")
out=$2
rm -rf "$out"
for tool in git dpkg-buildflags dpkg-shlibdeps file; do
  command -v $tool >/dev/null || { echo "$tool is missing (Debian git, dpkg-dev, file): skipped"; exit 77; }
done
git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1 || { echo "$source is no git checkout: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

# Not the make that runs the tests: no jobserver, no package installs,
# no lintian. The log is $work/NAME.log.
#   make_deb NAME SOURCE [VARIABLE=VALUE...]
make_deb() {
  log=$work/$1.log
  folder=$2
  shift 2
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$folder" deb PACKAGES= OPTIONAL_PACKAGES= \
    LINTIAN= "$@" >"$log" 2>&1 || { cat "$log"; fail "make deb failed in $folder"; }
}

# The working tree as it is, without .git, and the commit file as git
# archive fills it in.
copy="$work/with space/egacolors"
mkdir -p "$copy"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  tar -cf - --no-recursion --ignore-failed-read --null --files-from=-) | tar -C "$copy" -xf -
git -C "$source" archive HEAD packaging/archive_commit.txt | tar -C "$copy" -xf -
grep -q '^[0-9a-f]\{40\} [0-9]' "$copy/packaging/archive_commit.txt" || fail "git archive did not fill in the commit file"

# The two builds at once: each compiles every source itself, in its own
# folder, and neither waits for the other's one-processor steps
# (configuring, linking, packaging).
make_deb first "$source" DEB_BUILD="$work/first" &
first_pid=$!
second_status=0
(umask 077 && make_deb second "$copy") || second_status=$?
wait "$first_pid" || exit 1
[ "$second_status" -eq 0 ] || exit 1
second_build=$copy/build-deb
for build in "$work/first" "$second_build"; do
  grep -qx 'EGACOLORS_WERROR:BOOL=OFF' "$build/CMakeCache.txt" || fail "$build was configured with -Werror"
  grep -qx 'BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt" || fail "$build was configured with the tests"
done
first=$(ls "$work"/first/egacolors_*.deb)
second=$(ls "$second_build"/egacolors_*.deb)
[ "$(basename "$first")" = "$(basename "$second")" ] ||
  fail "the checkout made $(basename "$first"), the copy without .git $(basename "$second")"
cmp "$first" "$second" || fail "two builds of one source gave different packages"

modes=$(dpkg-deb -c "$second" | awk '
  $1 ~ /^d/ && $1 != "drwxr-xr-x" { print }
  $1 ~ /^-/ && $1 != "-rw-r--r--" && $6 != "./usr/bin/egacolors" { print }
  $6 == "./usr/bin/egacolors" && $1 != "-rwxr-xr-x" { print }')
[ -z "$modes" ] || fail "built under umask 077 the package holds
$modes"

# MAINTAINER names another maintainer for one build only: the next build
# without it is the project's package again, byte for byte.
(umask 077 && make_deb maintainer "$copy" MAINTAINER="Someone Else <someone@example.org>")
[ "$(dpkg-deb -f "$second" Maintainer)" = "Someone Else <someone@example.org>" ] ||
  fail "make deb MAINTAINER=... made a package maintained by $(dpkg-deb -f "$second" Maintainer)"
gzip -dc "$second_build/packaging/changelog.gz" | grep -q '^ -- Someone Else <someone@example.org>  ' ||
  fail "the changelog's entry is not signed by the MAINTAINER given"
(umask 077 && make_deb again "$copy")
cmp "$first" "$second" || fail "after a build with MAINTAINER=..., the next one without it made another package"

mkdir -p "$out"
cp "$first" "$out/"
