#!/bin/sh
# lintian's verdict on the package that `make deb` built for the
# reproducibility test, left in PACKAGE_DIR: no error and no warning.
# lintian is slow (several seconds of processor time, more when its data is
# not in memory yet), so it has a test, and a time limit, of its own.
#   debian_package_lint_test.sh PACKAGE_DIR
set -eu
command -v lintian >/dev/null || { echo "lintian is missing (Debian lintian): skipped"; exit 77; }
deb=$(ls "$1"/egacolors_*.deb 2>/dev/null) || { echo "no package in $1 (the reproducibility test was skipped): skipped"; exit 77; }
lintian --fail-on error,warning "$deb" || { echo "lintian finds fault with $deb"; exit 1; }
