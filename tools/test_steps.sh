#!/bin/bash
# The steps of `make test`, each a target of the Makefile. Four test runs go
# one after the other, each with no other test beside it: every test of the
# build tree, a short fuzz round, the page against the program, and every
# test again under the sanitizers. Each configuration is built once: the
# build tree first, in front; the others beside it and beside the runs in
# front of theirs, at a priority below everything in front, so that they
# take only the processor time that the work in front leaves idle
# (configuring, linking, tests that wait) and slow no test. The fuzz targets
# and the page (which can start only once the build tree has its glyph
# generator) are built at nice 19; the sanitizer build, needed last and the
# largest, as an idle task below them (SCHED_IDLE), so that it never delays
# the builds that the runs before it wait for, and goes on through the
# page's tests, which mostly wait on the browser. A run starts once its
# build is done, and that build's output is shown then. On a failure, or
# when stopped, the builds still going are stopped too.
#
#   MAKE=make test_steps.sh FUZZ_BUILD WEB_BUILD SANITIZE_BUILD
# The packages are installed beforehand (the sub-makes install none).
set -eu
[ $# -eq 3 ] || { echo "usage: MAKE=make $0 FUZZ_BUILD WEB_BUILD SANITIZE_BUILD" >&2; exit 2; }
make=${MAKE:-make}
fuzz_build=$1
web_build=$2
sanitize_build=$3

# The process groups of the builds still going.
running=""
stop_running() {
  for group in $running; do kill -TERM -- "-$group" 2>/dev/null || true; done
  running=""
}
trap stop_running EXIT
trap 'stop_running; exit 130' INT
trap 'stop_running; exit 143' TERM HUP

# Each step, and each wait for a build, ends with a line of the seconds
# since the start, so that a slow step shows.
elapsed() { echo "---- $* ($SECONDS s since the start)"; }
step() {
  "$make" --no-print-directory PACKAGES= OPTIONAL_PACKAGES= "$@"
  elapsed "make $* done"
}

# NAME TARGET FOLDER PRIORITY...: starts `make TARGET` under the PRIORITY
# command (nice, chrt) in a process group of its own (job control on for
# that moment only), its output in FOLDER/NAME-build.log. NAME is a word.
# The group stays in this session: the scheduler weighs a session as a whole
# against others, and priorities count only within it.
start_build() {
  name=$1
  target=$2
  folder=$3
  shift 3
  mkdir -p "$folder"
  set -m
  (
    status=0
    "$@" "$make" --no-print-directory PACKAGES= OPTIONAL_PACKAGES= "$target" || status=$?
    elapsed "the $name build ended"
    exit "$status"
  ) >"$folder/$name-build.log" 2>&1 &
  set +m
  running="$running $!"
  eval "pid_$name=$!; log_$name=\$folder/\$name-build.log"
}

# NAME: waits for the build NAME, shows its output, and fails if it failed.
await_build() {
  eval "pid=\$pid_$1; log=\$log_$1"
  status=0
  wait "$pid" || status=$?
  running=$(for group in $running; do [ "$group" = "$pid" ] || echo "$group"; done)
  echo "---- the $1 build, made beside the steps before ($log):"
  cat "$log"
  [ "$status" -eq 0 ] || { echo "$1 failed (status $status)"; exit 1; }
}

start_build fuzz fuzz-build "$fuzz_build" nice -n 19
start_build sanitizer sanitize-build "$sanitize_build" chrt --idle 0
step build
start_build page web "$web_build" nice -n 19

step test-main-run
await_build fuzz
step fuzz-rounds
await_build page
step test-web-run
await_build sanitizer
step test-sanitize-run
