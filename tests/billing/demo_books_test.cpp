// The creation run on the demo club (a few hundred members, vouchers posted before): the
// invoices the demo made through the run balance the books; taking them back leaves every
// account exactly as before, and creating again gives the same books.
#include "billing/creation_run.h"
#include "demo/demo_club.h"
#include "fixture.h"
#include "frame/program_status.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "receivable_check.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST(DemoBooks, InvoicesBalanceTheBooksAndTakingBackRestoresThem)
{
    test::TempDir dir;
    demo::buildDemoClub(dir.path(), {300, 5});
    auto db = ds::Database::open(dir.path() / "Daten");
    const int year = frame::readProgramStatus(*db)->Jahresrechnung;
    const ds::Value y{std::to_string(year)};
    ASSERT_EQ(frame::readProgramStatus(*db)->JErstellung, year);
    ASSERT_GT(db->queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND Sollstellung = 1", {y}), 200);
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND Sollstellung = 0", {y}), 0);
    EXPECT_GT(db->queryInt("SELECT count(*) FROM BUCHUNG WHERE Belegnr LIKE 'B%'"), 0);  // the vouchers
    const test::Books created = test::booksOf(*db, year);

    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;
    billing::CreationRun run(*db, dialogs, progress);
    dialogs.confirm(true, "Die Jahresrechnungen werden zurückgenommen!");
    ASSERT_EQ(run.Zuruecknehmen(year).outcome, billing::TakeBackResult::Outcome::Done) << dialogs.transcript();
    EXPECT_EQ(frame::readProgramStatus(*db)->JErstellung, year - 1);
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM JAHRESRECHNUNG") + db->queryInt("SELECT count(*) FROM SOLLSTELLUNG"), 0);
    const test::Books without = test::booksOf(*db, year);
    EXPECT_NE(without, created);
    EXPECT_EQ(db->queryInt("SELECT sum(Soll) - sum(Haben) FROM KONTO WHERE Jahr = ?", {ds::Value{std::int64_t{year}}}), 0);

    // Created again with the demo's invoice date: the books of the demo, balanced.
    dialogs.confirm(true, "Rechnungsdatum 01.03." + std::to_string(year));
    const auto r = run.createAndPost(year, "01.03." + std::to_string(year), {});
    ASSERT_EQ(r.outcome, billing::CreationRunResult::Outcome::Done) << dialogs.transcript();
    test::expectReceivablesBalance(*db, year, without);
    EXPECT_EQ(test::booksOf(*db, year), created);

    dialogs.confirm(true);
    ASSERT_EQ(run.Zuruecknehmen(year).outcome, billing::TakeBackResult::Outcome::Done);
    EXPECT_EQ(test::booksOf(*db, year), without);
}
