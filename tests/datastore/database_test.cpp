/*
 * These tests check the program's SQLite access layer. Quoted TRUE/FALSE literals in program SQL
 * are rewritten to 1/0, but only when they stand alone. Statements run with bound parameters and
 * report how many rows they touched. Opening refuses a non-database file, a foreign SQLite schema
 * and a missing file, and creates no file in the last case. A write blocked by another
 * connection's lock throws and leaves nothing behind. Engine errors become protocol lines, one per
 * entry. A temporary-index guard, switched on by an environment variable, aborts a query no index
 * serves.
 */
#include "datastore/database.h"
#include "datastore/engine_errors.h"
#include "datastore/installation.h"

#include "fixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fstream>

using namespace lumo::ds;
using lumo::test::DataFolder;
using lumo::test::TempDir;

TEST(Database, MapsLogicalLiteralsOnlyOutsideOtherText)
{
    EXPECT_EQ(mapLogicalLiterals("select count(*) from PERSON where GELOESCHT = 'FALSE';"),
              "select count(*) from PERSON where GELOESCHT = 0;");
    // 'True' becomes 1. 'TRUE ' with a trailing space, and a FALSE inside a longer quoted text
    // with a doubled quote, stay as written.
    EXPECT_EQ(mapLogicalLiterals("a = 'True' or b = 'TRUE ' or c = 'it''s FALSE'"),
              "a = 1 or b = 'TRUE ' or c = 'it''s FALSE'");
}

TEST(Database, RunsProgramSqlWithParameters)
{
    DataFolder f;
    auto& db = *f.db;
    // execute returns the number of affected rows; the 'FALSE' literal in the insert is mapped
    // too.
    EXPECT_EQ(db.execute("insert into PERSON (PNr, Name, Geloescht) values (?, ?, 'FALSE')", {Value{std::int64_t{1}}, Value{"A"}}), 1);
    db.execute("insert into PERSON (PNr, Name, Geloescht) values (2, 'B', 'TRUE')");
    EXPECT_EQ(db.queryInt("select count(*) as ANZAHL from PERSON where GELOESCHT = 'FALSE';"), 1);
    EXPECT_EQ(db.execute("update PERSON set Name = ? where PNr > ?", {Value{"C"}, Value{std::int64_t{0}}}), 2);
    EXPECT_EQ(db.execute("delete from PERSON where PNr = 2"), 1);
    auto names = db.tableNames();
    // binary_search is only valid because tableNames returns a sorted list.
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "PERSON"));
    EXPECT_THROW(db.execute("select * from GIBTESNICHT"), DbError);
    std::string report;
    EXPECT_TRUE(db.integrityCheck(&report)) << report;
}

TEST(Database, RefusesFilesThatAreNotOurDatabase)
{
    TempDir dir;
    {
        // A text file under the database's file name must be refused with a message, not opened.
        std::ofstream junk(dir.path() / kDatabaseFileName);
        junk << "Dies ist keine Datenbank, sondern ein Brief an den Vorstand." << std::string(4096, 'x');
    }
    try {
        Database::open(dir.path());
        ADD_FAILURE() << "text file opened as database";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("keine LUMO-Datenbank"), std::string::npos) << e.what();
    }

    // A real SQLite file with a foreign table is also refused.
    TempDir foreign;
    sqlite3* raw = nullptr;
    sqlite3_open((foreign.path() / kDatabaseFileName).string().c_str(), &raw);
    sqlite3_exec(raw, "create table KUNDEN(id integer)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    EXPECT_THROW(Database::open(foreign.path()), DbError);

    TempDir empty;
    EXPECT_THROW(Database::open(empty.path()), DbError);  // no file: not created behind the user's back
    EXPECT_FALSE(std::filesystem::exists(empty.path() / kDatabaseFileName));
}

TEST(Database, ReportsALockHeldByAnotherProcessAndWritesNothing)
{
    DataFolder f;
    sqlite3* other = nullptr;
    sqlite3_open(f.db->file().string().c_str(), &other);
    // BEGIN EXCLUSIVE holds the other connection's lock until its ROLLBACK; its own insert is
    // never committed.
    sqlite3_exec(other, "BEGIN EXCLUSIVE; insert into PERSON (PNr) values (99);", nullptr, nullptr, nullptr);
    try {
        f.db->startTransaction();
        f.db->execute("insert into PERSON (PNr) values (1)");
        ADD_FAILURE() << "write through a lock";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("gesperrt"), std::string::npos) << e.what();
    }
    // This side rolls back before the lock is released. The final count of 0 shows neither insert
    // landed.
    f.db->rollback();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(f.db->queryInt("select count(*) from PERSON"), 0);
}

TEST(Database, EngineErrorsBecomeProtocolLinesPerEntry)
{
    DataFolder f;
    DbError err(std::vector<std::string>{"Schlüsselverletzung", "zweiter Eintrag"}, "PERSON");
    // The table variant writes one line per entry, each prefixed with "BDEFehler:" and the table
    // name.
    BDE_Fehler_schreiben(*f.db, err, "PERSON");
    appendProtocolLine(*f.db, std::string(150, 'x'));  // a long line is cut, not lost
    auto rows = f.db->queryRows("select Text from PROTOKOLL order by Nr");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), "BDEFehler: PERSON Schlüsselverletzung");
    EXPECT_EQ(std::get<std::string>(rows[1][0]), "BDEFehler: PERSON zweiter Eintrag");
    // 150 ASCII characters are cut to 100, so bytes and characters coincide here.
    EXPECT_EQ(std::get<std::string>(rows[2][0]).size(), 100u);

    std::vector<std::string> lines;
    // The callback variant writes the record-number line again before each entry, indented by two
    // spaces.
    BDE_Fehler_schreiben([&](const std::string& l) { lines.push_back(l); }, err, 17);
    EXPECT_EQ(lines, (std::vector<std::string>{"  BDEFehler: Datensatz Nr.:17", "  BDEFehler: Schlüsselverletzung",
                                               "  BDEFehler: Datensatz Nr.:17", "  BDEFehler: zweiter Eintrag"}));
    // Each umlaut is two bytes in UTF-8, so cutting to 2 characters keeps 4 bytes, not 2.
    EXPECT_EQ(cutToCharacters("äöü", 2), "äö");
}

// Under ctest every statement that makes SQLite build a temporary index aborts the test: the
// garden join on the number alone read all gardens once per batch of the invoice run.
TEST(DatabaseDeathTest, TestsRefuseAStatementThatNoIndexServes)
{
    // The threadsafe style re-runs the test in the child, so the setenv inside the death block
    // only affects the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataFolder f;
    f.db->execute("INSERT INTO GARTEN (GNr, GBez) VALUES ('000000001', '1'), ('000000002', '2'), ('000000003', '3')");
    f.db->execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (1, '000000001')");
    const auto folder = f.db->file().parent_path();
    // The fixture's connection is closed before fresh opens read the inserted rows.
    f.db.reset();
    const char* join = "SELECT g.GBez FROM PAECHTER t LEFT JOIN GARTEN g ON g.GNr = t.GNr WHERE t.MNr BETWEEN 1 AND 500";
    EXPECT_DEATH(
        {
            setenv("LUMO_REFUSE_AUTOMATIC_INDEX", "1", 1);
            Database::open(folder)->queryRows(join);
        },
        "Abfrage ohne passenden Index");
    // With the flag set here, a join that also matches GNr_sortkey runs without aborting.
    setenv("LUMO_REFUSE_AUTOMATIC_INDEX", "1", 1);
    EXPECT_NO_THROW(Database::open(folder)->queryRows(
        "SELECT g.GBez FROM PAECHTER t LEFT JOIN GARTEN g ON g.GNr_sortkey = t.GNr_sortkey AND g.GNr = t.GNr "
        "WHERE t.MNr BETWEEN 1 AND 500"));
}
