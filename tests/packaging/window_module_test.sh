#!/bin/sh
# The window's host is a module that the program loads only to open a
# window (or to sound the terminal's speaker): the program links no library
# of SDL, the window system or the sound system; --version, --help,
# --colors and a headless run with snapshots, dumps and tones load none
# (the loader's own account of every object it loads, dlopen's included);
# a window run without a display loads the module and SDL, and finds it
# beside the program; a program without its module says so in one line.
#   window_module_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$1")
source=$(realpath "$2")
program=$build/egacolors
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }
window_libraries='libSDL2|libX11|libxcb|libwayland|libasound|libpulse|libdbus|egacolors_sdl\.so'

ldd "$program" >"$work/ldd" || fail "ldd $program failed"
if grep -Eq "$window_libraries" "$work/ldd"; then fail "the program links window or sound libraries:
$(grep -E "$window_libraries" "$work/ldd")"; fi
ldd "$build/egacolors_sdl.so" | grep -q libSDL2 || fail "the window's module does not link SDL2"

# Every object the loader loads in a run of the program with ARGUMENTS,
# one name a line.
loaded() {
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/debug" "$program" "$@" >/dev/null 2>"$work/stderr" </dev/null
  status=$?
  sed -n 's/.*file=\([^ ]*\) .*/\1/p' "$work"/debug.* | sort -u
  rm -f "$work"/debug.*
  return $status
}

cat >"$work/tour.script" <<SCRIPT
wait 30
key Space
wait 5
snap $work/menu.png
dump $work/menu.json
key F3
key Space
key Esc
SCRIPT
for arguments in --version --help --colors "--colors=css --default-palette" \
    "--headless --script $work/tour.script"; do
  # shellcheck disable=SC2086
  objects=$(loaded $arguments) || fail "egacolors $arguments failed: $(cat "$work/stderr")"
  [ -n "$objects" ] || fail "egacolors $arguments: the loader reported nothing"
  if printf '%s\n' "$objects" | grep -Eq "$window_libraries"; then
    fail "egacolors $arguments loads window or sound libraries:
$(printf '%s\n' "$objects" | grep -E "$window_libraries")"
  fi
done
[ -s "$work/menu.png" ] || fail "the headless run made no snapshot"

# A window without a display: the module and SDL are loaded, and say there
# is no display (a failure to find or load the module would say otherwise).
objects=$(unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; loaded)
status=$?
[ $status = 2 ] || fail "a window without a display ended with status $status"
grep -q "no display to open a window on" "$work/stderr" || fail "a window without a display says: $(cat "$work/stderr")"
printf '%s\n' "$objects" | grep -q "^$build/egacolors_sdl.so\$" || fail "the window run did not load $build/egacolors_sdl.so"
printf '%s\n' "$objects" | grep -q libSDL2 || fail "the window run did not load SDL2"

# The program alone in a folder: one line that names the module and where
# it was looked for, and the usage status.
mkdir -p "$work/alone/bin"
cp "$program" "$work/alone/bin/"
env -u DISPLAY -u WAYLAND_DISPLAY "$work/alone/bin/egacolors" </dev/null >/dev/null 2>"$work/stderr"
status=$?
[ $status = 2 ] || fail "the program without its module ended with status $status"
said=$(cat "$work/stderr")
case $said in
  *"
"*) fail "the program without its module says more than one line:
$said" ;;
  "egacolors: cannot open a window: egacolors_sdl.so is in neither $work/alone/bin nor $work/alone/lib/"*egacolors) ;;
  *) fail "the program without its module says: $said" ;;
esac

[ $failures = 0 ]
