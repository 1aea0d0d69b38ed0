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
# Beside each, for scale, the peak of a headless run that only passes the
# title screen and the menu and ends, measured in the same run.
#
#   bench/script_memory.sh [BINARY]    (default: build/egacolors)
set -eu

binary=${1:-build/egacolors}
target_mib=64
. "$(dirname "$0")/verdict.sh"

[ -x "$binary" ] || { echo "script memory: no program at $binary (build it first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "script memory: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The number after "NAME": in the dump.
dumped() { grep -o "\"$1\": [0-9]*" "$work/dump.json" | grep -o '[0-9]*$'; }

# Runs the script in $work/script.txt; sets peak (MiB), seconds and the
# dump's count named $1 (count).
run_script() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$binary" --headless --script "$work/script.txt" \
    --dump-on-exit "$work/dump.json" >/dev/null
  read -r seconds peak_kib < "$work/time"
  peak=$(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k / 1024 }')
  count=$(dumped "$1")
}

# Runs the script and prints its verdict line, named $1, with the dump's
# count named $2 after it.
measure() {
  run_script "$2"
  verdict_limit "$1" "$peak" MiB "$target_mib" "title and menu alone" "$title_peak"
  notes="$notes
  $1: ${seconds} s, $2 $count"
}
notes=""

printf 'key Space\nkey Esc\nkey Esc\n' > "$work/script.txt"
run_script tones_dropped
title_peak=$peak
echo "headless runs whose scripts would grow what a run holds, peak resident memory:"
verdict_heading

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
echo "(what each run did:$notes)"
