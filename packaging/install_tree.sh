#!/bin/sh
# `make install` and `make uninstall`: installs a build tree into
# $DESTDIR$PREFIX with `cmake --install`, recording every file it puts
# there and every folder it has to make, and later takes away exactly those.
#
#   install_tree.sh install BUILD PREFIX RECORD [--strip]
#   install_tree.sh uninstall RECORD
#
# The record holds one line a path: "file PATH" or "folder PATH", with
# DESTDIR included; the folders are those the installation made, the
# DESTDIR and the folders it lies in among them. Installing again adds to it, so that one uninstall takes
# away all that the installs brought. A folder is removed only once empty:
# anything else put into it since stays, and so does the folder.
set -eu

usage() {
  echo "usage: $0 install BUILD PREFIX RECORD [--strip] | uninstall RECORD" >&2
  exit 2
}

install_tree() {
  build=$1 prefix=$2 record=$3
  shift 3
  case $prefix in /*) ;; *) echo "install: PREFIX must be an absolute path, not \"$prefix\"" >&2; exit 2 ;; esac
  destdir=${DESTDIR:-}
  # The record holds absolute paths, so that it means the same from anywhere.
  case $destdir in "" | /*) ;; *) destdir=$(pwd)/$destdir ;; esac
  # The same installation into a scratch folder first tells what it will
  # put where, and so which folders do not exist yet.
  stage=$(mktemp -d)
  new=$(mktemp)
  trap 'rm -rf "$stage" "$new"' EXIT
  DESTDIR=$stage cmake --install "$build" --prefix "$prefix" "$@" >/dev/null
  # A DESTDIR that is not there yet is made with the folders it lies in.
  folder=$destdir
  while [ -n "$folder" ] && [ ! -d "$folder" ]; do
    echo "folder $folder" >>"$new"
    folder=${folder%/*}
  done
  (
    cd "$stage"
    find . -mindepth 1 -type d | sed 's|^\./||' | while IFS= read -r folder; do
      if [ ! -d "$destdir/$folder" ]; then echo "folder $destdir/$folder"; fi
    done
    find . ! -type d | sed 's|^\./||' | while IFS= read -r file; do echo "file $destdir/$file"; done
  ) >>"$new"
  # Files an earlier installation from here put there are replaced, never
  # kept as up to date: cmake --install compares times to the second, and a
  # program stripped in the second it was built would stay stripped.
  if [ -f "$record" ]; then
    sed -n 's/^file //p' "$new" | while IFS= read -r file; do
      if grep -qxF "file $file" "$record"; then rm -f "$file"; fi
    done
  fi
  DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" "$@"
  if [ -f "$record" ]; then cat "$record" >>"$new"; fi
  LC_ALL=C sort -u "$new" >"$record"
  echo "Installed into $destdir$prefix; make uninstall removes it again."
}

uninstall_tree() {
  record=$1
  if [ ! -f "$record" ]; then
    echo "uninstall: no record of an installation ($record): nothing to remove" >&2
    exit 1
  fi
  sed -n 's/^file //p' "$record" | while IFS= read -r file; do
    if [ -e "$file" ] || [ -L "$file" ]; then
      echo "-- Removing: $file"
      rm -f "$file"
    fi
  done
  # Deepest first, so that a folder's own folders have gone before it.
  sed -n 's/^folder //p' "$record" | LC_ALL=C sort -r | while IFS= read -r folder; do
    if [ -d "$folder" ] && rmdir "$folder" 2>/dev/null; then echo "-- Removing: $folder/"; fi
  done
  rm -f "$record"
}

[ $# -ge 1 ] || usage
command=$1
shift
case $command in
  install) [ $# -ge 3 ] || usage; install_tree "$@" ;;
  uninstall) [ $# -eq 1 ] || usage; uninstall_tree "$1" ;;
  *) usage ;;
esac
