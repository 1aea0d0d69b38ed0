#!/bin/sh
# make install-strip, make install over it, then make uninstall, into a
# scratch DESTDIR under /usr/local: the program stripped or not as asked,
# zsh's completion where zsh looks under /usr/local, and afterwards the
# tree exactly as it was, with what others had put there left alone.
#   install_uninstall_test.sh SOURCE_DIR BUILD_DIR
set -eu
source=$(realpath "$1")
build=$(realpath "$2")
command -v file >/dev/null || { echo "file is missing (Debian file): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
root=$work/root
record=$work/record.txt

# Not the make that runs the tests: no jobserver, no package installs.
run_make() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$source" BUILD="$build" \
    DESTDIR="$root" PREFIX=/usr/local INSTALL_RECORD="$record" PACKAGES= OPTIONAL_PACKAGES= "$@" \
    >"$work/make.log" 2>&1
}
tree() { (cd "$root" && find . | LC_ALL=C sort); }

# Before: a folder of the system's with someone else's page in it.
mkdir -p "$root/usr/local/share/man/man1"
touch "$root/usr/local/share/man/man1/other.1"
before=$(tree)

run_make install-strip || { cat "$work/make.log"; fail "make install-strip failed"; }
program=$root/usr/local/bin/egacolors
file "$program" | grep -q ', stripped' || fail "make install-strip installed an unstripped program"
"$program" --version >/dev/null || fail "the installed program does not run"
[ -f "$root/usr/local/share/zsh/site-functions/_egacolors" ] || fail "no zsh completion in site-functions"
run_make install || { cat "$work/make.log"; fail "make install failed"; }
file "$program" | grep -q ', not stripped' || fail "make install installed a stripped program"

# Someone else's icon in a folder the installation made.
apps=$root/usr/local/share/icons/hicolor/48x48/apps
touch "$apps/other.png"
run_make uninstall || { cat "$work/make.log"; fail "make uninstall failed"; }
after=$(tree)
expected=$(printf '%s\n' "$before" ./usr/local/share/icons ./usr/local/share/icons/hicolor \
  ./usr/local/share/icons/hicolor/48x48 ./usr/local/share/icons/hicolor/48x48/apps \
  ./usr/local/share/icons/hicolor/48x48/apps/other.png | LC_ALL=C sort)
[ "$after" = "$expected" ] || fail "after make uninstall the tree holds
$after
instead of
$expected"

# A second uninstall has nothing to remove, and says so.
if run_make uninstall; then fail "a second make uninstall succeeded"; fi
grep -q "no record of an installation" "$work/make.log" || fail "a second make uninstall says: $(cat "$work/make.log")"
