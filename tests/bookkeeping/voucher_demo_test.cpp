// The demo club's year of vouchers and its opening balances, posted through the voucher and
// opening-balance logic.
#include "demo/demo_club.h"
#include "tests/datastore/fixture.h"

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

// Builds the demo club in a temporary directory, opens its database and checks that the calendar
// year came out fully posted. Nothing is left pending, 27 posted vouchers are numbered from B, and
// there are two opening-balance bookings. The opening balance on 1200 has a fixed value, 1576
// carries a debit, and debits equal credits over all the year's accounts.
TEST(DemoClubVouchers, AYearPostedWithOpeningBalances)
{
    TempDir dir;
    demo::buildDemoClub(dir.path(), {12, 5});
    auto db = ds::Database::open(dir.path() / "Daten");
    const ds::Value year{db->queryInt("SELECT Kalenderjahr FROM PROGRAMMSTATUS")};
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM VORBUCHUNG"), 0);
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM BUCHUNG WHERE Gebucht = 1 AND Belegnr LIKE 'B%'"), 27);
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM BUCHUNG WHERE Belegnr = 'EB-Wert'"), 2);
    EXPECT_EQ(db->queryInt("SELECT EBWert FROM KONTO WHERE KNr = 1200 AND Jahr = ?", {year}), 85401700);
    EXPECT_GT(db->queryInt("SELECT Soll FROM KONTO WHERE KNr = 1576 AND Jahr = ?", {year}), 0);
    EXPECT_EQ(db->queryInt("SELECT SUM(Soll) FROM KONTO WHERE Jahr = ?", {year}),
              db->queryInt("SELECT SUM(Haben) FROM KONTO WHERE Jahr = ?", {year}));
    // The build leaves no transaction open.
    EXPECT_FALSE(db->inTransaction());
}

}  // namespace
}  // namespace lumo::test
