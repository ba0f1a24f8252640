// The garden, colony, club, colony leader, board and catalogue windows, offscreen, on a
// small demo club: main paths through the widgets, checked in the database, and pictures for
// the documentation (written when LUMO_SCREENSHOT_DIR is set).
#include "billing/creation_run.h"
#include "demo/demo_club.h"
#include "frame/number.h"
#include "frame/program_status.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "frame/ui/cursor_grid.h"
#include "masterdata/ui/tf_stamm_garten_pflegen.h"
#include "masterdata/ui/tf_stamm_katalog.h"
#include "masterdata/ui/tf_stamm_kolonie.h"
#include "masterdata/ui/tf_stamm_obmann.h"
#include "masterdata/ui/tf_stamm_verein_pflegen.h"
#include "masterdata/ui/tf_stamm_vorstand_pflegen.h"
#include "tests/datastore/fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

using namespace lumo::masterdata::ui;

// Fixture that builds a demo club in a temporary folder and opens its database; each test gets a
// fresh copy, so changes made by one test never reach another.
class OfficeWindowsTest : public ::testing::Test {
protected:
    OfficeWindowsTest()
    {
        demo::buildDemoClub(dir.path(), {40, 5});
        // The database lives in the "Daten" folder under the club's root.
        db = ds::Database::open(dir.path() / "Daten");
    }
    // Runs a query that yields a single integer, such as a count(*).
    std::int64_t count(const std::string& sql) { return db->queryInt(sql); }
    void shot(QWidget& w, const char* name)
    {
        w.show();
        // Pending layout and paint events are processed before grabbing, so the picture shows the
        // laid-out window.
        QApplication::processEvents();
        const QPixmap picture = w.grab();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
        // Pictures are written only when LUMO_SCREENSHOT_DIR is set; the grab itself is checked on
        // every run.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(picture.save(QDir(folder).filePath(QString::fromLatin1(name) + ".png")));
        }
    }
    // Gardens change only while the invoices of the billing year are not created: the
    // treasurer takes the demo club's invoices back first.
    void takeBackInvoices()
    {
        // Collects the progress reports of the take-back run.
        frame::RecordingProgress progress;
        // Scripts a yes for the take-back's confirmation prompt with exactly this text.
        dialogs.confirm(true, "Die Jahresrechnungen werden zurückgenommen!");
        // The billing year whose invoices are taken back comes from the program status.
        const int year = frame::readProgramStatus(*db)->Jahresrechnung;
        ASSERT_EQ(billing::CreationRun(*db, dialogs, progress).Zuruecknehmen(year).outcome,
                  billing::TakeBackResult::Outcome::Done);
    }
    template <class T = QWidget>
    static T* child(QWidget& w, const char* name)
    {
        // Widgets are found by object name; a missing one records a failure that names it, and
        // null is returned.
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        // Selecting everything first makes the typed text replace the field's old content instead
        // of being added to it.
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    // Declared before db, so the database is destroyed before its folder is removed.
    TempDir dir;
    std::unique_ptr<ds::Database> db;
    // Shared with every window under test; its transcript is printed when a database check fails.
    frame::ScriptedDialogs dialogs;
};

TEST_F(OfficeWindowsTest, GardenWindowEditsAndCancels)
{
    takeBackInvoices();
    TFStammGartenPflegen w(*db, dialogs);
    // Before any edit, only creating is offered: OK is disabled and Anlegen is enabled.
    ASSERT_TRUE(w.prepare());
    auto* ok = child<QPushButton>(w, "ButtonOK");
    auto* create = child<QPushButton>(w, "ButtonAnlegen");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(child<QLabel>(w, "LabelGBez")->text().isEmpty());
    shot(w, "garden-window");

    // The first garden's area before the edit, compared after Abbrechen.
    const auto before = db->queryRows("SELECT Flaeche FROM GARTEN ORDER BY GNr LIMIT 1");
    // A pending edit enables OK and locks out both Anlegen and the grid until it is saved or
    // cancelled.
    type(child<QLineEdit>(w, "EditFlaeche"), QStringLiteral("123,5"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(create->isEnabled());
    EXPECT_FALSE(w.grid()->isEnabled());
    QTest::mouseClick(child<QPushButton>(w, "ButtonAbbrechen"), Qt::LeftButton);
    EXPECT_EQ(db->queryRows("SELECT Flaeche FROM GARTEN ORDER BY GNr LIMIT 1"), before);
    EXPECT_TRUE(w.isVisible());  // the list goes on after Abbrechen

    // A new garden through "Neuer Garten".
    w.setDialogRunner([&](QDialog& d) {
        auto* neu = dynamic_cast<NewGardenWindow*>(&d);
        EXPECT_NE(neu, nullptr);
        if (!neu) return 0;
        shot(d, "garden-new");
        type(neu->numberField(), QStringLiteral("999b"));
        QTest::mouseClick(neu->okButton(), Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(create, Qt::LeftButton);
    // The label shows the number as typed, without padding.
    EXPECT_EQ(child<QLabel>(w, "LabelGBez")->text(), QStringLiteral("999b"));
    type(child<QLineEdit>(w, "EditFlaeche"), QStringLiteral("250"));
    type(child<QLineEdit>(w, "EditWohnflaeche"), QStringLiteral("0"));
    type(child<QLineEdit>(w, "EditKolonie"), QStringLiteral("1"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // The stored number is padded to ten characters with leading zeros: "999b" has four, so six
    // zeros come before it.
    EXPECT_EQ(count("SELECT count(*) FROM GARTEN WHERE GNr = '000000999b'"), 1) << dialogs.transcript();
    // Saving with OK closes its transaction.
    EXPECT_FALSE(db->inTransaction());
}

// Numbers typed key by key are read whole: the field is never re-formatted under the cursor
// (a comma typed after "312" once vanished, and "312,5" was stored as 3125).
TEST_F(OfficeWindowsTest, GardenNumbersTypedKeyByKeyAreStoredWhole)
{
    takeBackInvoices();
    const std::string where = "WHERE GNr = (SELECT min(GNr) FROM GARTEN)";
    // Only the first garden, by GNr, is changed.
    db->execute("UPDATE GARTEN SET WGBerechnung = 'p' " + where);  // the flat amount can be typed
    const std::string first = "FROM GARTEN " + where;
    TFStammGartenPflegen w(*db, dialogs);
    ASSERT_TRUE(w.prepare());
    w.show();
    // The window is made active so the key events reach the focused field.
    QApplication::setActiveWindow(&w);
    auto* ok = child<QPushButton>(w, "ButtonOK");
    // Each case types one field key by key, presses OK, and checks the stored value and the
    // field's text afterwards.
    const struct {
        const char* edit;
        const char* keys;
        const char* column;
        ds::Value stored;  // money columns hold their scaled integer
        const char* shown;  // after OK
    } cases[] = {
        {"EditFlaeche", "312,5", "Flaeche", ds::Value{312.5}, "312,5"},
        {"EditWohnflaeche", "21,5", "Wohnflaeche", ds::Value{21.5}, "21,5"},
        {"EditFlaeche", "123456", "Flaeche", ds::Value{123456.0}, "123.456"},
        {"EditWohnpauschal", "48,00", "Wohnpauschal", ds::Value{std::int64_t{480000}}, "48,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        auto* e = child<QLineEdit>(w, c.edit);
        e->setFocus();
        e->selectAll();
        // Each character is sent on its own, and after every key the field must still be a prefix
        // of the keys, so no key is lost or reformatted while typing.
        for (const QChar ch : QString::fromLatin1(c.keys)) {
            QTest::keyClicks(e, QString(ch));
            EXPECT_TRUE(QString::fromLatin1(c.keys).startsWith(e->text())) << e->text().toStdString();
        }
        EXPECT_EQ(e->text().toStdString(), c.keys);
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        // The query must give exactly one row holding one value.
        EXPECT_EQ(db->queryRows("SELECT " + std::string(c.column) + " " + first), (std::vector<std::vector<ds::Value>>{{c.stored}}))
            << dialogs.transcript();
        EXPECT_EQ(e->text().toStdString(), c.shown);
    }
    // None of the four saves raised an error message.
    EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();

    // A wrong number: the field's message when it is left, the focus stays, nothing is stored.
    const auto before = db->queryRows("SELECT Flaeche " + first);
    auto* area = child<QLineEdit>(w, "EditFlaeche");
    type(area, QStringLiteral("12a"));
    // Leaving the field runs its check: one message, and the focus stays in the field.
    QTest::keyClick(area, Qt::Key_Tab);
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"'12a' ist keine gültige Zahl."});
    EXPECT_TRUE(area->hasFocus());
    // OK checks the field again and adds a second message instead of saving.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialogs.errors().size(), 2u);
    QTest::mouseClick(child<QPushButton>(w, "ButtonAbbrechen"), Qt::LeftButton);
    // After Abbrechen the stored area is unchanged.
    EXPECT_EQ(db->queryRows("SELECT Flaeche " + first), before);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(OfficeWindowsTest, ColonyWindowShowsFiguresAndEdits)
{
    TFStammKolonie w(*db, dialogs);
    ASSERT_TRUE(w.prepare());
    EXPECT_FALSE(child<QLabel>(w, "LabelQMSumme")->text().isEmpty());
    EXPECT_FALSE(child<QLabel>(w, "LabelObmann")->text().isEmpty());
    EXPECT_FALSE(child<QPushButton>(w, "ButtonUebersicht")->isEnabled());  // no print module given
    shot(w, "colony-window");
    // The edit dialog is driven here: the new colony name is typed and confirmed with OK.
    w.setDialogRunner([&](QDialog& d) {
        shot(d, "colony-edit");
        type(child<QLineEdit>(d, "EditText"), QStringLiteral("Am Wiesengrund"));
        QTest::mouseClick(child<QPushButton>(d, "ButtonOK"), Qt::LeftButton);
        return d.result();
    });
    // Bearbeiten opens the edit dialog through the runner installed above.
    QTest::mouseClick(child<QPushButton>(w, "ButtonBearbeiten"), Qt::LeftButton);
    EXPECT_EQ(count("SELECT count(*) FROM KOLONIE WHERE Text = 'Am Wiesengrund'"), 1) << dialogs.transcript();
    // After saving, the window's label shows the new name.
    EXPECT_EQ(child<QLabel>(w, "LabelText")->text(), QStringLiteral("Am Wiesengrund"));
}

TEST_F(OfficeWindowsTest, ClubWindowSavesWithOk)
{
    TFStammVereinPflegen w(*db, dialogs);
    ASSERT_TRUE(w.prepare());
    shot(w, "club-window");
    type(child<QLineEdit>(w, "EditOrt"), QStringLiteral("Neustadt"));
    auto* heading = child<QCheckBox>(w, "CheckJahresrechnungskopf");
    // The demo club starts with the invoice heading switched on.
    EXPECT_TRUE(heading->isChecked());
    // The click lands near the left edge, where the box itself is drawn, at mid-height.
    QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(6, heading->height() / 2));
    EXPECT_FALSE(heading->isChecked());
    QTest::mouseClick(child<QPushButton>(w, "ButtonOK"), Qt::LeftButton);
    // The unchecked box is stored as 0; on failure all club rows are printed with the transcript.
    EXPECT_EQ(count("SELECT count(*) FROM VEREIN WHERE Ort = 'Neustadt' AND Jahresrechnungskopf = 0"), 1)
        << dialogs.transcript() << ::testing::PrintToString(db->queryRows("SELECT Ort, Jahresrechnungskopf FROM VEREIN"));
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(OfficeWindowsTest, LeaderAndBoardWindows)
{
    {
        TFStammObmannPflegen w(*db, dialogs);
        ASSERT_TRUE(w.prepare());
        EXPECT_TRUE(child<QPushButton>(w, "ButtonAendern")->isEnabled());
        shot(w, "leaders-window");
        w.setDialogRunner([&](QDialog& d) {
            shot(d, "leader-change");
            auto* box = child<QComboBox>(d, "ComboObmann");
            // The change dialog offers more than 30 people to pick from.
            EXPECT_GT(box->count(), 30);
            // The change is cancelled, so nothing is checked in the database.
            QTest::mouseClick(child<QPushButton>(d, "ButtonAbbrechen"), Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(child<QPushButton>(w, "ButtonAendern"), Qt::LeftButton);
    }
    TFStammVorstandPflegen board(*db, dialogs);
    ASSERT_TRUE(board.prepare());
    shot(board, "board-window");
    // Einfuegen starts a new board row and stays disabled until that row is saved or cancelled.
    QTest::mouseClick(child<QPushButton>(board, "ButtonEinfuegen"), Qt::LeftButton);
    EXPECT_FALSE(child<QPushButton>(board, "ButtonEinfuegen")->isEnabled());
    type(child<QLineEdit>(board, "EditRangNr"), QStringLiteral("6"));
    type(child<QLineEdit>(board, "EditAufgabe"), QStringLiteral("Jugendwart"));
    // OK stores the new row with the typed rank and task.
    QTest::mouseClick(child<QPushButton>(board, "ButtonOK"), Qt::LeftButton);
    EXPECT_EQ(count("SELECT count(*) FROM VORSTAND WHERE Aufgabe = 'Jugendwart' AND RangNr = 6"), 1) << dialogs.transcript();
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(OfficeWindowsTest, CatalogueWindowInsertsThroughItsDialog)
{
    // One number source is shared by both catalogue windows.
    frame::TFNumber numbers(*db);
    TFStammSonderfktPflegen w(*db, dialogs, numbers);
    ASSERT_TRUE(w.prepare());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stammdaten: Sonderfunktionen"));
    shot(w, "functions-window");
    w.setDialogRunner([&](QDialog& d) {
        // Only the insert dialog is expected to open here.
        EXPECT_EQ(d.objectName(), QStringLiteral("TFStammSonderfktNeu"));
        shot(d, "function-new");
        type(child<QLineEdit>(d, "EditBezeichnung"), QStringLiteral("Vereinsheimwart"));
        QTest::mouseClick(child<QPushButton>(d, "ButtonOK"), Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(child<QPushButton>(w, "ButtonEinfuegen"), Qt::LeftButton);
    // The dialog's OK alone does not store the entry: the window's OK saves it, and only then is
    // it counted.
    QTest::mouseClick(child<QPushButton>(w, "ButtonOK"), Qt::LeftButton);
    EXPECT_EQ(count("SELECT count(*) FROM SONDERFUNKTION WHERE Bezeichnung = 'Vereinsheimwart'"), 1) << dialogs.transcript();
    EXPECT_FALSE(db->inTransaction());

    // The awards window is only opened and cancelled; its check is that no transaction is left
    // open.
    TFStammAuszeichnungPflegen awards(*db, dialogs, numbers);
    ASSERT_TRUE(awards.prepare());
    shot(awards, "awards-window");
    QTest::mouseClick(child<QPushButton>(awards, "ButtonAbbrechen"), Qt::LeftButton);
    EXPECT_FALSE(db->inTransaction());
}

}  // namespace
}  // namespace lumo::test
