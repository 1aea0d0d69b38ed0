#!/bin/sh
# The plain CMake build on a Debian 12 with the build packages alone (the
# Makefile's BUILD_PACKAGES): no GoogleTest, no Google Benchmark, no clang.
# The committed tree is configured, built and installed as a distribution's
# build scripts would, and ctest finds no tests and succeeds. Run by hand,
# as root, with debootstrap installed (it takes a few minutes, most of them
# installing packages); not part of make test.
#   [JOBS=N] tests/build/plain_build_chroot.sh CHROOT_DIR [MIRROR]
# CHROOT_DIR is made with debootstrap when it does not exist yet, and kept.
# MIRROR defaults to the first Debian archive this machine's apt uses.
set -eu
root=$1
machine_mirror() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "URIs:" && $2 !~ /security/ { print $2; exit }
         $1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }'
}
mirror=${2:-$(machine_mirror)}
[ -n "$mirror" ] || { echo "plain_build_chroot.sh: no Debian archive in apt's sources: give MIRROR"; exit 1; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" = 0 ] || { echo "plain_build_chroot.sh: run as root (chroot, debootstrap)"; exit 1; }
command -v debootstrap >/dev/null || { echo "plain_build_chroot.sh: install debootstrap"; exit 1; }

packages=$(make -s -C "$source_dir" --no-print-directory --eval 'build-packages: ; @echo $(BUILD_PACKAGES)' build-packages)
[ -d "$root/usr" ] || debootstrap --variant=minbase bookworm "$root" "$mirror"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $packages"
for absent in libgtest-dev libbenchmark-dev clang; do
  if chroot "$root" dpkg-query -W -f='${Status}' $absent 2>/dev/null | grep -q "install ok installed"; then
    echo "plain_build_chroot.sh: $root has $absent, which the plain build is to do without"; exit 1
  fi
done

rm -rf "$root/src"
mkdir -p "$root/src"
git -C "$source_dir" archive HEAD | tar -x -C "$root/src"
chroot "$root" env JOBS="${JOBS:-$(nproc)}" sh -ec '
  cd /src
  cmake -S . -B build
  cmake --build build -j "$JOBS"
  cmake --install build
  /usr/local/bin/egacolors --version
  cd build
  ctest 2>&1 | tee ctest.log
  grep -q "No tests were found" ctest.log'
echo "plain build: configured, built, installed, and ctest found no tests"
