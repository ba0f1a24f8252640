// Another program writing to the file between two of our transactions must not lock us
// out; only a lock that another program really holds is reported as "gesperrt".
#include "datastore/table.h"
#include "datastore/transaction.h"

#include "fixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace lumo::ds;
using lumo::test::DataFolder;

namespace {
struct OtherProgram {
    sqlite3* db = nullptr;
    explicit OtherProgram(const std::filesystem::path& file) { sqlite3_open(file.string().c_str(), &db); }
    ~OtherProgram() { sqlite3_close(db); }
    int run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

struct OutsideWrite : ::testing::Test {
    DataFolder folder;
    Table persons{*folder.db, "PERSON"};
    void SetUp() override
    {
        Transaction tx(*folder.db);
        persons.open();
        for (int i = 1; i <= 5; ++i) {
            persons.append();
            persons.field("PNr").setInteger(i);
            persons.field("Name").setString("Person " + std::to_string(i));
            persons.post();
        }
        tx.commit();
        // A walk in progress holds its statement, and with it a read snapshot.
        persons.first();
        persons.next();
        ASSERT_EQ(persons.field("PNr").asInteger(), 2);
    }
};
}  // namespace

TEST_F(OutsideWrite, OurNextTransactionStartsAfterAnotherProgramWrote)
{
    OtherProgram other(folder.db->file());
    ASSERT_EQ(other.run("update PERSON set Beruf = 'Gärtner' where PNr = 4"), SQLITE_OK);

    Table second(*folder.db, "PERSON");
    second.open();
    second.last();
    {
        Transaction tx(*folder.db);
        persons.edit();
        persons.field("Beruf").setString("Imker");
        persons.post();
        tx.commit();
    }
    persons.next();  // the walk goes on where it was
    EXPECT_EQ(persons.field("PNr").asInteger(), 3);

    ASSERT_EQ(other.run("update PERSON set Beruf = 'Förster' where PNr = 5"), SQLITE_OK);
    folder.db->execute("update PERSON set Beruf = 'Schmied' where PNr = 1");  // a write on its own
    ASSERT_EQ(other.run("delete from PERSON where PNr = 3"), SQLITE_OK);
    {
        Transaction tx(*folder.db);
        second.edit();
        second.field("Ort").setString("Halle");
        second.post();
        tx.commit();
    }
    std::string text;
    for (const auto& r : folder.db->queryRows("select PNr, Beruf, Ort from PERSON order by PNr"))
        for (const auto& v : r) text += (std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : isNull(v) ? "-" : std::to_string(std::get<std::int64_t>(v))) + " ";
    EXPECT_EQ(text, "1 Schmied - 2 Imker - 4 Gärtner - 5 Förster Halle ");
}

TEST_F(OutsideWrite, OnlyALockReallyHeldIsReportedAsLocked)
{
    OtherProgram other(folder.db->file());
    ASSERT_EQ(other.run("update PERSON set Beruf = 'Gärtner' where PNr = 4"), SQLITE_OK);
    ASSERT_EQ(other.run("begin immediate"), SQLITE_OK);
    folder.db->setBusyTimeout(50);
    try {
        Transaction tx(*folder.db);
        ADD_FAILURE() << "began while another program holds the lock";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("Die Datenbank ist von einem anderen Programm gesperrt."), std::string::npos)
            << e.what();
    }
    ASSERT_EQ(other.run("commit"), SQLITE_OK);
    Transaction tx(*folder.db);  // the lock is gone, and so is the refusal
    folder.db->execute("update PERSON set Ort = 'Halle'");
    tx.commit();
    EXPECT_EQ(folder.db->queryInt("select count(*) from PERSON where Ort = 'Halle'"), 5);
}
