#!/bin/sh
# The Debian package as CPack builds it from the build tree: its fields, its
# files, the program running from it. It is left in OUT_DIR for the lint
# test, which lintian takes long enough for to be a test of its own.
#   debian_package_test.sh BUILD_DIR OUT_DIR
set -eu
build=$1
out=$2
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v $tool >/dev/null || { echo "$tool is missing (Debian dpkg-dev, file): skipped"; exit 77; }
done
fail() { echo "$*"; exit 1; }
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/egacolors_*.deb)

# Depends: what the program links (SDL2, libpng and the C and C++ run
# time), found by dpkg-shlibdeps; nothing for the fonts, which are compiled in.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libpng16-16 libc6 libstdc++6; do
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
version=$("$work/root/usr/bin/egacolors" --version | sed -n '1s/^egacolors //p')
[ -n "$version" ] || fail "the packaged program does not run"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version), the program's $version"
case $(basename "$deb") in "egacolors_${version}_"*.deb) ;; *) fail "$(basename "$deb") is not named for version $version" ;; esac
mv "$deb" "$out/"
