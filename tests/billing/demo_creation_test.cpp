// The billing window on the demo club, as a new user works with it: every member and
// applicant is listed with the invoice the demo's run made, "Zurücknehmen" empties the panel,
// "Erstellen und Buchen" fills it again with what is stored; the pictures for the handbook.
#include "billing/ui/tf_ab_jahres_erstellung.h"
#include "datastore/table.h"
#include "demo/demo_club.h"
#include "fixture.h"
#include "frame/number.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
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
    if (!dir.isEmpty()) {
        EXPECT_TRUE(w.grab().save(QDir(dir).filePath(QString::fromLatin1(name))));
    }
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
    // Wired as the main menu wires it (the windows themselves are tested elsewhere).
    frame::TFNumber number(*db);
    frame::TFTabFunc tf(*db, number, dialogs);
    for (const char* item : {"Mitglieder1", "Pacht1", "Mitgliedsbeitraege1", "Rechnungstexte1", "Versicherung1", "Umlagen1",
                             "Versicherungen1", "Umlagen2", "GemArbeit1", "Individualbetraege1"})
        w.setOpener(item, [] {});
    w.setItemList(tf, [](int) {});
    ASSERT_TRUE(w.prepare()) << dialogs.transcript();
    EXPECT_EQ(w.grid()->tableModel().totalCount(),
              db->queryInt("SELECT count(*) FROM PERSON WHERE Geloescht = 0 AND (Mitglied = 1 OR Beitragsschluessel = 'b')"));
    w.grid()->selectRow(7);  // as a click does: the panel follows
    EXPECT_EQ(w.logic().persons().cursor().position(), 7);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("EditSuchen"))->text().toStdString(), w.logic().persons().shownName());
    EXPECT_TRUE(w.logic().invoice().exists);
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();

    dialogs.confirm(true, "Die Jahresrechnungen werden zurückgenommen!");
    w.trigger(QStringLiteral("Zuruecknehmen1"));
    const int year = w.logic().year();
    const ds::Value yearText{std::to_string(year)};
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ?", {yearText}), 0);
    EXPECT_FALSE(w.logic().invoice().exists);
    shot(w, "billing-erstellung-demo.png");

    // Created and posted again from the menu; the panel shows each person's invoice as stored.
    const std::string today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    dialogs.confirm(true, "Rechnungsdatum " + today);
    w.trigger(QStringLiteral("ErstellenundBuchen1"));
    EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();
    EXPECT_TRUE(dialogs.unscripted().empty()) << dialogs.transcript();
    ASSERT_GT(db->queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ?", {yearText}), 0);
    int withInvoice = 0;
    auto& persons = w.logic().persons();
    for (int row = 0; row < w.grid()->tableModel().totalCount(); ++row) {
        w.grid()->selectRow(row);
        const auto& v = w.logic().invoice();
        const auto stored = db->queryRows("SELECT Rechnungsbetrag, Rechnungsdatum FROM JAHRESRECHNUNG WHERE PNr = ? AND "
                                          "Rechnungsjahr = ?",
                                          {ds::Value{persons.pnr()}, yearText});
        ASSERT_EQ(v.exists, !stored.empty()) << persons.shownName();
        if (!v.exists) continue;
        ++withInvoice;
        EXPECT_EQ(v.rechnungsbetrag.scaled(), std::get<std::int64_t>(stored[0][0]));
        EXPECT_EQ(v.rechnungsdatum, today);
        EXPECT_TRUE(v.posted);
    }
    EXPECT_GT(withInvoice, 0);
    w.grid()->selectRow(7);
    shot(w, "billing-erstellung-demo-erstellt.png");
}
