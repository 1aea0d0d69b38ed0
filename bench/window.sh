#!/bin/sh
# What egacolors costs in a window, on a private Xvfb (no graphics card, as
# a virtual machine, a remote desktop, CI or a laptop without a working GL
# driver has it), each figure beside its peer from the same run and its
# target (bench/verdict.sh):
#   - CPU over SECONDS on the title screen (its background steps through the
#     colours), on a tutorial page with blinking text, and in the menu;
#   - wake-ups a second in the menu: context switches of all its threads;
#   - peak resident memory (VmHWM) over all of that;
#   - the title screen's CPU in a 1920x1440 window and fullscreen on a
#     1920x1080 screen, against the default window's;
#   - start to first picture: from starting the program until the screen
#     first shows something other than black (the median of RUNS starts),
#     against a bare SDL 2 window that paints once (bench/bare_window.cpp)
#     and against dosbox; the programs take turns, start by start, so that
#     a change in the machine's load falls on all of them alike;
#   - key press to changed picture: F1 and Esc in turn in the menu, typed
#     through the X server, until the screen changes (the median of RUNS).
# CPU time is what the kernel counts on each thread (schedstat, in
# nanoseconds). The program and the X server each run pinned to a core of
# their own.
#
# Where Debian's dosbox is installed, the same run measures it the same way
# for comparison, idle at its own prompt: it is started with no program and
# nothing is ever run in it; the keys typed at its prompt are a letter and
# Backspace, never Enter. The ratios are egacolors over its peer.
#
#   bench/window.sh [BINARY] [SECONDS] [RUNS]    (defaults: build/egacolors, 10, 20)
# BENCH_START_ONLY=1 measures only the start to first picture, with its two
# verdicts, and nothing after it.
# The peers are looked for in BENCH_PEERS (default: bench/ beside BINARY).
set -eu

binary=${1:-build/egacolors}
seconds=${2:-10}
runs=${3:-20}
here=$(dirname "$0")
peers=${BENCH_PEERS:-$(dirname "$binary")/bench}
watch=${X_WATCH:-$peers/egacolors_x_watch}
bare_window=$peers/egacolors_bare_window
. "$here/verdict.sh"

[ -x "$binary" ] || { echo "window: no program at $binary (build it first)" >&2; exit 2; }
[ -x "$watch" ] || { echo "window: no $watch (it needs libx11-dev, libxdamage-dev, libxtst-dev)" >&2; exit 2; }
[ -x "$bare_window" ] || { echo "window: no $bare_window (build the target egacolors_bench_peers)" >&2; exit 2; }
for tool in Xvfb xdotool taskset; do
  command -v "$tool" >/dev/null || { echo "window: $tool is missing (make deps)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pids=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  for pid in $xvfb_pids; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Cores: the X server on one, the program measured on another
# (BENCH_XVFB_CORE and BENCH_PROGRAM_CORE choose others, so that two runs
# on one machine keep out of each other's way).
cores=$(nproc)
xvfb_core=${BENCH_XVFB_CORE:-0}
program_core=${BENCH_PROGRAM_CORE:-$((cores > 1 ? 1 : 0))}

# Starts an X server with a screen of WIDTHxHEIGHT and makes it the display.
# Xvfb picks a free display and writes its number once it is ready; -br
# gives it a black screen, so that a first picture is anything else.
start_xvfb() {
  rm -f "$work/display"
  taskset -c "$xvfb_core" Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset -br \
    3>"$work/display" 2>>"$work/xvfb.log" &
  xvfb_pids="$xvfb_pids $!"
  tries=0
  until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { echo "window: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
  done
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}
unset WAYLAND_DISPLAY
HOME="$work"
export HOME
# Large enough for the largest window measured.
start_xvfb 1920x1440

# Nanoseconds on a processor, and context switches, of all the program's threads.
cpu_ns() { cat /proc/"$program_pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
switches() {
  cat /proc/"$program_pid"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { printf "%.0f", s }'
}

# Measures the program for $seconds; sets cpu_percent and wakeups.
measure() {
  cpu_before=$(cpu_ns)
  switches_before=$(switches)
  sleep "$seconds"
  cpu_after=$(cpu_ns)
  switches_after=$(switches)
  cpu_percent=$(awk -v a="$cpu_before" -v b="$cpu_after" -v s="$seconds" 'BEGIN { printf "%.2f", (b - a) / 1e7 / s }')
  wakeups=$(awk -v a="$switches_before" -v b="$switches_after" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) / s }')
}

# Starts a program in the background, pinned, and gives its window the focus.
start() {
  taskset -c "$program_core" "$@" >"$work/out" 2>"$work/err" &
  program_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$program_pid" | head -n 1)
  xdotool windowfocus --sync "$window"
}

# Ends the program started last with SIGTERM; sets status to its exit status.
stop() {
  kill -TERM "$program_pid"
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
}

peak_mib() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' /proc/"$program_pid"/status; }

median_of() { sed -n 's/.*median \([0-9.]*\) ms.*/\1/p'; }

# ---- Start-up, all programs in turn ----------------------------------------------

emulator=""
if command -v dosbox >/dev/null; then emulator=dosbox; fi
# One start of each program, the time to its first picture appended to
# $work/first-NAME; a program that shows nothing stops the benchmark.
first_picture_once() {
  name=$1
  shift
  "$watch" first-picture 1 taskset -c "$program_core" "$@" >"$work/watch" || exit 1
  median_of <"$work/watch" >>"$work/first-$name"
}
# A fresh X server answers its first clients more slowly: a few starts of
# each program first, not counted, so that none is measured on a cold
# server.
for program in "$binary" "$bare_window" $emulator; do
  "$watch" first-picture 3 taskset -c "$program_core" "$program" >/dev/null
done
: >"$work/first-egacolors"
: >"$work/first-bare"
: >"$work/first-emulator"
round=0
while [ "$round" -lt "$runs" ]; do
  first_picture_once egacolors "$binary"
  first_picture_once bare "$bare_window"
  if [ -n "$emulator" ]; then first_picture_once emulator "$emulator"; fi
  round=$((round + 1))
done
# The median of the times in a file, or "-" if it is empty.
median_file() {
  sort -n "$1" | awk '{ t[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) printf "%.1f\n", t[(NR + 1) / 2];
                                        else printf "%.1f\n", (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}
first_picture=$(median_file "$work/first-egacolors")
b_first_picture=$(median_file "$work/first-bare")
e_first_picture=$(median_file "$work/first-emulator")
if [ "${BENCH_START_ONLY:-0}" = 1 ]; then
  echo "window under Xvfb, start-up only, medians of $runs:"
  verdict_heading
  verdict_ratio "start to first picture" "$first_picture" ms "bare SDL 2 window" "$b_first_picture" 1.05
  verdict_ratio "start to first picture" "$first_picture" ms dosbox "$e_first_picture" 1.00
  exit 0
fi

# ---- egacolors in its default window ------------------------------------------------

start "$binary" --dump-on-exit "$work/state.json"
sleep 1
measure
title_cpu=$cpu_percent
title_wakeups=$wakeups
xdotool key space
sleep 2
measure
menu_cpu=$cpu_percent
menu_wakeups=$wakeups
latency=$("$watch" key-latency "$runs" F1 Escape | median_of)
# The instructions, then the text mode's page: foregrounds 16 to 31 blink.
xdotool key F1
sleep 0.5
xdotool key space
sleep 2
measure
blink_cpu=$cpu_percent
blink_wakeups=$wakeups
xdotool key Escape
sleep 1
peak=$(peak_mib)
stop
if [ "$status" -ne 0 ] || ! grep -q 'EGA Color Demonstration' "$work/state.json"; then
  echo "window: egacolors did not end in its menu (status $status)" >&2
  cat "$work/err" >&2
  exit 1
fi

# ---- The title screen in large windows --------------------------------------------

# The title screen's CPU with these options; sets cpu_percent.
title_cpu_with() {
  start "$binary" "$@"
  sleep 1
  measure
  stop
}
title_cpu_with --size 1920x1440
large_cpu=$cpu_percent
start_xvfb 1920x1080
title_cpu_with --fullscreen
fullscreen_cpu=$cpu_percent

# ---- dosbox, where installed ----------------------------------------------------

e_cpu=-
e_wakeups=-
e_latency=-
e_peak=-
if [ -n "$emulator" ]; then
  start dosbox
  sleep 3
  measure
  e_cpu=$cpu_percent
  e_wakeups=$wakeups
  e_latency=$("$watch" key-latency "$runs" a BackSpace | median_of)
  e_peak=$(peak_mib)
  stop
fi

# ---- The verdicts ---------------------------------------------------------------

echo "window under Xvfb, $seconds s a screen, medians of $runs:"
verdict_heading
verdict_limit "CPU, title screen" "$title_cpu" % 1.0 dosbox "$e_cpu"
verdict_limit "CPU, tutorial page with blinking text" "$blink_cpu" % 1.0 dosbox "$e_cpu"
verdict_limit "CPU, menu" "$menu_cpu" % 0.2 dosbox "$e_cpu"
verdict_ratio "CPU, title screen in a 1920x1440 window" "$large_cpu" % "960x720 window" "$title_cpu" 1.2
verdict_ratio "CPU, title screen fullscreen at 1920x1080" "$fullscreen_cpu" % "960x720 window" "$title_cpu" 1.2
verdict_limit "wake-ups a second, menu" "$menu_wakeups" /s 15 dosbox "$e_wakeups"
verdict_beside "wake-ups a second, title screen" "$title_wakeups" /s dosbox "$e_wakeups"
verdict_beside "wake-ups a second, blinking page" "$blink_wakeups" /s dosbox "$e_wakeups"
verdict_limit "peak resident memory" "$peak" MiB 30 dosbox "$e_peak"
verdict_ratio "start to first picture" "$first_picture" ms "bare SDL 2 window" "$b_first_picture" 1.05
verdict_ratio "start to first picture" "$first_picture" ms dosbox "$e_first_picture" 1.00
verdict_limit "key press to changed picture" "$latency" ms 3 dosbox "$e_latency"
[ -n "$emulator" ] || echo "(install Debian's dosbox to measure it beside egacolors in the same run)"
