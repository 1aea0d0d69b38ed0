#!/bin/sh
# What egacolors costs in a window, on a private Xvfb (no graphics card, as
# a virtual machine, a remote desktop, CI or a laptop without a working GL
# driver has it), each figure beside its target:
#   - CPU over SECONDS on the title screen (its background steps through the
#     colours), on a tutorial page with blinking text, and in the menu; and
#     on the title screen in a 1920x1440 window and fullscreen at 1920x1080;
#   - wake-ups a second in the menu: context switches of all its threads;
#   - peak resident memory (VmHWM) over all of that;
#   - start to first picture: from starting the program until the screen
#     first shows something other than black (the median of RUNS starts);
#   - key press to changed picture: F1 and Esc in turn in the menu, typed
#     through the X server, until the screen changes (the median of RUNS).
# CPU time is what the kernel counts on each thread (schedstat, in
# nanoseconds). The program and the X server each run pinned to a core of
# their own.
#
# Where Debian's dosbox is installed, the same run measures it the same way
# for comparison, idle at its own prompt: it is started with no program and
# nothing is ever run in it; the keys typed at its prompt are a letter and
# Backspace, never Enter. The ratios are egacolors over dosbox.
#
#   bench/window.sh [BINARY] [SECONDS] [RUNS]    (defaults: build/egacolors, 10, 20)
set -eu

binary=${1:-build/egacolors}
seconds=${2:-10}
runs=${3:-20}
watch=${X_WATCH:-$(dirname "$binary")/bench/egacolors_x_watch}

[ -x "$binary" ] || { echo "window: no program at $binary (build it first)" >&2; exit 2; }
[ -x "$watch" ] || { echo "window: no $watch (it needs libx11-dev, libxdamage-dev, libxtst-dev)" >&2; exit 2; }
for tool in Xvfb xdotool taskset; do
  command -v "$tool" >/dev/null || { echo "window: $tool is missing (make deps)" >&2; exit 2; }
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

# Cores: the X server on one, the program measured on another.
cores=$(nproc)
xvfb_core=0
program_core=$((cores > 1 ? 1 : 0))

# Xvfb picks a free display and writes its number once it is ready; -br
# gives it a black screen, so that a first picture is anything else.
taskset -c "$xvfb_core" Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset -br \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
until [ -s "$work/display" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 300 ] || { echo "window: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
HOME="$work"
export HOME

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

peak_mib() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' /proc/"$program_pid"/status; }

median_of() { sed -n 's/.*median \([0-9.]*\) ms.*/\1/p'; }

# ---- Start-up, of both programs in turn ------------------------------------------

# A fresh X server answers its first clients more slowly: a few starts of
# each program first, not counted, so that neither is measured on a cold
# server.
emulator=""
if command -v dosbox >/dev/null; then emulator=dosbox; fi
for program in "$binary" $emulator; do "$watch" first-picture 3 taskset -c "$program_core" "$program" >/dev/null; done
first_picture=$("$watch" first-picture "$runs" taskset -c "$program_core" "$binary" | median_of)
if [ -n "$emulator" ]; then
  e_first_picture=$("$watch" first-picture "$runs" taskset -c "$program_core" dosbox | median_of)
fi

# ---- egacolors -----------------------------------------------------------------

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
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
if [ "$status" -ne 0 ] || ! grep -q 'EGA Color Demonstration' "$work/state.json"; then
  echo "window: egacolors did not end in its menu (status $status)" >&2
  cat "$work/err" >&2
  exit 1
fi

# ---- egacolors in large windows: the title screen alone ----------------------

title_cpu_in() {
  start "$binary" "$@"
  sleep 1
  measure
  kill -TERM "$program_pid"
  wait "$program_pid" || true
  program_pid=""
}
title_cpu_in --size 1920x1440
large_cpu=$cpu_percent
title_cpu_in --fullscreen
fullscreen_cpu=$cpu_percent

# ---- dosbox, where installed ----------------------------------------------------

if [ -n "$emulator" ]; then
  start dosbox
  sleep 3
  measure
  e_cpu=$cpu_percent
  e_wakeups=$wakeups
  e_latency=$("$watch" key-latency "$runs" a BackSpace | median_of)
  e_peak=$(peak_mib)
  kill -TERM "$program_pid"
  wait "$program_pid" || true
  program_pid=""
fi

# ---- The table ------------------------------------------------------------------

echo "window under Xvfb, $seconds s a screen, medians of $runs:"
{
  echo "what|egacolors|target|${emulator:-}|${emulator:+ratio}"
  row() {  # name value unit target-text emulator-value
    if [ -n "$emulator" ]; then
      awk -v n="$1" -v v="$2" -v u="$3" -v t="$4" -v e="$5" 'BEGIN {
        r = (e > 0) ? sprintf("%.2f", v / e) : "-"
        printf "%s|%s %s|%s|%s %s|%s\n", n, v, u, t, e, u, r }'
    else
      echo "$1|$2 $3|$4||"
    fi
  }
  row "CPU, title screen" "$title_cpu" "%" "<= 1.0 %" "${e_cpu:-0}"
  row "CPU, title screen, 1920x1440 window" "$large_cpu" "%" "<= 1.2 x default" "${e_cpu:-0}"
  row "CPU, title screen, fullscreen 1920x1080" "$fullscreen_cpu" "%" "<= 1.2 x default" "${e_cpu:-0}"
  row "CPU, tutorial page with blinking text" "$blink_cpu" "%" "<= 1.0 %" "${e_cpu:-0}"
  row "CPU, menu" "$menu_cpu" "%" "<= 0.2 %" "${e_cpu:-0}"
  row "wake-ups a second, menu" "$menu_wakeups" "/s" "<= 15 /s" "${e_wakeups:-0}"
  row "wake-ups a second, title screen" "$title_wakeups" "/s" "" "${e_wakeups:-0}"
  row "wake-ups a second, blinking page" "$blink_wakeups" "/s" "" "${e_wakeups:-0}"
  row "peak resident memory" "$peak" "MiB" "<= 30 MiB" "${e_peak:-0}"
  row "start to first picture" "$first_picture" "ms" "<= 44 ms" "${e_first_picture:-0}"
  row "key press to changed picture" "$latency" "ms" "<= 3 ms" "${e_latency:-0}"
} | awk -F'|' '{ for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n = NR; f = NF }
  END { for (r = 1; r <= n; ++r) { line = ""; for (i = 1; i <= f; ++i) line = line sprintf("%-" w[i] + 2 "s", cell[r, i]); sub(/ +$/, "", line); print line } }'
[ -n "$emulator" ] || echo "(install Debian's dosbox to measure it beside egacolors in the same run)"
