/*
 * Tests Table, a cursor over one database table: walking in a chosen index order with bof and eof,
 * positions and read windows, filters, ranges and locate, edits and how they are cancelled, typed
 * field values, master-detail links and whole-table operations. The PersonTable fixture gives each
 * test its own DataFolder with five PERSON rows. These are written through the cursor itself, out
 * of PNr order, with one empty name and two equal names. Tests then switch index, filter and range
 * on the shared cursor t and expect each change to show in the next walk.
 */
#include "datastore/table.h"

#include "tests/common/memcheck.h"
#include "datastore/transaction.h"
#include "fixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace lumo::ds;
using lumo::test::DataFolder;

namespace {
// append leaves the table in Insert state until post writes the record; mitglied fills the logical
// field Mitglied.
void addPerson(Table& t, int pnr, const std::string& name, const std::string& vorname = "", bool mitglied = false)
{
    t.append();
    t.field("PNr").setInteger(pnr);
    t.field("Name").setString(name);
    t.field("Vorname").setString(vorname);
    t.field("Mitglied").setBool(mitglied);
    t.post();
}

// Collects PNr from first to eof, leaving the cursor at eof.
std::vector<std::int64_t> walk(Table& t)
{
    std::vector<std::int64_t> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.field("PNr").asInteger());
    return out;
}

// Collects PNr from last back to bof, leaving the cursor at bof.
std::vector<std::int64_t> walkBack(Table& t)
{
    std::vector<std::int64_t> out;
    for (t.last(); !t.bof(); t.prior()) out.push_back(t.field("PNr").asInteger());
    return out;
}

struct PersonTable : ::testing::Test {
    DataFolder folder;
    // Members are initialised in declaration order, so folder and its db exist before t is built
    // on them.
    Table t{*folder.db, "PERSON"};
    void SetUp() override
    {
        t.open();
        // Unsorted on purpose; one empty name and two equal names.
        addPerson(t, 3, "Müller", "Anna", true);
        addPerson(t, 1, "Zander", "Paul");
        addPerson(t, 5, "", "Ohne");
        addPerson(t, 2, "Abel", "Erik", true);
        addPerson(t, 4, "Müller", "Bert", true);
    }
};
}  // namespace

TEST_F(PersonTable, WalksInIndexOrderBothWaysWithBofAndEof)
{
    // Before any index name is set, the walk follows PNr.
    EXPECT_EQ(walk(t), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    t.setIndexName("iNameVorname");
    // The two Müllers follow in Vorname order: Anna (3), then Bert (4).
    EXPECT_EQ(walk(t), (std::vector<std::int64_t>{5, 2, 3, 4, 1}));  // empty name first
    EXPECT_EQ(walkBack(t), (std::vector<std::int64_t>{1, 4, 3, 2, 5}));
    t.setIndexName("iName");  // equal names keep row order
    // iName covers Name only, and the Müllers still come as 3 before 4, the order in which they
    // were written.
    EXPECT_EQ(walk(t), (std::vector<std::int64_t>{5, 2, 3, 4, 1}));

    t.first();
    EXPECT_TRUE(t.bof());
    // prior on the first record sets bof again and does not move.
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.field("PNr").asInteger(), 5);  // stays on the first record
    t.last();
    // next past the last record sets eof, but the current record stays PNr 1.
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.field("PNr").asInteger(), 1);
    EXPECT_EQ(t.recordCount(), 5);
    // An unknown index name throws.
    EXPECT_THROW(t.setIndexName("iGibtEsNicht"), DbError);
}

TEST_F(PersonTable, PositionsAndWindowsFollowTheViewOrder)
{
    // Empty names, equal names and a filter: position() must count exactly the rows before.
    for (bool filtered : {false, true}) {
        t.setIndexName("iNameVorname");
        t.setFilter("Mitglied = 'TRUE' or Name = ''");
        t.setFiltered(filtered);
        std::vector<std::int64_t> order = walk(t);
        std::int64_t i = 0;
        for (t.first(); !t.eof(); t.next(), ++i) EXPECT_EQ(t.position(), i) << "filtered " << filtered;

        std::vector<std::int64_t> window;
        t.locate("PNr", Value{order.back()});
        // Reading two records from position 1 must give order[1] and order[2], whatever the
        // current record is. v[0] holds PNr here.
        t.readWindow(1, 2, [&](std::int64_t, const std::vector<Value>& v) { window.push_back(std::get<std::int64_t>(v[0])); });
        EXPECT_EQ(window, (std::vector<std::int64_t>(order.begin() + 1, order.begin() + 3)));
        EXPECT_EQ(t.field("PNr").asInteger(), order.back());  // the cursor stayed

        std::vector<std::int64_t> near;
        t.locate("PNr", Value{order[1]});
        // Around order[1], the expected result is the records at positions 0, 1 and 2.
        t.readNear(5, 1, [&](std::int64_t, const std::vector<Value>& v) { near.push_back(std::get<std::int64_t>(v[0])); });
        EXPECT_EQ(near, (std::vector<std::int64_t>(order.begin(), order.begin() + 3)));  // one before, itself, one after
    }
    t.emptyTable();
    // An empty table reports position -1.
    EXPECT_EQ(t.position(), -1);
}

// A position is counted from the nearest sampled key of the view: it must stay exact with
// runs of equal names across the samples, empty names, and after writes through this
// connection or another one.
TEST_F(PersonTable, PositionsStayExactOverManyRecords)
{
    {
        // One transaction around all 1400 appends.
        Transaction tx(*folder.db);
        for (int i = 0; i < 1400; ++i)
            addPerson(t, 100 + i, i % 97 == 0 ? "" : "Name" + std::to_string(i % 9), "V" + std::to_string(i % 13), i % 3 != 0);
        tx.commit();
    }
    t.setIndexName("iNameVorname");
    t.setFilter("Mitglied = 'TRUE' or Name = ''");
    t.setFiltered(true);
    // Under memcheck every 37th record is checked instead of every 3rd.
    const int every = lumo::test::underMemcheck() ? 37 : 3;
    auto expectExact = [&](const char* when) {
        const std::vector<std::int64_t> order = walk(t);
        EXPECT_EQ(t.recordCount(), static_cast<std::int64_t>(order.size())) << when;
        for (size_t i = 0; i < order.size(); i += every) {
            ASSERT_TRUE(t.locate("PNr", Value{order[i]}));
            ASSERT_EQ(t.position(), static_cast<std::int64_t>(i)) << when << ", record " << i;
        }
        // The last record is checked separately because the stride can skip it.
        ASSERT_TRUE(t.locate("PNr", Value{order.back()}));
        EXPECT_EQ(t.position(), static_cast<std::int64_t>(order.size()) - 1) << when;
    };
    expectExact("as written");
    // 'Aaron' sorts after the empty names and before every NameN, so this one insert shifts almost
    // every position by one.
    addPerson(t, 5000, "Aaron", "", true);
    expectExact("after an insert");

    // A second raw SQLite connection marks PNr 100–160 as members behind the Table's back. Records
    // that newly pass the filter must then be counted.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder.db->file().string().c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE PERSON SET Mitglied = 1 WHERE PNr BETWEEN 100 AND 160", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    expectExact("after another program wrote");
}

TEST_F(PersonTable, WalkSurvivesEditsOfTheWalkedTable)
{
    // Marking every record while walking must visit each exactly once, even when the edit
    // moves the record in the order.
    t.setIndexName("iNameVorname");
    std::vector<std::int64_t> seen;
    for (t.first(); !t.eof(); t.next()) {
        seen.push_back(t.field("PNr").asInteger());
        t.edit();
        // A running number in RNr lets the final count prove that all five records were written.
        t.field("RNr").setInteger(static_cast<std::int64_t>(seen.size()));
        // 'Abelmann' still sorts between the empty name and 'Müller', so the walk order is
        // unchanged.
        if (t.field("PNr").asInteger() == 2) t.field("Name").setString("Abelmann");  // stays in place
        t.post();
    }
    EXPECT_EQ(seen, (std::vector<std::int64_t>{5, 2, 3, 4, 1}));
    EXPECT_EQ(folder.db->queryInt("select count(*) from PERSON where RNr > 0"), 5);
}

TEST_F(PersonTable, FilterRangeLocateAndNearest)
{
    t.setFilter("(Mitglied = 'TRUE') and (Geloescht = 'FALSE')");
    // setFilter alone changes nothing until setFiltered(true).
    EXPECT_EQ(walk(t), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));  // filter not yet on
    t.setFiltered(true);
    EXPECT_EQ(walk(t), (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(t.recordCount(), 3);
    // locate only finds records inside the current filter.
    EXPECT_FALSE(t.locate("PNr", Value{std::int64_t{1}}));  // filtered out
    t.setFiltered(false);
    EXPECT_TRUE(t.locate("PNr", Value{std::int64_t{1}}));

    t.setIndexName("iNameVorname");
    // Field names are separated by ';', with one value per field.
    EXPECT_TRUE(t.locate("Name;Vorname", {Value{"Müller"}, Value{"Bert"}}));
    EXPECT_EQ(t.field("PNr").asInteger(), 4);
    EXPECT_FALSE(t.locate("Name;Vorname", {Value{"Müller"}, Value{"Carl"}}));
    EXPECT_EQ(t.field("PNr").asInteger(), 4);  // unchanged after a miss
    // With these options, the lowercase prefix 'mül' matches, and the first Müller in index order
    // (PNr 3) becomes current.
    EXPECT_TRUE(t.locate("Name", Value{"mül"}, {true, true}));
    EXPECT_EQ(t.field("PNr").asInteger(), 3);
    EXPECT_TRUE(t.locate("Name", Value{""}));
    EXPECT_EQ(t.field("PNr").asInteger(), 5);

    // findNearest moves to the first key not below the given one in index order: 'Müller' Anna,
    // PNr 3.
    EXPECT_TRUE(t.findNearest({Value{"M"}}));
    EXPECT_EQ(t.field("PNr").asInteger(), 3);
    EXPECT_TRUE(t.findNearest({Value{"Müller"}, Value{"B"}}));
    EXPECT_EQ(t.field("PNr").asInteger(), 4);
    // No key reaches 'Zz', so the call fails and leaves eof set.
    EXPECT_FALSE(t.findNearest({Value{"Zz"}}));
    EXPECT_TRUE(t.eof());

    // Both ends are inclusive: the range covers Abel and both Müllers, and leaves out the empty
    // name and Zander.
    t.setRange({Value{"Abel"}}, {Value{"Müller"}});
    EXPECT_EQ(walk(t), (std::vector<std::int64_t>{2, 3, 4}));
    t.cancelRange();
    EXPECT_EQ(t.recordCount(), 5);
}

TEST_F(PersonTable, LocateAllGivesEveryMatchInViewOrderWithoutMoving)
{
    // A separate reader turns the returned row ids into PNr, so the cursor t is never moved by the
    // check.
    const auto pnrs = [&](const std::vector<std::int64_t>& rowids) {
        Table reader(*folder.db, "PERSON");
        reader.open();
        std::vector<std::int64_t> out;
        for (auto r : rowids) {
            EXPECT_TRUE(reader.gotoRowId(r));
            out.push_back(reader.field("PNr").asInteger());
        }
        return out;
    };
    // By Vorname the order is Anna 3, Bert 4, Erik 2, Ohne 5, Paul 1, so the members come as 3, 4,
    // 2.
    t.setIndexFields("Vorname");
    t.locate("PNr", Value{std::int64_t{2}});
    EXPECT_EQ(pnrs(t.locateAll("Mitglied", {Value{std::int64_t{1}}})), (std::vector<std::int64_t>{3, 4, 2}));
    EXPECT_EQ(t.field("PNr").asInteger(), 2);  // the cursor stays
    EXPECT_EQ(pnrs(t.locateAll("Name", {Value{"Müller"}})), (std::vector<std::int64_t>{3, 4}));
    // Values are matched whole, so the prefix 'Mül' finds nothing.
    EXPECT_TRUE(t.locateAll("Name", {Value{"Mül"}}).empty());
    EXPECT_EQ(pnrs(t.locateAll("Name", {Value{""}})), (std::vector<std::int64_t>{5}));

    t.setFilter("Vorname = 'Bert'");
    t.setFiltered(true);
    EXPECT_EQ(pnrs(t.locateAll("Name", {Value{"Müller"}})), (std::vector<std::int64_t>{4}));
    // Two field names with only one value throws.
    EXPECT_THROW(t.locateAll("Name;Vorname", {Value{"Müller"}}), DbError);
}

TEST_F(PersonTable, InsertEditCancelDeleteKeepThePosition)
{
    t.locate("PNr", Value{std::int64_t{3}});
    t.insert();
    t.field("PNr").setInteger(9);
    // Cancelling an insert returns to the record that was current before it.
    t.cancel();
    EXPECT_EQ(t.field("PNr").asInteger(), 3);
    EXPECT_EQ(t.recordCount(), 5);

    t.edit();
    t.field("Name").setString("Maier");
    EXPECT_EQ(t.state(), TableState::Edit);
    t.cancel();
    EXPECT_EQ(t.field("Name").asString(), "Müller");
    Table other(*folder.db, "PERSON");
    other.open();
    other.locate("PNr", Value{std::int64_t{3}});
    EXPECT_EQ(other.field("Name").asString(), "Müller");

    // The view is in PNr order here, so removing 3 leaves 4 current.
    t.remove();  // the following record becomes current
    EXPECT_EQ(t.field("PNr").asInteger(), 4);
    t.last();
    // Removing 5, the last record, makes 4 current.
    t.remove();  // after the last one: the previous
    EXPECT_EQ(t.field("PNr").asInteger(), 4);
    EXPECT_EQ(t.recordCount(), 3);

    // A second handle sees the change after refresh.
    other.refresh();
    EXPECT_EQ(other.field("PNr").asInteger(), 4);

    // Moving while editing posts the change.
    t.first();
    t.edit();
    t.field("Vorname").setString("Neu");
    t.next();
    // The pending edit was written by next, without an explicit post.
    EXPECT_EQ(folder.db->queryInt("select count(*) from PERSON where Vorname = 'Neu'"), 1);

    t.emptyTable();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.bof() && t.eof());
    // edit on an empty table throws.
    EXPECT_THROW(t.edit(), DbError);
}

TEST_F(PersonTable, RefusesBadValuesAndChangesNothing)
{
    t.locate("PNr", Value{std::int64_t{1}});
    EXPECT_THROW(t.field("Name").setString("x"), DbError);  // not in edit mode
    t.edit();
    // Name allows 40 characters, and longer text is refused, not cut. Length is counted in
    // characters, so 40 umlauts pass.
    EXPECT_THROW(t.field("Name").setString(std::string(41, 'x')), DbError);  // never cut
    EXPECT_NO_THROW(t.field("Name").setString(std::string(40, 'x')));
    EXPECT_NO_THROW(t.field("Name").setString("Ääääääääääääääääääääääääääääääääääääääää"));  // 40 characters, 80 bytes
    EXPECT_THROW(t.field("PNr").setString("12a"), DbError);
    EXPECT_THROW(t.field("Mitglied").setString("vielleicht"), DbError);
    // An unknown field name already throws in field() itself.
    EXPECT_THROW(t.field("Nachname"), DbError);
    t.cancel();
    EXPECT_EQ(t.field("Name").asString(), "Zander");

    t.append();  // duplicate key
    t.field("PNr").setInteger(2);
    // PNr 2 already exists, so post throws.
    EXPECT_THROW(t.post(), DbError);
    EXPECT_EQ(t.state(), TableState::Insert);  // still editable after a refused post
    t.cancel();
    EXPECT_EQ(t.recordCount(), 5);

    Table m(*folder.db, "MITGLIED");
    m.open();
    m.append();
    m.field("MNr").setInteger(1);
    try {
        m.post();
        ADD_FAILURE() << "required field accepted empty";
    } catch (const DbError& e) {
        // The error must name the required field that was left empty.
        EXPECT_NE(std::string(e.what()).find("Eintrittsdatum"), std::string::npos);
    }
    m.cancel();
    EXPECT_TRUE(m.isEmpty());

    Table unknown(*folder.db, "GIBTESNICHT");
    EXPECT_THROW(unknown.open(), DbError);
}

TEST_F(PersonTable, TypedFieldsAndEmptyValues)
{
    Table m(*folder.db, "MITGLIED");
    m.open();
    m.append();
    m.field("MNr").setInteger(3);
    m.field("Eintrittsdatum").setString("01.02.2012");
    // German-formatted money text is accepted. 1.234,56 becomes scaled() 12345600, which is
    // 1234.56 × 10000.
    m.field("BetragInd1").setString("1.234,56");
    m.field("BetragInd2").setMoney(Money::fromCents(-5));
    m.post();
    m.refresh();
    EXPECT_EQ(m.field("BetragInd1").asMoney().scaled(), 12345600);
    EXPECT_EQ(m.field("BetragInd1").asString(), "1.234,56");
    EXPECT_EQ(m.field("BetragInd2").asMoney(), Money::fromCents(-5));
    EXPECT_TRUE(m.field("BetragInd3").isNull());
    // An empty money field is NULL yet reads as a default Money.
    EXPECT_EQ(m.field("BetragInd3").asMoney(), Money{});
    EXPECT_FALSE(m.field("Sonderfunktion").asBool());  // logical fields start false
    EXPECT_FALSE(m.field("Sonderfunktion").isNull());
    EXPECT_EQ(m.field("TextInd1").asString(), "");

    Table s(*folder.db, "PROGRAMMSTATUS");
    s.open();
    s.append();
    s.field("SDatum").setString("29.02.2024");
    s.field("SZeit").setString("13:45:07");
    // 29.02.2024 is a leap day and valid; 30.02.2024 is refused.
    EXPECT_THROW(s.field("SDatum").setString("30.02.2024"), DbError);
    s.post();
    // Nr is numbered 1, then 2, even for a record posted with no values set.
    EXPECT_EQ(s.field("Nr").asInteger(), 1);  // assigned by the engine
    EXPECT_EQ(s.field("SDatum").asIso(), "2024-02-29");
    EXPECT_EQ(s.field("SDatum").asString(), "29.02.2024");
    s.append();
    s.post();
    EXPECT_EQ(s.field("Nr").asInteger(), 2);
}

TEST_F(PersonTable, MasterDetailFollowsTheMasterAndFillsTheLink)
{
    Table rel(*folder.db, "BEZIEHUNG");
    rel.open();
    for (auto [pnr, kind] : std::vector<std::pair<int, int>>{{3, 10}, {3, 11}, {4, 10}}) {
        rel.append();
        rel.field("PNr").setInteger(pnr);
        rel.field("KindNr").setInteger(kind);
        rel.post();
    }
    // The detail table follows the current PERSON record, matching PNr to PNr.
    rel.setMasterLink(&t, "PNr", "PNr");
    t.locate("PNr", Value{std::int64_t{3}});
    EXPECT_EQ(rel.recordCount(), 2);
    t.next();  // PNr 4
    EXPECT_EQ(rel.recordCount(), 1);
    EXPECT_EQ(rel.field("KindNr").asInteger(), 10);
    // append fills PNr with the master's current key, 4.
    rel.append();  // takes the master's key
    rel.field("KindNr").setInteger(12);
    rel.post();
    EXPECT_EQ(folder.db->queryInt("select count(*) from BEZIEHUNG where PNr = 4"), 2);
    t.first();  // PNr 1 has none
    EXPECT_TRUE(rel.isEmpty());
    EXPECT_TRUE(rel.eof());
    // Unlinking shows all four BEZIEHUNG rows again.
    rel.setMasterLink(nullptr, "", "");
    EXPECT_EQ(rel.recordCount(), 4);
}

TEST_F(PersonTable, CopyEmptyAndDeleteWholeTables)
{
    t.setFilter("Mitglied = 'TRUE'");
    t.setFiltered(true);
    // Only the three filtered members are copied; PNr goes to KindNr, while Name and Vorname keep
    // their names.
    EXPECT_EQ(t.copyTo("KIND", "PNr=KindNr;Name;Vorname"), 3);
    EXPECT_EQ(folder.db->queryInt("select count(*) from KIND where Name = 'Müller'"), 2);
    // A mapping with an unknown name throws, and KIND still holds only the three rows copied
    // before.
    EXPECT_THROW(t.copyTo("KIND", "Gibts=KindNr"), DbError);
    EXPECT_EQ(folder.db->queryInt("select count(*) from KIND"), 3);

    Table k(*folder.db, "KIND");
    k.open();
    // deleteTable drops the table itself and closes the cursor; opening it again fails.
    k.deleteTable();
    EXPECT_FALSE(k.isOpen());
    EXPECT_FALSE(folder.db->hasTable("KIND"));
    EXPECT_THROW(k.open(), DbError);
}

TEST_F(PersonTable, RollbackUndoesAndCommitKeeps)
{
    folder.db->startTransaction();
    EXPECT_TRUE(folder.db->inTransaction());
    addPerson(t, 6, "Weg");
    folder.db->rollback();
    EXPECT_FALSE(folder.db->inTransaction());
    // refresh is needed for t to stop showing the rolled-back record.
    t.refresh();
    EXPECT_EQ(t.recordCount(), 5);

    folder.db->startTransaction();
    // A second startTransaction while one is open throws.
    EXPECT_THROW(folder.db->startTransaction(), DbError);
    addPerson(t, 7, "Bleibt");
    t.first();  // a running walk must not block the commit
    t.next();
    folder.db->commit();
    EXPECT_EQ(folder.db->queryInt("select count(*) from PERSON"), 6);
}
