#!/bin/sh
# The Debian package that `make deb` built for the reproducibility test,
# left in PACKAGE_DIR: its fields, its files, the program running from it.
# (No test builds the package from the test's own build tree: CPack would
# first bring that tree up to date, a whole build inside a test's time
# whenever a commit or a merge has come since.)
#   debian_package_test.sh PACKAGE_DIR
set -eu
for tool in dpkg-deb file; do
  command -v $tool >/dev/null || { echo "$tool is missing (Debian dpkg, file): skipped"; exit 77; }
done
fail() { echo "$*"; exit 1; }
deb=$(ls "$1"/egacolors_*.deb 2>/dev/null) || { echo "no package in $1 (the reproducibility test was skipped): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Depends: what the program and its window's module link (SDL2 and the C
# run time), found by dpkg-shlibdeps, and libpng, which the program loads to
# write pictures; not the C++ run time, which is linked in; nothing for the
# fonts, which are compiled in.
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q 'libstdc++' && fail "Depends names the C++ run time, which the program carries: $depends"
for package in libsdl2-2.0-0 libpng16-16 libc6; do
  echo "$depends" | grep -q "\b$package\b" || fail "Depends lacks $package: $depends"
done
echo "$depends" | grep -q fonts && fail "Depends names a font package: $depends"
[ "$(dpkg-deb -f "$deb" Package)" = egacolors ] || fail "the package is not called egacolors"

contents=$(dpkg-deb -c "$deb")
for path in usr/bin/egacolors usr/share/applications/io.github.egacolors.egacolors.desktop \
    usr/share/man/man1/egacolors.1.gz usr/share/zsh/vendor-completions/_egacolors \
    usr/share/fish/vendor_completions.d/egacolors.fish; do
  echo "$contents" | grep -q " \./$path\$" || fail "no /$path in $deb"
done
dpkg-deb -x "$deb" "$work/root"
file "$work/root/usr/bin/egacolors" | grep -q ', stripped' || fail "the program in $deb is not stripped"
# The window's module, in the program's own folder under the multiarch
# library folder, stripped too, and found by the program: asked for a
# window without a display, the module's SDL says there is none.
module=$(cd "$work/root" && find usr/lib -name egacolors_sdl.so)
case $module in
  usr/lib/*-linux-gnu*/egacolors/egacolors_sdl.so) ;;
  *) fail "the window's module is not in /usr/lib/<multiarch>/egacolors/ in $deb: ${module:-missing}" ;;
esac
file "$work/root/$module" | grep -q ', stripped' || fail "the window's module in $deb is not stripped"
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$work/root/usr/bin/egacolors" </dev/null 2>&1 >/dev/null) ||
  true
case $said in
  "egacolors: no display to open a window on;"*) ;;
  *) fail "the packaged program, asked for a window without a display, says: $said" ;;
esac
version=$("$work/root/usr/bin/egacolors" --version | sed -n '1s/^egacolors //p')
[ -n "$version" ] || fail "the packaged program does not run"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version), the program's $version"
case $(basename "$deb") in "egacolors_${version}_"*.deb) ;; *) fail "$(basename "$deb") is not named for version $version" ;; esac
# Unpacked by root under umask 077, as dpkg would install it, everything in
# it is readable by an ordinary user, and every folder can be entered.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  mkdir "$work/unpacked"
  chmod 755 "$work" "$work/unpacked"
  (umask 077 && dpkg-deb -x "$deb" "$work/unpacked/root")
  unreadable=$(setpriv --reuid=65534 --regid=65534 --clear-groups find "$work/unpacked/root" ! -readable 2>&1)
  [ -z "$unreadable" ] || fail "an ordinary user cannot read these in the unpacked package:
$unreadable"
fi

maintainer=$(dpkg-deb -f "$deb" Maintainer)
[ "$maintainer" = "The egacolors developers <developers@egacolors.github.io>" ] ||
  fail "the package is maintained by $maintainer, not the project"
