#!/bin/sh
# What the web page costs: its size, plain and gzipped; how soon after
# navigation headless Chromium shows its first picture; the CPU its
# renderer uses while the program waits in its menu and while its title
# steps its colours in a large window; and what adding a print job to the
# paper takes, at the first and the 300th (bench/web_page.mjs).
#
#   bench/web_page.sh [PAGE] [SECONDS] [LOADS]
#        (defaults: build-web/egacolors.html, 20, 10)
set -eu

page=${1:-build-web/egacolors.html}
seconds=${2:-20}
loads=${3:-10}

[ -f "$page" ] || { echo "web_page: no page at $page (make web)" >&2; exit 2; }
command -v node >/dev/null || { echo "web_page: node is missing (Debian package nodejs)" >&2; exit 2; }
here=$(dirname "$0")
. "$here/verdict.sh"
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT INT TERM
WEB_FIGURES=$figures node "$here/web_page.mjs" "$page" "$seconds" "$loads"

# The figures against their targets, the renderer's CPU beside a blank
# page's in the same browser.
figure() { awk -v name="$1" '$1 == name { print $2 }' "$figures"; }
verdict_heading
verdict_limit "web page size" "$(figure size_kb)" KB "$(figure max_kb)"
verdict_limit "web page first picture (median)" "$(figure first_picture_ms)" ms "$(figure max_first_picture_ms)"
verdict_limit "web page renderer, idle in the menu" "$(figure menu_percent)" % "$(figure max_menu_percent)" \
  "blank page" "$(figure blank_percent)"
verdict_limit "web page renderer, title at 1920x1080, 2x" "$(figure title_percent)" % "$(figure max_title_percent)" \
  "blank page" "$(figure blank_percent)"
