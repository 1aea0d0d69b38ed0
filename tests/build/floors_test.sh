#!/bin/sh
# The floors check refuses every include that crosses a floor, naming the
# file and line, and lets the includes that keep to them through.
#   floors_test.sh CMAKE CHECK_FLOORS_SCRIPT
set -eu
cmake=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# expect FILE INCLUDE pass|fail
expect() {
  root="$work/case"
  rm -rf "$root"
  mkdir -p "$root/$(dirname "$1")"
  printf '// a line before it\n#include %s\n' "$2" > "$root/$1"
  if output=$("$cmake" -DROOT="$root" -P "$check" 2>&1); then got=pass; else got=fail; fi
  if [ "$got" != "$3" ]; then
    echo "$1 including $2: expected $3, got $got"; echo "$output"; failures=$((failures + 1))
  elif [ "$got" = fail ] && ! printf '%s\n' "$output" | grep -q "^$1:2: includes"; then
    echo "$1 including $2: the message does not name the file and line"; echo "$output"; failures=$((failures + 1))
  fi
}

expect console/a.cpp '"toolkit/boxes.h"' fail
expect console/a.h '"app/screens.h"' fail
expect console/a.cpp '"hosts/run_record.h"' fail
expect console/a.cpp '<SDL.h>' fail
expect toolkit/a.cpp '"app/screens.h"' fail
expect toolkit/a.cpp '"hosts/script/script.h"' fail
expect app/a.cpp '"hosts/headless/headless_host.h"' fail
expect app/a.cpp '"hosts/command_line.h"' fail
expect hosts/a.cpp '"app/screens.h"' fail
expect hosts/a.cpp '"hosts/sdl/sdl_host.h"' fail
expect hosts/sdl/a.cpp '"hosts/headless/headless_host.h"' fail
expect hosts/headless/a.h '"hosts/sdl/key_translation.h"' fail
expect hosts/web/a.cpp '"hosts/sdl/window_display.h"' fail
expect hosts/headless/a.cpp '<SDL.h>' fail
expect hosts/sdl/a.cpp '<emscripten.h>' fail
expect hosts/script/a.cpp '"hosts/run_record.h"' fail
expect hosts/printer/a.cpp '"hosts/sdl/window_display.h"' fail
expect hosts/printer/a.cpp '"app/screens.h"' fail
expect hosts/terminal/a.cpp '"hosts/sdl/sdl_speaker.h"' fail
expect hosts/terminal/a.cpp '<SDL.h>' fail
expect hosts/sdl/a.cpp '"hosts/terminal/terminal_host.h"' fail

expect console/a.cpp '"console/frame.h"' pass
expect toolkit/a.cpp '"console/console.h"' pass
expect app/a.cpp '"toolkit/boxes.h"' pass
expect hosts/a.cpp '"hosts/script/script_player.h"' pass
expect hosts/sdl/a.cpp '"hosts/common_host.h"' pass
expect hosts/terminal/a.cpp '"hosts/speaker.h"' pass
expect hosts/sdl/a.cpp '<SDL.h>' pass
expect hosts/web/a.cpp '<emscripten.h>' pass
expect hosts/headless/a.cpp '"hosts/printer/simulated_printer.h"' pass
expect console/a.cpp '"generated/glyphs.h"' pass

[ "$failures" -eq 0 ] || exit 1
echo "floors check: every case as expected"
