#!/bin/sh
# docs/screenshots.script still walks every screen to its end, makes the
# pictures kept in docs/screenshots/ and no others, and the README shows each.
# (What the pictures look like is for the golden pictures of the screen tests.)
#   screenshots_test.sh EGACOLORS SNAPSHOT_RESIZE SOURCE_DIR
set -eu
source=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "$*"; exit 1; }

"$source/tools/make_screenshots.sh" "$1" "$2" "$source/docs/screenshots.script" "$out" ||
  fail "docs/screenshots.script did not run to the end"

made=$(cd "$out" && ls)
kept=$(cd "$source/docs/screenshots" && ls)
[ "$made" = "$kept" ] || fail "the script makes
$made
but docs/screenshots/ holds
$kept
(run make screenshots)"
for picture in $made; do
  [ "$(od -An -tu4 --endian=big -j16 -N8 "$out/$picture" | tr -s ' ')" = " 640 480" ] || fail "$picture is not 640x480"
  grep -q "docs/screenshots/$picture" "$source/README.md" || fail "README.md does not show $picture"
done
