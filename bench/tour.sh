#!/bin/sh
# How long headless runs take, each against a hello-world process (one that
# does nothing, bench/hello.cpp) in the same run: a run through every screen
# (bench/tour.script: title, menu, sampler, the instructions and both
# tutorials, the colour list printed to the simulated printer, the closing
# screen), `--colors`, which only starts, prints the colours and ends, and
# `--version`. Beside them, the same hello world linked against the
# window's libraries (SDL 2, libpng, X11) shows what loading those costs.
# The commands take turns, one run of each in every round
# (bench/run_times.cpp); the ratios are of medians. The peak resident set
# of the tour comes from GNU time, against the hello world's.
#
#   bench/tour.sh [BINARY] [RUNS]    (defaults: build/egacolors, 300)
# The peers are looked for in BENCH_PEERS (default: bench/ beside BINARY).
set -eu

binary=${1:-build/egacolors}
runs=${2:-300}
here=$(dirname "$0")
script=$here/tour.script
peers=${BENCH_PEERS:-$(dirname "$binary")/bench}
hello=$peers/egacolors_hello
hello_sdl=$peers/egacolors_hello_sdl
run_times=$peers/egacolors_run_times
# A headless run costs at most this many times the hello world.
max_ratio=1.5
. "$here/verdict.sh"

[ -x "$binary" ] || { echo "tour: no program at $binary (build it first)" >&2; exit 2; }
for peer in "$hello" "$hello_sdl" "$run_times"; do
  [ -x "$peer" ] || { echo "tour: no $peer (build the target egacolors_bench_peers)" >&2; exit 2; }
done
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

# Times every command RUNS times, the commands in turns (bench/run_times.cpp),
# into $work/times: one line a command, "median mean min max" in
# milliseconds. The hello world linked to SDL is timed in turns with the
# plain one apart, afterwards: what it maps leaves the caches cold for
# whatever follows it, which would slow the next command of a turn.
"$run_times" "$runs" "$hello" -- "$binary" --version -- "$binary" --colors -- \
  "$binary" --headless --script "$script" >"$work/times"
"$run_times" "$runs" "$hello" -- "$hello_sdl" | awk 'NR == 2' >>"$work/times"
# The median of the Nth command.
median() { awk -v n="$1" 'NR == n { print $1 }' "$work/times"; }

echo "headless runs, wall time, medians of $runs taken in turns:"
verdict_heading
verdict_beside "hello world linked to SDL 2, libpng, X11" "$(median 5)" ms "hello world" "$(median 1)"
verdict_ratio "--version" "$(median 2)" ms "hello world" "$(median 1)" "$max_ratio"
verdict_ratio "--colors" "$(median 3)" ms "hello world" "$(median 1)" "$max_ratio"
verdict_ratio "headless tour of every screen" "$(median 4)" ms "hello world" "$(median 1)" "$max_ratio"
verdict_beside "headless tour of every screen" "$(median 4)" ms "hello world, SDL linked" "$(median 5)"
awk 'NR == 4 { printf "(the tour over its runs: mean %.1f ms, min %.1f ms, max %.1f ms)\n", $2, $3, $4 }' "$work/times"

# Peak resident set, in MiB.
peak_mib() {
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
  awk '{ printf "%.1f", $1 / 1024 }' "$work/peak"
}
verdict_beside "peak memory, headless tour" "$(peak_mib "$binary" --headless --script "$script")" MiB \
  "hello world" "$(peak_mib "$hello")"
