#!/bin/sh
# The version packaging/source_version.cmake gives a source, in a clone of
# this one where tags and commits are made: a tagged release is its tag's
# version, a commit after it or before the first tag names its date and
# hash, a "-" in a tag sorts before the release; a `git archive` tarball
# without .git gets the same version as its commit's checkout, also when it
# is unpacked inside another repository; a copy with neither falls back to
# the project's version.
#   source_version_test.sh SOURCE_DIR
set -eu
source=$(realpath "$1")
command -v git >/dev/null || { echo "git is missing: skipped"; exit 77; }
git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1 || { echo "$source is no git checkout: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

git clone -q "$source" "$work/clone"
clone=$work/clone
# The script as it is in the working tree, not as last committed.
cp "$source/packaging/source_version.cmake" "$clone/packaging/"
project=$(sed -n 's/^project(egacolors VERSION \([0-9.]*\).*/\1/p' "$clone/CMakeLists.txt")
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org
export GIT_COMMITTER_DATE="2026-12-24T18:30:00Z" GIT_AUTHOR_DATE="2026-12-24T18:30:00Z"
unset SOURCE_DATE_EPOCH
commit() { git -C "$clone" commit -q --allow-empty -m "$1"; }
hash() { git -C "$clone" rev-parse HEAD | cut -c1-7; }
# "VERSION EPOCH" of the source folder the script lies in.
version_of() { cmake -P "$1/packaging/source_version.cmake" 2>&1 | cut -d' ' -f1; }
expect() {
  got=$(version_of "$1")
  [ "$got" = "$2" ] || fail "$3: the version is \"$got\", not \"$2\""
}
# A tarball of the clone's HEAD, unpacked into FOLDER, with the working
# tree's script.
archive() {
  mkdir -p "$1"
  git -C "$clone" archive HEAD | tar -C "$1" -xf -
  cp "$source/packaging/source_version.cmake" "$1/packaging/"
}

commit "a commit before the first tag"
expect "$clone" "$project+git20261224.$(hash)" "before the first tag"
archive "$work/untagged"
expect "$work/untagged" "$project+git20261224.$(hash)" "a tarball before the first tag"

git -C "$clone" tag -a v0.1.0 -m "the first release"
expect "$clone" 0.1.0 "on the tag v0.1.0"
archive "$work/tagged"
expect "$work/tagged" 0.1.0 "a tarball of the tag v0.1.0"

GIT_COMMITTER_DATE="2026-12-25T09:00:00Z" commit "a commit after the release"
expect "$clone" "0.1.0+git20261225.$(hash)" "a commit after v0.1.0"
archive "$work/after"
expect "$work/after" "0.1.0+git20261225.$(hash)" "a tarball of a commit after v0.1.0"
# Unpacked inside another repository, it is still its own commit.
git init -q "$work/outer"
archive "$work/outer/egacolors"
expect "$work/outer/egacolors" "0.1.0+git20261225.$(hash)" "a tarball inside another repository"

git -C "$clone" tag v0.2.0-rc1
expect "$clone" "0.2.0~rc1" "on the tag v0.2.0-rc1"

# Neither .git nor a filled-in commit file: the project's version.
mkdir "$work/plain"
cp -r "$clone/CMakeLists.txt" "$clone/packaging" "$work/plain/"
expect "$work/plain" "$project" "a copy without .git"

[ $failures -eq 0 ]
