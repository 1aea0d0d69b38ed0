#!/bin/sh
# The peak memory of a headless run of ten million scripted keys: a hundred
# lines of `key a x100000` in the menu, each key refused with the error beep,
# so that the run also logs ten million tones. Repeats cost no memory and the
# tone log keeps only its most recent tones, so the peak stays that of a
# short run.
#
#   bench/script_memory.sh [BINARY]    (default: build/egacolors)
set -eu

binary=${1:-build/egacolors}
target_kib=$((64 * 1024))

[ -x "$binary" ] || { echo "script memory: no program at $binary (build it first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "script memory: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

{
  echo "key Space"
  i=0
  while [ "$i" -lt 100 ]; do echo "key a x100000"; i=$((i + 1)); done
  echo "key Esc"
  echo "key Esc"
} > "$work/script.txt"

/usr/bin/time -f "%e %M" -o "$work/time" "$binary" --headless --script "$work/script.txt" \
  --dump-on-exit "$work/dump.json" >/dev/null
read -r seconds peak_kib < "$work/time"
dropped=$(grep -o '"tones_dropped": [0-9]*' "$work/dump.json" | grep -o '[0-9]*$')
verdict="met"
[ "$peak_kib" -lt "$target_kib" ] || verdict="MISSED"
echo "10^7 scripted keys, headless: peak memory $((peak_kib / 1024)) MiB (target under 64 MiB: $verdict)," \
     "${seconds} s, tones_dropped $dropped"
