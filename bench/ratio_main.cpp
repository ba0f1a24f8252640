/*
 * Runs every registered Google Benchmark, captures each run's time per iteration, error and
 * machine load through a reporter, then pairs the results by the work names registered with target
 * or scaling and prints each pair's ratio against its target. Registrations fill a shared map
 * before main runs, Collector fills its own maps while RunSpecifiedBenchmarks executes, and main
 * then walks the registrations in name order. Normal pairs go into one Markdown table and scaling
 * pairs into a second, both written to the --markdown file. Any pair with a failed or lone side
 * sets the exit code to 1.
 */
#include "ratio_main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace lumo::bench {

namespace {
// One registered pair: the largest accepted ratio, the row label, the one-line floor text (empty
// for scaling pairs) and whether the sides are named large/small instead of lumo/raw.
struct Target {
    double maxRatio;
    std::string description;
    std::string floor;
    bool scaling = false;
};
// A function-local static is built on first use, so registrations made while other files' statics
// are initialized find the map ready.
std::map<std::string, Target>& targets()
{
    static std::map<std::string, Target> t;
    return t;
}

// One-minute load average: figures measured on a busy machine are read with it.
double loadAverage()
{
    // Stays -1 when the file is missing or its first field does not parse, so the load column
    // shows -1.0 instead of failing the run.
    double load = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The console table is still printed; the collected maps only add the ratio summary on
        // top.
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            // Aggregate rows such as mean or median are skipped; only real iteration runs are
            // recorded.
            if (r.run_type != Run::RT_Iteration) continue;
            if (r.error_occurred) {
                errors[r.benchmark_name()] = r.error_message;
            } else if (r.iterations > 0) {
                // Wall time over all iterations divided by their count: 0.3 s over 100 iterations
                // is 0.003 s per iteration.
                times[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);  // seconds
                loads[r.benchmark_name()] = loadAverage();
            }
        }
    }
    std::map<std::string, double> times;
    std::map<std::string, std::string> errors;
    std::map<std::string, double> loads;  // the machine's load when each benchmark ended
};
}  // namespace

// Returns true so that a registration can be written as the initializer of a static variable; a
// second call for the same work replaces the first.
bool target(const char* work, double maxRatio, const char* description, const char* floor)
{
    targets()[work] = {maxRatio, description, floor};
    return true;
}

bool scaling(const char* work, double maxRatio, const char* description)
{
    targets()[work] = {maxRatio, description, {}, true};
    return true;
}

}  // namespace lumo::bench

int main(int argc, char** argv)
{
    std::string markdown;
    std::vector<char*> args;
    bool filtered = false;  // with --benchmark_filter a pair may be left out on purpose
    for (int i = 0; i < argc; ++i) {
        // The 11 characters are "--markdown="; the option is kept out of args so
        // benchmark::Initialize never sees a flag it does not know.
        if (std::strncmp(argv[i], "--markdown=", 11) == 0) markdown = argv[i] + 11;
        else args.push_back(argv[i]);
        // The filter flag is still passed on to the library; it only relaxes the check that both
        // sides ran.
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    lumo::bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::string table = "| Work | floor | LUMO | raw | ratio | target | load |\n|---|---|---:|---:|---:|---:|---:|\n";
    std::string scalingTable = "| Work | large club | small club | ratio | target | load |\n|---|---:|---:|---:|---:|---:|\n";
    bool anyPair = false, anyScaling = false;
    bool allMet = true;
    bool broken = false;
    std::printf("\n%-60s %8s %8s\n", "Work", "ratio", "target");
    for (const auto& [work, t] : lumo::bench::targets()) {
        auto findIn = [&](const std::map<std::string, double>& m, const std::string& suffix) -> double {
            for (const auto& [name, value] : m)
                if (name.rfind(work + "/" + suffix, 0) == 0) return value;
            return -1;
        };
        auto find = [&](const std::string& suffix) { return findIn(collector.times, suffix); };
        auto failure = [&](const std::string& suffix) -> std::string {
            for (const auto& [name, message] : collector.errors)
                if (name.rfind(work + "/" + suffix, 0) == 0) return name + ": " + message;
            return {};
        };
        const char* sides[2] = {t.scaling ? "large" : "lumo", t.scaling ? "small" : "raw"};
        double lumo = find(sides[0]), raw = find(sides[1]);
        std::string why = failure(sides[0]);
        if (why.empty()) why = failure(sides[1]);
        // Exactly one side has a time: one of the two benchmarks did not report, which is treated
        // as broken even under a filter.
        if (why.empty() && (lumo < 0) != (raw <= 0)) why = work + ": one side did not run";
        // Neither side ran: broken unless a filter may have left the pair out, in which case the
        // pair is skipped below.
        if (why.empty() && lumo < 0 && !filtered) why = work + ": did not run";
        if (!why.empty()) {
            std::printf("%-60s %s\n", t.description.c_str(), ("KAPUTT (" + why + ")").c_str());
            std::fprintf(stderr, "broken pair: %s\n", why.c_str());
            broken = true;
            continue;
        }
        if (lumo < 0 || raw <= 0) continue;
        // Example: 3.0 ms against 1.5 ms gives 2.00, which meets a target of 2.0 but misses 1.5.
        double ratio = lumo / raw;
        bool met = ratio <= t.maxRatio;
        allMet = allMet && met;
        // Each side's load is -1 when not found; the higher of the two is shown.
        const double load = std::max(findIn(collector.loads, sides[0]), findIn(collector.loads, sides[1]));
        std::printf("%-60s %8.2f %8.2f  load %.1f %s\n", t.description.c_str(), ratio, t.maxRatio, load, met ? "" : "VERFEHLT");
        char row[1024];
        if (t.scaling)
            std::snprintf(row, sizeof row, "| %s | %.2f ms | %.2f ms | %.2f | ≤ %.1f%s | %.1f |\n", t.description.c_str(),
                          lumo * 1e3, raw * 1e3, ratio, t.maxRatio, met ? "" : " (missed)", load);
        else
            std::snprintf(row, sizeof row, "| %s | %s | %.2f ms | %.2f ms | %.2f | ≤ %.1f%s | %.1f |\n", t.description.c_str(),
                          t.floor.c_str(), lumo * 1e3, raw * 1e3, ratio, t.maxRatio, met ? "" : " (missed)", load);
        (t.scaling ? scalingTable : table) += row;
        (t.scaling ? anyScaling : anyPair) = true;
    }
    // A table holding only its header is dropped, so a run with scaling pairs alone writes just
    // the scaling table.
    if (!anyPair) table.clear();
    if (anyScaling) table += (table.empty() ? "" : "\n") + scalingTable;
    // The file is written whenever the option is given, even if it ends up empty.
    if (!markdown.empty()) std::ofstream(markdown) << table;
    benchmark::Shutdown();
    // Only broken pairs fail the run; a missed target is printed but still exits 0.
    return broken ? 1 : 0;
}
