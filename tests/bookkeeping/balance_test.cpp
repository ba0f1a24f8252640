// The balance rule: natural sides, postings on both sides, the exact inverse, and the rule on
// the accounts of a fresh data folder.
#include "accounts/balance.h"
#include "accounts/chart.h"
#include "fixture.h"

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

using bookkeeping::AccountBalance;
using bookkeeping::Side;
using ds::Money;
using ds::Value;

Money eur(std::int64_t cents) { return Money::fromCents(cents); }

struct PostingCase {
    const char* status;
    std::int64_t standBefore;  // cents, on an account with only this balance
    Side side;
    std::int64_t amount;       // cents
    std::int64_t soll, haben, stand, saldo;
    const char* saldoText;
};

TEST(BalanceRule, PostingOnEachSideOfEachStatus)
{
    const PostingCase cases[] = {
        // 10 credited to an asset account standing at 4.
        {"va", 400, Side::Haben, 1000, 0, 1000, -600, 600, "Haben"},
        {"va", 400, Side::Soll, 1000, 1000, 0, 1400, 1400, "Soll"},
        {"ea", 0, Side::Soll, 250, 250, 0, 250, 250, "Soll"},
        {"ea", 0, Side::Haben, 250, 0, 250, -250, 250, "Haben"},
        {"vp", 0, Side::Haben, 99, 0, 99, 99, 99, "Haben"},
        {"vp", 50, Side::Soll, 99, 99, 0, -49, 49, "Soll"},
        {"ee", 0, Side::Haben, 1, 0, 1, 1, 1, "Haben"},
        {"ee", 0, Side::Soll, 1, 1, 0, -1, 1, "Soll"},
        // Exactly zero stays on the natural side.
        {"vp", 1000, Side::Soll, 1000, 1000, 0, 0, 0, "Haben"},
        {"va", 1000, Side::Haben, 1000, 0, 1000, 0, 0, "Soll"},
    };
    for (const PostingCase& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + bookkeeping::sideText(c.side));
        const Side natural = bookkeeping::naturalSide(c.status);
        AccountBalance b = bookkeeping::openingBalance(natural);
        b.stand = eur(c.standBefore);
        b.saldo = eur(c.standBefore);
        bookkeeping::applyPosting(b, natural, eur(c.amount), c.side);
        EXPECT_EQ(b.soll, eur(c.soll));
        EXPECT_EQ(b.haben, eur(c.haben));
        EXPECT_EQ(b.stand, eur(c.stand));
        EXPECT_EQ(b.saldo, eur(c.saldo));
        EXPECT_EQ(b.saldoText, c.saldoText);
    }
}

TEST(BalanceRule, NaturalSides)
{
    EXPECT_EQ(bookkeeping::naturalSide("va"), Side::Soll);
    EXPECT_EQ(bookkeeping::naturalSide("ea"), Side::Soll);
    EXPECT_EQ(bookkeeping::naturalSide("vp"), Side::Haben);
    EXPECT_EQ(bookkeeping::naturalSide("ee"), Side::Haben);
    EXPECT_EQ(bookkeeping::naturalSide(""), Side::Haben);
    Side s{};
    EXPECT_TRUE(bookkeeping::parseSide("s", s));
    EXPECT_EQ(s, Side::Soll);
    EXPECT_TRUE(bookkeeping::parseSide("h", s));
    EXPECT_EQ(s, Side::Haben);
    EXPECT_FALSE(bookkeeping::parseSide("x", s));
}

// A run of postings and then their reversals in another order restores every field exactly,
// whatever the status, also with amounts of ten-thousandths and across the sign change.
TEST(BalanceRule, ReversalIsTheExactInverse)
{
    struct Step {
        std::int64_t scaled;
        Side side;
    };
    const Step steps[] = {{12345678, Side::Soll}, {1, Side::Haben}, {99999999, Side::Haben},
                          {5, Side::Soll},        {-300, Side::Soll}, {40000, Side::Haben}};
    for (const char* status : {"va", "vp", "ea", "ee"}) {
        SCOPED_TRACE(status);
        const Side natural = bookkeeping::naturalSide(status);
        AccountBalance b = bookkeeping::openingBalance(natural);
        b.soll = Money::fromScaled(7);
        b.stand = Money::fromScaled(-7);
        b.saldo = Money::fromScaled(7);
        b.saldoText = bookkeeping::sideText(bookkeeping::opposite(natural));
        const AccountBalance before = b;
        for (const Step& s : steps) bookkeeping::applyPosting(b, natural, Money::fromScaled(s.scaled), s.side);
        EXPECT_NE(b, before);
        for (int i = static_cast<int>(std::size(steps)) - 1; i >= 0; i -= 2)
            bookkeeping::reversePosting(b, natural, Money::fromScaled(steps[i].scaled), steps[i].side);
        for (int i = static_cast<int>(std::size(steps)) - 2; i >= 0; i -= 2)
            bookkeeping::reversePosting(b, natural, Money::fromScaled(steps[i].scaled), steps[i].side);
        EXPECT_EQ(b, before);
    }
}

class BalanceOnAccounts : public BookTest {};

TEST_F(BalanceOnAccounts, PostingAndReversalOnAStoredAccount)
{
    const std::int64_t bank = addAccount(kYear, 1200);
    const std::int64_t income = addAccount(kYear, 2200);
    bookkeeping::postToAccount(db, bank, eur(400), Side::Soll);
    bookkeeping::postToAccount(db, bank, eur(1000), Side::Haben);
    bookkeeping::postToAccount(db, income, eur(1000), Side::Soll);
    auto row = [&](std::int64_t iknr) {
        return db.queryRows("SELECT Soll, Haben, Stand, Saldo, SaldoText FROM KONTO WHERE IKNr = ?", {Value{iknr}}).at(0);
    };
    auto r = row(bank);
    EXPECT_EQ(r[0], Value{std::int64_t{40000}});
    EXPECT_EQ(r[1], Value{std::int64_t{100000}});
    EXPECT_EQ(r[2], Value{std::int64_t{-60000}});
    EXPECT_EQ(r[3], Value{std::int64_t{60000}});
    EXPECT_EQ(r[4], Value{std::string("Haben")});
    EXPECT_EQ(row(income)[4], Value{std::string("Soll")});

    bookkeeping::reverseOnAccount(db, bank, eur(1000), Side::Haben);
    bookkeeping::reverseOnAccount(db, bank, eur(400), Side::Soll);
    bookkeeping::reverseOnAccount(db, income, eur(1000), Side::Soll);
    for (std::int64_t a : {bank, income}) {
        r = row(a);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r[static_cast<size_t>(i)], Value{std::int64_t{0}});
    }
    EXPECT_EQ(row(bank)[4], Value{std::string("Soll")});
    EXPECT_EQ(row(income)[4], Value{std::string("Haben")});
    EXPECT_THROW(bookkeeping::postToAccount(db, 999999, eur(1), Side::Soll), ds::DbError);
}

// Every account the initialisation creates from a group starts on its group's natural side;
// the receivables account 1401 of the invoice item "j" is an asset.
TEST_F(BalanceOnAccounts, InitialisedAccountsStartOnTheirNaturalSide)
{
    const auto rows = db.queryRows(
        "SELECT K.KNr, K.SaldoText, G.Kontenstatus FROM KONTO K JOIN KONTENRAHMEN G ON G.Kgr = K.Kontengruppe "
        "WHERE K.SaldoText <> 'VORTR'");
    ASSERT_GT(rows.size(), 20u);
    for (const auto& r : rows) {
        SCOPED_TRACE(std::get<std::int64_t>(r[0]));
        EXPECT_EQ(std::get<std::string>(r[1]),
                  bookkeeping::sideText(bookkeeping::naturalSide(std::get<std::string>(r[2]))));
    }
    EXPECT_EQ(text("SELECT SaldoText FROM KONTO WHERE KNr = 1401 AND Jahr = ?", {Value{std::int64_t{kYear}}}), "Soll");
    // The invoice items of both years found their accounts, also "e" and "l", which reuse the
    // accounts of "b" and "f".
    for (int year : {kYear, kYear + 1})
        EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE Jahr = ?", {Value{std::int64_t{year}}}), 12);
    EXPECT_EQ(count("SELECT count(*) FROM KONTO WHERE SaldoText = 'VORTR' AND Jahr = ?", {Value{std::int64_t{kYear}}}),
              3);
}

}  // namespace
}  // namespace lumo::test
