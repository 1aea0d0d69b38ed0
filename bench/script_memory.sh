#!/bin/sh
# The peak memory of headless runs whose scripts would grow what a run
# holds, were it not bounded, each against the same target:
#   - ten million scripted keys: a hundred lines of `key a x100000` in the
#     menu, each key refused with the error beep, so that the run also logs
#     ten million tones (repeats cost no memory, and the tone log keeps only
#     its most recent tones);
#   - ten million distinct lines, `key a` each (the script is read as it
#     plays, never held);
#   - one `text` line of 200 MB (played a piece at a time);
#   - the colour list printed 100,000 times to the simulated printer, which
#     keeps only its most recent bytes.
#
#   bench/script_memory.sh [BINARY]    (default: build/egacolors)
set -eu

binary=${1:-build/egacolors}
target_kib=$((64 * 1024))

[ -x "$binary" ] || { echo "script memory: no program at $binary (build it first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "script memory: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The number after "NAME": in the dump.
dumped() { grep -o "\"$1\": [0-9]*" "$work/dump.json" | grep -o '[0-9]*$'; }

# Runs the script in $work/script.txt and prints one line about it, with the
# dump's count named $2.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$binary" --headless --script "$work/script.txt" \
    --dump-on-exit "$work/dump.json" >/dev/null
  read -r seconds peak_kib < "$work/time"
  verdict="met"
  [ "$peak_kib" -lt "$target_kib" ] || verdict="MISSED"
  echo "$1, headless: peak memory $((peak_kib / 1024)) MiB (target under 64 MiB: $verdict), ${seconds} s, $2 $(dumped "$2")"
}

{
  echo "key Space"
  i=0
  while [ "$i" -lt 100 ]; do echo "key a x100000"; i=$((i + 1)); done
  echo "key Esc"
  echo "key Esc"
} > "$work/script.txt"
measure "10^7 scripted keys" tones_dropped

{
  echo "key Space"
  yes "key a" | head -n 10000000
  echo "key Esc"
  echo "key Esc"
} > "$work/script.txt"
measure "10^7 distinct lines" tones_dropped

{
  echo "key Space"
  printf 'text "'
  head -c 200000000 /dev/zero | tr '\0' a
  echo '"'
  echo "key Esc"
  echo "key Esc"
} > "$work/script.txt"
measure "a text line of 200 MB" tones_dropped

{
  echo "key Space"
  yes "key F3
key Space" | head -n 200000
  echo "key Esc"
  echo "key Esc"
} > "$work/script.txt"
measure "10^5 prints of the colour list" printer_dropped
