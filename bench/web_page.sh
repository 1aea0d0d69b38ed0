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
exec node "$(dirname "$0")/web_page.mjs" "$page" "$seconds" "$loads"
