#!/usr/bin/env bash
# Builds the benchmarks (Release) and rewrites docs/PERFORMANCE.md from one run. A benchmark
# program exits with 1 when one of its pairs fails or does not run: the script stops there and
# leaves docs/PERFORMANCE.md as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_TESTS=OFF -DLUMO_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)"
out=docs/PERFORMANCE.md
tmp=$(mktemp -d)
build-bench/bench/datastore_bench --markdown="$tmp/datastore.md"
for extra in build-bench/bench/*_bench; do
  name=$(basename "$extra")
  case "$name" in
    datastore_bench) ;;
    report_bench)
      # Time ratio and peak memory at 100 and 1000 pages, measured in child processes.
      { echo '```'; QT_QPA_PLATFORM=offscreen "$extra" --summary; echo '```'; } > "$tmp/report.md" ;;
    *) "$extra" --markdown="$tmp/${name%_bench}.md" ;;
  esac
done
{
  echo "# Performance"
  echo
  echo "Measured with \`bash bench/run.sh\` on $(nproc) cores, $(date +%Y-%m-%d). Every row compares LUMO's"
  echo "code with its floor (the least SQL doing the same work, described in the row and below) in"
  echo "the same run; the ratio is what counts. \"load\" is the one-minute load average when the"
  echo "pair was measured (absolute times are noise on a shared machine)."
  echo
  echo "## Data store"
  echo
  cat "$tmp/datastore.md"
  for f in "$tmp"/*.md; do
    [ "$(basename "$f")" = datastore.md ] && continue
    echo
    echo "## $(basename "$f" .md)"
    echo
    cat "$f"
  done
  if [ -f docs/performance-notes.md ]; then echo; cat docs/performance-notes.md; fi
} > "$out"
rm -rf "$tmp"
echo "geschrieben: $out"
