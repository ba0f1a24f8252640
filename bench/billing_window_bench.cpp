// The billing window ("Jahresrechnung Erstellung") on 100 000 persons with an invoice each,
// against raw SQLite, in one run.
//   BillingWindowOpen:   the window's logic opens (billing year, consumption flags, person
//                        cursor, first person's invoice), the grid model reads its first batch
//                        and paints it; raw: the count of the listed persons, their first 50
//                        rows in name order and the first one's invoice.
//   BillingWindowSearch: a surname typed into the search field until the grid shows the found
//                        person and the panel its invoice, on a grid that has read only its first
//                        batch; raw: the rows before it counted, the 50 rows from it and its invoice.
#include "person_grid.h"
#include "ratio_main.h"

#include "billing/creation_window.h"
#include "datastore/table.h"
#include "frame/recording_progress.h"
#include "frame/ui/cursor_grid.h"

#include <benchmark/benchmark.h>

using namespace lumo;

namespace {

const bool registered =
    bench::target("BillingWindowOpen", 5.0, "billing window: open logic+grid on 100 000 persons, first rows, invoice") &&
    bench::target("BillingWindowSearch", 5.0, "billing window: search a surname until grid and invoice show it (cold grid)");

struct Folder : bench::PersonFolder {
    Folder() : PersonFolder("lumo-billing-window-bench")
    {
        db->execute("insert into PROGRAMMSTATUS (Kalenderjahr, Jahresrechnung, JErstellung, Jahresabschluss) values "
                    "(2026, 2026, 2026, 2025)");
        db->startTransaction();
        db->execute("insert into JAHRESRECHNUNG (Rechnungsnr, PNr, Rechnungsjahr, Rechnungsdatum, Bezeichnung, "
                    "Rechnungsbetrag, Restbetrag, Sollstellung, Gedruckt) select 20260000000 + PNr, PNr, '2026', "
                    "'02.01.2026', Name || ' 2026', 1234500, 1234500, 1, 0 from PERSON");
        db->commit();
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

const std::vector<frame::ui::TableModel::Column> kColumns = {{"Name", {}}, {"Vorname", {}}};

const char* const kListed = "Geloescht = 0 and (Mitglied = 1 or Beitragsschluessel = 'b')";
const std::string kRawCount = std::string("select count(*) from PERSON where ") + kListed;
const std::string kRawFirst = std::string("select PNr, Name, Vorname from PERSON where ") + kListed +
                              " order by Name, Vorname, rowid limit 50";
const std::string kRawBefore = std::string("select count(*) from PERSON where ") + kListed + " and Name < ?";
const std::string kRawFrom = std::string("select PNr, Name, Vorname from PERSON where ") + kListed +
                             " and Name >= ? order by Name, Vorname, rowid limit 50";
const char* const kRawInvoice =
    "select Bezeichnung, Rechnungsdatum, Rechnungsbetrag, Sollstellung, Gedruckt from JAHRESRECHNUNG "
    "where PNr = ? and Rechnungsjahr = '2026'";

// The first row of a prepared statement: its PNr and the invoice of that person.
std::size_t rawFirstInvoice(sqlite3_stmt* rows, sqlite3_stmt* invoice)
{
    std::size_t chars = 0;
    if (sqlite3_step(rows) == SQLITE_ROW) {
        sqlite3_bind_int64(invoice, 1, sqlite3_column_int64(rows, 0));
        chars = bench::rawRows(invoice, 1);
    }
    sqlite3_reset(rows);
    return chars + bench::rawRows(rows, 2);
}

void BillingWindowOpen_lumo(benchmark::State& state)
{
    auto& f = folder();
    bench::SilentDialogs dialogs;
    frame::RecordingProgress progress;
    for (auto _ : state) {
        billing::AbJahresErstellungLogic logic(*f.db, dialogs, progress);
        if (!logic.open()) state.SkipWithError("open");
        frame::ui::TableModel model(logic.persons(), kColumns);
        model.reload();
        benchmark::DoNotOptimize(bench::paint(model, 0, 30));
        benchmark::DoNotOptimize(logic.state());
    }
}

void BillingWindowOpen_raw(benchmark::State& state)
{
    bench::RawStatements raw(folder().db->handle(), {kRawCount.c_str(), kRawFirst.c_str(), kRawInvoice});
    for (auto _ : state) {
        sqlite3_step(raw[0]);
        benchmark::DoNotOptimize(sqlite3_column_int64(raw[0], 0));
        sqlite3_reset(raw[0]);
        benchmark::DoNotOptimize(rawFirstInvoice(raw[1], raw[2]));
    }
}

void BillingWindowSearch_lumo(benchmark::State& state)
{
    auto& f = folder();
    bench::SilentDialogs dialogs;
    frame::RecordingProgress progress;
    billing::AbJahresErstellungLogic logic(*f.db, dialogs, progress);
    logic.open();
    bench::offscreenApp();
    frame::ui::CursorGrid grid(logic.persons(), kColumns);
    bench::coldGridSearch(state, grid, [&logic](const char* name) { logic.search(name); },
                          [&logic] { benchmark::DoNotOptimize(logic.state()); });
}

void BillingWindowSearch_raw(benchmark::State& state)
{
    bench::RawStatements raw(folder().db->handle(), {kRawBefore.c_str(), kRawFrom.c_str(), kRawInvoice});
    size_t i = 0;
    for (auto _ : state) {
        const char* name = bench::kGridSearches[i++ % std::size(bench::kGridSearches)];
        sqlite3_bind_text(raw[0], 1, name, -1, SQLITE_STATIC);
        sqlite3_step(raw[0]);
        benchmark::DoNotOptimize(sqlite3_column_int64(raw[0], 0));
        sqlite3_reset(raw[0]);
        sqlite3_bind_text(raw[1], 1, name, -1, SQLITE_STATIC);
        benchmark::DoNotOptimize(rawFirstInvoice(raw[1], raw[2]));
    }
}

}  // namespace

BENCHMARK(BillingWindowOpen_lumo)->Name("BillingWindowOpen/lumo")->Unit(benchmark::kMillisecond);
BENCHMARK(BillingWindowOpen_raw)->Name("BillingWindowOpen/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(BillingWindowSearch_lumo)->Name("BillingWindowSearch/lumo")->Unit(benchmark::kMillisecond);
BENCHMARK(BillingWindowSearch_raw)->Name("BillingWindowSearch/raw")->Unit(benchmark::kMillisecond);
