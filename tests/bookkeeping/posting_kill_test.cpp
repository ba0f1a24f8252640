// A process killed while it posts the captured vouchers leaves every voucher either fully
// posted (booking, both accounts, the tax account, the voucher's flag) or untouched, and
// the next run posts the rest.
#include "bookkeeping/posting.h"
#include "../common/child_run.h"
#include "posting_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

namespace lumo::test {
namespace {

using ds::Money;
using ds::Value;

// Runs the posting child against this fixture's folder. After every run it checks that the
// accounts agree with exactly the vouchers marked posted.
class PostingKillTest : public PostingTest {
protected:
    // Passes the data folder path and the year to the child executable, together with delay and
    // kill. A true result is counted as a kill by the test, and the final run without a kill must
    // return false.
    bool runChild(std::chrono::microseconds delay, bool kill)
    {
        return test::runChild(POSTING_KILL_CHILD, {folder.dir.path().string(), std::to_string(kYear)}, delay, kill);
    }

    // Soll and Haben every account must have from the posted vouchers alone.
    void expectAccountsMatchPostedVouchers()
    {
        // Rebuilds Soll and Haben per IKNr from VORBUCHUNG alone. The voucher's side charges the
        // account with the net amount, and the other side charges the contra account with the
        // gross amount.
        std::map<std::int64_t, std::pair<Money, Money>> expected;
        auto charge = [&](std::int64_t iknr, const std::string& side, Money m) {
            (side == "s" ? expected[iknr].first : expected[iknr].second) += m;
        };
        bookkeeping::Posting posting(db, dialogs);
        const std::int64_t inputTax = accountOf(1576);
        for (const auto& r : db.queryRows("SELECT Konto, Gegenkonto, Betrag, Buchungstyp, Steuerschluessel, Prozent, "
                                          "Belegnr, Gebucht FROM VORBUCHUNG")) {
            const std::string belegnr = std::get<std::string>(r[6]);
            const bool posted = std::get<std::int64_t>(r[7]) != 0;
            // A posted voucher must have exactly one booking with its Belegnr, and an unposted
            // voucher none. This only works because every voucher gets its own Belegnr.
            EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG WHERE Belegnr = ?", {Value{belegnr}}), posted ? 1 : 0)
                << belegnr;
            // Vouchers against a memo contra account still have their booking, but add nothing to
            // any account total.
            if (!posted || bookkeeping::Posting::isMemoContra(posting.accountNumber(std::get<std::int64_t>(r[1]))))
                continue;
            const Money gross = Money::fromScaled(std::get<std::int64_t>(r[2]));
            const std::string side = std::get<std::string>(r[3]), other = side == "s" ? "h" : "s";
            Money net = gross;
            // Only key "3" splits, which matches the keys this test writes. For example, 119,00 at
            // 19 % puts 19,00 on the input tax account and 100,00 net on the account.
            if (std::get<std::string>(r[4]) == "3") {
                const Money tax = bookkeeping::taxShare(gross, std::get<double>(r[5]));
                charge(inputTax, side, tax);
                net = gross - tax;
            }
            charge(std::get<std::int64_t>(r[0]), side, net);
            charge(std::get<std::int64_t>(r[1]), other, gross);
        }
        // Every account of the year must equal its expected pair. An account with no entry gets
        // the default zero pair from operator[].
        for (const auto& r : db.queryRows("SELECT IKNr, COALESCE(Soll, 0), COALESCE(Haben, 0) FROM KONTO WHERE Jahr = ?",
                                          {Value{std::int64_t{kYear}}})) {
            const auto& e = expected[std::get<std::int64_t>(r[0])];
            EXPECT_EQ(Money::fromScaled(std::get<std::int64_t>(r[1])), e.first) << std::get<std::int64_t>(r[0]);
            EXPECT_EQ(Money::fromScaled(std::get<std::int64_t>(r[2])), e.second) << std::get<std::int64_t>(r[0]);
        }
        // Besides matching the vouchers, the year must still balance and the database must pass
        // its integrity check after a kill.
        EXPECT_EQ(sumOf("Soll"), sumOf("Haben"));
        std::string report;
        EXPECT_TRUE(db.integrityCheck(&report)) << report;
    }
};

TEST_F(PostingKillTest, EveryVoucherIsPostedWholeOrNotAtAll)
{
    freshYear("b");
    const std::int64_t bank = accountOf(1200), cash = accountOf(1000), office = accountOf(2700),
                       material = accountOf(3600), vortrag = accountOf(9800), summe = accountOf(9801);
    int line = 0, n = 0;
    auto add = [&](std::int64_t a, std::int64_t c, const char* key, std::int64_t cents) {
        line += 100;
        addVoucher(line, a, c, "s", key, cents, "V" + std::to_string(++n));
    };
    // Enough vouchers that the run, which keeps its cursors and statements, is still going
    // when the kill comes.
    for (int i = 0; i < 600; ++i) {
        // Each pass adds two single vouchers whose amounts vary with i. Every tenth pass also adds
        // a four-row group: 500,00 carried forward, then 7,00 and 11,90 spent, then 481,10 as the
        // sum, which is 500,00 minus 18,90.
        add(office, bank, "0", 1000 + i);
        add(material, cash, "3", 11900 + i);
        if (i % 10 == 0) {  // a reconciliation group of four rows
            add(bank, vortrag, "0", 50000);
            add(office, bank, "0", 700);
            add(material, bank, "3", 1190);
            add(bank, summe, "0", 48110);
        }
    }
    // 600 passes give 1200 single vouchers plus 60 groups of four, so 1440 rows in all.
    const std::int64_t total = count("SELECT count(*) FROM VORBUCHUNG");

    // The fixed seed makes the kill delays, from 0 to 0.4 s, the same on every run.
    std::mt19937 random(20261213);
    int killed = 0;
    std::int64_t before = 0;
    // Up to 12 killed runs. After each one the posted count may only grow, and the loop stops
    // early once every voucher is posted.
    for (int round = 0; round < 12; ++round) {
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400000)(random));
        if (runChild(delay, true)) ++killed;
        SCOPED_TRACE("round " + std::to_string(round));
        expectAccountsMatchPostedVouchers();
        const std::int64_t posted = count("SELECT count(*) FROM VORBUCHUNG WHERE Gebucht = 1");
        EXPECT_GE(posted, before);
        std::printf("round %d: %lld of %lld posted\n", round, static_cast<long long>(posted), static_cast<long long>(total));
        before = posted;
        if (posted == total) break;
    }
    // At least one run must have been killed part-way, or nothing about interruption was
    // exercised.
    EXPECT_GT(killed, 0);
    EXPECT_FALSE(runChild({}, false));  // the last run finishes the rest
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG WHERE Gebucht = 0"), 0);
    expectAccountsMatchPostedVouchers();
}

}  // namespace
}  // namespace lumo::test
