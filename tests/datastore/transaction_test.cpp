/*
 * Tests Transaction, a scope guard over the database transaction: commit keeps the work, and
 * leaving scope without a commit rolls it back, including on an exception. restart commits each
 * batch and begins the next. A transaction already open on the database is reported to a static
 * handler, or throws std::logic_error when no handler is set.
 */
#include "datastore/transaction.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lumo::ds;
using lumo::test::DataFolder;

namespace {
std::int64_t persons(Database& db) { return db.queryInt("select count(*) from PERSON"); }
void addPerson(Database& db, int pnr)
{
    db.execute("insert into PERSON (PNr, Name, Geloescht) values (?, 'X', 'FALSE')", {Value{std::int64_t{pnr}}});
}
}  // namespace

TEST(Transaction, CommitKeepsAndScopeEndRollsBack)
{
    DataFolder f;
    auto& db = *f.db;
    {
        Transaction t(db);
        addPerson(db, 1);
        t.commit();
        EXPECT_FALSE(db.inTransaction());
    }
    {
        Transaction t(db);
        addPerson(db, 2);
    }  // no commit: gone
    try {
        Transaction t(db);
        addPerson(db, 3);
        throw std::runtime_error("Abbruch");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(persons(db), 1);
    EXPECT_FALSE(db.inTransaction());
}

TEST(Transaction, RestartCommitsEachBatch)
{
    DataFolder f;
    auto& db = *f.db;
    {
        Transaction t(db);
        addPerson(db, 1);
        // Commits the batch so far and begins the next. Only the batch after the last restart is
        // lost when the scope ends.
        t.restart();
        addPerson(db, 2);
        t.restart();
        addPerson(db, 3);
    }  // the last batch is rolled back
    EXPECT_EQ(persons(db), 2);
}

TEST(Transaction, ForeignOpenTransactionIsReportedNeverSilent)
{
    DataFolder f;
    auto& db = *f.db;
    db.startTransaction();
    addPerson(db, 1);
    EXPECT_THROW(Transaction t(db), std::logic_error);  // no handler: a fault in tests

    std::string reported;
    // With a handler set, construction succeeds and the handler receives a non-empty message.
    Transaction::setForeignTransactionHandler([&](const std::string& what) { reported = what; });
    {
        Transaction t(db);
        EXPECT_FALSE(reported.empty());
        t.rollback();
    }
    // Clearing the handler restores the throwing behaviour for later tests.
    Transaction::setForeignTransactionHandler({});
    EXPECT_EQ(persons(db), 1);  // the foreign work was committed, not lost
}
