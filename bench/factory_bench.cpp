// The record factories (TFTabFunc with TFNumber drawing each key) against one cursor that
// appends the same postings with keys counted by hand, in one run.
#include "bench_folder.h"
#include "ratio_main.h"

#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/number.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace lumo;

namespace {
constexpr int kBookings = 10000;

const bool registered =
    bench::target("Factories", 1.5, "10 000 postings through Buchung_anlegen (keys drawn by TFNumber)");

struct Folder : bench::BenchFolder {
    Folder() : BenchFolder("lumo-factory-bench") {}
};
Folder& folder()
{
    static Folder f;
    return f;
}

frame::BuchungDaten booking(int i)
{
    frame::BuchungDaten d;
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
        f.db->startTransaction();
        for (int i = 0; i < kBookings; ++i)
            if (factories.Buchung_anlegen(booking(i)).Fehler) state.SkipWithError("Buchung_anlegen failed");
        state.PauseTiming();
        f.db->rollback();
        state.ResumeTiming();
    }
}

void Factories_raw(benchmark::State& state)
{
    auto& f = folder();
    ds::Table t(*f.db, "BUCHUNG");
    t.open();
    for (auto _ : state) {
        f.db->startTransaction();
        for (int i = 0; i < kBookings; ++i) {
            const auto d = booking(i);
            t.append();
            t.field("BNr").setInteger(i + 1);
            t.field("Jahr").setInteger(d.Jahr);
            t.field("Konto").setInteger(d.Konto);
            t.field("Betrag").setMoney(d.Betrag);
            t.field("Buchungstyp").setString(d.Buchungstyp);
            t.field("Gegenkonto").setInteger(d.Gegenkonto);
            t.field("Belegnr").setString(d.Belegnr);
            t.field("Datum").setString(d.Datum);
            t.field("Text").setString(d.Text);
            t.field("Steuer").setBool(d.Steuer);
            t.field("Steuerschluessel").setString(d.Steuerschluessel);
            t.field("Prozent").setFloat(d.Prozent);
            t.field("Steuertyp").setString(d.Steuertyp);
            t.field("Steuerbetrag").setMoney(d.Steuerbetrag);
            t.field("Gebucht").setBool(d.Gebucht);
            t.post();
        }
        state.PauseTiming();
        f.db->rollback();
        state.ResumeTiming();
    }
}
}  // namespace

BENCHMARK(Factories_raw)->Name("Factories/raw")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Factories_lumo)->Name("Factories/lumo")->Unit(benchmark::kMillisecond)->Iterations(3);
