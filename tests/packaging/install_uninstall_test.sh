#!/bin/sh
# make install-strip, make install over it, then make uninstall, into a
# DESTDIR that does not exist yet, in a folder with a space in its name,
# under umask 077 and on a PATH without dpkg and apt-get, as on a system
# that is not Debian: the build tools are found all the same, the program is
# stripped or not as asked, every folder made is 0755 and every file 0644
# (the program 0755), zsh's completion is where zsh looks under /usr/local
# and fish's where fish looks, and afterwards the tree is exactly as it was,
# with what others had put there left alone and the DESTDIR gone.
# Without apt-get a missing package is named with what shows it.
#   install_uninstall_test.sh SOURCE_DIR BUILD_DIR
set -eu
source=$(realpath "$1")
build=$(realpath "$2")
command -v file >/dev/null || { echo "file is missing (Debian file): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
top="$work/a folder"
root=$top/root
record=$work/record.txt

# Every command on the PATH but dpkg's and apt's.
mkdir "$work/bin"
echo "$PATH" | tr : '\n' | while IFS= read -r folder; do
  for command in "$folder"/*; do
    name=${command##*/}
    case $name in dpkg | dpkg-query | apt | apt-get) continue ;; esac
    [ -e "$work/bin/$name" ] || ln -s "$command" "$work/bin/$name"
  done
done

for command in dpkg-query apt-get; do
  if PATH="$work/bin" command -v $command >/dev/null; then fail "$command is still on the test's PATH"; fi
done

# Not the make that runs the tests: no jobserver.
run_make() {
  (umask 077 && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL PATH="$work/bin" make --no-print-directory -C "$source" \
    BUILD="$build" PREFIX=/usr/local INSTALL_RECORD="$record" "$@") >"$work/make.log" 2>&1
}
tree() { (cd "$top" && find . | LC_ALL=C sort); }

# Before: a folder of the system's, set-group-ID as Debian has it, with
# someone else's page in it.
mkdir -p "$root/usr/local/share/man/man1"
touch "$root/usr/local/share/man/man1/other.1"
chmod 2775 "$root/usr/local/share"
before=$(tree)

run_make install-strip DESTDIR="$root" || { cat "$work/make.log"; fail "make install-strip failed"; }
program=$root/usr/local/bin/egacolors
file "$program" | grep -q ', stripped' || fail "make install-strip installed an unstripped program"
"$program" --version >/dev/null || fail "the installed program does not run"
# Its window's module, stripped as well, is found from where it was installed.
file "$root/usr/local/lib/egacolors/egacolors_sdl.so" | grep -q ', stripped' ||
  fail "make install-strip installed no stripped window's module"
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" </dev/null 2>&1 >/dev/null) || true
case $said in
  "egacolors: no display to open a window on;"*) ;;
  *) fail "the installed program, asked for a window without a display, says: $said" ;;
esac
[ -f "$root/usr/local/share/zsh/site-functions/_egacolors" ] || fail "no zsh completion in site-functions"
fish_folder=$(pkg-config --variable=completionsdir fish 2>/dev/null || echo /usr/local/share/fish/vendor_completions.d)
[ -f "$root$fish_folder/egacolors.fish" ] || fail "no fish completion in $fish_folder"
run_make install DESTDIR="$root" || { cat "$work/make.log"; fail "make install failed"; }
file "$program" | grep -q ', not stripped' || fail "make install installed a stripped program"

modes=$(cd "$root" && find . -path ./usr/local/share -prune -o ! -perm 0755 -type d -print -o \
  ! -perm 0644 -type f ! -path ./usr/local/bin/egacolors -print)
modes=$modes$(cd "$root/usr/local/share" && find . -mindepth 1 -path ./man -prune -o ! -perm 0755 -type d -print -o \
  ! -perm 0644 -type f -print)
[ -z "$modes" ] || fail "under umask 077 these were installed without their modes (0755 folders, 0644 files):
$modes"
[ "$(stat -c %a "$program")" = 755 ] || fail "the program was installed $(stat -c %a "$program")"
[ "$(stat -c %a "$root/usr/local/share")" = 2775 ] || fail "the installation changed the mode of a folder it did not make"

# Someone else's icon in a folder the installation made.
apps=$root/usr/local/share/icons/hicolor/48x48/apps
touch "$apps/other.png"
run_make uninstall || { cat "$work/make.log"; fail "make uninstall failed"; }
after=$(tree)
expected=$(printf '%s\n' "$before" ./root/usr/local/share/icons ./root/usr/local/share/icons/hicolor \
  ./root/usr/local/share/icons/hicolor/48x48 ./root/usr/local/share/icons/hicolor/48x48/apps \
  ./root/usr/local/share/icons/hicolor/48x48/apps/other.png | LC_ALL=C sort)
[ "$after" = "$expected" ] || fail "after make uninstall the tree holds
$after
instead of
$expected"

# A DESTDIR that did not exist goes with the folders it lies in.
run_make install DESTDIR="$top/new/stage" || { cat "$work/make.log"; fail "make install into a new DESTDIR failed"; }
run_make uninstall || { cat "$work/make.log"; fail "make uninstall failed"; }
[ "$(tree)" = "$expected" ] || fail "after make uninstall of a new DESTDIR the tree holds
$(tree)"

# A second uninstall has nothing to remove, and says so.
if run_make uninstall; then fail "a second make uninstall succeeded"; fi
grep -q "no record of an installation" "$work/make.log" || fail "a second make uninstall says: $(cat "$work/make.log")"

# Without apt-get, a missing package is named with what shows it.
rm -f "$work/bin/mandoc"
if run_make deps PACKAGES="make mandoc"; then fail "make deps succeeded with mandoc missing"; fi
grep -qx "  mandoc: the command mandoc is not there" "$work/make.log" || fail "make deps says: $(cat "$work/make.log")"

# Every package that a make target installs has something that shows it.
all_lists='$(PACKAGES) $(OPTIONAL_PACKAGES) $(BENCH_PACKAGES) $(BENCH_OPTIONAL_PACKAGES) $(DEB_PACKAGES)'
lists=$(printf 'lists:\n\t@echo %s\n' "$all_lists" |
  make --no-print-directory -s -C "$source" -f Makefile -f - lists)
for package in $lists; do
  "$source/packaging/ensure_packages.sh" --probe "$package" >/dev/null || fail "nothing shows that $package is there"
done
