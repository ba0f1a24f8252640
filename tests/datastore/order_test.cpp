// Names sort and search in German order, and the data folder stays an ordinary SQLite
// file that the sqlite3 tool can check and change.
#include "datastore/filter.h"
#include "datastore/table.h"

#include "fixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace lumo::ds;
using lumo::test::DataFolder;

namespace {
void addPerson(Table& t, int pnr, const std::string& name, const std::string& vorname = "")
{
    t.append();
    t.field("PNr").setInteger(pnr);
    t.field("Name").setString(name);
    t.field("Vorname").setString(vorname);
    t.post();
}

std::vector<std::string> names(Table& t)
{
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.field("Name").asString());
    return out;
}

std::vector<std::string> namesBackwards(Table& t)
{
    std::vector<std::string> out;
    for (t.last(); !t.bof(); t.prior()) out.push_back(t.field("Name").asString());
    return out;
}

// Runs SQL on a connection of its own, as another program (or the sqlite3 shell) would.
std::string outsideSql(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::string result;
    char* err = nullptr;
    sqlite3_exec(
        raw, sql.c_str(),
        [](void* out, int n, char** values, char**) {
            for (int i = 0; i < n; ++i) *static_cast<std::string*>(out) += std::string(values[i] ? values[i] : "") + "\n";
            return 0;
        },
        &result, &err);
    if (err) result += std::string("FEHLER ") + err;
    sqlite3_free(err);
    sqlite3_close(raw);
    return result;
}

struct GermanOrder : ::testing::Test {
    DataFolder folder;
    Table t{*folder.db, "PERSON"};
    void SetUp() override
    {
        t.open();
        addPerson(t, 1, "Adler", "Bernd");
        addPerson(t, 2, "Zander", "Udo");
        addPerson(t, 3, "müller", "Jörg");
        addPerson(t, 4, "Özdemir", "Ayşe");
        addPerson(t, 5, "Müller", "Änne");
        addPerson(t, 6, "Muller", "Zoe");
        addPerson(t, 7, "Weiß", "Erna");
        addPerson(t, 8, "Weiss", "Anton");
        t.setIndexName("iNameVorname");
    }
};
}  // namespace

TEST_F(GermanOrder, NamesSortIgnoringCaseWithUmlautsAsTheirBaseLetters)
{
    // Equal sort keys keep a fixed order by the text itself.
    const std::vector<std::string> expected = {"Adler", "Muller", "Müller", "müller", "Özdemir", "Weiss", "Weiß", "Zander"};
    EXPECT_EQ(names(t), expected);
    EXPECT_EQ(namesBackwards(t), std::vector<std::string>(expected.rbegin(), expected.rend()));

    t.setIndexName("iName");
    EXPECT_EQ(names(t), expected);
    ASSERT_TRUE(t.locate("PNr", Value{std::int64_t{4}}));
    EXPECT_EQ(t.position(), 4);
    std::vector<std::string> near;
    t.readNear(1, 1, [&](std::int64_t, const std::vector<Value>& v) { near.push_back(std::get<std::string>(v[1])); });
    EXPECT_EQ(near, (std::vector<std::string>{"müller", "Özdemir", "Weiss"}));
    std::vector<std::string> window;
    t.readWindow(1, 3, [&](std::int64_t, const std::vector<Value>& v) { window.push_back(std::get<std::string>(v[1])); });
    EXPECT_EQ(window, (std::vector<std::string>{"Muller", "Müller", "müller"}));

    t.setRange({Value{std::string("Müller")}}, {Value{std::string("Müller")}});
    EXPECT_EQ(names(t), std::vector<std::string>{"Müller"}) << "a range is exact";
}

// A grid reads the page of its cursor with readNear: on a filtered view (the filter's literals
// are bound parameters) it must start at the cursor's record, as readWindow does.
TEST_F(GermanOrder, ReadNearOnAFilteredViewStartsAtTheCursor)
{
    t.setFilter("(Name <> 'Zander') and (Vorname <> 'Zoe')");
    t.setFiltered(true);
    t.first();
    std::vector<std::string> near, window;
    t.readNear(0, 2, [&](std::int64_t, const std::vector<Value>& v) { near.push_back(std::get<std::string>(v[1])); });
    t.readWindow(0, 3, [&](std::int64_t, const std::vector<Value>& v) { window.push_back(std::get<std::string>(v[1])); });
    EXPECT_EQ(near, (std::vector<std::string>{"Adler", "Müller", "müller"}));
    EXPECT_EQ(near, window);
}

TEST_F(GermanOrder, NearestSearchFindsWhatAGermanTypes)
{
    struct Case { const char* typed; const char* found; };
    const Case cases[] = {
        {"Mü", "Muller"}, {"mu", "Muller"}, {"MÜLLER", "Muller"}, {"ö", "Özdemir"}, {"oz", "Özdemir"},
        {"weiß", "Weiss"}, {"n", "Özdemir"}, {"a", "Adler"},
    };
    t.setIndexName("iName");
    for (const auto& c : cases) {
        ASSERT_TRUE(t.findNearest({Value{std::string(c.typed)}})) << c.typed;
        EXPECT_EQ(t.field("Name").asString(), c.found) << c.typed;
    }
    EXPECT_FALSE(t.findNearest({Value{std::string("zz")}}));

    t.setIndexName("iNameVorname");
    ASSERT_TRUE(t.findNearest({Value{std::string("WEISS")}, Value{std::string("b")}}));
    EXPECT_EQ(t.field("Vorname").asString(), "Erna");
}

// The person lists hide deleted persons (and the tenant choice applicants too); their tables
// have indexes holding just those rows, so that counting the rows before a found name stays
// inside the index on 100 000 persons. The counts must still be exact.
TEST_F(GermanOrder, ViewsFilteredLikeAnIndexCountInsideIt)
{
    auto mark = [&](int pnr, const char* field, bool on, const char* key = nullptr) {
        ASSERT_TRUE(t.locate("PNr", Value{std::int64_t{pnr}}));
        t.edit();
        t.field(field).setBool(on);
        if (key) t.field("Beitragsschluessel").setString(key);
        t.post();
    };
    folder.db->execute("UPDATE PERSON SET Beitragsschluessel = 'a'");
    mark(3, "Geloescht", true);
    mark(7, "Geloescht", true);
    mark(5, "Mitglied", false, "b");
    struct Case { const char* filter; const char* index; std::vector<std::string> names; };
    const Case cases[] = {
        {"(Geloescht = 'FALSE')", "PERSON_iNameVornameAktiv", {"Adler", "Muller", "Müller", "Özdemir", "Weiss", "Zander"}},
        {"(Beitragsschluessel <> 'b' ) and (Geloescht = 'FALSE')", "PERSON_iNameVornameOhneBewerber",
         {"Adler", "Muller", "Özdemir", "Weiss", "Zander"}},
    };
    for (const auto& c : cases) {
        t.setFilter(c.filter);
        t.setFiltered(true);
        EXPECT_EQ(names(t), c.names) << c.filter;
        std::int64_t i = 0;
        for (t.first(); !t.eof(); t.next(), ++i) EXPECT_EQ(t.position(), i) << c.filter;
        EXPECT_EQ(t.recordCount(), static_cast<std::int64_t>(c.names.size()));

        const std::string where = compileViewFilter(c.filter, t.definition()).sql;
        std::string plan;
        for (const auto& row : folder.db->queryRows("EXPLAIN QUERY PLAN SELECT count(*) FROM PERSON WHERE " + where +
                                                    " AND Name_sortkey < 'n'"))
            plan += std::get<std::string>(row.back());
        EXPECT_NE(plan.find(c.index), std::string::npos) << plan;
    }
}

// A filter that carries a filtered index's condition and reads other columns too must not be
// counted by walking that index and reading every row behind it (nine times a table scan on
// 100 000 persons): the count covers itself in an index, narrows through one, or reads the table.
TEST_F(GermanOrder, CountsReadNoRowThroughAFilteredIndex)
{
    folder.db->execute("UPDATE PERSON SET Geloescht = (PNr IN (3, 7)), Mitglied = (PNr <> 5), Beitragsschluessel = "
                       "CASE PNr WHEN 5 THEN 'b' WHEN 6 THEN 'e' ELSE 'a' END");
    // The plans of the counts the cursor runs, read from the statements it steps.
    std::vector<std::string> counts;
    sqlite3_trace_v2(
        folder.db->handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* st, void*) {
            const std::string sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
            if (sql.rfind("SELECT count(*) FROM \"PERSON\"", 0) == 0) static_cast<std::vector<std::string>*>(out)->push_back(sql);
            return 0;
        },
        &counts);
    struct Case { const char* filter; std::int64_t count; };
    const Case cases[] = {
        {"(Geloescht = 'FALSE')", 6},
        {"(Geloescht = 'FALSE')and (Mitglied = 'TRUE')", 5},
        {"(Geloescht = 'FALSE') and ((Mitglied = 'TRUE') or (Beitragsschluessel = 'b'))", 6},
        {"(Beitragsschluessel <> 'b' ) and (Geloescht = 'FALSE') and (Mitglied = 'TRUE')", 5},
    };
    for (const auto& c : cases) {
        counts.clear();
        t.setFilter(c.filter);
        t.setFiltered(true);
        EXPECT_EQ(t.recordCount(), c.count) << c.filter;
        ASSERT_FALSE(counts.empty()) << c.filter;
        for (const auto& sql : counts)
            for (const auto& row : folder.db->queryRows("EXPLAIN QUERY PLAN " + sql)) {
                const auto detail = std::get<std::string>(row.back());
                EXPECT_EQ(detail.find("USING INDEX"), std::string::npos) << c.filter << ": " << detail;
            }
    }
    sqlite3_trace_v2(folder.db->handle(), 0, nullptr, nullptr);
}

TEST_F(GermanOrder, TheSqliteToolCanCheckAndChangeTheFile)
{
    const auto file = folder.db->file();
    EXPECT_EQ(outsideSql(file, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(outsideSql(file, "INSERT INTO PERSON (PNr, Name) VALUES (20, 'Ärmel');"
                               "UPDATE PERSON SET Name = 'Becker' WHERE PNr = 2;"
                               "DELETE FROM PERSON WHERE PNr = 8;"),
              "");
    EXPECT_EQ(outsideSql(file, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(names(t), (std::vector<std::string>{"Adler", "Ärmel", "Becker", "Muller", "Müller", "müller", "Özdemir", "Weiß"}));

    // The installed command line tool, where there is one, agrees.
    if (std::system("command -v sqlite3 >/dev/null 2>&1") == 0) {
        const std::string cmd = "sqlite3 '" + file.string() + "' \"pragma integrity_check; update PERSON set Name='Öhler' where PNr=1\" > '" +
                                (folder.dir.path() / "out.txt").string() + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        ASSERT_TRUE(t.findNearest({Value{std::string("oh")}}));
        EXPECT_EQ(t.field("Name").asString(), "Öhler");
    }
}

TEST(Names, UnknownNamesAreErrorsNotTextConstants)
{
    DataFolder folder;
    EXPECT_THROW(folder.db->queryRows("SELECT \"Gibtsnicht\" FROM PERSON"), DbError);

    // A cursor bound to another table forgets the old table's order, filter and range.
    Table t(*folder.db, "PERSON");
    t.setIndexName("iNameVorname");
    t.setFilter("Name = 'x'");
    t.setFiltered(true);
    t.setTableName("ZAHLUNGSART");
    EXPECT_EQ(t.indexName(), "");
    EXPECT_FALSE(t.filtered());
    t.open();
    std::vector<std::string> keys;
    for (t.first(); !t.eof(); t.next()) keys.push_back(t.field("Kennzeichen").asString());
    std::vector<std::string> expected;
    for (const auto& r : folder.db->queryRows("select Kennzeichen from ZAHLUNGSART order by lower(Kennzeichen), Kennzeichen"))
        expected.push_back(std::get<std::string>(r[0]));
    EXPECT_FALSE(keys.empty());
    EXPECT_EQ(keys, expected);
}
