// The posting core: the tax split and its rounding, the exact inverse, memo contra accounts,
// and the posting run with its units (single vouchers, reconciliation groups) and failures.
#include "bookkeeping/posting.h"
#include "bookkeeping/posting_run.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "posting_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumo::test {
namespace {

using bookkeeping::Side;
using ds::Money;
using ds::Value;

// The cases follow gross * percent / (100 + percent), rounded first to Money precision and then to
// cents. For example, 15,00 * 19 / 119 = 2,39495…, which becomes 2,3950 and then 2,40, where
// rounding straight to cents would give 2,39. Negative amounts mirror positive ones.
TEST(TaxShare, RoundsInMoneyPrecisionThenToCents)
{
    struct Case {
        std::int64_t grossCents;
        double percent;
        std::int64_t taxCents;
    } const cases[] = {
        {11900, 19, 1900},  // 119,00 at 19 %
        {1000, 7, 65},      // 10,00 * 7 / 107 = 0,654...
        {1500, 19, 240},    // 2,39495... -> 2,3950 -> 2,40
        {100, 19, 16},      // 0,1596... -> 0,16
        {0, 19, 0},
        {-11900, 19, -1900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grossCents);
        EXPECT_EQ(bookkeeping::taxShare(Money::fromCents(c.grossCents), c.percent), Money::fromCents(c.taxCents));
    }
}

// Describes one booking and what each account must hold afterwards. A zero taxKnr means the
// booking must carry no tax account.
struct SplitCase {
    const char* form;
    std::int64_t account;     // KNr charged on `side`
    std::int64_t contra;      // KNr charged on the other side
    const char* side;
    const char* key;
    std::int64_t grossCents;
    std::int64_t accountCents;  // what the account gets
    std::int64_t contraCents;   // what the contra account gets
    std::int64_t taxKnr;        // 0: no split
    const char* taxSide;
    std::int64_t taxCents;
};

TEST_F(PostingTest, TaxSplitOnBothFormsAndBothKinds)
{
    // On form "b" the account gets the net amount and the tax account gets the tax, so 119,00 at
    // 19 % gives 100,00 and 19,00. On form "e" the account keeps the gross 119,00 while the tax
    // still goes to 9576 or 9771. With key "2" on the contra side, the contra gets 100,00 net and
    // the bank keeps 107,00.
    const SplitCase cases[] = {
        // Expense with input tax 19 % against the bank.
        {"b", 3600, 1200, "s", "3", 11900, 10000, 11900, 1576, "s", 1900},
        {"e", 3600, 1200, "s", "3", 11900, 11900, 11900, 9576, "s", 1900},
        // 7 % on 10,00.
        {"b", 3600, 1200, "s", "4", 1000, 935, 1000, 1571, "s", 65},
        // Income with output tax, on the account's side and on the contra side.
        {"b", 3000, 1200, "h", "1", 11900, 10000, 11900, 1776, "h", 1900},
        {"b", 1200, 3000, "s", "2", 10700, 10700, 10000, 1771, "h", 700},
        {"e", 1200, 3000, "s", "2", 10700, 10700, 10700, 9771, "h", 700},
        // A key that does not match the group's tax kind splits nothing.
        {"b", 2700, 1200, "s", "3", 11900, 11900, 11900, 0, "", 0},
        {"b", 3600, 1200, "s", "1", 11900, 11900, 11900, 0, "", 0},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.account) + " key " + c.key);
        // Each case resets the year, so the snapshot and the totals see only this one booking.
        freshYear(c.form);
        const std::int64_t account = accountOf(c.account), contra = accountOf(c.contra);
        const std::string before = balances();
        const std::int64_t bnr = book(account, contra, c.side, c.key, c.grossCents);
        // Gebucht 1 on the booking shows that Kontenbuchen actually posted it.
        EXPECT_EQ(integer("SELECT Gebucht FROM BUCHUNG WHERE BNr = ?", {Value{bnr}}), 1);

        const bool soll = std::string(c.side) == "s";
        EXPECT_EQ(total(c.account, soll), Money::fromCents(c.accountCents));
        EXPECT_EQ(total(c.contra, !soll), Money::fromCents(c.contraCents));
        if (c.taxKnr) {
            EXPECT_EQ(total(c.taxKnr, std::string(c.taxSide) == "s"), Money::fromCents(c.taxCents));
            // Steuerbetrag is scaled, so 19,00 (1900 cents) is stored as 190000.
            EXPECT_EQ(integer("SELECT Steuerbetrag FROM BUCHUNG WHERE BNr = ?", {Value{bnr}}), c.taxCents * 100);
            EXPECT_EQ(text("SELECT Steuertyp FROM BUCHUNG WHERE BNr = ?", {Value{bnr}}), c.taxSide);
            EXPECT_EQ(integer("SELECT Steuerkonto FROM BUCHUNG WHERE BNr = ?", {Value{bnr}}), accountOf(c.taxKnr));
            // A split posting sets the form's Gebucht flag, which freshYear had reset to 0.
            EXPECT_EQ(integer("SELECT Gebucht FROM ABSCHLUSSSTEUERUNG WHERE Jahr = ?", {Value{std::int64_t{kYear}}}), 1);
        } else {
            EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG WHERE BNr = ? AND Steuerkonto IS NOT NULL", {Value{bnr}}), 0);
        }
        // Taking the booking back restores every account exactly.
        {
            ds::Transaction tx(db);
            bookkeeping::Posting posting(db, dialogs);
            // The first call reverses the posting. The second returns false once the booking is no
            // longer posted.
            EXPECT_TRUE(posting.Kontenentlasten(bnr));
            EXPECT_FALSE(posting.Kontenentlasten(bnr));  // a second time changes nothing
            tx.commit();
        }
        // balances covers every account's figures, so any amount left over by the reversal would
        // show up here.
        EXPECT_EQ(balances(), before);
    }
}

TEST_F(PostingTest, CapturedPercentageIsUsedNotTodaysRate)
{
    freshYear("b");
    // The key's rate is lowered to 16, but book is given 19 explicitly. The split must follow the
    // booking's own 19 %: 119,00 gives 19,00 tax and 100,00 net.
    db.execute("UPDATE STEUERSCHLUESSEL SET Prozent = 16 WHERE Kennzeichen = '3'");
    book(accountOf(3600), accountOf(1200), "s", "3", 11900, 19.0);
    EXPECT_EQ(total(1576, true), Money::fromCents(1900));
    EXPECT_EQ(total(3600, true), Money::fromCents(10000));
}

TEST_F(PostingTest, MissingTaxAccountChargesNothing)
{
    freshYear("b");
    // Without the input tax account, book throws PostingError. Its transaction is not committed,
    // so no booking remains and the balances are unchanged.
    db.execute("DELETE FROM KONTO WHERE KNr = 1576");
    const std::int64_t material = accountOf(3600), bank = accountOf(1200);
    const std::string before = balances();
    EXPECT_THROW(book(material, bank, "s", "3", 11900), bookkeeping::PostingError);
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG"), 0);
}

TEST_F(PostingTest, MemoContraAndMissingBooking)
{
    freshYear("b");
    const std::int64_t bank = accountOf(1200);
    const std::string before = balances();
    // A booking against 9000, 9800 or 9801 is created but stays unposted (Gebucht 0), and no
    // balance moves.
    for (std::int64_t memo : {9000, 9800, 9801}) {
        const std::int64_t bnr = book(bank, accountOf(memo), "s", "0", 5000);
        EXPECT_EQ(integer("SELECT Gebucht FROM BUCHUNG WHERE BNr = ?", {Value{bnr}}), 0) << memo;
    }
    EXPECT_EQ(balances(), before);

    bookkeeping::Posting posting(db, dialogs);
    // An unknown BNr is reported through an information dialog, and bnr comes back as 0.
    std::int64_t bnr = 4711;
    posting.Kontenbuchen(bnr);
    EXPECT_EQ(bnr, 0);
    EXPECT_EQ(dialogs.informations().back(), "BNr 4711 nicht gefunden");
}

// Every voucher posted and then every booking taken back, in reverse order: the accounts
// are exactly as before, and after the posting debits equal credits over the year.
TEST_F(PostingTest, RunThenReverseEveryBookingRestoresTheAccounts)
{
    // Both forms post the same six vouchers. After the run debits must equal credits, and
    // reversing every booking must restore the balance text from before the run.
    for (const char* form : {"b", "e"}) {
        SCOPED_TRACE(form);
        freshYear(form);
        // The accounts are created before the snapshot, so later differences are only in their
        // figures, not in new rows.
        for (std::int64_t knr : {3600, 1200, 1000, 3000, 2700, 2200}) accountOf(knr);
        const std::string before = balances();
        int line = 100;
        auto v = [&](std::int64_t a, std::int64_t c, const char* side, const char* key, std::int64_t cents) {
            addVoucher(line, accountOf(a), accountOf(c), side, key, cents);
            line += 100;
        };
        v(3600, 1200, "s", "3", 11900);
        v(3600, 1000, "s", "4", 1000);
        v(3000, 1200, "h", "1", 1500);
        v(2700, 1200, "s", "0", 1234);
        v(1200, 2200, "s", "0", 50000);
        v(1200, 3000, "s", "2", 333);
        const bookkeeping::PostingRunResult r = bookkeeping::VorlaufBuchen(tf, kYear);
        EXPECT_EQ(r.errors, 0) << dialogs.transcript();
        EXPECT_EQ(r.posted, 6);
        EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG WHERE Gebucht = 0"), 0);
        EXPECT_EQ(sumOf("Soll"), sumOf("Haben"));
        EXPECT_NE(balances(), before);

        ds::Transaction tx(db);
        bookkeeping::Posting posting(db, dialogs);
        // BNr DESC reverses the bookings in the opposite order to their posting.
        for (const auto& row : db.queryRows("SELECT BNr FROM BUCHUNG ORDER BY BNr DESC"))
            EXPECT_TRUE(posting.Kontenentlasten(std::get<std::int64_t>(row[0])));
        tx.commit();
        EXPECT_EQ(balances(), before);
    }
}

TEST_F(PostingTest, RunPostsGroupsAsAWholeAndEndsUnconfirmedGroups)
{
    freshYear("b");
    const std::int64_t bank = accountOf(1200), office = accountOf(2700), vortrag = accountOf(9800),
                       summe = accountOf(9801);
    // A confirmed group, an unconfirmed group ended by the next carry-forward row, a single
    // voucher, and an unconfirmed group at the end of the rows.
    addVoucher(100, bank, vortrag, "s", "0", 10000, "Vortrag");
    addVoucher(200, office, bank, "s", "0", 2000);
    addVoucher(300, bank, summe, "s", "0", 8000, "Gruppensumme");
    addVoucher(400, bank, vortrag, "s", "0", 8000, "Vortrag");
    addVoucher(500, office, bank, "s", "0", 1000);
    addVoucher(600, office, bank, "s", "0", 300);
    addVoucher(700, bank, vortrag, "s", "0", 7000, "Vortrag");
    addVoucher(800, office, bank, "s", "0", 500);

    // All eight vouchers count as posted. The office account gets 20,00 + 10,00 + 3,00 + 5,00 =
    // 38,00 from the four expense rows. The four rows against 9800/9801 become bookings with
    // Gebucht 0.
    const bookkeeping::PostingRunResult r = bookkeeping::VorlaufBuchen(tf, kYear);
    EXPECT_EQ(r.errors, 0) << dialogs.transcript();
    EXPECT_EQ(r.posted, 8);
    // The run leaves no transaction open, even when a group ends without a sum row.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(total(2700, true), Money::fromCents(3800));
    EXPECT_EQ(total(1200, false), Money::fromCents(3800));
    EXPECT_EQ(total(9800, true), Money());  // reconciliation rows never touch the accounts
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG WHERE Gebucht = 0"), 4);
}

TEST_F(PostingTest, FailedVouchersAreCountedReportedAndRolledBackWithTheirGroup)
{
    freshYear("b");
    db.execute("DELETE FROM KONTO WHERE KNr = 1576");
    const std::int64_t bank = accountOf(1200), office = accountOf(2700), material = accountOf(3600),
                       vortrag = accountOf(9800), summe = accountOf(9801);
    addVoucher(100, office, bank, "s", "0", 1000, "B1");
    addVoucher(200, material, bank, "s", "3", 11900, "B2");       // no tax account: fails
    addVoucher(300, bank, vortrag, "s", "0", 5000, "Vortrag");
    addVoucher(400, office, bank, "s", "0", 700, "B3");
    addVoucher(500, material, bank, "s", "3", 1190, "B4");        // fails: the whole group goes back
    addVoucher(600, bank, summe, "s", "0", 3110, "Gruppensumme");
    addVoucher(700, office, bank, "s", "0", 200, "B5");

    const bookkeeping::PostingRunResult r = bookkeeping::VorlaufBuchen(tf, kYear);
    // B2 fails alone, and B4's failure takes back its whole group of four (Zeile 300 to 600), so
    // there are 1 + 4 = 5 errors. B1 and B5 post, which gives the office account 10,00 + 2,00 =
    // 12,00.
    EXPECT_EQ(r.errors, 5);
    EXPECT_EQ(r.posted, 2);
    EXPECT_FALSE(r.stopped);
    // All failures are collected into one error dialog. It names the count, the single voucher by
    // Zeile and receipt, and the group's size.
    ASSERT_EQ(dialogs.errors().size(), 1u);
    EXPECT_NE(dialogs.errors()[0].find("5 Belege wurden nicht gebucht"), std::string::npos);
    EXPECT_NE(dialogs.errors()[0].find("Zeile 200, Beleg B2"), std::string::npos);
    EXPECT_NE(dialogs.errors()[0].find("Gruppe mit 4 Belegen"), std::string::npos);
    EXPECT_EQ(total(2700, true), Money::fromCents(1200));
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG WHERE Gebucht = 1"), 2);
    EXPECT_EQ(sumOf("Soll"), sumOf("Haben"));

    // With the tax account back, running again posts the rest.
    {
        ds::Transaction tx(db);
        // Recreates the deleted 1576. The second run then posts exactly the five failed rows and
        // leaves the two posted ones alone.
        ASSERT_TRUE(bookkeeping::enterTaxAccounts(tf, "b", kYear, true));
        tx.commit();
    }
    const bookkeeping::PostingRunResult again = bookkeeping::VorlaufBuchen(tf, kYear);
    EXPECT_EQ(again.errors, 0) << dialogs.transcript();
    EXPECT_EQ(again.posted, 5);
    EXPECT_EQ(sumOf("Soll"), sumOf("Haben"));

    bookkeeping::VorbuchungLeeren(tf, kYear);
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG"), 0);
}

TEST_F(PostingTest, ATotalBeyondTheRangeFailsItsGroupInsteadOfWrapping)
{
    freshYear("b");
    const std::int64_t bank = accountOf(1200), office = accountOf(2700), vortrag = accountOf(9800),
                       summe = accountOf(9801);
    // A total that an old data folder or a hand edit left near the end of the range.
    const std::int64_t nearMax = std::numeric_limits<std::int64_t>::max() - 500000;
    db.execute("UPDATE KONTO SET Soll = ?, Stand = ?, Saldo = ? WHERE IKNr = ?",
               {Value{nearMax}, Value{nearMax}, Value{nearMax}, Value{office}});
    addVoucher(100, office, bank, "s", "0", 1000, "B1");  // 10,00 still fits
    addVoucher(200, bank, vortrag, "s", "0", 10000, "Vortrag");
    addVoucher(300, office, bank, "s", "0", 10000, "B2");  // 100,00 does not: the group goes back
    addVoucher(400, bank, summe, "s", "0", 10000, "Gruppensumme");

    const bookkeeping::PostingRunResult r = bookkeeping::VorlaufBuchen(tf, kYear);
    // Only B1 posts. B2 fails, and with it its three-row group, so the office total is nearMax
    // plus B1's 10,00.
    EXPECT_EQ(r.posted, 1);
    EXPECT_EQ(r.errors, 3);
    ASSERT_EQ(dialogs.errors().size(), 1u);
    EXPECT_NE(dialogs.errors()[0].find("Betragsüberlauf"), std::string::npos) << dialogs.errors()[0];
    EXPECT_NE(dialogs.errors()[0].find("Gruppe mit 3 Belegen"), std::string::npos) << dialogs.errors()[0];
    EXPECT_EQ(total(2700, true), Money::fromScaled(nearMax + 100000));
    EXPECT_EQ(total(1200, false), Money::fromCents(1000));
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG WHERE Gebucht = 0"), 3);
}

}  // namespace
}  // namespace lumo::test
