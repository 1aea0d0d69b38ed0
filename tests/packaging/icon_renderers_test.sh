#!/bin/sh
# The scalable icon draws, pixel for pixel, what the icon's PNGs of the same
# size hold, in each of three renderers: ImageMagick's own (MSVG), librsvg
# and Chromium. And no cell has the colour of the screen around the grid,
# so that each stands out from it, the black one too.
#   icon_renderers_test.sh ICON_DIR
set -eu
icons=$(realpath "$1")
id=io.github.egacolors.egacolors
svg=$icons/hicolor/scalable/apps/$id.svg
convert=$(command -v convert-im6.q16 || command -v convert) || { echo "ImageMagick is missing (Debian imagemagick): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }
skipped=""

# The picture's pixels as bare RGB bytes.
rgb() { "$convert" "$1" -alpha off -depth 8 "rgb:$2"; }

render_magick() {
  "$convert" -list format | grep -q ' MSVG ' || return 77
  # ImageMagick takes an SVG's pixels as 1/96 inch.
  "$convert" -background none -density $(($2 * 96 / 16)) "MSVG:$1" "png:$3"
}
render_librsvg() {
  command -v rsvg-convert >/dev/null || return 77
  rsvg-convert -w "$2" -h "$2" "$1" -o "$3"
}
render_chromium() {
  command -v chromium >/dev/null || return 77
  printf '<!DOCTYPE html><body style="margin:0"><img src="%s" width="%s" height="%s" style="display:block">' \
    "file://$1" "$2" "$2" >"$work/page.html"
  window=$(($2 + 16))
  timeout 60 chromium --headless --no-sandbox --disable-gpu --force-device-scale-factor=1 --hide-scrollbars \
    --window-size=$window,$window --screenshot="$work/window.png" "file://$work/page.html" >/dev/null 2>&1
  "$convert" "$work/window.png" -crop "$2x$2+0+0" +repage "png:$3"
}

for renderer in magick librsvg chromium; do
  for size in 32 48; do
    status=0
    render_$renderer "$svg" $size "$work/$renderer-$size.png" || status=$?
    if [ $status -eq 77 ]; then
      skipped="$skipped $renderer"
      break
    fi
    [ $status -eq 0 ] || { fail "$renderer could not draw $svg at $size pixels"; continue; }
    rgb "$work/$renderer-$size.png" "$work/drawn.rgb"
    rgb "$icons/hicolor/${size}x$size/apps/$id.png" "$work/expected.rgb"
    cmp -s "$work/drawn.rgb" "$work/expected.rgb" ||
      fail "$renderer draws the icon at $size pixels otherwise than its PNG (in $work, kept: see $renderer-$size.png)"
  done
done

# At 48 pixels the bezel is 3 pixels, the screen's margin 3 and a cell 9.
pixel() { "$convert" "$icons/hicolor/48x48/apps/$id.png" -depth 8 -format "%[hex:p{$1,$2}]" info:; }
screen=$(pixel 4 4)
for row in 0 1 2 3; do
  for column in 0 1 2 3; do
    cell=$(pixel $((10 + 9 * column)) $((10 + 9 * row)))
    [ "$cell" != "$screen" ] || fail "cell $((row * 4 + column)) has the colour of the screen around the grid, $cell"
  done
done

if [ $failures -ne 0 ]; then trap - EXIT; exit 1; fi
[ -z "$skipped" ] || { echo "not drawn, missing:$skipped (Debian imagemagick and libmagickcore-6.q16-6-extra, librsvg2-bin, chromium): skipped"; exit 77; }
