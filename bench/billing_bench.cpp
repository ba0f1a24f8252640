// Rate propagation and bulk assignment of an insurance over 100 000 members against raw
// SQLite, in one run.
//   RatePropagation: a changed uniform rate reaches all 100 000 assignments (batches of a
//                    tenth, progress); raw: one UPDATE of the same rows in one transaction.
//   BulkAssignment:  "Zuordnen" with no status ticked assigns the insurance to all 100 000
//                    members (batches, progress); raw: the same INSERTs, prepared, in one
//                    transaction. Each iteration starts without assignments.
#include "bench_folder.h"
#include "ratio_main.h"
#include "silent_dialogs.h"

#include "billing/bulk_assignment.h"
#include "billing/rate_runs.h"
#include "datastore/database.h"
#include "datastore/installation.h"
#include "frame/recording_progress.h"
#include "frame/user_dialogs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

using namespace lumo;
namespace fs = std::filesystem;

namespace {
// The number of persons the fixture inserts, and the count each lumo call must return, or the run
// is marked as an error.
constexpr int kMembers = 100000;
constexpr int kYear = 2026;
// The insurance number shared by the fixture row, the raw INSERT, the raw UPDATE and both lumo
// calls.
constexpr std::int64_t kVNr = 1;

// Registers the two targets with the ratio runner during static initialization; the bool exists
// only so the calls run.
const bool registered =
    bench::target("RatePropagation", 3.0, "insurance rate propagated to 100 000 assignments (batches, progress)",
                  "one UPDATE of the same rows, one transaction") &&
    bench::target("BulkAssignment", 3.0, "insurance assigned to 100 000 members (batches, progress)",
                  "the same rows by one prepared INSERT each, one transaction");

// Shorthand for an integer value bound to a statement parameter.
ds::Value I(std::int64_t v) { return ds::Value{v}; }

struct Folder : bench::BenchFolder {
    Folder() : BenchFolder("lumo-billing-bench")
    {
        // All fixture rows go into one transaction, so the 100 000 person inserts are committed
        // once.
        db->startTransaction();
        db->execute("INSERT INTO PROGRAMMSTATUS (Kalenderjahr, Jahresrechnung, JErstellung, Jahresabschluss) VALUES (?, ?, ?, ?)",
                    {I(kYear), I(kYear), I(kYear - 1), I(kYear)});
        db->execute("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, Beitrag, VRNr) "
                    "VALUES (?, ?, 1, 'Gartenhaftpflicht', 'Haftpfl.', '1', 45000, 1)",
                    {I(kVNr), I(kYear)});
        // Every person is a member that is not deleted, so both the raw SELECT and the bulk
        // assignment find all kMembers.
        for (int i = 1; i <= kMembers; ++i)
            db->execute("INSERT INTO PERSON (PNr, Name, Vorname, Beitragsschluessel, Mitglied, Geloescht) VALUES (?, ?, 'Eva', "
                        "'a', 1, 0)",
                        {I(i), ds::Value{"Name" + std::to_string(i)}});
        db->commit();
    }
    // Leaves the table empty, so the next fill starts from no assignments.
    void clearAssignments() { db->execute("DELETE FROM MITGLIED_VERSICHERUNG"); }
    // Gives every active member the insurance with Betrag 45000 and StaffelNr 0, the rows the raw
    // UPDATE selects by VNr and StaffelNr. Everything runs in one explicit transaction.
    void assignAllRaw()
    {
        sqlite3* h = db->handle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* persons = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(h, "SELECT PNr FROM PERSON WHERE Geloescht = 0 AND Mitglied = 1 ORDER BY PNr", -1, &persons, nullptr);
        sqlite3_prepare_v2(h,
                           "INSERT INTO MITGLIED_VERSICHERUNG (Jahr, RNr, Betrag, StaffelNr, MNr, VNr) VALUES (?, 1, 45000, 0, ?, ?)",
                           -1, &insert, nullptr);
        // One prepared INSERT is bound, stepped and reset for each person, so it is compiled only
        // once for all 100 000 rows.
        while (sqlite3_step(persons) == SQLITE_ROW) {
            sqlite3_bind_int64(insert, 1, kYear);
            sqlite3_bind_int64(insert, 2, sqlite3_column_int64(persons, 0));
            sqlite3_bind_int64(insert, 3, kVNr);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(persons);
        sqlite3_finalize(insert);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
};
// A function-local static, so the folder is built once, at the first benchmark that needs it, and
// shared by all four. BenchFolder's destructor removes it when the process ends.
Folder& folder()
{
    static Folder f;
    return f;
}

void RatePropagation_lumo(benchmark::State& state)
{
    auto& f = folder();
    // Starts from exactly kMembers assignments, whatever an earlier benchmark left behind.
    f.clearAssignments();
    f.assignAllRaw();
    bench::SilentDialogs dialogs{true};
    frame::RecordingProgress progress;
    std::int64_t rate = 45000;
    for (auto _ : state) {
        // The rate rises by 100 each iteration, so every run writes a new value; a count other
        // than kMembers marks the run as an error.
        rate += 100;
        if (billing::propagateRate(*f.db, dialogs, progress, kVNr, 0, ds::Money::fromScaled(rate)) != kMembers)
            state.SkipWithError("propagation");
    }
}

void RatePropagation_raw(benchmark::State& state)
{
    auto& f = folder();
    f.clearAssignments();
    f.assignAllRaw();
    sqlite3* h = f.db->handle();
    sqlite3_stmt* update = nullptr;
    // Prepared once outside the loop, so each iteration only binds, steps and resets inside its
    // own transaction.
    sqlite3_prepare_v2(h, "UPDATE MITGLIED_VERSICHERUNG SET Betrag = ? WHERE VNr = ? AND StaffelNr = 0", -1, &update, nullptr);
    std::int64_t rate = 45000;
    for (auto _ : state) {
        rate += 100;
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(update, 1, rate);
        sqlite3_bind_int64(update, 2, kVNr);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(update);
}

void BulkAssignment_lumo(benchmark::State& state)
{
    auto& f = folder();
    bench::SilentDialogs dialogs{true};
    frame::RecordingProgress progress;
    billing::BulkAssignmentLogic logic(*f.db, dialogs, progress, billing::DefinitionKind::Insurance);
    // A failed open marks the run as an error, but the loop below still runs.
    if (!logic.open()) state.SkipWithError("open");
    for (auto _ : state) {
        // Clearing the assignments is left out of the timing, so each iteration measures
        // assignment into an empty table.
        state.PauseTiming();
        f.clearAssignments();
        state.ResumeTiming();
        // An empty status list means no status is ticked, so the insurance goes to every member.
        if (logic.assign(kVNr, {}) != kMembers) state.SkipWithError("assignment");
    }
}

void BulkAssignment_raw(benchmark::State& state)
{
    auto& f = folder();
    for (auto _ : state) {
        state.PauseTiming();
        f.clearAssignments();
        state.ResumeTiming();
        // The timed part includes the raw side's BEGIN, SELECT and COMMIT, just as the lumo side's
        // own work is timed.
        f.assignAllRaw();
    }
}

// Each benchmark runs for at least two seconds, with results reported in milliseconds.
BENCHMARK(RatePropagation_lumo)->Name("RatePropagation/lumo")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RatePropagation_raw)->Name("RatePropagation/raw")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BulkAssignment_lumo)->Name("BulkAssignment/lumo")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BulkAssignment_raw)->Name("BulkAssignment/raw")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
