#!/bin/sh
# The micro-benchmarks of bench/*_bench.cpp (Google Benchmark), then each
# figure beside its peer from the same run (bench/verdict.sh): composing a
# frame against copying one (the copy timed right after each composition,
# in the same iterations), the drawing primitives against a memset of the
# 640x350 plane, the window's scaling against a copy of one frame.
#
#   bench/micro.sh [BENCH_BINARY] [BENCHMARK ARGUMENTS...]
#        (default: build-bench/bench/egacolors_bench)
set -eu

bench=${1:-build-bench/bench/egacolors_bench}
[ $# -eq 0 ] || shift
. "$(dirname "$0")/verdict.sh"
[ -x "$bench" ] || { echo "micro: no $bench (build the target egacolors_bench)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

"$bench" --benchmark_out="$work/runs.json" --benchmark_out_format=json "$@"

# One line a benchmark: its name without the timing suffix, its time in
# microseconds, and its ratio to a frame copy where it measures one.
awk '
  function value(line) { sub(/^[^:]*: */, "", line); sub(/,$/, "", line); gsub(/"/, "", line); return line }
  function flush() { if (name != "") printf "%s %.3f %s\n", name, time * scale[unit], (ratio == "" ? "-" : ratio) }
  BEGIN { scale["ns"] = 0.001; scale["us"] = 1; scale["ms"] = 1000; scale["s"] = 1000000 }
  /^ *"name":/ { flush(); name = value($0); sub(/\/.*/, "", name); time = 0; unit = "ns"; ratio = "" }
  /^ *"real_time":/ { time = value($0) }
  /^ *"time_unit":/ { unit = value($0) }
  /^ *"x_memcpy":/ { ratio = value($0) }
  END { flush() }' "$work/runs.json" >"$work/figures"

# The time of a benchmark in microseconds, and its ratio to the frame copy.
micro_time() { awk -v n="$1" '$1 == n { printf "%.2f", $2 }' "$work/figures"; }
copy_time_beside() { awk -v n="$1" '$1 == n && $3 != "-" { printf "%.2f", $2 / $3 }' "$work/figures"; }

echo
echo "micro-benchmarks, times a call:"
verdict_heading
for compose in ComposeTextFrame ComposeGraphicsFrame; do
  verdict_ratio "$compose" "$(micro_time "$compose")" us "copy of the frame" "$(copy_time_beside "$compose")" 3
done
for primitive in FloodFillWholeScreen FloodFillInsideLargeCircle TutorialCircle TutorialTriangle; do
  verdict_beside "$primitive" "$(micro_time "$primitive")" us "memset of the plane" "$(micro_time MemsetPlane)"
done
for scale in ScaleWholeFrame ScaleBlinkFlip; do
  verdict_beside "$scale" "$(micro_time "$scale")" us "copy of a frame" "$(micro_time MemcpyFrame)"
done
