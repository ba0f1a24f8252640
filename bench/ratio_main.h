#pragma once
// Benchmarks come in pairs, "<Work>/lumo" and "<Work>/raw"; the shared main runs them
// all and prints each pair as a ratio against its target. With --markdown=FILE the
// table is also written in Markdown for docs/PERFORMANCE.md.

namespace lumo::bench {

// Registers the target ratio of a pair (lumo time / raw time).
bool target(const char* work, double maxRatio, const char* description);

// Registers the target ratio of a scaling pair, "<Work>/large" and "<Work>/small": the same
// work of the program on a large and on a small club (large time / small time). These pairs
// get a table of their own.
bool scaling(const char* work, double maxRatio, const char* description);

}  // namespace lumo::bench
