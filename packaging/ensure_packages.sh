#!/bin/sh
# `make deps`: makes sure the packages a target needs are there, by their
# Debian names. A package counts as there when dpkg knows it as installed
# or, on any system, when what it brings is found: a command, a pkg-config
# module or a file (the table below). What is missing is installed with
# apt-get where apt-get exists and we are root; otherwise the one command to
# run is named, or on a system without apt-get what is missing, and the
# script fails.
#
#   ensure_packages.sh PACKAGE...             the packages needed
#   ensure_packages.sh --optional PACKAGE...  installed when possible;
#                                             their absence stops nothing
#   ensure_packages.sh --probe PACKAGE        what shows the package is there
set -eu

# What shows that a package is there: cmd:COMMAND, pc:MODULE or
# file:PATTERN (a shell pattern that matches a file).
probe() {
  case $1 in
    cmake | make | pkg-config | file | zsh | fish | chromium | xdotool | mandoc | lintian | hyperfine | tmux | xterm | dosbox | ccache)
      echo "cmd:$1" ;;
    g++) echo "cmd:g++" ;;
    clang) echo "cmd:clang++" ;;
    libfreetype-dev) echo "pc:freetype2" ;;
    libpng-dev) echo "pc:libpng" ;;
    nlohmann-json3-dev) echo "pc:nlohmann_json" ;;
    libsdl2-dev) echo "pc:sdl2" ;;
    libx11-dev) echo "pc:x11" ;;
    libxdamage-dev) echo "pc:xdamage" ;;
    libxtst-dev) echo "pc:xtst" ;;
    libgtest-dev) echo "pc:gtest" ;;
    libgmock-dev) echo "pc:gmock" ;;
    libbenchmark-dev) echo "pc:benchmark" ;;
    fonts-pc) echo "file:/usr/share/fonts/pc/Px_IBM_EGA8.ttf" ;;
    libclang-rt-14-dev) echo "file:/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a" ;;
    dpkg-dev) echo "cmd:dpkg-shlibdeps" ;;
    xvfb) echo "cmd:Xvfb" ;;
    desktop-file-utils) echo "cmd:desktop-file-validate" ;;
    appstream) echo "cmd:appstreamcli" ;;
    groff-base) echo "cmd:groff" ;;
    bash-completion) echo "file:/usr/share/bash-completion/bash_completion" ;;
    imagemagick) echo "cmd:convert" ;;
    libmagickcore-6.q16-6-extra) echo "file:/usr/lib/*/ImageMagick-6*/modules-Q16/coders/svg.so" ;;
    librsvg2-bin) echo "cmd:rsvg-convert" ;;
    emscripten) echo "cmd:emcc" ;;
    node-acorn) echo "file:/usr/share/nodejs/acorn/package.json" ;;
    time) echo "file:/usr/bin/time" ;;
    cups-daemon) echo "cmd:cupsd" ;;
    cups-client) echo "cmd:lp" ;;
    *) return 1 ;;
  esac
}

# Whether what the probe names is there.
found() {
  case $1 in
    cmd:*) command -v "${1#cmd:}" >/dev/null 2>&1 ;;
    pc:*) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "${1#pc:}" ;;
    file:*)
      for path in ${1#file:}; do
        [ -e "$path" ] && return 0
      done
      return 1
      ;;
  esac
}

# How a probe reads in a message.
describe() {
  case $1 in
    cmd:*) echo "the command ${1#cmd:}" ;;
    pc:*) echo "the pkg-config module ${1#pc:}" ;;
    file:*) echo "${1#file:}" ;;
  esac
}

installed() {
  if command -v dpkg-query >/dev/null 2>&1 &&
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; then
    return 0
  fi
  what=$(probe "$1") && found "$what"
}

apt_install() {
  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"
}

optional=false
case ${1:-} in
  --optional) optional=true; shift ;;
  --probe) probe "$2" || { echo "no probe for $2" >&2; exit 1; }; exit 0 ;;
esac

missing=""
for package in "$@"; do
  installed "$package" || missing="$missing $package"
done
[ -n "$missing" ] || exit 0

with_apt=false
if command -v apt-get >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then with_apt=true; fi
if $optional; then
  if $with_apt; then
    echo "Installing if possible:$missing"
    # shellcheck disable=SC2086
    apt_install $missing || echo "Could not install$missing; what needs it is skipped"
  fi
  exit 0
fi
if $with_apt; then
  echo "Installing:$missing"
  # shellcheck disable=SC2086
  apt_install $missing
elif command -v apt-get >/dev/null 2>&1; then
  echo "Missing packages. Run:"
  echo "  sudo apt-get install$missing"
  exit 1
else
  echo "Missing, by their Debian package names (install them with this system's package manager):"
  for package in $missing; do
    if what=$(probe "$package"); then
      echo "  $package: $(describe "$what") is not there"
    else
      echo "  $package"
    fi
  done
  exit 1
fi
