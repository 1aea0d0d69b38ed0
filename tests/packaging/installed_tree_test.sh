#!/bin/sh
# `cmake --install` into a scratch prefix: exactly the files a desktop
# system expects, each valid, and one version in all of them.
#   installed_tree_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "$*"; exit 1; }

cmake --install "$build" --prefix "$root/usr" >/dev/null

expected="bin/egacolors
share/applications/egacolors.desktop
share/doc/egacolors/changelog.gz
share/doc/egacolors/copyright
share/icons/hicolor/128x128/apps/egacolors.png
share/icons/hicolor/256x256/apps/egacolors.png
share/icons/hicolor/48x48/apps/egacolors.png
share/icons/hicolor/64x64/apps/egacolors.png
share/man/man1/egacolors.1.gz
share/metainfo/egacolors.metainfo.xml"
installed=$(cd "$root/usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ from the expected ones:
$installed"

# Each icon is a PNG of its directory's size.
for size in 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/egacolors.png"
  [ "$(od -An -c -j1 -N3 "$icon" | tr -d ' ')" = PNG ] || fail "$icon is not a PNG"
  [ "$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ')" = " $size $size" ] || fail "$icon is not ${size}x${size}"
done

gzip -dc "$root/usr/share/man/man1/egacolors.1.gz" | cmp -s - "$source/docs/egacolors.1" ||
  fail "the installed manual page is not docs/egacolors.1"

# The installed program runs, and the changelog and the metainfo name its version.
version=$("$root/usr/bin/egacolors" --version | sed -n '1s/^egacolors //p')
[ -n "$version" ] || fail "egacolors --version names no version"
changelog=$(gzip -dc "$root/usr/share/doc/egacolors/changelog.gz" | sed -n '1s/^egacolors (\([^)]*\)).*/\1/p')
[ "$changelog" = "$version" ] || fail "the changelog is at \"$changelog\", the program at $version"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/usr/share/metainfo/egacolors.metainfo.xml" | head -n 1)
[ "$release" = "$version" ] || fail "the metainfo's latest release is \"$release\", the program is at $version"

skipped=""
if command -v desktop-file-validate >/dev/null; then
  report=$(desktop-file-validate "$root/usr/share/applications/egacolors.desktop" 2>&1) || fail "$report"
  [ -z "$report" ] || fail "$report"
else
  skipped="$skipped desktop-file-validate (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  # The component is named egacolors, like the program and its desktop
  # file: the project has no domain name to build a reverse-DNS name from.
  appstreamcli validate-tree --no-net --pedantic --override=cid-desktopapp-is-not-rdns=info "$root/usr" ||
    fail "appstreamcli validate-tree failed"
else
  skipped="$skipped appstreamcli (appstream)"
fi
[ -z "$skipped" ] || { echo "not checked, missing:$skipped: skipped"; exit 77; }
