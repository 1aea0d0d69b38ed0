#!/bin/sh
# What egacolors costs while it waits for a key in its menu: the program
# runs in a window on a private Xvfb, a space ends its title screen, and
# once it has settled in the menu its CPU time (user and system, all
# threads) is read from /proc over a measured interval, then its peak
# resident set (VmHWM). A SIGTERM ends it; the console's state, written on
# the way out, shows that it was in the menu all along.
#
#   bench/window_idle.sh [BINARY] [SECONDS]    (defaults: build/egacolors, 10)
set -eu

binary=${1:-build/egacolors}
seconds=${2:-10}
settle_seconds=2

[ -x "$binary" ] || { echo "window_idle: no program at $binary (build it first)" >&2; exit 2; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_idle: $tool is missing (make deps)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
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
  [ "$tries" -le 300 ] || { echo "window_idle: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY

HOME="$work" "$binary" --dump-on-exit "$work/state.json" >"$work/out" 2>"$work/err" &
program_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$program_pid" | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key space
sleep "$settle_seconds"

# utime and stime, fields 14 and 15 of /proc/PID/stat, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
# The peak, and how the resident set divides now between the program's
# own memory and mapped files (shared libraries: under Xvfb these include
# the software OpenGL driver that SDL's renderer runs on).
memory_kib=$(awk '/^(VmHWM|RssAnon|RssFile):/ { printf "%s ", $2 }' "/proc/$program_pid/status")

kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
if [ "$status" -ne 0 ] || ! grep -q 'EGA Color Demonstration' "$work/state.json"; then
  echo "window_idle: the program was not waiting in its menu (status $status)" >&2
  cat "$work/err" >&2
  exit 1
fi

awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN {
  printf "window host idle in its menu: %.1f%% of one core over %d s (%d clock ticks)\n", 100 * ticks / hz / s, s, ticks
}'
echo "$memory_kib" | awk '{
  printf "window host in its menu: peak resident set %.1f MiB (%d KiB); now %.1f MiB anonymous, %.1f MiB file-backed\n", $1 / 1024, $1, $2 / 1024, $3 / 1024
}'
