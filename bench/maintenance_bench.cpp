// The data folder copy against a plain file copy of the same database, in one run.
//
// The copy of a data folder reads the database through SQLite's online backup (so data still
// in the write-ahead log is included), switches the copy to a self-contained file, runs the
// integrity check and renames it into place. The raw baseline does the same verified copy
// the plainest way: the file byte by byte, flushed, then SQLite's integrity check on it; it
// is only correct while nothing is written and no log is pending. The integrity check is
// most of the time of both.
#include "ratio_main.h"

#include "datastore/database.h"
#include "datastore/installation.h"
#include "maintenance/database_copy.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <string>

using namespace lumo;
namespace fs = std::filesystem;

namespace {
constexpr int kPersons = 20000;

const bool registered =
    lumo::bench::target("CopyDataFolder", 1.5, "verified copy of a data folder, 20 000 persons (snapshot vs byte copy + check)",
                        "the file copied byte by byte and flushed, then PRAGMA integrity_check");

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("lumo-bench-copy-" + std::to_string(::getpid()));
    Folder()
    {
        fs::remove_all(dir);
        ds::createDataFolder(dir / "Daten", "01.01.2026");
        auto db = ds::Database::open(dir / "Daten");
        db->startTransaction();
        for (int i = 1; i <= kPersons; ++i)
            db->execute("INSERT INTO PERSON (PNr, Name, Vorname, Ort) VALUES (?, ?, 'Vorname', 'Hamburg')",
                        {ds::Value{std::int64_t{i}}, ds::Value{"Name " + std::to_string(i)}});
        db->commit();
        fs::create_directories(dir / "Kopie");
    }
    ~Folder() { fs::remove_all(dir); }
    fs::path source() const { return dir / "Daten" / ds::kDatabaseFileName; }
    fs::path target() const { return dir / "Kopie" / ds::kDatabaseFileName; }
};
Folder& folder()
{
    static Folder f;
    return f;
}

void CopyDataFolder_lumo(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        std::string why;
        if (!maintenance::copyDatabaseFile(f.source(), f.target(), &why)) state.SkipWithError(why.c_str());
    }
}

void CopyDataFolder_raw(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        std::error_code ec;
        fs::copy_file(f.source(), f.target(), fs::copy_options::overwrite_existing, ec);
        if (ec || !maintenance::syncPath(f.target())) state.SkipWithError("copy failed");
        sqlite3* db = nullptr;
        sqlite3_open_v2(f.target().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("check failed");
        sqlite3_close(db);
    }
}
}  // namespace

BENCHMARK(CopyDataFolder_raw)->Name("CopyDataFolder/raw")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CopyDataFolder_lumo)->Name("CopyDataFolder/lumo")->Unit(benchmark::kMillisecond)->Iterations(5);
