// The demo club: built through the program's logic, it keeps every invariant of the data,
// and the same seed gives the same club.
#include "member_fixture.h"

#include "demo/demo_club.h"
#include "frame/program_status.h"
#include "tests/datastore/fixture.h"

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

using ds::Value;

// Every row of the tables the master-data step writes, as text.
std::string dump(ds::Database& db)
{
    return tableDump(db, {"VEREIN", "PERSON", "MITGLIED", "PARTNERSCHAFT", "KIND", "BEZIEHUNG", "GARTEN", "PAECHTER",
                          "KOLONIE", "VORSTAND", "SONDERFUNKTION", "AUSZEICHNUNG", "FUNKTIONSTRAEGER",
                          "AUSZEICHNUNGSTRAEGER"});
}

std::unique_ptr<ds::Database> build(const TempDir& dir, int members, std::uint64_t seed)
{
    demo::buildDemoClub(dir.path(), {members, seed});
    return ds::Database::open(dir.path() / "Daten");
}

TEST(DemoClub, KeepsTheInvariantsOfTheData)
{
    TempDir dir;
    auto db = build(dir, 80, 7);
    auto rows = [&](const std::string& sql) { return db->queryInt(sql); };

    EXPECT_EQ(rows("SELECT count(*) FROM MITGLIED"), 80);
    EXPECT_TRUE(memberInvariantViolations(*db).empty()) << ::testing::PrintToString(memberInvariantViolations(*db));
    // Every tenancy's garden exists, every tenant is a member.
    EXPECT_EQ(rows("SELECT count(*) FROM PAECHTER WHERE GNr NOT IN (SELECT GNr FROM GARTEN)"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM PAECHTER WHERE MNr NOT IN (SELECT MNr FROM MITGLIED)"), 0);
    EXPECT_GT(rows("SELECT count(*) FROM PAECHTER"), 40);
    // Four to six colonies, each computed over its gardens, each led by a member.
    const auto colonies = rows("SELECT count(*) FROM KOLONIE");
    EXPECT_GE(colonies, 4);
    EXPECT_LE(colonies, 6);
    EXPECT_EQ(rows("SELECT count(*) FROM KOLONIE k WHERE Gaerten <> (SELECT count(*) FROM GARTEN WHERE Kolonie = k.KolonieNr)"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM KOLONIE WHERE abs(Differenz - (QMSoll - QMSumme)) > 0.001 OR Text IS NULL"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM KOLONIE WHERE MNr NOT IN "
                   "(SELECT PNr FROM PERSON WHERE Mitglied = 1 AND Geloescht = 0)"),
              0);
    EXPECT_EQ(rows("SELECT count(*) FROM VORSTAND WHERE MNr NOT IN "
                   "(SELECT PNr FROM PERSON WHERE Mitglied = 1 AND Geloescht = 0)"),
              0);
    EXPECT_EQ(rows("SELECT count(*) FROM VORSTAND"), 5);
    // Every contribution key is in use; the club record is filled.
    EXPECT_EQ(rows("SELECT count(DISTINCT Beitragsschluessel) FROM PERSON"), 5);
    EXPECT_EQ(rows("SELECT count(*) FROM VEREIN WHERE Name <> '' AND length(BLZ) = 8 AND length(Kurzname) <= 27"), 1);
    EXPECT_GT(rows("SELECT count(*) FROM KIND"), 0);
    EXPECT_GT(rows("SELECT count(*) FROM PARTNERSCHAFT"), 0);
    // The data folder opens like any other; the invoices of its billing year are created, so
    // the billing definitions are shown, not changed.
    const auto status = frame::readProgramStatus(*db);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->displayMode());
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(db->integrityCheck());
}

TEST(DemoClub, TheSameSeedGivesTheSameClub)
{
    TempDir a, b, c;
    const std::string first = dump(*build(a, 40, 3));
    EXPECT_EQ(dump(*build(b, 40, 3)), first);
    EXPECT_NE(dump(*build(c, 40, 4)), first);
}

TEST(DemoClub, RefusesADataFolderInUse)
{
    TempDir dir;
    build(dir, 5, 1);
    EXPECT_THROW(demo::buildDemoClub(dir.path(), {5, 1}), std::runtime_error);
}

}  // namespace
}  // namespace lumo::test
