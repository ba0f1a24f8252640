// "Erstellen und Buchen" killed at random moments (SIGKILL, in a child process): after every
// kill each invoice is posted whole or not at all and the accounts hold exactly the posted
// invoices; the next runs complete the work, one invoice per person, each posted once.
#include "../common/child_run.h"
#include "billing/billing_year.h"
#include "billing/club_prices.h"
#include "fixture.h"
#include "frame/program_status.h"
#include "frame/protocol.h"
#include "frame/scripted_dialogs.h"
#include "generated_club.h"
#include "receivable_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace lumo::test {
namespace {

constexpr int kYear = 2026;
constexpr int kPersons = 600;

bool runChild(const std::filesystem::path& folder, std::chrono::microseconds delay, bool kill, bool takeBack = false,
              const std::string& mode = {})
{
    std::vector<std::string> args{folder.string(), std::to_string(kYear), "01.03.2026"};
    if (takeBack) args.push_back("zurueck");
    else if (!mode.empty()) args.push_back(mode);
    return test::runChild(CREATION_KILL_CHILD, args, delay, kill);
}

// What must hold after any kill: each invoice posted whole or not at all, the accounts hold
// exactly the posted invoices, and a year not created has nothing posted.
void expectConsistent(ds::Database& db, const Books& before)
{
    expectReceivablesBalance(db, kYear, before);
    const auto status = frame::readProgramStatus(db);
    ASSERT_TRUE(status);
    if (status->JErstellung != kYear) {
        EXPECT_EQ(db.queryInt("SELECT count(*) FROM SOLLSTELLUNG"), 0);
    }
    std::string report;
    EXPECT_TRUE(db.integrityCheck(&report)) << report;
}

// Completed by an undisturbed "Erstellen und Buchen": one invoice per person, all posted, the
// books of the undisturbed run.
void expectCompleted(ds::Database& db, const Books& before, ds::Database& probe)
{
    EXPECT_FALSE(runChild(db.dataFolder(), {}, false));
    EXPECT_EQ(frame::readProgramStatus(db)->JErstellung, kYear);
    EXPECT_EQ(db.queryInt("SELECT count(DISTINCT PNr) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = '2026' AND Sollstellung = 1"),
              kPersons);
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG"), kPersons);
    expectReceivablesBalance(db, kYear, before);
    EXPECT_EQ(booksOf(db, kYear), booksOf(probe, kYear));
}

TEST(CreationKill, EveryPersonIsCreatedAndPostedOnceWhateverTheMomentOfTheKill)
{
    // How long an undisturbed run takes on this machine, to kill within it, and the books it
    // leaves.
    DataFolder probe;
    generateClub(*probe.db, kYear, kPersons);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_FALSE(runChild(probe.dir.path(), {}, false));
    const auto full = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    ASSERT_EQ(probe.db->queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 1"), kPersons);

    std::mt19937 random(20261213);
    int killed = 0;
    // Each club is killed twice, the second time early in what is left, then run to the end.
    for (int club = 0; club < 4; ++club) {
        DataFolder folder;
        ds::Database& db = *folder.db;
        generateClub(db, kYear, kPersons);
        const Books before = booksOf(db, kYear);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("club " + std::to_string(club) + ", round " + std::to_string(round));
            const auto delay = std::chrono::microseconds(
                std::uniform_int_distribution<std::int64_t>(0, full.count() / (round + 1))(random));
            if (runChild(folder.dir.path(), delay, true)) ++killed;
            expectConsistent(db, before);
            const auto status = frame::readProgramStatus(db);
            std::printf("club %d, round %d: killed after %lld of %lld us: JErstellung %d, %lld invoices, %lld posted\n",
                        club, round, static_cast<long long>(delay.count()), static_cast<long long>(full.count()),
                        status->JErstellung, static_cast<long long>(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG")),
                        static_cast<long long>(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 1")));
        }
        SCOPED_TRACE("club " + std::to_string(club) + ", completed");
        expectCompleted(db, before, *probe.db);

        // "Zurücknehmen" killed half-way: whatever it left, "Erstellen und Buchen" completes
        // the year again, and an undisturbed take-back restores the books.
        // (the take-back takes about half the time of creating and posting)
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, full.count() / 2)(random));
        if (runChild(folder.dir.path(), delay, true, true)) ++killed;
        expectConsistent(db, before);
        std::printf("club %d, take-back killed after %lld us: JErstellung %d, %lld invoices, %lld posted\n", club,
                    static_cast<long long>(delay.count()), frame::readProgramStatus(db)->JErstellung,
                    static_cast<long long>(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG")),
                    static_cast<long long>(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 1")));
        expectCompleted(db, before, *probe.db);
        EXPECT_FALSE(runChild(folder.dir.path(), {}, false, true));
        EXPECT_EQ(booksOf(db, kYear), before);
        EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG") + db.queryInt("SELECT count(*) FROM BUCHUNG"), 0);
    }
    EXPECT_GT(killed, 0);
}

TEST(CreationKill, ARunKilledWhileCreatingKeepsThePricesAndIsCompletedWithOnePriceList)
{
    constexpr int persons = 60;
    constexpr std::int64_t newFee = 600000;  // 60.00 instead of 48.00
    DataFolder folder;
    ds::Database& db = *folder.db;
    generateClub(db, kYear, persons);
    ASSERT_TRUE(runChild(folder.dir.path(), {}, false, false, "stopp=25"));

    // After the kill: a part of the year's invoices, none posted, the year not created, and
    // the program says so and keeps every definition window in display mode.
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG"), 25);
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 1"), 0);
    const auto status = frame::readProgramStatus(db);
    EXPECT_NE(status->JErstellung, kYear);
    EXPECT_TRUE(status->unfinishedRun);
    const billing::BillingYear year = billing::readBillingYear(db);
    EXPECT_TRUE(year.displayMode);
    EXPECT_EQ(year.displayModeText, std::string("Anzeigemodus: ") + frame::kUnfinishedRunText);

    // The fee window refuses the change and says why.
    {
        frame::ScriptedDialogs dialogs;
        billing::AbStammBeitraegeLogic fees(db, dialogs);
        ASSERT_TRUE(fees.open());
        EXPECT_EQ(dialogs.informations(), std::vector<std::string>{year.displayModeText});
        EXPECT_FALSE(fees.setField(billing::AbStammBeitraegeLogic::fields()[0], "60"));
        fees.ok();
        EXPECT_EQ(db.queryInt("SELECT BeitragVerein FROM BEITRAGSSTATUS WHERE Kennzeichen = 'a'"), 480000);
    }

    // Changed behind the program's back, the completed year still carries one price list:
    // the one an undisturbed run bills.
    db.execute("UPDATE BEITRAGSSTATUS SET BeitragVerein = ? WHERE Kennzeichen = 'a'", {ds::Value{newFee}});
    EXPECT_FALSE(runChild(folder.dir.path(), {}, false));
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 1"), persons);
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE BeitragV = ?", {ds::Value{newFee}}), persons);
    EXPECT_FALSE(frame::readProgramStatus(db)->unfinishedRun);

    DataFolder probe;
    generateClub(*probe.db, kYear, persons);
    probe.db->execute("UPDATE BEITRAGSSTATUS SET BeitragVerein = ? WHERE Kennzeichen = 'a'", {ds::Value{newFee}});
    ASSERT_FALSE(runChild(probe.dir.path(), {}, false));
    const std::string totals = "SELECT PNr, Rechnungsbetrag FROM JAHRESRECHNUNG ORDER BY PNr";
    EXPECT_EQ(db.queryRows(totals), probe.db->queryRows(totals));
    EXPECT_EQ(booksOf(db, kYear), booksOf(*probe.db, kYear));
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM PROTOKOLL WHERE Text = 'W: 25 Jahresrechnungen einer nicht beendeten "
                          "Erstellung werden neu erstellt.'"),
              1);
}

// In a run of more than 100 persons a bar step is one commit: killed once the bar shows 90 of
// 300 persons, the run has stored exactly those 90, and the next run completes the year.
TEST(CreationKill, AKilledRunKeepsEveryPersonTheBarShowed)
{
    constexpr int persons = 300;  // steps of 30
    DataFolder folder;
    ds::Database& db = *folder.db;
    generateClub(db, kYear, persons);
    const Books before = booksOf(db, kYear);
    ASSERT_TRUE(runChild(folder.dir.path(), {}, false, false, "stopp=90"));
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG"), 90);
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr > 90"), 0);
    // The next start sees the unfinished run and holds the definitions until it is completed.
    EXPECT_TRUE(frame::readProgramStatus(db)->unfinishedRun);
    EXPECT_TRUE(billing::readBillingYear(db).displayMode);
    EXPECT_FALSE(runChild(folder.dir.path(), {}, false));
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 1"), persons);
    EXPECT_FALSE(frame::readProgramStatus(db)->unfinishedRun);
    expectReceivablesBalance(db, kYear, before);
}

}  // namespace
}  // namespace lumo::test
