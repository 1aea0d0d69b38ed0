#!/bin/sh
# lintian's verdict on the package that the package test left in OUT_DIR:
# no error and no warning. lintian is slow (several seconds of processor
# time, more when its data is not yet in memory), so it has a test, and a
# time limit, of its own.
#   debian_package_lint_test.sh OUT_DIR
set -eu
command -v lintian >/dev/null || { echo "lintian is missing (Debian lintian): skipped"; exit 77; }
deb=$(ls "$1"/egacolors_*.deb)
lintian --fail-on error,warning "$deb" || { echo "lintian finds fault with $deb"; exit 1; }
