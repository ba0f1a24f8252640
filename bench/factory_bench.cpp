// The record factories (TFTabFunc with TFNumber drawing each key) against one prepared INSERT
// of the same postings with keys counted by hand, in one run.
#include "bench_folder.h"
#include "ratio_main.h"

#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/number.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

using namespace lumo;

namespace {
// The number of postings written per iteration on each side.
constexpr int kBookings = 10000;

const bool registered =
    bench::target("Factories", 1.5, "10 000 postings through Buchung_anlegen (keys drawn by TFNumber)",
                  "one prepared INSERT of the same fields per posting, keys counted by hand, one transaction");

struct Folder : bench::BenchFolder {
    Folder() : BenchFolder("lumo-factory-bench") {}
};
Folder& folder()
{
    static Folder f;
    return f;
}

// Given the same i, both sides get the same posting. Konto cycles 1000..1049 and Betrag grows by
// one cent from 1000 cents. For example, i = 51 gives Konto 1001, 1051 cents and Belegnr "R51".
// The tax fields keep PostingData's defaults.
frame::PostingData booking(int i)
{
    frame::PostingData d;
    d.Jahr = 2026;
    d.Konto = 1000 + i % 50;
    d.Gegenkonto = 2000;
    d.Betrag = ds::Money::fromCents(1000 + i);
    d.Buchungstyp = "s";
    d.Belegnr = "R" + std::to_string(i);
    d.Datum = "15.03.2026";
    d.Text = "Jahresrechnung";
    return d;
}

void Factories_lumo(benchmark::State& state)
{
    auto& f = folder();
    frame::ScriptedDialogs dialogs;
    frame::TFNumber number(*f.db);
    frame::TFTabFunc factories(*f.db, number, dialogs);
    for (auto _ : state) {
        // The rollback runs outside the timing and undoes the postings written in this
        // transaction.
        f.db->startTransaction();
        for (int i = 0; i < kBookings; ++i)
            if (factories.Buchung_anlegen(booking(i)).Fehler) state.SkipWithError("Buchung_anlegen failed");
        state.PauseTiming();
        f.db->rollback();
        state.ResumeTiming();
    }
}

// The floor: one prepared INSERT of the same fields per posting, keys counted by hand.
void Factories_raw(benchmark::State& state)
{
    auto& f = folder();
    sqlite3* db = f.db->handle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO BUCHUNG (BNr, Jahr, Konto, Betrag, Buchungstyp, Gegenkonto, Belegnr, Datum, Text, Steuer, "
                       "Steuerschluessel, Prozent, Steuertyp, Steuerbetrag, Gebucht) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    // SQLITE_TRANSIENT copies each string, since d is a fresh local for every posting.
    auto text = [&](int i, const std::string& v) { sqlite3_bind_text(st, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT); };
    for (auto _ : state) {
        f.db->startTransaction();
        for (int i = 0; i < kBookings; ++i) {
            const auto d = booking(i);
            // BNr is counted by hand as i + 1. The rollback lets the next iteration reuse 1..10
            // 000.
            sqlite3_bind_int64(st, 1, i + 1);
            sqlite3_bind_int64(st, 2, d.Jahr);
            sqlite3_bind_int64(st, 3, d.Konto);
            // Amounts are bound in their scaled() integer form, the same for Betrag and
            // Steuerbetrag.
            sqlite3_bind_int64(st, 4, d.Betrag.scaled());
            text(5, d.Buchungstyp);
            sqlite3_bind_int64(st, 6, d.Gegenkonto);
            text(7, d.Belegnr);
            text(8, d.Datum);
            text(9, d.Text);
            sqlite3_bind_int(st, 10, d.Steuer);
            text(11, d.Steuerschluessel);
            sqlite3_bind_double(st, 12, d.Prozent);
            text(13, d.Steuertyp);
            sqlite3_bind_int64(st, 14, d.Steuerbetrag.scaled());
            sqlite3_bind_int(st, 15, d.Gebucht);
            // The error marks the run as skipped, but the loop keeps inserting.
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        state.PauseTiming();
        f.db->rollback();
        state.ResumeTiming();
    }
    sqlite3_finalize(st);
}
}  // namespace

BENCHMARK(Factories_raw)->Name("Factories/raw")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Factories_lumo)->Name("Factories/lumo")->Unit(benchmark::kMillisecond)->Iterations(3);
