// The table layer against raw SQLite on the same data folder, in one run.
#include "bench_folder.h"
#include "ratio_main.h"

#include "datastore/database.h"
#include "datastore/installation.h"
#include "datastore/sort_key.h"
#include "datastore/table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <string>

using namespace lumo::ds;
namespace fs = std::filesystem;

namespace {
constexpr int kRows = 100000;

// Each target name is the prefix of a raw/lumo pair registered at the end of the file. Because of
// the && chain, a later target is registered only if every earlier call returned true.
const bool registered =
    lumo::bench::target("AppendPost", 1.5, "append+post 100 000 PERSON rows, one transaction",
                        "one prepared INSERT of the six fields per row, one transaction") &&
    lumo::bench::target("WalkFiltered", 2.0, "open filtered, ordered PERSON (100 000) and walk",
                        "SELECT rowid,* WHERE the filtered index's condition AND Mitglied=1 ORDER BY the name sort keys, rowid") &&
    lumo::bench::target("Locate", 2.0, "locate 1 000 persons by name (indexed)",
                        "prepared SELECT rowid,* WHERE Name_sortkey=key(?) AND Name=? ORDER BY Name_sortkey, Name, rowid LIMIT 1") &&
    lumo::bench::target("CommitPerRecord", 1.5, "2 000 records, one commit each",
                        "BEGIN IMMEDIATE, one prepared INSERT, COMMIT per record");

// 7919 shares no factor with 100 000, so i * 7919 mod kRows maps 0..99 999 onto itself without
// repeats: every row gets a distinct name, out of insertion order. For example, i = 13 gives 102
// 947 mod 100 000, so "Name2947". The largest product, 99 999 * 7919, stays below the int limit.
std::string name(int i) { return "Name" + std::to_string((i * 7919) % kRows); }

// One data folder shared by all benchmarks: empty for the writers, filled for the readers.
struct Folder : lumo::bench::BenchFolder {
    // Creates an empty table with PERSON's columns; WHERE 0 copies none of its rows.
    Folder() : BenchFolder("lumo-bench") { db->execute("CREATE TABLE BENCH_FILLED AS SELECT * FROM PERSON WHERE 0"); }
    void fill()
    {
        // The readers share the filled table, and a reader skips the refill when the count already
        // matches. The writers below empty PERSON, so the first reader after them fills it again.
        // Only the count is compared.
        if (db->queryInt("select count(*) from PERSON") == kRows) return;
        db->execute("delete from PERSON");
        // All 100 000 inserts go into one transaction. Mitglied holds for i % 3 != 0 and Geloescht
        // for i % 10 == 0, the same pattern as appendRows and rawInsert.
        db->startTransaction();
        for (int i = 0; i < kRows; ++i)
            db->execute("insert into PERSON (PNr, Name, Vorname, Ort, Mitglied, Geloescht) values (?,?,?,?,?,?)",
                        {Value{std::int64_t{i + 1}}, Value{name(i)}, Value{std::string("Vorname")}, Value{std::string("Hamburg")},
                         Value{std::int64_t{i % 3 != 0}}, Value{std::int64_t{i % 10 == 0}}});
        db->commit();
    }
};
// The function-local static is built by the first benchmark that calls it and shared by all later
// ones.
Folder& folder()
{
    static Folder f;
    return f;
}

// PNr starts after offset, while Name, Mitglied and Geloescht follow i alone. So with n = 1 every
// call writes name(0), not a member, deleted.
void appendRows(Table& t, int n, int offset)
{
    for (int i = 0; i < n; ++i) {
        t.append();
        t.field("PNr").setInteger(offset + i + 1);
        t.field("Name").setString(name(i));
        t.field("Vorname").setString("Vorname");
        t.field("Ort").setString("Hamburg");
        t.field("Mitglied").setBool(i % 3 != 0);
        t.field("Geloescht").setBool(i % 10 == 0);
        t.post();
    }
}

// Writes one appendRows row through a statement prepared from kRawInsert.
void rawInsert(sqlite3_stmt* st, int i, int offset)
{
    std::string n = name(i);
    sqlite3_bind_int64(st, 1, offset + i + 1);
    // SQLITE_TRANSIENT makes SQLite copy the local string. The literals below live for the whole
    // run and are bound SQLITE_STATIC.
    sqlite3_bind_text(st, 2, n.c_str(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, "Vorname", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 4, "Hamburg", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 5, i % 3 != 0);
    sqlite3_bind_int(st, 6, i % 10 == 0);
    // The step's result is not checked. Reset readies the statement for the next row and keeps the
    // bindings, each of which the next call replaces.
    sqlite3_step(st);
    sqlite3_reset(st);
}

const char* kRawInsert = "insert into PERSON (PNr, Name, Vorname, Ort, Mitglied, Geloescht) values (?,?,?,?,?,?)";

void AppendPost_lumo(benchmark::State& state)
{
    auto& f = folder();
    f.db->execute("delete from PERSON");
    Table t(*f.db, "PERSON");
    t.open();
    // PERSON is emptied once before the loop and the paused rollback empties it again. So every
    // iteration inserts PNr 1..100 000 into an empty table, and only append and post are timed.
    for (auto _ : state) {
        f.db->startTransaction();
        appendRows(t, kRows, 0);
        state.PauseTiming();
        f.db->rollback();
        state.ResumeTiming();
    }
}

void AppendPost_raw(benchmark::State& state)
{
    auto& f = folder();
    f.db->execute("delete from PERSON");
    sqlite3* db = f.db->handle();
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the loop, so preparation is not part of the timed inserts.
    sqlite3_prepare_v2(db, kRawInsert, -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kRows; ++i) rawInsert(st, i, 0);
        state.PauseTiming();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_finalize(st);
}

// The table layer's filter text for the lumo walk; the raw walk states its own conditions.
const char* kFilter = "(Geloescht = 'FALSE') and (Mitglied = 'TRUE')";

void WalkFiltered_lumo(benchmark::State& state)
{
    auto& f = folder();
    f.fill();
    for (auto _ : state) {
        // Building and opening the table happen inside the timed loop, matching the raw walk,
        // which prepares its statement every iteration.
        Table t(*f.db, "PERSON");
        t.setIndexName("iNameVorname");
        t.setFilter(kFilter);
        t.setFiltered(true);
        t.open();
        std::size_t chars = 0;
        // Summing the name lengths keeps the reads from being optimised away.
        for (; !t.eof(); t.next()) chars += t.field("Name").asString().size();
        benchmark::DoNotOptimize(chars);
    }
}

void WalkFiltered_raw(benchmark::State& state)
{
    auto& f = folder();
    f.fill();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // The term of the partial index of the persons not deleted, so that its order serves the
        // walk without a sort.
        sqlite3_prepare_v2(f.db->handle(),
                           "select rowid, * from PERSON where ((\"Geloescht\" IS NULL OR \"Geloescht\" = 0)) and Mitglied = 1 "
                           "order by Name_sortkey, Name, Vorname_sortkey, Vorname, rowid",
                           -1, &st, nullptr);
        // On the filled table, the raw conditions keep rows with i % 3 != 0 and i % 10 != 0: 66
        // 666 members less 6 666 deleted ones, 60 000 rows.
        std::size_t chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Column 0 is rowid, so index 2 is the second column of PERSON.
            std::string n(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            chars += n.size();
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(chars);
    }
}

void Locate_lumo(benchmark::State& state)
{
    auto& f = folder();
    f.fill();
    Table t(*f.db, "PERSON");
    t.setIndexName("iName");
    // The table is opened once with the iName index, so only the lookups are timed.
    t.open();
    for (auto _ : state) {
        // Seeding inside the loop repeats the same 1 000 names every iteration. Locate_raw uses
        // the same seed, so both sides look up the same sequence.
        std::mt19937 rng(7);
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(t.locate("Name", Value{name(static_cast<int>(rng() % kRows))}));
    }
}

void Locate_raw(benchmark::State& state)
{
    auto& f = folder();
    f.fill();
    sqlite3_stmt* st = nullptr;
    // The name index leads with the sort key: the key and the name select the first match.
    const std::string sql = "select rowid, * from PERSON where Name_sortkey = " + sortKeyExpression("?1") +
                            " and Name = ?1 order by Name_sortkey, Name, rowid limit 1";
    // ?1 appears twice in the text, so the one bound name feeds both the sort key expression and
    // the name comparison.
    sqlite3_prepare_v2(f.db->handle(), sql.c_str(), -1, &st, nullptr);
    for (auto _ : state) {
        std::mt19937 rng(7);
        for (int i = 0; i < 1000; ++i) {
            std::string n = name(static_cast<int>(rng() % kRows));
            sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
            benchmark::DoNotOptimize(sqlite3_step(st));
            // Every column of the found row is fetched, not only the step result.
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
}

void CommitPerRecord_lumo(benchmark::State& state)
{
    auto& f = folder();
    f.db->execute("delete from PERSON");
    Table t(*f.db, "PERSON");
    t.open();
    // offset keeps counting across iterations and PERSON is not emptied between them. Over the
    // three iterations the keys run 1..6 000 without repeats.
    int offset = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i) {
            // One transaction per record, so each of the 2 000 commits is inside the timing.
            f.db->startTransaction();
            appendRows(t, 1, offset++);
            f.db->commit();
        }
    }
}

void CommitPerRecord_raw(benchmark::State& state)
{
    auto& f = folder();
    f.db->execute("delete from PERSON");
    sqlite3* db = f.db->handle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kRawInsert, -1, &st, nullptr);
    int offset = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i) {
            // BEGIN IMMEDIATE takes the write lock when each transaction starts.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            // With i = 0, every raw record is name(0), not a member, deleted: the same as
            // appendRows(t, 1, …).
            rawInsert(st, 0, offset++);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_finalize(st);
}
}  // namespace

// Fixed iteration counts. Raw registers before lumo in each pair, and the writers before and after
// the readers each empty PERSON, which fill() then restores.
BENCHMARK(AppendPost_raw)->Name("AppendPost/raw")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AppendPost_lumo)->Name("AppendPost/lumo")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WalkFiltered_raw)->Name("WalkFiltered/raw")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WalkFiltered_lumo)->Name("WalkFiltered/lumo")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Locate_raw)->Name("Locate/raw")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Locate_lumo)->Name("Locate/lumo")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CommitPerRecord_raw)->Name("CommitPerRecord/raw")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CommitPerRecord_lumo)->Name("CommitPerRecord/lumo")->Unit(benchmark::kMillisecond)->Iterations(3);
