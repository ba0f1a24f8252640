#!/usr/bin/env bash
# Installs what is missing and runs the tests in two passes:
#  1. every test program, built with AddressSanitizer and UndefinedBehaviorSanitizer (build-test);
#  2. a plain build at -O1 with line tables (-g1; build-memcheck) of only the programs
#     labelled "memcheck" (ctest -L memcheck), run under valgrind memcheck, which sees invalid
#     reads and writes inside Qt and the other uninstrumented libraries that the sanitizers
#     miss: the programs that reach QtGui (widgets, printing, the report engine) and
#     datastore_tests (SQLite). Programs over our own logic only and the kill tests run in
#     pass 1 alone; tests/CMakeLists.txt says how a program is labelled.
# Pass 2 fails a test on any invalid read or write, use of uninitialised memory, bad free or
# bad system call argument, and on a definite leak (a block nobody points to any more).
# Memory still reachable at exit (Qt's and fontconfig's caches) and "possibly lost" blocks
# (Qt's containers point into their blocks' middle) do not fail. Reports that lie wholly
# inside system libraries are suppressed one by one, each with its reason, in
# scripts/valgrind.supp. The memcheck run sets LUMO_UNDER_MEMCHECK=1 for its test programs.
#
# LUMO_MEMCHECK=all builds every program in pass 2 and runs all of them under valgrind (the
# full check before a release, some three times as long); LUMO_MEMCHECK=0 skips pass 2
# locally. CI always runs both passes.
# Extra arguments go to both ctest runs (e.g. -L datastore).
# At its end, also after a failure, the script prints how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."

phase_names=()
phase_secs=()
current=""
started=0
begin_phase() {
  end_phase
  current=$1
  started=$(date +%s)
}
end_phase() {
  [ -z "$current" ] && return 0
  phase_names+=("$current")
  phase_secs+=($(($(date +%s) - started)))
  current=""
}
print_phases() {
  local rc=$? failed=$current total=0 i
  end_phase
  echo
  echo "Phase times (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
  for i in "${!phase_names[@]}"; do
    printf '  %-18s %3d:%02d%s\n' "${phase_names[$i]}" $((phase_secs[i] / 60)) $((phase_secs[i] % 60)) \
      "$([ "${phase_names[$i]}" = "$failed" ] && [ "$rc" -ne 0 ] && echo '  (failed)')"
    total=$((total + phase_secs[i]))
  done
  printf '  %-18s %3d:%02d\n' "total" $((total / 60)) $((total % 60))
}
trap print_phases EXIT

begin_phase "set-up"
bash scripts/setup-debian.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
memcheck=${LUMO_MEMCHECK:-1}

begin_phase "sanitizer build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMO_SANITIZE=ON -DLUMO_TESTS=ON >/dev/null
cmake --build build-test -j"$jobs"

begin_phase "sanitizer tests"
(
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1
  cd build-test
  ctest --output-on-failure -j"$jobs" "$@"
)

[ "$memcheck" = 0 ] && exit 0
begin_phase "memcheck build"
# -O1 as valgrind's manual advises (at -O2 memcheck may report uninitialised values that do
# not exist); -g1 keeps file and line in every report. Compiles about 45 % faster than -O2 -g.
# GCC 12's -Wmaybe-uninitialized misfires on copies of std::variant (our ds::Value) once it
# optimises; memcheck itself reports every real read of uninitialised memory in this pass.
cmake -S . -B build-memcheck -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_SANITIZE=OFF -DLUMO_TESTS=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG -Wno-maybe-uninitialized" -DLUMO_MEMCHECK=ON >/dev/null
if [ "$memcheck" = all ]; then
  cmake --build build-memcheck -j"$jobs"
  only=()
else
  cmake --build build-memcheck -j"$jobs" --target memcheck_tests
  only=(-L '^memcheck$')
fi

begin_phase "memcheck tests"
cd build-memcheck
ctest --output-on-failure -j"$jobs" "${only[@]}" "$@"
