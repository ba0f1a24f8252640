#pragma once
// What the benchmarks of the windows with a person grid share: a data folder with 100 000
// persons (40 surnames with 2 500 numbered variants each, inserted in a shuffled order; two
// in three are members, the others applicants), the offscreen application,
// and what a grid of about 30 visible rows paints.

#include "bench_folder.h"

#include "datastore/sort_key.h"
#include "frame/ui/cursor_grid.h"
#include "silent_dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace lumo::bench {

inline constexpr int kGridPersons = 100000;

inline const char* const kSurnames[] = {"Adler", "Bauer", "Becker", "Braun", "Dietrich", "Fischer", "Frank", "Fuchs",
                                        "Günther", "Hahn", "Hartmann", "Hoffmann", "Jung", "Keller", "Klein", "Koch",
                                        "Krüger", "Lange", "Lehmann", "Meyer", "Möller", "Müller", "Neumann", "Peters",
                                        "Richter", "Roth", "Schäfer", "Schmidt", "Schneider", "Schulz", "Schwarz", "Sommer",
                                        "Vogel", "Wagner", "Walter", "Weber", "Werner", "Wolf", "Zimmermann", "Zorn"};
inline constexpr int kSurnameCount = static_cast<int>(std::size(kSurnames));

// The surname of person i (PNr i + 1).
inline std::string surname(int i) { return std::string(kSurnames[i % kSurnameCount]) + std::to_string(i / kSurnameCount); }

struct PersonFolder : BenchFolder {
    explicit PersonFolder(const std::string& name) : BenchFolder(name)
    {
        std::vector<int> order(kGridPersons);
        for (int i = 0; i < kGridPersons; ++i) order[static_cast<size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(11));
        db->startTransaction();
        for (int i : order)
            db->execute("insert into PERSON (PNr, Name, Vorname, Ort, Beitragsschluessel, Mitglied, Partner, Kinder, "
                        "Geloescht, RNr) values (?,?,?,?,?,?,0,0,?,0)",
                        {ds::Value{std::int64_t{i + 1}}, ds::Value{surname(i)}, ds::Value{std::string("Vorname")},
                         ds::Value{std::string("Hamburg")}, ds::Value{std::string(i % 3 ? "a" : "b")},
                         ds::Value{std::int64_t{i % 3 != 0}}, ds::Value{std::int64_t{i % 50 == 0}}});
        db->commit();
    }
};

inline QApplication& offscreenApp()
{
    static int argc = 1;
    static char name[] = "window_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own globals (the pointing device a grid registers) are
    // gone before a static application would delete its children, and the benchmark crashed
    // after writing its figures, which stopped bench/run.sh.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// What a grid of about 30 visible rows paints.
inline std::size_t paint(QAbstractItemModel& m, int from, int rows)
{
    std::size_t chars = 0;
    for (int r = from; r < std::min(m.rowCount(), from + rows); ++r)
        for (int c = 0; c < m.columnCount(); ++c) chars += static_cast<std::size_t>(m.index(r, c).data().toString().size());
    return chars;
}

// The text bytes of columns 1..columns of every row of a raw statement, then reset.
inline std::size_t rawRows(sqlite3_stmt* st, int columns = 3)
{
    std::size_t chars = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 1; c <= columns; ++c) chars += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
    sqlite3_reset(st);
    return chars;
}

// The floors' SQL. SQLite uses the filtered index of the persons not deleted only for a query
// that carries its very condition; the name indexes hold the sort keys before the names; a
// typed name is compared by its sort key.
inline const std::string kRawActive = "(\"Geloescht\" IS NULL OR \"Geloescht\" = 0)";
inline const std::string kRawNameOrder = "Name_sortkey, Name, Vorname_sortkey, Vorname, rowid";
inline const std::string kRawTypedKey = lumo::ds::sortKeyExpression("?1");

// The searches the grid benchmarks type, spread over the alphabet.
inline const char* const kGridSearches[] = {"Bec", "Fuchs12", "Hoff", "Krü", "Möller2", "Peters", "Schulz9", "Wolf", "Zorn24"};

// A search on a grid that has read only its first batch: `search(text)` moves the window's
// cursor (an empty text to the first row), the grid shows the found row and paints it;
// `after` is what the window draws besides.
template <class Search, class After>
void coldGridSearch(benchmark::State& state, frame::ui::CursorGrid& grid, Search search, After after)
{
    offscreenApp();
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        search("");
        grid.reload();
        state.ResumeTiming();
        search(kGridSearches[i++ % std::size(kGridSearches)]);
        grid.showCursor();
        benchmark::DoNotOptimize(paint(grid.tableModel(), grid.currentIndex().row(), 30));
        after();
    }
}

// Prepared raw statements, finalized at the end of the benchmark.
struct RawStatements {
    std::vector<sqlite3_stmt*> st;
    RawStatements(sqlite3* db, std::initializer_list<const char*> sql)
    {
        for (const char* q : sql) {
            st.push_back(nullptr);
            sqlite3_prepare_v2(db, q, -1, &st.back(), nullptr);
        }
    }
    ~RawStatements()
    {
        for (auto* s : st) sqlite3_finalize(s);
    }
    sqlite3_stmt* operator[](size_t i) const { return st[i]; }
};

}  // namespace lumo::bench
