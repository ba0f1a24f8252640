// The demo club against a raw insert of the same rows, in one run.
//
// "lumo" builds the club as `lumo --demo-club` does: through the program's logic, one unit of
// work per person, garden, tenancy and office, every rule checked. "raw" writes the very rows
// that build left in the data folder into a fresh data folder with one prepared INSERT per
// row in one transaction: the least any way of storing that club can cost. Members: the
// environment variable LUMO_DEMO_MEMBERS (default 100 000).
#include "ratio_main.h"

#include "datastore/database.h"
#include "datastore/installation.h"
#include "demo/demo_club.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace lumo;
namespace fs = std::filesystem;

namespace {

int members()
{
    const char* n = std::getenv("LUMO_DEMO_MEMBERS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 100000;
}

const bool registered = lumo::bench::target(
    "DemoClub", 100.0,
    "demo club through the program's logic vs the same rows inserted raw (LUMO_DEMO_MEMBERS, default 100 000)",
    "the club's stored rows, one prepared INSERT per table, one transaction");

// Computed on every call: a static path would be destroyed before the cleanup at exit runs,
// which then removed nothing and left a club of a gigabyte behind.
fs::path base() { return fs::temp_directory_path() / ("lumo-bench-demo-" + std::to_string(::getpid())); }

void DemoClub_lumo(benchmark::State& state)
{
    for (auto _ : state) {
        fs::remove_all(base());
        try {
            demo::buildDemoClub(base() / "club", {members(), 1});
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
    }
    state.counters["members"] = members();
}

// The quoted, comma-separated stored columns of a table of the attached club.
std::string storedColumns(sqlite3* db, const std::string& table)
{
    std::string columns;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA club.table_xinfo(\"" + table + "\")").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        if (sqlite3_column_int(st, 6) == 0)  // hidden: 0 stored, 2 and 3 generated
            columns += (columns.empty() ? "\"" : ",\"") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + "\"";
    sqlite3_finalize(st);
    return columns;
}

void DemoClub_raw(benchmark::State& state)
{
    const fs::path source = base() / "club" / "Daten" / ds::kDatabaseFileName;
    if (!fs::exists(source)) {
        state.SkipWithError("the lumo run left no club");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path target = base() / "raw";
        fs::remove_all(target);
        ds::createDataFolder(target, "01.01.2026");
        sqlite3* db = nullptr;
        sqlite3_open((target / ds::kDatabaseFileName).c_str(), &db);
        sqlite3_exec(db, ("ATTACH DATABASE '" + source.string() + "' AS club").c_str(), nullptr, nullptr, nullptr);
        // Every table the build wrote, emptied in the target (shipped rows are part of the club).
        std::vector<std::string> tables;
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM club.sqlite_master WHERE type = 'table'", -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        for (const auto& t : tables) sqlite3_exec(db, ("DELETE FROM main.\"" + t + "\"").c_str(), nullptr, nullptr, nullptr);
        // The rows, read before the clock runs.
        struct Rows {
            std::string insert;
            int columns = 0;
            std::vector<std::vector<std::string>> values;  // text form; NULL as a missing optional
            std::vector<std::vector<int>> types;
        };
        std::vector<Rows> all;
        for (const auto& t : tables) {
            Rows r;
            sqlite3_stmt* st = nullptr;
            // The stored columns only: the generated sort keys are SQLite's to compute.
            const std::string columns = storedColumns(db, t);
            sqlite3_prepare_v2(db, ("SELECT " + columns + " FROM club.\"" + t + "\"").c_str(), -1, &st, nullptr);
            r.columns = sqlite3_column_count(st);
            r.insert = "INSERT INTO main.\"" + t + "\" (" + columns + ") VALUES (";
            for (int i = 0; i < r.columns; ++i) r.insert += i ? ",?" : "?";
            r.insert += ")";
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> v;
                std::vector<int> ty;
                for (int i = 0; i < r.columns; ++i) {
                    ty.push_back(sqlite3_column_type(st, i));
                    const unsigned char* text = sqlite3_column_text(st, i);
                    v.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
                }
                r.values.push_back(std::move(v));
                r.types.push_back(std::move(ty));
            }
            sqlite3_finalize(st);
            all.push_back(std::move(r));
        }
        sqlite3_exec(db, "DETACH DATABASE club", nullptr, nullptr, nullptr);
        state.ResumeTiming();

        std::string failure;
        auto tableOf = [](const Rows& r) { return r.insert.substr(0, r.insert.find(" (")) + ": "; };
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& r : all) {
            sqlite3_stmt* ins = nullptr;
            sqlite3_prepare_v2(db, r.insert.c_str(), -1, &ins, nullptr);
            for (size_t row = 0; row < r.values.size(); ++row) {
                for (int i = 0; i < r.columns; ++i) {
                    const std::string& v = r.values[row][static_cast<size_t>(i)];
                    switch (r.types[row][static_cast<size_t>(i)]) {
                    case SQLITE_NULL: sqlite3_bind_null(ins, i + 1); break;
                    case SQLITE_INTEGER: sqlite3_bind_int64(ins, i + 1, std::stoll(v)); break;
                    case SQLITE_FLOAT: sqlite3_bind_double(ins, i + 1, std::stod(v)); break;
                    default: sqlite3_bind_text(ins, i + 1, v.c_str(), static_cast<int>(v.size()), SQLITE_STATIC);
                    }
                }
                if (sqlite3_step(ins) != SQLITE_DONE) failure = tableOf(r) + sqlite3_errmsg(db);
                sqlite3_reset(ins);
                if (!failure.empty()) break;
            }
            sqlite3_finalize(ins);
            if (!failure.empty()) break;
        }
        sqlite3_exec(db, failure.empty() ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
}

struct Cleanup {
    ~Cleanup() { fs::remove_all(base()); }
} cleanup;

}  // namespace

BENCHMARK(DemoClub_lumo)->Name("DemoClub/lumo")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DemoClub_raw)->Name("DemoClub/raw")->Unit(benchmark::kMillisecond)->Iterations(1);
