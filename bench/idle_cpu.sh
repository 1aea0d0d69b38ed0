#!/bin/sh
# How much processor time egacolors takes while it waits for a key in its
# menu: the program runs in a window on a private Xvfb, is left alone for a
# moment, and its CPU time (user and system, all threads) is read from /proc
# over a measured interval.
#
#   bench/idle_cpu.sh [BINARY] [SECONDS]    (defaults: build/egacolors, 10)
set -eu

binary=${1:-build/egacolors}
seconds=${2:-10}
settle_seconds=2

[ -x "$binary" ] || { echo "idle_cpu: no program at $binary (build it first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is missing (make deps)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
until [ -s "$work/display" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 300 ] || { echo "idle_cpu: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY

HOME="$work" "$binary" >"$work/out" 2>"$work/err" &
program_pid=$!
timeout 30 xdotool search --sync --onlyvisible --pid "$program_pid" >/dev/null
sleep "$settle_seconds"

# utime and stime, fields 14 and 15 of /proc/PID/stat, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)

awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN {
  printf "egacolors idle in its menu: %.1f%% of one core over %d s (%d clock ticks)\n", 100 * ticks / hz / s, s, ticks
}'
