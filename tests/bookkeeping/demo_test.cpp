// The demo club's bookkeeping set-up, made through the bookkeeping logic.
#include "bookkeeping/tax_accounts.h"
#include "demo/demo_club.h"
#include "tests/datastore/fixture.h"

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

// Builds the demo club in a temporary folder, then checks its bookkeeping rows through the "Daten"
// store.
TEST(DemoClubBookkeeping, FormConfirmedPaymentAccountsAndExtraAccounts)
{
    TempDir dir;
    demo::buildDemoClub(dir.path(), {12, 5});
    auto db = ds::Database::open(dir.path() / "Daten");
    // The calendar year from the program status scopes every year-bound check below.
    const int year = static_cast<int>(db->queryInt("SELECT Kalenderjahr FROM PROGRAMMSTATUS"));
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM ABSCHLUSSSTEUERUNG WHERE Bestaetigt = 1 AND Jahr = ?",
                           {ds::Value{std::int64_t{year}}}),
              1);
    // Each of the tax keys "1" to "4" must resolve to an account.
    for (const char* key : {"1", "2", "3", "4"}) EXPECT_TRUE(bookkeeping::taxAccountFor(*db, key, year)) << key;
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM ZAHLUNGSSTEUERUNG WHERE KontoNr IN (1000, 1200)"), 4);
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM KONTO WHERE KNr IN (800, 850, 1360, 1400, 1720, 1201, 2201, 2701, "
                           "2801, 2901, 8101, 8501) AND Jahr = ?",
                           {ds::Value{std::int64_t{year}}}),
              12);
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM KONTO WHERE KNr = 8101 AND Steuerschluessel = '1' AND Automatisch = 1"), 1);
    // The build must leave no transaction open.
    EXPECT_FALSE(db->inTransaction());
}

}  // namespace
}  // namespace lumo::test
