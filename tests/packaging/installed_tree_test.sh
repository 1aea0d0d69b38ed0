#!/bin/sh
# `cmake --install` into a scratch root, with the prefix a package has:
# exactly the files a desktop system expects, each valid, with one version
# and one date in all of them, and a program that finds its window's module
# in MODULE_DIR (under the prefix).
#   installed_tree_test.sh BUILD_DIR SOURCE_DIR MODULE_DIR
set -eu
build=$1
source=$2
module_dir=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "$*"; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
id=io.github.egacolors.egacolors
sizes="16 22 24 32 48 64 128 256"

expected=$( (
  printf '%s\n' bin/egacolors $module_dir/egacolors_sdl.so share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/doc/egacolors/changelog.gz share/doc/egacolors/copyright share/man/man1/egacolors.1.gz \
    share/icons/hicolor/scalable/apps/$id.svg share/bash-completion/completions/egacolors \
    share/fish/vendor_completions.d/egacolors.fish share/zsh/vendor-completions/_egacolors
  for size in $sizes; do echo "share/icons/hicolor/${size}x$size/apps/$id.png"; done
) | LC_ALL=C sort)
installed=$(cd "$usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ from the expected ones:
$installed"

# Each icon is a PNG of its folder's size; the scalable one is an SVG.
for size in $sizes; do
  icon="$usr/share/icons/hicolor/${size}x$size/apps/$id.png"
  [ "$(od -An -c -j1 -N3 "$icon" | tr -d ' ')" = PNG ] || fail "$icon is not a PNG"
  [ "$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ')" = " $size $size" ] || fail "$icon is not ${size}x$size"
done
grep -q '<svg xmlns="http://www.w3.org/2000/svg"[^>]* viewBox="0 0 16 16"' "$usr/share/icons/hicolor/scalable/apps/$id.svg" ||
  fail "the scalable icon is no SVG of the 16-pixel drawing"

# The installed program opens its window through its module, which then
# finds no display, and says so.
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$usr/bin/egacolors" </dev/null 2>&1 >/dev/null) || true
case $said in
  "egacolors: no display to open a window on;"*) ;;
  *) fail "the installed program, asked for a window without a display, says: $said" ;;
esac
[ "$(stat -c %a "$usr/$module_dir/egacolors_sdl.so")" = 644 ] ||
  fail "the window's module was installed $(stat -c %a "$usr/$module_dir/egacolors_sdl.so")"

# The installed program runs, and the changelog and the metainfo name its version.
version=$("$usr/bin/egacolors" --version | sed -n '1s/^egacolors //p')
[ -n "$version" ] || fail "egacolors --version names no version"
changelog=$(gzip -dc "$usr/share/doc/egacolors/changelog.gz")
[ "$(printf "%s\n" "$changelog" | sed -n '1s/^egacolors (\([^)]*\)).*/\1/p')" = "$version" ] ||
  fail "the changelog's latest entry is not for $version"
metainfo=$usr/share/metainfo/$id.metainfo.xml
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$release" = "$version" ] || fail "the metainfo's latest release is \"$release\", the program is at $version"

# A version between releases is a development snapshot.
release_type=$(sed -n 's/.*<release version="[^"]*" type="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
case $version in
  *+git*) [ "$release_type" = development ] || fail "the snapshot $version is a \"$release_type\" release" ;;
  *) [ "$release_type" = stable ] || fail "the release $version is a \"$release_type\" release" ;;
esac

# What a software centre shows beyond the validators' minimum: the
# developer as AppStream 1.0 names one, where to get help, to make contact
# and to browse the source, the banner's colours for light and dark themes,
# and one spelling in the texts it shows.
for pattern in '<developer id="[a-z.]*">' '<name>[^<]' '<url type="help">https://' '<url type="contact">https://' \
    '<url type="vcs-browser">https://' '<color type="primary" scheme_preference="light">#[0-9a-f]\{6\}</color>' \
    '<color type="primary" scheme_preference="dark">#[0-9a-f]\{6\}</color>'; do
  grep -q "$pattern" "$metainfo" || fail "the metainfo has no $pattern"
done
! grep -q '<developer_name>' "$metainfo" || fail "the metainfo names its developer the deprecated way"
shown=$(sed -n '/<name>/p;/<summary/p;/<description>/,/<\/description>/p' "$metainfo")
! printf "%s\n" "$shown" | grep -qi colour || fail "the metainfo's shown texts spell colour both ways:
$(printf "%s\n" "$shown" | grep -i colour)"

# Problems are reported where --help says.
tracker=$(sed -n 's|.*<url type="bugtracker">\(.*\)</url>.*|\1|p' "$metainfo")
"$usr/bin/egacolors" --help | tail -n 1 | grep -qF "<$tracker>" ||
  fail "the metainfo's bug tracker $tracker is not where --help sends problems"

# One date, the source's, in the manual page, the metainfo's release and
# the changelog's entry, and the version in the page's footer; apart from
# its .TH line the page is docs/egacolors.1.
page=$(gzip -dc "$usr/share/man/man1/egacolors.1.gz")
date=$(printf "%s\n" "$page" | sed -n '1s/^\.TH EGACOLORS 1 "\([0-9-]*\)".*/\1/p')
[ -n "$date" ] || fail "the manual page's .TH line carries no YYYY-MM-DD date: $(printf "%s\n" "$page" | head -n 1)"
footer=$(printf "%s\n" "$page" | sed -n '1s/^\.TH EGACOLORS 1 "[^"]*" "\([^"]*\)".*/\1/p')
[ "$footer" = "egacolors $version" ] || fail "the manual page's footer says \"$footer\", the program is at $version"
[ "$(printf "%s\n" "$page" | sed 1d)" = "$(sed 1d "$source/docs/egacolors.1")" ] ||
  fail "the installed manual page is not docs/egacolors.1"
# The source's date is the last commit's, unless the builder set another.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && commit=$(git -C "$source" log -1 --format=%ct 2>/dev/null); then
  [ "$(date -u -d "@$commit" +%F)" = "$date" ] || fail "the manual page is dated $date, the last commit $(date -u -d "@$commit" +%F)"
fi
release_date=$(sed -n 's/.*<release version="[^"]*" [^>]*date="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$release_date" = "$date" ] || fail "the metainfo's release is dated $release_date, the manual page $date"
entry_date=$(printf "%s\n" "$changelog" | sed -n 's/^ -- .*  \(.*\)$/\1/p' | head -n 1)
[ "$(date -u -d "$entry_date" +%F)" = "$date" ] || fail "the changelog's entry is dated $entry_date, the manual page $date"

skipped=""
if command -v desktop-file-validate >/dev/null; then
  report=$(desktop-file-validate "$usr/share/applications/$id.desktop" 2>&1) || fail "$report"
  [ -z "$report" ] || fail "$report"
else
  skipped="$skipped desktop-file-validate (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate failed"
  # The tree: the metainfo with the desktop entry and the icon it names.
  appstreamcli validate-tree --no-net --pedantic "$usr" || fail "appstreamcli validate-tree failed"
else
  skipped="$skipped appstreamcli (appstream)"
fi
[ -z "$skipped" ] || { echo "not checked, missing:$skipped: skipped"; exit 77; }
