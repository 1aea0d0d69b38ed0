#!/bin/sh
# Pictures of egacolors in a terminal for the README: xterm on a private
# Xvfb, in 24-bit colour with a common monospaced font, showing the menu;
# and xterm as a VT340, which shows sixel images, showing the title screen
# and the graphics tutorial's drawings. It needs xterm, Xvfb, xdotool and
# ImageMagick's import.
#   tools/terminal_screenshots.sh [BINARY] [FOLDER]   (defaults: build/egacolors, docs/terminal)
set -eu

binary=$(realpath "${1:-build/egacolors}")
folder=${2:-docs/terminal}
for tool in xterm Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "terminal_screenshots: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
xterm_pid=""
cleanup() {
  if [ -n "$xterm_pid" ]; then kill "$xterm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
until [ -s "$work/display" ]; do sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY

# Starts xterm with OPTIONS running the program, waits for its window and
# gives it the keyboard.
start() {
  xterm "$@" -geometry 80x25 -fa 'DejaVu Sans Mono' -fs 13 -xrm 'XTerm.vt100.forceBoxChars: true' -e env COLORTERM=truecolor "$binary" --terminal --mute &
  xterm_pid=$!
  window=""
  until [ -n "$window" ]; do
    sleep 0.2
    window=$(xdotool search --onlyvisible --pid "$xterm_pid" 2>/dev/null | head -n 1 || true)
  done
  xdotool windowfocus --sync "$window"
  sleep 1
}

stop() {
  kill "$xterm_pid" 2>/dev/null || true
  wait "$xterm_pid" 2>/dev/null || true
  xterm_pid=""
}

keys() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
}

start
keys space
import -window "$window" "$folder/menu.png"
stop

start -ti vt340
import -window "$window" "$folder/sixel-title.png"
keys space F1 space space space space space space space space space space space space
sleep 1
import -window "$window" "$folder/sixel-drawing.png"
stop
echo "terminal_screenshots: $folder/menu.png, sixel-title.png, sixel-drawing.png"
