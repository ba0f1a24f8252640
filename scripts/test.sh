#!/usr/bin/env bash
# Installs what is missing and runs all tests twice:
#  1. built with AddressSanitizer and UndefinedBehaviorSanitizer (build-test);
#  2. a plain optimised build with debug information (build-memcheck) whose test programs
#     run under valgrind memcheck: it sees invalid reads and writes inside Qt and the other
#     uninstrumented libraries; any memcheck error fails the test.
# Step 2 is slow (about ten times the sanitizer run) and runs when LUMO_MEMCHECK=1 is set.
# Extra arguments go to both ctest runs (e.g. -L datastore).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMO_SANITIZE=ON -DLUMO_TESTS=ON >/dev/null
cmake --build build-test -j"$jobs"
(
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1
  cd build-test
  ctest --output-on-failure -j"$jobs" "$@"
)

[ "${LUMO_MEMCHECK:-0}" = 1 ] || exit 0
cmake -S . -B build-memcheck -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_SANITIZE=OFF -DLUMO_TESTS=ON \
  -DLUMO_MEMCHECK=ON >/dev/null
cmake --build build-memcheck -j"$jobs"
cd build-memcheck
ctest --output-on-failure -j"$jobs" "$@"
