// The billing window ("Jahresrechnung Erstellung") on 100 000 persons with an invoice each,
// against raw SQLite, in one run.
//   BillingWindowOpen:   the window's logic opens (billing year, consumption flags, person
//                        cursor, first person's invoice), the grid model reads its first batch
//                        and paints it; raw: the count of the listed persons, their first 50
//                        rows in name order and the first one's invoice.
//   BillingWindowSearch: a surname typed into the search field until the grid shows the found
//                        person and the panel its invoice, on a grid that has read only its first
//                        batch; raw: the rows before it counted, the 50 rows from it and its invoice.
//   PreviewWindowOpen:   the preview's logic opens (fee names, the marking of every person, the
//                        person list, the first person's invoice computed), the grid reads and
//                        paints its first rows with their gardens; raw: the same marking
//                        statements, the count, the first 50 rows with their gardens and the
//                        first person's inputs.
//   WorkWindowOpen:      the community work window's logic opens (year, work name, member
//                        list, the first member's row and status), the grid paints its first
//                        rows with their gardens; raw: the count, the first 50 rows with their
//                        gardens and the first member's row.
#include "person_grid.h"
#include "ratio_main.h"

#include "billing/community_work.h"
#include "billing/creation_logic.h"
#include "billing/invoice_preview.h"
#include "billing/ui/person_list_panel.h"
#include "datastore/table.h"
#include "frame/recording_progress.h"
#include "frame/ui/cursor_grid.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace lumo;

namespace {

const bool registered =
    bench::target("BillingWindowOpen", 3.0, "billing window: open logic+grid on 100 000 persons, first rows, invoice",
                  "count(*) in one table pass; 50 rows through the filtered name index; invoice by its key") &&
    bench::target("BillingWindowSearch", 5.0, "billing window: search a surname until grid and invoice show it (cold grid)",
                  "count(*) WHERE term AND Name_sortkey < key(?); 50 rows from key(?); invoice by its key") &&
    bench::target("PreviewWindowOpen", 3.0, "preview window: open on 100 000 persons (marking, list, first invoice), first rows",
                  "three marking UPDATEs; count(*) in one table pass; 50 rows with gardens by the name index; inputs") &&
    bench::target("WorkWindowOpen", 3.0, "community work window: open on 100 000 persons, first rows with gardens, first row",
                  "count(*) in one table pass; 50 members with gardens by the name index; the work row");

struct Folder : bench::PersonFolder {
    Folder() : PersonFolder("lumo-billing-window-bench")
    {
        db->execute("insert into PROGRAMMSTATUS (Kalenderjahr, Jahresrechnung, JErstellung, Jahresabschluss) values "
                    "(2026, 2026, 2026, 2025)");
        db->startTransaction();
        db->execute("insert into JAHRESRECHNUNG (Rechnungsnr, PNr, Rechnungsjahr, Rechnungsdatum, Bezeichnung, "
                    "Rechnungsbetrag, Restbetrag, Sollstellung, Gedruckt) select 20260000000 + PNr, PNr, '2026', "
                    "'02.01.2026', Name || ' 2026', 1234500, 1234500, 1, 0 from PERSON");
        // Every second person rents a garden of its own.
        db->execute("insert into GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, Pachtpreis, Paechter, Wasserzaehler, "
                    "Stromzaehler) select substr('0000000000' || PNr, -10), PNr, 1, 300, 0, 1, 1, 0, 0 from PERSON "
                    "where PNr % 2 = 0");
        db->execute("insert into PAECHTER (MNr, GNr) select PNr, substr('0000000000' || PNr, -10) from PERSON where PNr % 2 = 0");
        db->execute("insert into VEREIN (Name, Pachtpreis1, TextGemArbeit) values ('KGV', 0.25, 'Gemeinschaftsarbeit')");
        db->commit();
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

// The listed persons: the filtered index of the persons not deleted walked in its order, the
// other conditions read from the rows. The plain count leaves that index out (it would read
// every row behind it) and counts in one pass over the table.
const std::string kListedRest = "(Mitglied = 1 or Beitragsschluessel = 'b')";
const std::string kListed = bench::kRawActive + " and " + kListedRest;
const std::string kRawCount = "select count(*) from PERSON where ifnull(Geloescht, 0) = 0 and " + kListedRest;
const std::string kRawFirst =
    "select PNr, Name, Vorname from PERSON where " + kListed + " order by " + bench::kRawNameOrder + " limit 50";
const std::string kRawBefore =
    "select count(*) from PERSON where " + kListed + " and Name_sortkey < " + bench::kRawTypedKey;
const std::string kRawFrom = "select PNr, Name, Vorname from PERSON where " + kListed + " and Name_sortkey >= " +
                             bench::kRawTypedKey + " order by " + bench::kRawNameOrder + " limit 50";
const char* const kRawInvoice =
    "select Bezeichnung, Rechnungsdatum, Rechnungsbetrag, Sollstellung, Gedruckt from JAHRESRECHNUNG "
    "where PNr = ? and Rechnungsjahr = '2026'";

const char* const kRawGarden =
    "(select g.GBez from PAECHTER t join GARTEN g on g.GNr = t.GNr where t.MNr = PERSON.PNr order by t.rowid limit 1)";
const std::string kRawMembersFirst = std::string("select PNr, Name, Vorname, ") + kRawGarden + " from PERSON where " +
                                     bench::kRawActive + " and Mitglied = 1 order by " + bench::kRawNameOrder + " limit 50";
const std::string kRawMembersCount = "select count(*) from PERSON where ifnull(Geloescht, 0) = 0 and Mitglied = 1";
const std::string kRawListedFirst = std::string("select PNr, Name, Vorname, ") + kRawGarden + " from PERSON where " +
                                    kListed + " order by " + bench::kRawNameOrder + " limit 50";
const char* const kRawWorkRow = "select ENr, Anteil, Geleistet from ARBEIT where PNr = ? and Jahr = 2026 order by ENr limit 1";
const char* const kRawPersonInputs =
    "select p.Name, p.Vorname, p.Strasse, p.PLZ, p.Ort, p.Beitragsschluessel, g.GBez, g.Flaeche, g.Pachtpreis "
    "from PERSON p left join PAECHTER t on t.MNr = p.PNr left join GARTEN g on g.GNr = t.GNr where p.PNr = ?";
// The statements of the preview's marking of every person (without the applicants' step).
const char* const kRawMarking[] = {
    "update PERSON set Rechnung = 1",
    "update PERSON set Rechnung = 0 where Geloescht = 1",
    "update PERSON set Rechnung = 0 where Beitragsschluessel = 'e' and not (exists (select 1 from PAECHTER t where "
    "t.MNr = PERSON.PNr) or exists (select 1 from ARBEIT a where a.PNr = PERSON.PNr and a.Jahr = 2026))",
};

struct RawList {
    sqlite3_stmt* count;
    sqlite3_stmt* first;
    sqlite3_stmt* row;  // of the first person, bound by its PNr
};

// A window opens: its logic opens, the grid's model counts the persons and paints its first
// rows with the window's columns (gardens: "Mitglied" and "Garten"), the logic draws its state.
template <class Make>
void openWindow(benchmark::State& state, bool gardens, Make make)
{
    bench::SilentDialogs dialogs;
    for (auto _ : state) {
        auto logic = make(dialogs);
        if (!logic->open()) state.SkipWithError("open");
        auto& list = logic->persons();
        const auto columns =
            gardens ? billing::ui::PersonListPanel::memberColumns(list) : billing::ui::PersonListPanel::nameColumns();
        frame::ui::TableModel model(list.cursor(), columns.columns);
        benchmark::DoNotOptimize(bench::paint(model, 0, 30));
        benchmark::DoNotOptimize(logic->state());
    }
}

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
    frame::RecordingProgress progress;
    openWindow(state, false, [&](bench::SilentDialogs& dialogs) {
        return std::make_unique<billing::AbJahresErstellungLogic>(*f.db, dialogs, progress);
    });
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
    frame::ui::CursorGrid grid(logic.persons().cursor(), billing::ui::PersonListPanel::nameColumns().columns);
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

// Count, first rows and the first person's row of another statement, as a list window opens.
std::size_t rawListOpen(const RawList& raw)
{
    sqlite3_step(raw.count);
    benchmark::DoNotOptimize(sqlite3_column_int64(raw.count, 0));
    sqlite3_reset(raw.count);
    return rawFirstInvoice(raw.first, raw.row);
}

void PreviewWindowOpen_lumo(benchmark::State& state)
{
    auto& f = folder();
    frame::RecordingProgress progress;
    openWindow(state, true, [&](bench::SilentDialogs& dialogs) {
        return std::make_unique<billing::AbJahresVorschauLogic>(*f.db, dialogs, progress);
    });
}

void PreviewWindowOpen_raw(benchmark::State& state)
{
    sqlite3* db = folder().db->handle();
    bench::RawStatements raw(db, {kRawCount.c_str(), kRawListedFirst.c_str(), kRawPersonInputs});
    for (auto _ : state) {
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        for (const char* sql : kRawMarking) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(rawListOpen({raw[0], raw[1], raw[2]}));
    }
}

void WorkWindowOpen_lumo(benchmark::State& state)
{
    auto& f = folder();
    openWindow(state, true, [&](bench::SilentDialogs& dialogs) { return std::make_unique<billing::AbJahresArbeitLogic>(*f.db, dialogs); });
}

void WorkWindowOpen_raw(benchmark::State& state)
{
    bench::RawStatements raw(folder().db->handle(), {kRawMembersCount.c_str(), kRawMembersFirst.c_str(), kRawWorkRow});
    for (auto _ : state) benchmark::DoNotOptimize(rawListOpen({raw[0], raw[1], raw[2]}));
}

}  // namespace

BENCHMARK(BillingWindowOpen_lumo)->Name("BillingWindowOpen/lumo")->Unit(benchmark::kMillisecond);
BENCHMARK(BillingWindowOpen_raw)->Name("BillingWindowOpen/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(BillingWindowSearch_lumo)->Name("BillingWindowSearch/lumo")->Unit(benchmark::kMillisecond);
BENCHMARK(BillingWindowSearch_raw)->Name("BillingWindowSearch/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewWindowOpen_lumo)->Name("PreviewWindowOpen/lumo")->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewWindowOpen_raw)->Name("PreviewWindowOpen/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkWindowOpen_lumo)->Name("WorkWindowOpen/lumo")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkWindowOpen_raw)->Name("WorkWindowOpen/raw")->Unit(benchmark::kMillisecond);
