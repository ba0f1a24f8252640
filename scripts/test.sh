#!/usr/bin/env bash
# Installs what is missing and runs all tests twice:
#  1. built with AddressSanitizer and UndefinedBehaviorSanitizer (build-test);
#  2. a plain optimised build with debug information (build-memcheck) whose test programs
#     all run under valgrind memcheck, which sees invalid reads and writes inside Qt and the
#     other uninstrumented libraries that the sanitizers miss.
# Pass 2 fails a test on any invalid read or write, use of uninitialised memory, bad free or
# bad system call argument, and on a definite leak (a block nobody points to any more).
# Memory still reachable at exit (Qt's and fontconfig's caches) and "possibly lost" blocks
# (Qt's containers point into their blocks' middle) do not fail. Reports that lie wholly
# inside system libraries are suppressed one by one, each with its reason, in
# scripts/valgrind.supp. The memcheck run sets LUMO_UNDER_MEMCHECK=1 for its test programs.
# On the two shared cores of the build machine the sanitizer run took about 6 minutes and the
# memcheck run about 30, each after its build. LUMO_MEMCHECK=0 skips pass 2 locally; CI always
# runs both.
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

[ "${LUMO_MEMCHECK:-1}" = 0 ] && exit 0
cmake -S . -B build-memcheck -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_SANITIZE=OFF -DLUMO_TESTS=ON \
  -DLUMO_MEMCHECK=ON >/dev/null
cmake --build build-memcheck -j"$jobs"
cd build-memcheck
ctest --output-on-failure -j"$jobs" "$@"
