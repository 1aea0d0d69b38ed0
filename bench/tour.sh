#!/bin/sh
# How long a headless run through every screen takes (bench/tour.script:
# title, menu, sampler, the instructions and both tutorials, the colour list
# printed to the simulated printer, the closing screen), and its peak
# memory. For scale, the same is timed for `egacolors --colors`, which only
# starts, prints the colours and ends. Times with hyperfine when it is
# installed, else with a loop of runs; the peak resident set comes from GNU
# time.
#
#   bench/tour.sh [BINARY] [RUNS]    (defaults: build/egacolors, 30)
set -eu

binary=${1:-build/egacolors}
runs=${2:-30}
script=$(dirname "$0")/tour.script

[ -x "$binary" ] || { echo "tour: no program at $binary (build it first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "tour: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# One checked run first: the tour must end the program itself, with the
# list on the printer and the closing screen up.
status=0
"$binary" --headless --script "$script" --dump-on-exit "$work/dump.json" >"$work/out" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q '"printer": " *EGA Colors' "$work/dump.json" ||
   ! grep -q 'This demonstation represents' "$work/dump.json"; then
  echo "tour: the tour did not visit every screen (status $status)" >&2
  cat "$work/out" >&2
  exit 1
fi

# Mean, median, min and max wall time of RUNS runs of the command.
wall_time() {
  if command -v hyperfine >/dev/null; then
    command=""
    for word in "$@"; do command="$command '$word'"; done
    hyperfine --style none --shell none --warmup 3 --runs "$runs" --export-csv "$work/times.csv" "$command" >/dev/null
    # command,mean,stddev,median,user,system,min,max, in seconds
    awk -F, 'NR == 2 { printf "mean %.1f ms, median %.1f ms, min %.1f ms, max %.1f ms", 1000 * $2, 1000 * $4, 1000 * $7, 1000 * $8 }' "$work/times.csv"
    echo " over $runs runs (hyperfine)"
  else
    : >"$work/times"
    i=0
    while [ "$i" -lt "$runs" ]; do
      start=$(date +%s%N)
      "$@" >/dev/null 2>&1
      end=$(date +%s%N)
      echo $(((end - start) / 1000)) >>"$work/times"
      i=$((i + 1))
    done
    sort -n "$work/times" | awk '{ t[NR] = $1; sum += $1 } END {
      printf "mean %.1f ms, median %.1f ms, min %.1f ms, max %.1f ms", sum / NR / 1000, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000
    }'
    echo " over $runs runs (a loop of runs)"
  fi
}

echo "headless tour of every screen: $(wall_time "$binary" --headless --script "$script")"
echo "start-up and end alone (--colors): $(wall_time "$binary" --colors)"

/usr/bin/time -v "$binary" --headless --script "$script" >/dev/null 2>"$work/time"
awk -F: '/Maximum resident set size/ {
  printf "headless tour of every screen: peak resident set %.1f MiB (%d KiB)\n", $2 / 1024, $2
}' "$work/time"
