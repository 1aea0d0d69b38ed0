#!/bin/sh
# Makes the README's pictures of every screen: plays docs/screenshots.script
# headless in a scratch folder, then writes each snapshot at the 4:3 shape of
# the monitor (640x480) into OUT, which it empties first.
#
#   make_screenshots.sh EGACOLORS SNAPSHOT_RESIZE SCRIPT OUT
set -eu
[ $# -eq 4 ] || { echo "usage: $0 EGACOLORS SNAPSHOT_RESIZE SCRIPT OUT" >&2; exit 2; }
egacolors=$(realpath "$1")
resize=$(realpath "$2")
script=$(realpath "$3")
out=$4

snaps=$(mktemp -d)
trap 'rm -rf "$snaps"' EXIT
# Snapshot names in the script are relative: they land in the scratch folder.
(cd "$snaps" && "$egacolors" --headless --script "$script" --snap-on-exit closing.png)

mkdir -p "$out"
rm -f "$out"/*.png
for snap in "$snaps"/*.png; do
  "$resize" 4x3 "$snap" "$out/$(basename "$snap")"
done
