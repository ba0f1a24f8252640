#pragma once
// Benchmarks come in pairs, "<Work>/lumo" and "<Work>/raw"; the shared main runs them
// all and prints each pair as a ratio against its target. With --markdown=FILE the
// table is also written in Markdown for docs/PERFORMANCE.md.
//
// The raw side is the floor: the least a careful programmer would write on SQLite alone for
// the same result (prepared statements, the indexes the sort keys provide, the fewest
// statements). A pair whose side fails or does not run makes the program exit with 1, so
// that bench/run.sh never publishes a table with a row silently missing.

namespace lumo::bench {

// Registers the target ratio of a pair (lumo time / raw time); floor says in one line what
// the raw side does (shown in the table).
bool target(const char* work, double maxRatio, const char* description, const char* floor);

// Registers the target ratio of a scaling pair, "<Work>/large" and "<Work>/small": the same
// work of the program on a large and on a small club (large time / small time). These pairs
// get a table of their own.
bool scaling(const char* work, double maxRatio, const char* description);

}  // namespace lumo::bench
