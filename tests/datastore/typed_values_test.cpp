// Money and dates reach the database only in their stored form, whichever way they come:
// field access, filters, locate.
#include "datastore/table.h"

#include "fixture.h"

#include <gtest/gtest.h>

using namespace lumo::ds;
using lumo::test::DataFolder;

namespace {
Money euro(std::int64_t cents) { return Money::fromCents(cents); }

// Each test gets a fresh data folder and opens STAFFELBEITRAG with three rows whose ENr and SNr
// equal the row number, so ENr tells which amount a cursor stands on.
struct Amounts : ::testing::Test {
    DataFolder folder;
    // Declared after folder because members are built in declaration order, so the database exists
    // before the table is constructed on it.
    Table t{*folder.db, "STAFFELBEITRAG"};
    void SetUp() override
    {
        t.open();
        // The amounts are 12,00, 12,50 and 1.200,00 (120000 cents); 12 and 1.200 differ only by
        // scale, which the filters below must keep apart.
        const std::pair<int, std::int64_t> rows[] = {{1, 1200}, {2, 1250}, {3, 120000}};
        for (const auto& [nr, cents] : rows) {
            t.append();
            t.field("ENr").setInteger(nr);
            t.field("VNr").setInteger(1);
            t.field("SNr").setInteger(nr);
            t.field("Bezeichnung").setString("Stufe " + std::to_string(nr));
            t.field("Betrag").setMoney(euro(cents));
            t.post();
        }
    }
    // The filter is switched on only for the count and off again, so the next call and the locate
    // calls start from the unfiltered table.
    std::int64_t filteredCount(const std::string& filter)
    {
        t.setFilter(filter);
        t.setFiltered(true);
        const auto n = t.recordCount();
        t.setFiltered(false);
        return n;
    }
};
}  // namespace

TEST_F(Amounts, MoneyFieldsHoldMoneyAndRefuseBareNumbers)
{
    t.first();
    Field betrag = t.field("Betrag");
    ASSERT_TRUE(std::holds_alternative<Money>(betrag.value()));
    EXPECT_EQ(betrag.asMoney(), euro(1200));
    EXPECT_EQ(betrag.asString(), "12,00");
    EXPECT_THROW(betrag.asInteger(), DbError);  // would have to cut or guess the scale

    t.edit();
    EXPECT_THROW(betrag.setInteger(12), DbError);     // euros or scaled units? refused
    EXPECT_THROW(betrag.setFloat(12.5), DbError);
    // A Value holding a bare integer is refused as well, not only setInteger; 120000 would be the
    // cents of row 3.
    EXPECT_THROW(betrag.setValue(Value{std::int64_t{120000}}), DbError);
    EXPECT_EQ(betrag.asMoney(), euro(1200)) << "a refused value changes nothing";
    // Point as grouping and comma as decimal mark: 1.234,5 is 1234,50, that is 123450 cents.
    betrag.setString("1.234,5");
    EXPECT_EQ(betrag.asMoney(), euro(123450));
    // Without a comma the point is the decimal mark, and the third decimal survives: 0,125 equals
    // fromScaled(1250), so one scaled unit is a ten-thousandth.
    betrag.setString("0.125");
    EXPECT_EQ(betrag.asMoney(), Money::fromScaled(1250));
    // cancel drops the edits, so row 1 keeps 12,00 and the table is back in Browse for the next
    // line.
    t.cancel();
    EXPECT_THROW(t.field("VNr").setValue(Value{euro(100)}), DbError);  // not in Browse, and no amount field
}

TEST_F(Amounts, LocateAndFilterFindTheSameAmounts)
{
    // In a filter a bare number is read as euros: 12 matches only row 1 (1200 cents).
    EXPECT_EQ(filteredCount("Betrag = 12"), 1);
    EXPECT_EQ(filteredCount("Betrag = 12,5"), 1);
    // Quoted text is read with German grouping, so '1.200' is 1200,00 and only row 3 reaches it.
    EXPECT_EQ(filteredCount("Betrag >= '1.200'"), 1);
    // Here the point is a decimal mark: 12.5 is 12,50, so only row 1 lies below it.
    EXPECT_EQ(filteredCount("Betrag < 12.5"), 1);

    // A successful locate moves the cursor onto the found row, which ENr then names.
    ASSERT_TRUE(t.locate("Betrag", Value{euro(1200)}));
    EXPECT_EQ(t.field("ENr").asInteger(), 1);
    ASSERT_TRUE(t.locate("Betrag", Value{std::string("12,50")}));
    EXPECT_EQ(t.field("ENr").asInteger(), 2);
    ASSERT_TRUE(t.locate("Betrag", Value{std::string("1.200")}));
    EXPECT_EQ(t.field("ENr").asInteger(), 3);
    // Unlike an integer literal in a filter, a bare integer Value is refused by locate instead of
    // being read as euros.
    EXPECT_THROW(t.locate("Betrag", Value{std::int64_t{12}}), DbError);
    EXPECT_FALSE(t.locate("Betrag", Value{euro(1)}));
    EXPECT_EQ(t.field("ENr").asInteger(), 3) << "a failed locate stays";
}

TEST(DateFilter, ComparesDatesNotTheirText)
{
    DataFolder folder;
    Table t(*folder.db, "KBDSORT");
    t.open();
    // As text "31.12.2023" sorts after "01.01.2024"; a date comparison must put it first, and the
    // ISO text in row 4 must be read as a date too.
    const char* dates[] = {"31.12.2023", "01.01.2024", "15.06.2024", "2025-01-01"};
    for (int i = 0; i < 4; ++i) {
        t.append();
        t.field("BNr").setInteger(i + 1);
        t.field("Datum").setString(dates[i]);
        t.post();
    }
    // rows lists the BNr values expected in cursor order for the filter.
    struct Case { const char* filter; std::vector<std::int64_t> rows; };
    // The cases also show a literal on the left side, an ISO literal in a comparison, and an empty
    // literal that matches no row.
    const Case cases[] = {
        {"Datum >= '01.01.2024'", {2, 3, 4}},
        {"(Datum >= '01.01.2024') and (Datum < '01.01.2025')", {2, 3}},
        {"Datum = '15.06.2024'", {3}},
        {"'01.01.2024' > Datum", {1}},
        {"Datum <= '2024-01-01'", {1, 2}},
        {"Datum = ''", {}},
    };
    for (const auto& c : cases) {
        t.setFilter(c.filter);
        t.setFiltered(true);
        std::vector<std::int64_t> rows;
        // The filter stays on from case to case; each setFilter replaces the previous one.
        for (t.first(); !t.eof(); t.next()) rows.push_back(t.field("BNr").asInteger());
        EXPECT_EQ(rows, c.rows) << c.filter;
    }
    // An impossible date or a word in a filter is refused when the filter is set, not when it is
    // applied.
    EXPECT_THROW(t.setFilter("Datum >= '31.02.2024'"), DbError);
    EXPECT_THROW(t.setFilter("Datum >= 'gestern'"), DbError);
}
