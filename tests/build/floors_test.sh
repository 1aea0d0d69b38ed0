#!/bin/sh
# The floors check, on a small tree of the program's shape built with the
# real cmake/floors.cmake: every include and link that crosses a floor is
# refused with a message naming the file (or the library), and the includes
# and links that keep to the floors build.
#   floors_test.sh CMAKE SOURCE_DIR CXX_COMPILER GENERATOR
# The include rows are source files of their own, all compiled in one build
# that goes on past failures; the link rows are two configurations, one of
# links that are all refused and one of links that all pass.
set -eu
cmake=$1
source_dir=$(realpath "$2")
compiler=$3
generator=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
build=$work/build

# ---- The tree -------------------------------------------------------------
# Empty headers in every floor, and stand-ins for SDL's and emscripten's
# headers outside the tree, found as system headers.
for header in console/frame.h toolkit/boxes.h app/layout.h app/screens.h hosts/common.h hosts/script/player.h \
              hosts/printer/port.h hosts/posix/files.h hosts/headless/clock.h hosts/sdl/display_geometry.h \
              hosts/sdl/window.h hosts/web/canvas.h hosts/terminal/cells.h hosts/brandnew/x.h tests/support.h; do
  mkdir -p "$tree/$(dirname "$header")"
  echo '#pragma once' > "$tree/$header"
done
for header in SDL2/SDL.h emscripten.h emscripten/html5.h; do
  mkdir -p "$work/system/$(dirname "$header")"
  echo '#pragma once' > "$work/system/$header"
done
# Every floor's library compiles the .cpp files of its folder, as the
# program's do; a host's library is egacolors_<folder>.
cat > "$tree/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(floors_case CXX)
set(CMAKE_CXX_STANDARD 20)
# Each library compiles without waiting for those it links, so that one
# build goes through every row.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(GLYPHS_CPP \${CMAKE_BINARY_DIR}/generated/glyphs.cpp)
file(WRITE \${GLYPHS_CPP} "#include \\"console/frame.h\\"\\n")
file(WRITE \${CMAKE_BINARY_DIR}/generated/glyphs.h "#pragma once\\n")
include_directories(\${CMAKE_BINARY_DIR})
include_directories(SYSTEM $work/system $work/system/SDL2)
include($source_dir/cmake/floors.cmake)
file(GLOB app_sources app/*.cpp)
egacolors_floor_library(egacolors_app \${app_sources})
target_link_libraries(egacolors_app PUBLIC egacolors_toolkit)
file(GLOB posix_sources hosts/posix/*.cpp)
egacolors_floor_library(egacolors_hosts_posix \${posix_sources})
target_link_libraries(egacolors_hosts_posix PUBLIC egacolors_hosts)
foreach(host headless sdl web terminal)
  file(GLOB host_sources hosts/\${host}/*.cpp)
  egacolors_floor_library(egacolors_\${host} \${host_sources})
  target_link_libraries(egacolors_\${host} PUBLIC egacolors_hosts_posix)
endforeach()
# CASE_LINKS: rows of "library scope linked...", separated by '|'.
string(REPLACE "|" ";" case_links "\${CASE_LINKS}")
foreach(row IN LISTS case_links)
  separate_arguments(row UNIX_COMMAND "\${row}")
  target_link_libraries(\${row})
endforeach()
EOF
for folder in console toolkit app hosts hosts/script hosts/printer hosts/posix hosts/headless hosts/sdl hosts/web \
              hosts/terminal; do
  echo '#include <string>' > "$tree/$folder/base.cpp"
done

configure() {
  "$cmake" -S "$tree" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" -DCASE_LINKS="$1" \
    >"$work/log" 2>&1
}
case $generator in
  *Ninja*) keep_going="-k 0" ;;
  *) keep_going=-k ;;
esac
build() { "$cmake" --build "$build" -j 4 -- $keep_going >"$work/log" 2>&1; }

configure "" && build || { cat "$work/log"; echo "the tree that keeps to the floors does not build"; exit 1; }

# ---- The rows ---------------------------------------------------------------
failures=0
rows=0
refusals="$work/refusals"
passes="$work/passes"
: > "$refusals"
: > "$passes"

# The object that the build makes of FILE in its floor's library.
object_of() {
  case $(dirname "$1") in
    hosts/script) library=egacolors_script ;;
    hosts|hosts/printer) library=egacolors_hosts ;;
    hosts/posix) library=egacolors_hosts_posix ;;
    hosts/*) library=egacolors_$(basename "$(dirname "$1")") ;;
    *) library=egacolors_$(dirname "$1") ;;
  esac
  echo "$build/CMakeFiles/$library.dir/$1.o"
}

# expect refused|pass MESSAGE FILE CONTENT [FILE CONTENT]...
# Writes each FILE (CONTENT's \n are line ends); the build is to refuse it
# with MESSAGE among its lines, or to compile the last FILE, a source, and
# name none of them.
expect() {
  want=$1 message=$2
  shift 2
  rows=$((rows + 1))
  files=
  while [ $# -gt 0 ]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '%b\n' "$2" > "$tree/$1"
    files="$files $1"
    last=$1
    shift 2
  done
  if [ "$want" = refused ]; then
    printf '%s\t%s\n' "$files" "$message" >> "$refusals"
  else
    printf '%s\t%s\n' "$files" "$last" >> "$passes"
  fi
}

# The build's lines that name one of FILES as the file that includes.
refusals_of() {
  for file in $1; do grep -F -e "$file: includes" -e "$file:[0-9]*: includes" "$work/log" | grep "^$file:" || :; done
}

check_include_rows() {
  configure "" || { cat "$work/log"; echo "the tree with the rows does not configure"; exit 1; }
  build || :
  while IFS="$(printf '\t')" read -r files message; do
    grep -qF -- "$message" "$work/log" || { echo "$files: not refused with \"$message\""; failures=$((failures + 1)); }
  done < "$refusals"
  while IFS="$(printf '\t')" read -r files last; do
    named=$(refusals_of "$files")
    if [ -n "$named" ] || [ ! -f "$(object_of "$last")" ]; then
      echo "$files: expected to build${named:+, refused: $named}"; failures=$((failures + 1))
    fi
  done < "$passes"
}

# expect_links refused|pass LINK MESSAGE [LINK MESSAGE]...
# Configures the tree with every LINK ("library scope linked..."): refused
# with each MESSAGE, or configured.
expect_links() {
  want=$1
  shift
  links=
  messages=
  while [ $# -gt 0 ]; do
    rows=$((rows + 1))
    links="$links${links:+|}$1"
    [ -n "$2" ] && messages="$messages$2
"
    shift 2
  done
  if configure "$links"; then got=pass; else got=refused; fi
  if [ "$got" != "$want" ]; then
    echo "links $links: expected $want, got $got"; cat "$work/log"; failures=$((failures + 1))
  fi
  printf '%s' "$messages" | while IFS= read -r message; do
    grep -qF -- "$message" "$work/log" || echo "links: not refused with \"$message\""
  done > "$work/missing"
  [ ! -s "$work/missing" ] || { cat "$work/missing"; failures=$((failures + $(wc -l < "$work/missing"))); }
}

# ---- Includes across the floors, however they are spelled ------------------
expect refused 'console/dots.cpp:1: includes app/layout.h: console/ may include only console/, generated/ and the C++ standard library' \
  console/dots.cpp '#include "../app/layout.h"'
expect refused 'console/angle.cpp:1: includes app/screens.h' console/angle.cpp '#include <app/screens.h>'
expect refused 'console/macro.cpp: includes app/screens.h' console/macro.cpp '#define H "app/screens.h"\n#include H'
expect refused 'console/up.cpp:1: includes toolkit/boxes.h' console/up.cpp '#include "toolkit/boxes.h"'
expect refused 'console/host.cpp:1: includes hosts/common.h' console/host.cpp '#include "hosts/common.h"'
expect refused 'console/tests.cpp:1: includes tests/support.h' console/tests.cpp '#include "tests/support.h"'
expect refused 'toolkit/up.cpp:1: includes app/screens.h' toolkit/up.cpp '#include "app/screens.h"'
expect refused 'toolkit/script.cpp:1: includes hosts/script/player.h' toolkit/script.cpp '#include "hosts/script/player.h"'
expect refused 'app/host.cpp:1: includes hosts/headless/clock.h' app/host.cpp '#include "hosts/headless/clock.h"'
expect refused 'app/hosts.cpp:1: includes hosts/common.h' app/hosts.cpp '#include "hosts/common.h"'
expect refused 'hosts/script/up.cpp:1: includes hosts/common.h' hosts/script/up.cpp '#include "hosts/common.h"'
expect refused 'hosts/app.cpp:1: includes app/screens.h' hosts/app.cpp '#include "app/screens.h"'
expect refused 'hosts/posix.cpp:1: includes hosts/posix/files.h' hosts/posix.cpp '#include "hosts/posix/files.h"'
expect refused 'hosts/host.cpp:1: includes hosts/sdl/window.h' hosts/host.cpp '#include "hosts/sdl/window.h"'
expect refused 'hosts/printer/host.cpp:1: includes hosts/sdl/window.h' hosts/printer/host.cpp '#include "hosts/sdl/window.h"'
expect refused 'hosts/printer/app.cpp:1: includes app/screens.h' hosts/printer/app.cpp '#include "app/screens.h"'
expect refused 'hosts/posix/host.cpp:1: includes hosts/sdl/window.h' hosts/posix/host.cpp '#include "hosts/sdl/window.h"'
# Files of other kinds than .h, both including and included.
expect refused 'console/extra.hpp:2: includes app/screens.h' \
  console/extra.hpp '#pragma once\n#include "app/screens.h"' console/hpp.cpp '#include "console/extra.hpp"'
expect refused 'toolkit/table.inc:1: includes app/layout.h' \
  toolkit/table.inc '#include "app/layout.h"' toolkit/inc.cpp '#include "toolkit/table.inc"'
expect refused 'hosts/headless/other.cc:1: includes hosts/sdl/window.h' \
  hosts/headless/other.cc '#include "hosts/sdl/window.h"' hosts/headless/cc.cpp '#include "other.cc"'
# A host includes no other host's folder, a new folder's neither: a folder
# of hosts/ is a host unless it is one of the shared ones.
expect refused 'hosts/headless/dots.cpp:1: includes hosts/sdl/display_geometry.h: hosts/headless/ may include only' \
  hosts/headless/dots.cpp '#include "../sdl/display_geometry.h"'
expect refused 'hosts/sdl/other.cpp:1: includes hosts/headless/clock.h' hosts/sdl/other.cpp '#include "hosts/headless/clock.h"'
expect refused 'hosts/web/other.cpp:1: includes hosts/sdl/window.h' hosts/web/other.cpp '#include "hosts/sdl/window.h"'
expect refused 'hosts/terminal/other.cpp:1: includes hosts/sdl/window.h' hosts/terminal/other.cpp '#include "hosts/sdl/window.h"'
expect refused 'hosts/headless/new.cpp:1: includes hosts/brandnew/x.h' hosts/headless/new.cpp '#include "hosts/brandnew/x.h"'

# ---- System headers -----------------------------------------------------------
expect refused 'console/x11.cpp:1: includes <X11/Xlib.h>: console/ may include only' console/x11.cpp '#include <X11/Xlib.h>'
expect refused 'console/png.cpp:1: includes <png.h>' console/png.cpp '#include <png.h>'
expect refused 'console/posix.cpp:2: includes <unistd.h>' console/posix.cpp '#include <vector>\n#include <unistd.h>'
expect refused "console/sdl.cpp:1: includes <SDL.h>: SDL's headers belong to hosts/sdl/" console/sdl.cpp '#include <SDL.h>'
expect refused 'console/extension.cpp:1: includes <ext/stdio_filebuf.h>' console/extension.cpp '#include <ext/stdio_filebuf.h>'
expect refused 'toolkit/posix.cpp:1: includes <unistd.h>' toolkit/posix.cpp '#include <unistd.h>'
expect refused 'app/png.cpp:1: includes <png.h>: app/ may include only console/, toolkit/, app/, generated/, the C++ standard library and nlohmann/' \
  app/png.cpp '#include <png.h>'
expect refused 'hosts/headless/sdl.cpp:1: includes <SDL.h>: SDL' hosts/headless/sdl.cpp '#include <SDL.h>'
expect refused 'hosts/sdl.cpp:1: includes <SDL.h>: SDL' hosts/sdl.cpp '#include <SDL2/SDL.h>'
expect refused "hosts/sdl/page.cpp:1: includes <emscripten.h>: emscripten's headers belong to hosts/web/" \
  hosts/sdl/page.cpp '#include <emscripten.h>'
expect refused 'hosts/terminal/page.cpp:1: includes <emscripten/html5.h>' hosts/terminal/page.cpp '#include <emscripten/html5.h>'

# ---- What keeps to the floors ---------------------------------------------------
expect pass '' console/keeps.cpp \
  '#include "console/frame.h"\n#include "generated/glyphs.h"\n#include <vector>\n#include <cstdint>\n#include <stdint.h>'
expect pass '' toolkit/keeps.cpp '#include "console/frame.h"\n#include "toolkit/boxes.h"\n#include <string>'
expect pass '' app/keeps.cpp '#include "toolkit/boxes.h"\n#include "app/layout.h"\n#include <nlohmann/json_fwd.hpp>'
expect pass '' hosts/script/keeps.cpp '#include "console/frame.h"\n#include "hosts/script/player.h"'
expect pass '' hosts/keeps.cpp '#include "hosts/script/player.h"\n#include "hosts/printer/port.h"\n#include <png.h>'
expect pass '' hosts/printer/keeps.cpp '#include "hosts/common.h"\n#include <unistd.h>'
expect pass '' hosts/posix/keeps.cpp '#include "hosts/common.h"\n#include "hosts/posix/files.h"\n#include <unistd.h>'
expect pass '' hosts/headless/keeps.cpp '#include "hosts/printer/port.h"\n#include "hosts/headless/clock.h"'
expect pass '' hosts/sdl/keeps.cpp '#include <SDL.h>\n#include "hosts/posix/files.h"\n#include "../sdl/window.h"'
expect pass '' hosts/web/keeps.cpp '#include <emscripten.h>\n#include <emscripten/html5.h>\n#include "hosts/web/canvas.h"'
expect pass '' hosts/terminal/keeps.cpp '#include "hosts/posix/files.h"\n#include "hosts/terminal/cells.h"'
check_include_rows

# ---- Links: downward only ---------------------------------------------------------
expect_links refused \
  'egacolors_console PUBLIC egacolors_toolkit' 'egacolors_console links egacolors_toolkit: egacolors_console may link no other floor' \
  'egacolors_toolkit PUBLIC egacolors_app' 'egacolors_toolkit links egacolors_app: egacolors_toolkit may link only egacolors_console' \
  'egacolors_app PRIVATE egacolors_hosts' 'egacolors_app links egacolors_hosts' \
  'egacolors_script PUBLIC egacolors_hosts' 'egacolors_script links egacolors_hosts' \
  'egacolors_hosts PRIVATE egacolors_hosts_posix' 'egacolors_hosts links egacolors_hosts_posix' \
  'egacolors_headless PUBLIC egacolors_sdl' 'egacolors_headless links egacolors_sdl' \
  'egacolors_terminal PRIVATE egacolors_web' 'egacolors_terminal links egacolors_web' \
  'egacolors_sdl PUBLIC egacolors_app' 'egacolors_sdl links egacolors_app' \
  'egacolors_hosts PUBLIC SDL2' 'egacolors_hosts links SDL2: SDL belongs to egacolors_sdl' \
  'egacolors_toolkit INTERFACE $<BUILD_INTERFACE:egacolors_script>' 'egacolors_toolkit links egacolors_script'
expect_links pass \
  'egacolors_terminal PRIVATE egacolors_hosts egacolors_script egacolors_console' '' \
  'egacolors_app PRIVATE egacolors_console' '' \
  'egacolors_sdl PRIVATE SDL2' ''

[ "$failures" -eq 0 ] || { echo "$failures of $rows rows failed"; exit 1; }
echo "floors check: all $rows rows as expected"
