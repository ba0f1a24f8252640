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
#include <QDate>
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

    // Created and posted from the menu; the panel shows each person's invoice as stored.
    const std::string today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    dialogs.confirm(true, "Rechnungsdatum " + today);
    w.trigger(QStringLiteral("ErstellenundBuchen1"));
    EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();
    const int year = w.logic().year();
    ASSERT_GT(db->queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ?", {ds::Value{std::to_string(year)}}), 0);
    int withInvoice = 0, withBill = -1;
    auto& persons = w.logic().persons();
    for (int row = 0; row < w.grid()->tableModel().totalCount(); ++row) {
        w.grid()->selectRow(row);
        const auto& v = w.logic().invoice();
        const auto stored = db->queryRows("SELECT Rechnungsbetrag, Sollstellung FROM JAHRESRECHNUNG WHERE PNr = ? AND Rechnungsjahr = ?",
                                          {persons.field("PNr").value(), ds::Value{std::to_string(year)}});
        ASSERT_EQ(v.exists, !stored.empty()) << persons.field("Name").asString();
        if (!v.exists) continue;
        ++withInvoice;
        EXPECT_EQ(v.rechnungsbetrag.scaled(), std::get<std::int64_t>(stored[0][0]));
        EXPECT_TRUE(v.posted);
        if (withBill < 0 && (v.water.shown || v.electricity.shown)) withBill = row;
    }
    EXPECT_GT(withInvoice, 0);
    w.grid()->selectRow(withBill >= 0 ? withBill : 7);
    shot(w, "billing-erstellung-demo-erstellt.png");
}
