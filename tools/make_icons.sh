#!/bin/sh
# Makes the desktop icon from the title screen: a snapshot of it at its first
# background colour, cropped to the logotype (the prompt above it and the
# credit line below left out) and scaled to each size given, as
# OUT/egacolors-SIZE.png.
#
#   make_icons.sh EGACOLORS SNAPSHOT_RESIZE OUT SIZE...
set -eu
[ $# -ge 4 ] || { echo "usage: $0 EGACOLORS SNAPSHOT_RESIZE OUT SIZE..." >&2; exit 2; }
egacolors=$(realpath "$1")
resize=$(realpath "$2")
out=$3
shift 3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'snap title.png\nkey Space\nkey Esc\n' > "$scratch/icon.script"
(cd "$scratch" && "$egacolors" --headless --script icon.script)

mkdir -p "$out"
for size in "$@"; do
  # The logotype: columns 111 to 504, rows 16 (below the prompt) to 312.
  "$resize" icon "$scratch/title.png" 111 16 394 297 "$size" "$out/egacolors-$size.png"
done
