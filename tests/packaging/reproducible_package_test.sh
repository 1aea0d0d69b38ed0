#!/bin/sh
# Two `make deb` runs of the same source, in two build folders, give the
# same package byte for byte; each is built without -Werror and without
# the tests.
#   reproducible_package_test.sh SOURCE_DIR
set -eu
source=$(realpath "$1")
for tool in dpkg-buildflags dpkg-shlibdeps file; do
  command -v $tool >/dev/null || { echo "$tool is missing (Debian dpkg-dev, file): skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

# Not the make that runs the tests: no jobserver, no package installs,
# no lintian.
make_deb() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$source" deb DEB_BUILD="$1" \
    PACKAGES= OPTIONAL_PACKAGES= LINTIAN= >"$1.log" 2>&1 || { cat "$1.log"; fail "make deb failed in $1"; }
}

make_deb "$work/first"
make_deb "$work/second"
for build in "$work/first" "$work/second"; do
  grep -qx 'EGACOLORS_WERROR:BOOL=OFF' "$build/CMakeCache.txt" || fail "$build was configured with -Werror"
  grep -qx 'BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt" || fail "$build was configured with the tests"
done
first=$(ls "$work"/first/egacolors_*.deb)
second=$(ls "$work"/second/egacolors_*.deb)
cmp "$first" "$second" || fail "two builds of one source gave different packages"
