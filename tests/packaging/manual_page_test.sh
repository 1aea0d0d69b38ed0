#!/bin/sh
# The manual page renders without a single warning of groff's or mandoc's
# (mandoc parses its date), and has the sections a reader looks for.
#   manual_page_test.sh PAGE
set -eu
command -v groff >/dev/null || { echo "groff is missing (Debian groff-base): skipped"; exit 77; }
page=$1
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS SCRIPTS PRINTER ENVIRONMENT FILES "EXIT STATUS" \
    "REPORTING BUGS"; do
  grep -qx "\.SH $section" "$page" || { echo "$page has no section $section"; exit 1; }
done
if command -v mandoc >/dev/null; then
  lint=$(mandoc -T lint -W style "$page" 2>&1) || { echo "$lint"; exit 1; }
  [ -z "$lint" ] || { echo "$lint"; exit 1; }
else
  echo "mandoc is missing (Debian mandoc): the page was not linted: skipped"
  exit 77
fi
