// The member window on 100 000 persons against raw SQLite, in one run.
//   MemberOpen:   the window's logic opens (print marks, tenancy flags, display mode), the
//                 grid model reads its first batch and the count is shown; raw: the same
//                 count and the first 50 rows in name order, both through the filtered index of
//                 the persons not deleted (its condition in the query, its sort-key order).
//   MemberSearch: a surname typed into the search field until the grid shows the found row,
//                 on a grid that has read only its first batch; raw: the persons before the
//                 typed name's sort key counted and the 50 rows from it, through the same index.
//   MemberSearchWarm: the same on a grid that has read every row already (the user types the
//                 next letters); raw as above.
#include "person_grid.h"
#include "ratio_main.h"

#include "datastore/database.h"
#include "datastore/installation.h"
#include "datastore/table.h"
#include "frame/ui/table_model.h"
#include "frame/user_dialogs.h"
#include "masterdata/stamm_mitglied_pflegen_logic.h"
#include "frame/ui/cursor_grid.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

using namespace lumo;
namespace fs = std::filesystem;

namespace {
const bool registered =
    bench::target("MemberOpen", 5.0, "member window: open logic+grid on 100 000 persons, count, first rows",
                  "count(*) in the filtered index; 50 rows WHERE its term ORDER BY the name sort keys") &&
    bench::target("MemberSearch", 5.0, "member window: search a surname until the grid shows it (cold grid)",
                  "count(*) WHERE term AND Name_sortkey < key(?); 50 rows from key(?) in sort-key order") &&
    bench::target("MemberSearchWarm", 5.0, "member window: search a surname, grid rows already read",
                  "as the cold search");

using bench::paint;
using bench::rawRows;
using bench::SilentDialogs;

bench::PersonFolder& folder()
{
    static bench::PersonFolder f("lumo-member-bench");
    return f;
}

QApplication& app() { return bench::offscreenApp(); }

const std::vector<frame::ui::TableModel::Column> kColumns = {{"Name", {}}, {"Vorname", {}}, {"Ort", {}}};

// The list's persons through the filtered index, counted inside it, in its order.
const std::string kRawCount = "select count(*) from PERSON where " + bench::kRawActive;
const std::string kRawFirst =
    "select rowid, Name, Vorname, Ort from PERSON where " + bench::kRawActive + " order by " + bench::kRawNameOrder + " limit 50";
// Where the found person stands in the list: what a grid needs for its scroll position.
const std::string kRawBefore =
    "select count(*) from PERSON where " + bench::kRawActive + " and Name_sortkey < " + bench::kRawTypedKey;
const std::string kRawFrom = "select rowid, Name, Vorname, Ort from PERSON where " + bench::kRawActive +
                             " and Name_sortkey >= " + bench::kRawTypedKey + " order by " + bench::kRawNameOrder + " limit 50";

void MemberOpen_lumo(benchmark::State& state)
{
    auto& f = folder();
    SilentDialogs dialogs;
    for (auto _ : state) {
        masterdata::StammMitgliedPflegenLogic logic(*f.db, dialogs);
        if (!logic.open()) state.SkipWithError("open");
        frame::ui::TableModel model(logic.list().persons(), kColumns);
        model.reload();
        benchmark::DoNotOptimize(logic.list().countText());
        benchmark::DoNotOptimize(paint(model, 0, 30));
    }
}

void MemberOpen_raw(benchmark::State& state)
{
    auto& f = folder();
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_prepare_v2(f.db->handle(), kRawCount.c_str(), -1, &count, nullptr);
    sqlite3_prepare_v2(f.db->handle(), kRawFirst.c_str(), -1, &first, nullptr);
    for (auto _ : state) {
        sqlite3_step(count);
        benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
        sqlite3_reset(count);
        benchmark::DoNotOptimize(rawRows(first));
    }
    sqlite3_finalize(count);
    sqlite3_finalize(first);
}

// Surnames spread over the alphabet; the grid has to reach each of them.
const auto& kSearches = bench::kGridSearches;

void MemberSearch_lumo(benchmark::State& state)
{
    auto& f = folder();
    app();
    SilentDialogs dialogs;
    masterdata::StammMitgliedPflegenLogic logic(*f.db, dialogs);
    logic.open();
    frame::ui::CursorGrid grid(logic.list().persons(), kColumns);
    bench::coldGridSearch(state, grid, [&logic](const char* name) { logic.list().search(name); }, [] {});
}

void MemberSearchWarm_lumo(benchmark::State& state)
{
    auto& f = folder();
    app();
    SilentDialogs dialogs;
    masterdata::StammMitgliedPflegenLogic logic(*f.db, dialogs);
    logic.open();
    frame::ui::CursorGrid grid(logic.list().persons(), kColumns);
    logic.list().search("zzz");
    grid.showCursor();
    size_t i = 0;
    for (auto _ : state) {
        logic.list().search(kSearches[i++ % std::size(kSearches)]);
        grid.showCursor();
        benchmark::DoNotOptimize(paint(grid.tableModel(), grid.currentIndex().row(), 30));
    }
}

void MemberSearch_raw(benchmark::State& state)
{
    auto& f = folder();
    sqlite3_stmt* before = nullptr;
    sqlite3_stmt* from = nullptr;
    sqlite3_prepare_v2(f.db->handle(), kRawBefore.c_str(), -1, &before, nullptr);
    sqlite3_prepare_v2(f.db->handle(), kRawFrom.c_str(), -1, &from, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const char* name = kSearches[i++ % std::size(kSearches)];
        sqlite3_bind_text(before, 1, name, -1, SQLITE_STATIC);
        sqlite3_step(before);
        benchmark::DoNotOptimize(sqlite3_column_int64(before, 0));
        sqlite3_reset(before);
        sqlite3_bind_text(from, 1, name, -1, SQLITE_STATIC);
        benchmark::DoNotOptimize(rawRows(from));
    }
    sqlite3_finalize(before);
    sqlite3_finalize(from);
}

}  // namespace

BENCHMARK(MemberOpen_lumo)->Name("MemberOpen/lumo")->Unit(benchmark::kMillisecond);
BENCHMARK(MemberOpen_raw)->Name("MemberOpen/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(MemberSearch_lumo)->Name("MemberSearch/lumo")->Unit(benchmark::kMillisecond);
BENCHMARK(MemberSearch_raw)->Name("MemberSearch/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(MemberSearchWarm_lumo)->Name("MemberSearchWarm/lumo")->Unit(benchmark::kMillisecond);
BENCHMARK(MemberSearch_raw)->Name("MemberSearchWarm/raw")->Unit(benchmark::kMillisecond);
