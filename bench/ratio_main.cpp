#include "ratio_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace lumo::bench {

namespace {
struct Target {
    double maxRatio;
    std::string description;
    bool scaling = false;
};
std::map<std::string, Target>& targets()
{
    static std::map<std::string, Target> t;
    return t;
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                times[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);  // seconds
    }
    std::map<std::string, double> times;
};
}  // namespace

bool target(const char* work, double maxRatio, const char* description)
{
    targets()[work] = {maxRatio, description};
    return true;
}

bool scaling(const char* work, double maxRatio, const char* description)
{
    targets()[work] = {maxRatio, description, true};
    return true;
}

}  // namespace lumo::bench

int main(int argc, char** argv)
{
    std::string markdown;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--markdown=", 11) == 0) markdown = argv[i] + 11;
        else args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    lumo::bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::string table = "| Work | LUMO | raw | ratio | target |\n|---|---:|---:|---:|---:|\n";
    std::string scalingTable = "| Work | large club | small club | ratio | target |\n|---|---:|---:|---:|---:|\n";
    bool anyPair = false, anyScaling = false;
    bool allMet = true;
    std::printf("\n%-60s %8s %8s\n", "Work", "ratio", "target");
    for (const auto& [work, t] : lumo::bench::targets()) {
        auto find = [&](const std::string& suffix) -> double {
            for (const auto& [name, time] : collector.times)
                if (name.rfind(work + "/" + suffix, 0) == 0) return time;
            return -1;
        };
        double lumo = find(t.scaling ? "large" : "lumo"), raw = find(t.scaling ? "small" : "raw");
        if (lumo < 0 || raw <= 0) continue;
        double ratio = lumo / raw;
        bool met = ratio <= t.maxRatio;
        allMet = allMet && met;
        std::printf("%-60s %8.2f %8.2f %s\n", t.description.c_str(), ratio, t.maxRatio, met ? "" : "VERFEHLT");
        char row[512];
        std::snprintf(row, sizeof row, "| %s | %.2f ms | %.2f ms | %.2f | ≤ %.1f%s |\n", t.description.c_str(), lumo * 1e3,
                      raw * 1e3, ratio, t.maxRatio, met ? "" : " (missed)");
        (t.scaling ? scalingTable : table) += row;
        (t.scaling ? anyScaling : anyPair) = true;
    }
    if (!anyPair) table.clear();
    if (anyScaling) table += (table.empty() ? "" : "\n") + scalingTable;
    if (!markdown.empty()) std::ofstream(markdown) << table;
    benchmark::Shutdown();
    return 0;
}
