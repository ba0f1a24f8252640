/*
 * Test helpers take a snapshot of every account's Soll, Haben and Stand for a year, then check
 * after posting that each posted invoice's detail rows match its bookings one to one and that the
 * account totals moved by exactly those rows. booksOf is called before posting to get the
 * baseline. expectReceivablesBalance replays the expected postings on a copy of that baseline and
 * compares it with a fresh booksOf.
 */
#include "receivable_check.h"

#include "billing/invoice_items.h"
#include "datastore/value_convert.h"

#include <gtest/gtest.h>

namespace lumo::test {

using ds::Money;
using ds::Value;

using ds::intOf;
using ds::moneyOf;
using ds::textOf;

Books booksOf(ds::Database& db, int year)
{
    Books b;
    for (const auto& r : db.queryRows("SELECT IKNr, Soll, Haben, Stand FROM KONTO WHERE Jahr = ?", {Value{std::int64_t{year}}}))
        b[intOf(r[0])] = {moneyOf(r[1]), moneyOf(r[2]), moneyOf(r[3])};
    return b;
}

void expectReceivablesBalance(ds::Database& db, int year, const Books& before)
{
    // The account found for letter "j" receives every counter booking, and a result of 0 means the
    // lookup failed, which stops the check.
    const std::int64_t receivables = billing::GetEIKNr(db, "j", year).value;
    ASSERT_NE(receivables, 0);
    Books expected = before;
    // Rechnungsjahr is compared as text, so the year is bound as a string.
    const Value y{std::to_string(year)};

    // Each detail row of a posted invoice with its booking (through SOLLSTELLUNG, in order).
    for (const auto& inv : db.queryRows("SELECT Rechnungsnr, Sollstellung, Rechnungsbetrag, Bezeichnung FROM JAHRESRECHNUNG "
                                        "WHERE Rechnungsjahr = ?",
                                        {y})) {
        const std::int64_t nr = intOf(inv[0]);
        const bool posted = intOf(inv[1]) != 0;
        const auto details = db.queryRows("SELECT d.Betrag, p.Einnahmenkontonr FROM RECHNUNGSDETAIL d JOIN RECHNUNGSPOSTEN p "
                                          "ON p.IPNr = d.PostenINr WHERE d.Rechnungsnr = ? ORDER BY d.ENr",
                                          {Value{nr}});
        const auto bookings = db.queryRows("SELECT b.Konto, b.Gegenkonto, b.Buchungstyp, b.Betrag, b.Gebucht, b.Text FROM "
                                           "SOLLSTELLUNG s JOIN BUCHUNG b ON b.BNr = s.SBuchungsnr WHERE s.Rechnungsnr = ? "
                                           "ORDER BY s.SNr",
                                           {Value{nr}});
        // Bookings carry the invoice number as text in Belegnr: an unposted invoice has none, and
        // a posted one has exactly one per detail row.
        EXPECT_EQ(db.queryInt("SELECT count(*) FROM BUCHUNG WHERE Belegnr = ?", {Value{std::to_string(nr)}}),
                  posted ? static_cast<std::int64_t>(details.size()) : 0)
            << nr;
        if (!posted) {
            EXPECT_EQ(db.queryInt("SELECT count(*) FROM SOLLSTELLUNG WHERE Rechnungsnr = ?", {Value{nr}}), 0) << nr;
            continue;
        }
        // Bookings are paired with detail rows by position, detail ENr order against SOLLSTELLUNG
        // SNr order.
        ASSERT_EQ(bookings.size(), details.size()) << nr;
        Money sum;
        for (std::size_t i = 0; i < details.size(); ++i) {
            const Money amount = moneyOf(details[i][0]);
            const auto& b = bookings[i];
            EXPECT_EQ(intOf(b[0]), intOf(details[i][1])) << nr;
            EXPECT_EQ(intOf(b[1]), receivables) << nr;
            EXPECT_EQ(textOf(b[2]), amount < Money{} ? "s" : "h") << nr;
            EXPECT_EQ(moneyOf(b[3]), amount < Money{} ? -amount : amount) << nr;
            EXPECT_EQ(intOf(b[4]), 1) << nr;
            EXPECT_EQ(textOf(b[5]), textOf(inv[3])) << nr;
            // Replays each row: +12,00 adds 12,00 to the income account's Haben and the
            // receivables' Soll, while -5,00 is booked as type "s" for 5,00 and adds to income
            // Soll and receivables Haben.
            AccountTotals& income = expected[intOf(details[i][1])];
            AccountTotals& receivable = expected[receivables];
            (amount < Money{} ? income.soll : income.haben) += amount < Money{} ? -amount : amount;
            (amount < Money{} ? receivable.haben : receivable.soll) += amount < Money{} ? -amount : amount;
            sum += amount;
        }
        // The signed rows must add up to the invoice amount.
        EXPECT_EQ(sum, moneyOf(inv[2])) << nr;
    }
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM SOLLSTELLUNG s WHERE NOT EXISTS (SELECT 1 FROM BUCHUNG b WHERE b.BNr = "
                          "s.SBuchungsnr)"),
              0);

    for (const auto& [iknr, totals] : booksOf(db, year)) {
        // An account that is missing from the expectation must show zero movement; Stand is not
        // compared.
        const AccountTotals want = expected.count(iknr) ? expected.at(iknr) : AccountTotals{};
        EXPECT_EQ(totals.soll, want.soll) << "Konto " << iknr;
        EXPECT_EQ(totals.haben, want.haben) << "Konto " << iknr;
    }
}

}  // namespace lumo::test
