// The billing window on the demo club, as a new user opens it: every member and applicant is
// listed, and the picture for the handbook.
#include "billing/ui/tf_ab_jahres_erstellung.h"
#include "datastore/table.h"
#include "demo/demo_club.h"
#include "fixture.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "frame/ui/cursor_grid.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace lumo;

namespace {

void shot(QWidget& w, const char* name)
{
    w.show();
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) EXPECT_TRUE(w.grab().save(QDir(dir).filePath(QString::fromLatin1(name))));
}

}  // namespace

TEST(DemoCreation, BillingWindowListsTheClub)
{
    test::TempDir dir;
    demo::buildDemoClub(dir.path(), {60, 11});
    auto db = ds::Database::open(dir.path() / "Daten");
    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;
    billing::ui::TFAbJahresErstellung w(*db, dialogs, progress);
    ASSERT_TRUE(w.prepare()) << dialogs.transcript();
    EXPECT_EQ(w.grid()->tableModel().totalCount(),
              db->queryInt("SELECT count(*) FROM PERSON WHERE Geloescht = 0 AND (Mitglied = 1 OR Beitragsschluessel = 'b')"));
    w.grid()->selectRow(7);  // as a click does: the panel follows
    EXPECT_EQ(w.logic().persons().position(), 7);
    shot(w, "billing-erstellung-demo.png");
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("EditSuchen"))->text().toStdString(),
              w.logic().persons().field("Name").asString() + ", " + w.logic().persons().field("Vorname").asString());
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
}
