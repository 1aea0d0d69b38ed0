#!/bin/sh
# What egacolors costs in a terminal, measured through a pseudo-terminal
# (bench/terminal_probe.cpp), each figure as the range over RUNS runs,
# beside its target:
#   - bytes written a second and per step of the title screen, in a
#     terminal of 80x25 (half blocks), 160x50 (bigger half blocks) and
#     80x25 that shows sixel images;
#   - idle in the menu: bytes a second, CPU and wake-ups a second (context
#     switches of all its threads), targets 0, 0.0 % and 0;
#   - idle in the colour sampler, and bytes per arrow key;
#   - key to changed screen: from writing an arrow key in the sampler to
#     the first byte of the new screen (median and slowest of 40 keys).
#
#   bench/terminal.sh [BINARY] [SECONDS] [RUNS]    (defaults: build/egacolors, 5, 5)
set -eu

binary=${1:-build/egacolors}
seconds=${2:-5}
runs=${3:-5}
probe=${TERMINAL_PROBE:-$(dirname "$binary")/bench/egacolors_terminal_probe}

[ -x "$binary" ] || { echo "terminal: no program at $binary (build it first)" >&2; exit 2; }
[ -x "$probe" ] || { echo "terminal: no $probe (build the target egacolors_terminal_probe)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The ranges of the figures of RUNS runs of one terminal.
measure() {
  label=$1
  shift
  : >"$work/figures"
  run=0
  while [ "$run" -lt "$runs" ]; do
    "$probe" "$binary" "$@" "$seconds" ${sixel:-} >>"$work/figures"
    run=$((run + 1))
  done
  awk -v label="$label" '
    function figure(v) { return v >= 100 ? sprintf("%.0f", v) : sprintf("%.3g", v) }
    { if (!($1 in low) || $2 < low[$1]) low[$1] = $2; if (!($1 in high) || $2 > high[$1]) high[$1] = $2;
      if (!($1 in seen)) { order[++n] = $1; seen[$1] = 1 } }
    END {
      target["menu.bytes_per_second"] = " (target 0)"; target["menu.cpu_percent"] = " (target 0.0)";
      target["menu.wakeups_per_second"] = " (target 0)"; target["key.median_ms"] = " (target <= 3)";
      target["key.max_ms"] = " (target <= 3)";
      for (i = 1; i <= n; ++i) {
        name = order[i]
        if (figure(low[name]) == figure(high[name])) range = figure(low[name]);
        else range = figure(low[name]) "-" figure(high[name]);
        printf "terminal %s %s: %s%s\n", label, name, range, target[name]
      }
    }' "$work/figures"
}

echo "terminal: $runs runs of ${seconds} s each"
measure "80x25" 80 25
measure "160x50" 160 50
sixel=--sixel measure "80x25-sixel" 80 25
