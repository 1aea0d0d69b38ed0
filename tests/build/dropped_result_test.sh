#!/bin/sh
# A caller that drops a fallible call's result, and with it its error, does
# not compile where warnings are errors; one that looks at it does.
#   dropped_result_test.sh CXX SOURCE_ROOT
set -eu
cxx=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

compile() {
  printf '#include "console/expected.h"\nega::Expected<int> Make();\nega::Expected<void> Check();\n%s\n' "$1" \
    > "$work/case.cpp"
  "$cxx" -std=c++20 -Wall -Werror -I"$root" -c "$work/case.cpp" -o "$work/case.o" 2>"$work/log"
}

failures=0
for body in 'void F() { Make(); }' 'void F() { Check(); }'; do
  if compile "$body"; then echo "dropping a result compiled: $body"; failures=$((failures + 1)); fi
done
if ! compile 'bool F() { return Make().ok() && Check().ok(); }'; then
  echo "looking at a result did not compile:"; cat "$work/log"; failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "dropped results: refused"
