// The master-data windows on a club of 100 000 persons against the same on a club of 150
// persons, in one run (bench/generated_club.h). Timed is what the user waits for:
//   MemberWindowOpen   "Stammdaten Mitglieder" constructed, shown and painted (first page of
//                      the grid, the first person's pages)
//   MemberWindowSearch a surname typed into the search field until the grid shows the person
//   GardenWindowOpen   "Stammdaten Gärten" constructed, shown and painted
//   GardenByTenant     "Gartenauswahl über den Pächter": the lookup's list opened and
//                      painted, a surname searched, OK moves the garden grid to that garden
//   GardenByColony     "Gartenauswahl über die Kolonie": the colonies read, one chosen, its
//                      gardens painted
//   ColonyWindowOpen   "Stammdaten Kolonie" constructed, shown and painted
// A window that reads only what it shows costs about the same on both clubs.
// Runs offscreen (QT_QPA_PLATFORM=offscreen is set). LUMO_LARGE_CLUB=<installation> takes that
// installation's club as the large one (a demo club, a copy of a real club).
#include "generated_club.h"
#include "ratio_main.h"

#include "frame/ui/cursor_grid.h"
#include "masterdata/garden_lookup.h"
#include "masterdata/ui/tf_stamm_garten_pflegen.h"
#include "masterdata/ui/tf_stamm_kolonie.h"
#include "masterdata/ui/tf_stamm_mitglied_pflegen.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace lumo;

namespace {

constexpr int kLarge = 100000;
constexpr int kSmall = 150;

const bool registered =
    bench::scaling("MemberWindowOpen", 20.0, "member window: open, first page shown (100 000 vs 150 persons)") &&
    bench::scaling("MemberWindowSearch", 20.0, "member window: a surname searched until the grid shows it") &&
    bench::scaling("GardenWindowOpen", 20.0, "garden window: open, first page shown") &&
    bench::scaling("GardenByTenant", 20.0, "garden window: garden found through its tenant's surname") &&
    bench::scaling("GardenByColony", 20.0, "garden window: a colony chosen, its gardens shown") &&
    bench::scaling("ColonyWindowOpen", 20.0, "colony window: open, first page shown");


QApplication& app() { return bench::offscreenApp(); }

// Built once per process (Google Benchmark calls a benchmark function several times). With
// LUMO_LARGE_CLUB=<installation> the large club is that installation's data folder, e.g. a
// demo club made by `lumo --demo-club DIR --members 100000`.
ds::Database& club(int persons)
{
    app();
    if (persons == kLarge) {
        if (const char* dir = std::getenv("LUMO_LARGE_CLUB")) {
            static const std::unique_ptr<ds::Database> given = ds::Database::open(std::filesystem::path(dir) / "Daten");
            return *given;
        }
        static bench::GeneratedClub large("lumo-windows-bench", kLarge);
        return *large.db;
    }
    static bench::GeneratedClub small("lumo-windows-bench", kSmall);
    return *small.db;
}

// Shown and painted as the screen would: the grid asks its model for the visible rows.
void showPainted(QWidget& w)
{
    w.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(w.grab());
}

// The surname of a tenant in the middle of the club, so that the search lands far from the
// first page and finds a garden.
std::string middleSurname(ds::Database& db)
{
    const auto rows = db.queryRows("SELECT p.Name FROM PAECHTER t JOIN PERSON p ON p.PNr = t.MNr ORDER BY t.MNr "
                                   "LIMIT 1 OFFSET (SELECT count(*) FROM PAECHTER) / 2");
    return rows.empty() ? std::string() : std::get<std::string>(rows[0][0]);
}

void memberWindowOpen(benchmark::State& state, int persons)
{
    ds::Database& db = club(persons);
    bench::SilentDialogs dialogs;
    for (auto _ : state) {
        masterdata::ui::TFStammMitgliedPflegen w(db, dialogs);
        if (!w.prepare()) return state.SkipWithError("prepare");
        showPainted(w);
    }
}

void memberWindowSearch(benchmark::State& state, int persons)
{
    ds::Database& db = club(persons);
    bench::SilentDialogs dialogs;
    masterdata::ui::TFStammMitgliedPflegen w(db, dialogs);
    if (!w.prepare()) return state.SkipWithError("prepare");
    showPainted(w);
    const QString surname = QString::fromStdString(middleSurname(db));
    for (auto _ : state) {
        state.PauseTiming();
        w.searchField()->clear();
        state.ResumeTiming();
        // Letter by letter, as typed: each one is an edit the window searches for.
        for (QChar c : surname) w.searchField()->insert(QString(c));
        benchmark::DoNotOptimize(w.grid()->grab());
    }
    if (w.grid()->currentIndex().data().toString() != surname) state.SkipWithError("not found");
}

void gardenWindowOpen(benchmark::State& state, int persons)
{
    ds::Database& db = club(persons);
    bench::SilentDialogs dialogs;
    for (auto _ : state) {
        masterdata::ui::TFStammGartenPflegen w(db, dialogs);
        if (!w.prepare()) return state.SkipWithError("prepare");
        showPainted(w);
    }
}

void gardenByTenant(benchmark::State& state, int persons)
{
    ds::Database& db = club(persons);
    bench::SilentDialogs dialogs;
    masterdata::ui::TFStammGartenPflegen w(db, dialogs);
    if (!w.prepare()) return state.SkipWithError("prepare");
    showPainted(w);
    const std::string surname = middleSurname(db);
    for (auto _ : state) {
        auto lookup = w.logic().tenantLookup();
        if (!lookup) return state.SkipWithError("lookup");
        frame::ui::CursorGrid list(lookup->persons(), {{"Name", QStringLiteral("Name")}, {"Vorname", QStringLiteral("Vorname")}});
        list.resize(400, 500);
        showPainted(list);
        lookup->search(surname);
        list.showCursor();
        benchmark::DoNotOptimize(list.grab());
        const auto key = lookup->chosenKey();
        // A surname shared by several persons may find one without a garden first.
        if (key && !w.logic().gotoGarden(*key)) return state.SkipWithError("garden");
        w.grid()->showCursor();
        benchmark::DoNotOptimize(w.grid()->grab());
    }
}

void gardenByColony(benchmark::State& state, int persons)
{
    ds::Database& db = club(persons);
    for (auto _ : state) {
        masterdata::ColonyLookup lookup(db);
        if (lookup.colonies().empty()) return state.SkipWithError("colonies");
        lookup.chooseColony(lookup.colonies()[lookup.colonies().size() / 2]);
        frame::ui::CursorGrid list(lookup.gardens(), {{"GBez", QStringLiteral("Garten")}});
        list.resize(300, 500);
        showPainted(list);
    }
}

void colonyWindowOpen(benchmark::State& state, int persons)
{
    ds::Database& db = club(persons);
    bench::SilentDialogs dialogs;
    for (auto _ : state) {
        masterdata::ui::TFStammKolonie w(db, dialogs);
        if (!w.prepare()) return state.SkipWithError("prepare");
        showPainted(w);
    }
}

}  // namespace

#define LUMO_SCALING_PAIR(Work, fn)                                                                          \
    BENCHMARK_CAPTURE(fn, small, kSmall)->Name(#Work "/small")->Unit(benchmark::kMillisecond);              \
    BENCHMARK_CAPTURE(fn, large, kLarge)->Name(#Work "/large")->Unit(benchmark::kMillisecond)

LUMO_SCALING_PAIR(MemberWindowOpen, memberWindowOpen);
LUMO_SCALING_PAIR(MemberWindowSearch, memberWindowSearch);
LUMO_SCALING_PAIR(GardenWindowOpen, gardenWindowOpen);
LUMO_SCALING_PAIR(GardenByTenant, gardenByTenant);
LUMO_SCALING_PAIR(GardenByColony, gardenByColony);
LUMO_SCALING_PAIR(ColonyWindowOpen, colonyWindowOpen);
