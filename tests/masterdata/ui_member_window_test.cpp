// The member window and its sub-windows, offscreen: the main paths driven through the widgets
// (keys, clicks, the dialogs' own buttons), checked in the database afterwards.
#include "member_fixture.h"

#include "frame/ui/cursor_grid.h"
#include "masterdata/ui/tf_stamm_mitglied_dialogs.h"
#include "masterdata/ui/tf_stamm_mitglied_pflegen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <deque>
#include <functional>

namespace lumo::test {
namespace {

using frame::ui::CursorGrid;
using masterdata::ui::TFStammMitgliedPflegen;
using ds::Value;

enum Page { Adresse, Zahlungsverkehr, Partner, Kinder, Status, Garten };

// Holds the window under test in w and, in runs, a first-in first-out script answering each modal
// sub-window that the window opens.
class MemberWindowTest : public MemberTest {
protected:
    void TearDown() override
    {
        // Any message box that no dialogs script answered fails the test here, as does any
        // scripted sub-window left in runs because the window never opened it.
        EXPECT_TRUE(dialogs.unscripted().empty()) << dialogs.transcript();
        EXPECT_TRUE(runs.empty()) << "a scripted sub-window was not opened";
        // Edit mode is ended by cancel before the window is destroyed, so a half-made edit never
        // reaches the database at teardown.
        if (w) w->logic().cancel();
        w.reset();
    }

    TFStammMitgliedPflegen& open()
    {
        // Each call builds a fresh window and replaces the previous one, so tests that loop call
        // open once per round.
        w = std::make_unique<TFStammMitgliedPflegen>(db, dialogs);
        // A fixed today keeps the date checks reproducible, e.g. the future-date refusal for
        // GebDat "01.01.2030" in the leave cases.
        w->logic().setToday({.year = 2026, .month = 6, .day = 15});
        // Each modal sub-window comes here in place of being run by the window itself; the front
        // of runs answers it, and an unscripted one fails and returns Rejected so the window
        // carries on as after a cancel.
        w->setDialogRunner([this](QDialog& d) {
            if (runs.empty()) {
                ADD_FAILURE() << "unexpected sub-window " << d.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            auto run = std::move(runs.front());
            runs.pop_front();
            return run(d);
        });
        // EXPECT rather than ASSERT here, because gtest's ASSERT macros only compile in functions
        // returning void and open returns a reference.
        EXPECT_TRUE(w->prepare()) << dialogs.transcript();
        w->show();
        activate(w.get());
        return *w;
    }

    // Focus changes need the window active; a window hidden just before may still be
    // handing the activation back to its parent.
    static void activate(QWidget* window)
    {
        // Pending events are processed first, then the window is made active both through
        // QApplication and through the window itself, and the wait checks that it really became
        // active.
        QApplication::processEvents();
        QApplication::setActiveWindow(window);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_TRUE(window->isActiveWindow());
    }

    // A sub-window as the user sees it: shown, driven, closed by its own buttons.
    template <class Dialog>
    void expectDialog(std::function<void(Dialog&)> drive)
    {
        // drive is captured by value because the caller's std::function is a temporary; runs are
        // consumed in the order the window opens sub-windows, so successive expectDialog calls
        // must follow that order, e.g. Kind before KindNeu.
        runs.push_back([this, drive](QDialog& d) {
            // A sub-window of the wrong class fails the test and is rejected instead of being
            // driven as the wrong type.
            auto* dlg = qobject_cast<Dialog*>(&d);
            if (!dlg) {
                ADD_FAILURE() << "other sub-window: " << d.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            // The dialog is shown and made active so key clicks and focus checks work in it;
            // afterwards activation goes back to the main window for the checks that follow.
            d.show();
            activate(&d);
            drive(*dlg);
            d.hide();
            activate(w.get());
            // result() is whatever the dialog's own OK or Abbrechen button set through accept or
            // reject, so the window sees the outcome a real run would give.
            return d.result();
        });
    }

    // Key by key, umlauts too (QTest::keyClicks knows ASCII only).
    static void keys(QWidget* target, const QString& text)
    {
        for (QChar c : text) {
            // ASCII characters go through keyClick; any other character, e.g. "ü" in "Mü", is sent
            // as a Key_unknown event that carries the character as text, which a line edit
            // inserts.
            if (c.unicode() < 128) QTest::keyClick(target, c.toLatin1());
            else QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void type(QLineEdit* e, const QString& text)
    {
        ASSERT_NE(e, nullptr);
        e->setFocus();
        // selectAll makes the first typed key replace the whole content; for an empty text, Delete
        // clears the selection, since typing nothing would leave the old text in place.
        e->selectAll();
        if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else keys(e, text);
    }
    void tab()
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Tab goes to whichever widget holds focus, which is how leaving a field triggers its
        // check.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    void click(QPushButton* b)
    {
        ASSERT_NE(b, nullptr);
        // Asserting enabled first gives a direct failure, because a mouse click on a disabled
        // button does nothing and the test would otherwise fail later, far from the cause.
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The page is switched on the tab widget directly; in edit mode the window can refuse the
    // switch, as the filter test shows.
    void page(Page p) { w->pages()->setCurrentIndex(p); }
    QPushButton* button(const char* name) { return w->pageButton(name); }
    QString gridName()
    {
        auto idx = w->grid()->currentIndex();
        // Column 0 of the current row holds the name; an empty string means the grid has no
        // current row.
        return idx.isValid() ? w->grid()->model()->index(idx.row(), 0).data().toString() : QString();
    }
    // Selects the person in the grid as a click would.
    void pick(const QString& name)
    {
        // The first row with that name is taken, so in Screenshots, with two Adler rows, it picks
        // whichever comes first.
        auto* m = w->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == name) {
                // Setting the current index through the selection model with ClearAndSelect and
                // Rows acts as a row click, and the Name check proves that the selection loaded
                // that person into the fields.
                w->grid()->selectionModel()->setCurrentIndex(m->index(r, 0), QItemSelectionModel::ClearAndSelect |
                                                                                QItemSelectionModel::Rows);
                ASSERT_EQ(w->edit("Name")->text(), name);
                return;
            }
        FAIL() << "not in the grid: " << name.toStdString();
    }
    void chooseInCombo(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // signal is emitted by hand to make the window react as it would to the user.
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    std::string personField(const std::string& name, const char* field)
    {
        // The column name is spliced into the SQL text while the person's name is bound, so field
        // must be a literal column name.
        return text(std::string("SELECT ") + field + " FROM PERSON WHERE Name = ?", {Value{name}});
    }
    // count reads the single integer the query returns, so the name must match exactly one PERSON
    // row.
    std::int64_t pnrOf(const std::string& name) { return count("SELECT PNr FROM PERSON WHERE Name = ?", {Value{name}}); }

    std::unique_ptr<TFStammMitgliedPflegen> w;
    std::deque<std::function<int(QDialog&)>> runs;
};

TEST_F(MemberWindowTest, NewPersonJoinsAndGetsAGarden)
{
    // The garden belongs to colony 3, which the KOLONIE row names "Am Bach"; the garden page later
    // shows both.
    addGarden("000000012", "12", 3);
    db.execute("INSERT INTO KOLONIE (KolonieNr, Text) VALUES (3, 'Am Bach')");
    open();
    EXPECT_EQ(w->countLabel()->text(), "0 Personen");

    // After a click on create the window is in edit mode: OK is shown, the list and search are
    // locked, and Status and Garten stay closed until the new person is posted.
    click(w->createButton());
    EXPECT_TRUE(w->okButton()->isVisible());
    EXPECT_FALSE(w->createButton()->isVisible());
    EXPECT_FALSE(w->grid()->isEnabled());
    EXPECT_FALSE(w->searchField()->isEnabled());
    EXPECT_FALSE(w->pages()->isTabEnabled(Status));
    EXPECT_FALSE(w->pages()->isTabEnabled(Garten));
    EXPECT_EQ(QApplication::focusWidget(), w->edit("Name"));
    EXPECT_TRUE(w->findChild<QRadioButton*>("RadioHerr")->isChecked());

    type(w->edit("Name"), "Muster");
    tab();
    EXPECT_EQ(QApplication::focusWidget(), w->edit("Vorname"));
    type(w->edit("Vorname"), "Erika");
    QTest::mouseClick(w->findChild<QRadioButton*>("RadioFrau"), Qt::LeftButton);
    type(w->edit("PLZ"), "12345");
    // "010290" is normalised when the field is left, giving "01.02.1990".
    type(w->edit("GebDat"), "010290");
    tab();
    EXPECT_EQ(w->edit("GebDat")->text(), "01.02.1990");
    // Enter moves on to the next field; OK posts by its Alt key from inside a field.
    type(w->edit("Ort"), "Hamburg");
    // Return only moves the focus on; the record stays in edit mode until OK is pressed.
    QTest::keyClick(w->edit("Ort"), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->edit("Ort"));
    EXPECT_TRUE(w->logic().editing());
    // Alt+O is sent to whatever field holds focus, so OK is pressed by its shortcut from inside a
    // field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);

    EXPECT_FALSE(w->logic().editing()) << dialogs.transcript();
    EXPECT_EQ(personField("Muster", "Vorname"), "Erika");
    EXPECT_EQ(personField("Muster", "Geschlecht"), "w");
    EXPECT_EQ(personField("Muster", "GebDat"), "01.02.1990");
    EXPECT_EQ(personField("Muster", "PLZ"), "12345");
    // Beitragsschluessel was never chosen, yet it is stored as "b", the key the filter test counts
    // under "Bewerber".
    EXPECT_EQ(personField("Muster", "Beitragsschluessel"), "b");
    EXPECT_EQ(w->countLabel()->text(), "1 Person");
    EXPECT_EQ(gridName(), "Muster");

    // Joining: the entry date is required and normalised.
    page(Status);
    ASSERT_EQ(w->pages()->currentIndex(), Status);
    EXPECT_TRUE(w->findChild<QWidget*>("GroupBewerbung")->isVisible());
    click(button("ButtonEintreten"));
    // Pressing ButtonEintreten puts the focus straight into the entry date field.
    EXPECT_EQ(QApplication::focusWidget(), w->edit("Eintrittsdatum"));
    type(w->edit("Eintrittsdatum"), "010320");
    tab();
    EXPECT_EQ(w->edit("Eintrittsdatum")->text(), "01.03.2020");
    chooseInCombo(w->combo("ComboBoxBeitragsschluessel"), "aktives Mitglied");
    click(w->okButton());
    ASSERT_FALSE(w->logic().editing()) << dialogs.transcript();
    const auto pnr = pnrOf("Muster");
    // The MITGLIED row is looked up with MNr set to the person's PNr.
    EXPECT_EQ(text("SELECT Eintrittsdatum FROM MITGLIED WHERE MNr = ?", {Value{pnr}}), "01.03.2020");
    // Choosing the combo entry changes the person's key from "b" to "a".
    EXPECT_EQ(personField("Muster", "Beitragsschluessel"), "a");
    EXPECT_EQ(personField("Muster", "Mitglied"), "1");
    EXPECT_FALSE(w->findChild<QWidget*>("GroupBewerbung")->isVisible());

    // The garden by its number; the page shows the colony.
    page(Garten);
    ASSERT_EQ(w->pages()->currentIndex(), Garten);
    // Typing the garden's short number "12" is enough; the stored GNr is the padded "000000012"
    // (see below).
    type(w->gardenField(), "12");
    tab();
    // Leaving the garden field only fills in the colony labels; nothing is posted before OK.
    EXPECT_TRUE(w->logic().editing()) << dialogs.transcript();
    EXPECT_EQ(w->findChild<QLabel*>("LabelKolonie")->text(), "3");
    EXPECT_EQ(w->findChild<QLabel*>("LabelKolonieText")->text(), "Am Bach");
    click(w->okButton());
    EXPECT_EQ(text("SELECT GNr FROM PAECHTER WHERE MNr = ?", {Value{pnr}}), "000000012");
    // This reads the GARTEN row's Paechter column after the assignment has been posted.
    EXPECT_EQ(count("SELECT Paechter FROM GARTEN WHERE GNr = '000000012'"), 1);
    EXPECT_TRUE(invariantViolations().empty());
    // An empty calls list proves that the whole path ran without a single message box.
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
}

TEST_F(MemberWindowTest, PartnerAndChildrenThroughTheirSubWindows)
{
    // Bernd is male, Anna female, and Carl, a male non-member, makes sure the partner choice
    // filters by sex.
    addPerson({.name = "Adler", .vorname = "Anna", .key = "a", .sex = "w", .joined = "01.01.2000"});
    addPerson({.name = "Berg", .vorname = "Bernd", .key = "a", .sex = "m", .joined = "01.01.2001"});
    addPerson({.name = "Claus", .vorname = "Carl", .sex = "m"});
    open();
    pick("Berg");

    // Partner: the choice offers women only (Bernd is a man) and posts at once.
    page(Partner);
    EXPECT_TRUE(w->findChild<QLabel*>("LabelKeinPartner")->isVisible());
    // With female preselected, only Adler is offered, and typing "Ad" in the search makes her the
    // current row.
    expectDialog<masterdata::ui::TFStammMitgliedPartner>([](auto& d) {
        EXPECT_EQ(d.windowTitle(), "Mitglieder: Partnerauswahl");
        EXPECT_TRUE(d.femaleButton()->isChecked());
        EXPECT_EQ(d.grid()->model()->rowCount(), 1);
        QTest::keyClicks(d.searchField(), "Ad");
        EXPECT_EQ(d.grid()->currentIndex().data().toString(), "Adler");
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    // The partner is written at once, without OK in the main window; PNr1 is the selected person
    // Berg and PNr2 the chosen partner.
    click(button("ButtonPartnerZuordnen"));
    EXPECT_FALSE(w->logic().editing());
    EXPECT_EQ(count("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? AND PNr2 = ?",
                    {Value{pnrOf("Berg")}, Value{pnrOf("Adler")}}),
              1);
    EXPECT_EQ(w->findChild<QLineEdit*>("EditPartnerName")->text(), "Adler");
    EXPECT_FALSE(button("ButtonPartnerZuordnen")->isEnabled());

    // A new child through "Neu anlegen".
    page(Kinder);
    // Two runs are queued because the child choice opens the new-child form from its own Neu
    // button; OK in the choice is off while no child exists.
    expectDialog<masterdata::ui::TFStammMitgliedKind>([](auto& d) {
        EXPECT_EQ(d.windowTitle(), "Stammdaten: Kind zuordnen");
        EXPECT_FALSE(d.okButton()->isEnabled());  // no child yet
        QTest::mouseClick(d.newButton(), Qt::LeftButton);
    });
    expectDialog<masterdata::ui::TFStammMitgliedKindNeu>([this](auto& d) {
        EXPECT_EQ(d.windowTitle(), "Kind: Neuen Datensatz anlegen");
        // The new-child form starts with female checked.
        EXPECT_TRUE(d.femaleButton()->isChecked());
        type(d.field("Name"), "Berg");
        type(d.field("Vorname"), "Clara");
        type(d.field("GebDat"), "050515");
        tab();
        EXPECT_EQ(d.field("GebDat")->text(), "05.05.2015");
        type(d.field("Bezeichnung"), "Tochter");
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    click(button("ButtonKindZuordnen"));
    // After the sub-windows the main window is in edit mode, with the child listed at once but
    // stored only by the OK click below.
    ASSERT_TRUE(w->logic().editing()) << dialogs.transcript();
    ASSERT_EQ(w->childrenTable()->model()->rowCount(), 1);
    // Column 1 of the children table holds the first name.
    EXPECT_EQ(w->childrenTable()->model()->index(0, 1).data().toString(), "Clara");
    click(w->okButton());
    EXPECT_EQ(text("SELECT GebDat FROM KIND WHERE Vorname = 'Clara'"), "05.05.2015");
    // The relation text typed in the new-child form is stored in a BEZIEHUNG row for Berg.
    EXPECT_EQ(count("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ? AND Bezeichnung = 'Tochter'", {Value{pnrOf("Berg")}}), 1);

    // The same child for the partner: chosen from the list, then the relation text.
    pick("Adler");
    // For Adler the choice lists the one existing child, and accepting it opens the relation form
    // for her own relation text.
    expectDialog<masterdata::ui::TFStammMitgliedKind>([](auto& d) {
        ASSERT_EQ(d.grid()->model()->rowCount(), 1);
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    expectDialog<masterdata::ui::TFStammMitgliedKindBez>([](auto& d) {
        EXPECT_EQ(d.windowTitle(), "Beziehung vom Kind zu");
        QTest::keyClicks(d.textField(), "Stieftochter");
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    click(button("ButtonKindZuordnen"));
    click(w->okButton());
    // The one child now has two BEZIEHUNG rows, one for each partner.
    EXPECT_EQ(count("SELECT count(*) FROM BEZIEHUNG WHERE KindNr = (SELECT KindNr FROM KIND WHERE Vorname = 'Clara')"), 2);

    // Editing the child from the partner's page changes the child for both.
    w->childrenTable()->selectRow(0);
    expectDialog<masterdata::ui::TFStammMitgliedKindPflegen>([this](auto& d) {
        EXPECT_EQ(d.windowTitle(), "Stammdaten Kind");
        EXPECT_EQ(d.field("Vorname")->text(), "Clara");
        type(d.field("Vorname"), "Clarissa");
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    click(button("ButtonKindBearbeiten"));
    click(w->okButton());
    // Only one KIND row exists, so the renamed child is the same record for both partners.
    EXPECT_EQ(count("SELECT count(*) FROM KIND WHERE Vorname = 'Clarissa'"), 1);

    // Removing the partner's relation keeps the child, who is still Bernd's.
    dialogs.confirm(true, "Wollen Sie die Zuordnung wirklich löschen?");
    click(button("ButtonKindAufheben"));
    click(w->okButton());
    // Removing Adler's relation leaves the KIND row and Berg's relation, and her children table
    // becomes empty.
    EXPECT_EQ(count("SELECT count(*) FROM KIND"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM BEZIEHUNG"), 1);
    EXPECT_EQ(w->childrenTable()->model()->rowCount(), 0);
    EXPECT_TRUE(invariantViolations().empty());
}

TEST_F(MemberWindowTest, SpecialFunctionAwardAndFreeGardenChoice)
{
    addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    addGarden("000000001", "1");
    addGarden("000000002", "2");
    // Zorn becomes tenant of garden 1, so only garden 2 counts as free.
    addTenant(addPerson({.name = "Zorn", .key = "a", .joined = "01.01.2000"}), "000000001");
    open();
    pick("Adler");

    page(Status);
    // The same dialog class serves both the function choice and the free-garden choice, so the
    // object name tells them apart; the second of two rows is selected.
    expectDialog<frame::ui::ChoiceDialog>([](auto& d) {
        EXPECT_EQ(d.objectName(), "FStammMitgliedFunktion");
        EXPECT_EQ(d.windowTitle(), "Sonderfunktion");
        ASSERT_EQ(d.grid()->model()->rowCount(), 2);
        d.grid()->selectRow(1);
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    click(button("ButtonFunktionZuordnen"));
    chooseInCombo(w->combo("ComboBoxAuszeichnung"), "Ehrennadel");
    click(w->okButton());
    const auto pnr = pnrOf("Adler");
    // Choosing the second row stores Funktion value 2, which the function list shows as
    // "Kassenprüfer".
    EXPECT_EQ(count("SELECT Funktion FROM FUNKTIONSTRAEGER WHERE PNr = ?", {Value{pnr}}), 2);
    EXPECT_EQ(count("SELECT Auszeichnung FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ?", {Value{pnr}}), 1);
    ASSERT_EQ(w->functionList()->model()->rowCount(), 1);
    EXPECT_EQ(w->functionList()->model()->index(0, 0).data().toString(), "Kassenprüfer");

    // The free-garden list offers only garden 2; garden 1 is Zorn's.
    page(Garten);
    // Only garden 2 is offered, because garden 1 has a tenant.
    expectDialog<frame::ui::ChoiceDialog>([](auto& d) {
        EXPECT_EQ(d.objectName(), "FStammMitgliedGNr");
        EXPECT_EQ(d.windowTitle(), "Freie Gärten");
        ASSERT_EQ(d.grid()->model()->rowCount(), 1);
        EXPECT_EQ(d.grid()->model()->index(0, 0).data().toString(), "2");
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    click(button("ButtonFreieGaerten"));
    // The field shows the garden's short number, not its padded GNr.
    EXPECT_EQ(w->gardenField()->text(), "2");
    // Typing Zorn's garden is refused with his name; the field shows the garden again.
    type(w->gardenField(), "1");
    tab();
    // A garden that already has a tenant is refused with the tenant's name, the focus stays in the
    // field, and the field goes back to the previous garden "2".
    EXPECT_EQ(dialogs.errors().back(), "Garten bereits an Paechter Zorn vergeben!");
    EXPECT_EQ(QApplication::focusWidget(), w->gardenField());
    EXPECT_EQ(w->gardenField()->text(), "2");
    click(w->okButton());
    // The OK click stores garden 2, so the refused input left no trace.
    EXPECT_EQ(text("SELECT GNr FROM PAECHTER WHERE MNr = ?", {Value{pnr}}), "000000002");
    EXPECT_TRUE(invariantViolations().empty());
}

TEST_F(MemberWindowTest, DeletingMarksThePersonAndRefusesPartners)
{
    const auto a = addPerson({.name = "Adler"});
    const auto b = addPerson({.name = "Berg"});
    addPerson({.name = "Claus"});
    addPartnership(a, b);
    open();
    EXPECT_EQ(w->countLabel()->text(), "3 Personen");

    pick("Adler");
    // The snapshot of the whole database proves that the refused delete wrote nothing.
    const std::string before = snapshot();
    click(w->deleteButton());
    // A person with a partner cannot be deleted; the refusal comes before any confirmation
    // question.
    EXPECT_EQ(dialogs.errors().back(), "Löschen nicht möglich: Der Person ist ein Partner zugeordnet.");
    EXPECT_EQ(snapshot(), before);

    pick("Claus");
    dialogs.confirm(true, "Soll die Person wirklich gelöscht werden?");
    click(w->deleteButton());
    // Deleting sets Geloescht to 1 on the row instead of removing it, and the person leaves both
    // the count and the grid.
    EXPECT_EQ(personField("Claus", "Geloescht"), "1");
    EXPECT_EQ(w->countLabel()->text(), "2 Personen");
    EXPECT_EQ(w->grid()->model()->rowCount(), 2);
}

// Each case: a person field typed and left with Tab.
struct LeaveCase {
    const char* field;
    const char* typed;
    // Compared after trimmed(), so padding in the field does not count.
    const char* shown;  // the field's text afterwards
    // With an error, exactly that one message is expected and the focus must stay in the field;
    // without one, no dialog at all and the focus moves on.
    const char* error;  // nullptr: accepted, the focus moves on
};

TEST_F(MemberWindowTest, FieldsAreCheckedWhenLeftAndARefusalKeepsTheFocus)
{
    addPerson({.name = "Adler", .vorname = "Anna"});
    const std::string stored = snapshot();
    const LeaveCase cases[] = {
        {"GebDat", "010212", "01.02.2012", nullptr},
        {"GebDat", "320112", "32.01.2012", "'32.01.12'  ist kein gültiges Datum!"},
        {"GebDat", "010130", "01.01.2030",
         "Bitte kein Datum in der Zukunft eingeben.\nBitte das Jahr vierstellig eingeben, z. B. 01.01.1930."},
        {"GebDat", "01012030", "01.01.2030", "Bitte kein Datum in der Zukunft eingeben."},
        {"BLZ", "1234", "1234", "Bankleitzahl muss achtstellig sein."},
        {"BLZ", "12345678", "12345678", nullptr},
        {"Name", "", "", "Bitte Namen eingeben!"},
        {"Name", "   ", "", "Bitte Namen eingeben!"},
        {"Vorname", "", "", "Bitte Vornamen eingeben!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        dialogs.reset();
        open();
        // BLZ lives on the Zahlungsverkehr page and the other fields on Adresse, so the right page
        // is opened before typing.
        page(std::string(c.field) == "BLZ" ? Zahlungsverkehr : Adresse);
        QLineEdit* e = w->edit(c.field);
        type(e, c.typed);
        // Typing alone, before leaving the field, puts the window into edit mode.
        EXPECT_TRUE(w->logic().editing());
        tab();
        EXPECT_EQ(e->text().trimmed(), c.shown);
        if (c.error) {
            EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.error});
            EXPECT_EQ(QApplication::focusWidget(), e);
        } else {
            EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
            EXPECT_NE(QApplication::focusWidget(), e);
        }
        // Escape is "Abbrechen": nothing stays.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(w->logic().editing());
        EXPECT_TRUE(w->isVisible());
        // Comparing against the snapshot taken before the loop shows that neither an accepted nor
        // a refused value was stored.
        EXPECT_EQ(snapshot(), stored);
        // The window is dropped after each case, so the next case starts with a fresh one from
        // open.
        w.reset();
    }
}

TEST_F(MemberWindowTest, OverlongInputIsRefusedWithTheFieldsNameAndMasksAllowDigitsOnly)
{
    addPerson({.name = "Adler"});
    open();
    const std::string stored = snapshot();
    struct Size {
        const char* field;
        const char* caption;
        int size;
    };
    // Each field is tied to the caption and length quoted in the refusal, e.g. Name with 40, which
    // receives 41 x characters.
    const Size sizes[] = {{"Name", "Name", 40}, {"EMail1", "E-Mail", 60}, {"TelNrP", "Telefon privat", 20},
                          {"Bemerkung", "Bemerkung", 100}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.field);
        dialogs.reset();
        QLineEdit* e = w->edit(s.field);
        const QString before = e->text();
        // Pasted: the widget takes it, the logic refuses it, the field shows what it had.
        e->selectAll();
        e->insert(QString(s.size + 1, QLatin1Char('x')));
        // textEdited is emitted by hand with the long text, so the logic sees the paste as a user
        // edit.
        emit e->textEdited(e->text());
        // The widget first takes the long text; the refusal must restore exactly what the field
        // showed before.
        EXPECT_EQ(e->text(), before);
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Die Eingabe für „" + std::string(s.caption) +
                                                             "“ ist zu lang: höchstens " + std::to_string(s.size) +
                                                             " Zeichen sind möglich."});
    }
    // Cancel is clicked only if a refusal left edit mode on, since click asserts an enabled
    // button.
    if (w->logic().editing()) click(w->cancelButton());
    EXPECT_EQ(snapshot(), stored);
    const std::pair<const char*, const char*> masks[] = {{"PLZ", "00000"}, {"BLZ", "00000000"}, {"Kontonr", "0000000000"}};
    for (const auto& [field, mask] : masks) {
        SCOPED_TRACE(field);
        // startsWith leaves room for anything the mask carries after its digit placeholders.
        EXPECT_TRUE(w->edit(field)->inputMask().startsWith(mask));
    }
    page(Zahlungsverkehr);
    type(w->edit("Kontonr"), "12a34");
    // The mask takes digits only, so "12a34" loses the "a" and "1234" is stored after OK.
    EXPECT_EQ(w->edit("Kontonr")->text().trimmed(), "1234");
    click(w->okButton());
    EXPECT_EQ(personField("Adler", "Kontonr"), "1234");
}

TEST_F(MemberWindowTest, FilterCountSearchAndEditModeLockTheList)
{
    // Four persons with key "b" and one joined member with key "a" give the filter counts below: 5
    // in all, 1 active, 4 under "Bewerber".
    for (const char* n : {"Adler", "Becker", "Müller", "Schulz"}) addPerson({.name = n, .key = "b"});
    addPerson({.name = "Mitglied", .key = "a", .joined = "01.01.2000"});
    open();
    ASSERT_EQ(w->filterBox()->count(), 7);
    // The filter offers seven entries, with "Fördermitglieder" at index 3.
    EXPECT_EQ(w->filterBox()->itemText(3), "Fördermitglieder");
    EXPECT_EQ(w->countLabel()->text(), "5 Personen");
    EXPECT_EQ(gridName(), "Adler");

    // The search moves the grid to "Müller" and loads that person into the fields.
    keys(w->searchField(), "Mü");
    EXPECT_EQ(gridName(), "Müller");
    EXPECT_EQ(w->edit("Name")->text(), "Müller");

    chooseInCombo(w->filterBox(), "Aktive Mitglieder");
    EXPECT_EQ(w->countLabel()->text(), "1 Person");
    EXPECT_EQ(w->grid()->model()->rowCount(), 1);
    chooseInCombo(w->filterBox(), "Bewerber");
    EXPECT_EQ(w->countLabel()->text(), "4 Personen");

    // A change locks list, filter and search; a page change is refused.
    type(w->edit("Ort"), "Kiel");
    // One typed field change locks the grid and the filter and hides the delete button.
    EXPECT_FALSE(w->grid()->isEnabled());
    EXPECT_FALSE(w->filterBox()->isEnabled());
    EXPECT_FALSE(w->deleteButton()->isVisible());
    page(Zahlungsverkehr);
    // The switch is refused and the page stays at Adresse, with exactly one information asking to
    // confirm first.
    EXPECT_EQ(w->pages()->currentIndex(), Adresse);
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Bitte zuerst Eingaben bestätigen!"});
    click(w->cancelButton());
    EXPECT_TRUE(w->grid()->isEnabled());
    // Cancel unlocks the grid and stores nothing, so no PERSON row has Ort "Kiel".
    EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE Ort = 'Kiel'"), 0);
}

TEST_F(MemberWindowTest, ClosingWhileEditingAsksToSave)
{
    addPerson({.name = "Adler"});
    // The first round answers No, so "Bonn" is dropped and Ort keeps its empty value; the second
    // answers Yes, so "Kiel" is stored before the window closes.
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "Ja" : "Nein");
        open();
        type(w->edit("Ort"), save ? "Kiel" : "Bonn");
        dialogs.confirm(save, "Wollen Sie die Änderungen speichern?");
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(personField("Adler", "Ort"), save ? "Kiel" : "");
        w.reset();
    }
    // Abbrechen (Esc in the box) keeps the window and the input.
    open();
    type(w->edit("Ort"), "Ulm");
    // A Cancel answer to the save question aborts the close itself.
    dialogs.answer(frame::UserDialogs::Answer::Cancel, "Wollen Sie die Änderungen speichern?");
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->logic().editing());
    EXPECT_EQ(w->edit("Ort")->text(), "Ulm");
    // The save question is a YesNoCancel box, which is what lets Cancel keep the window open.
    EXPECT_EQ(dialogs.calls().back().kind, frame::DialogKind::YesNoCancel);
}

TEST_F(MemberWindowTest, KeysTypedRightAfterAnlegenLandInTheName)
{
    addPerson({.name = "Adler"});
    // "Anlegen" by the mouse and by its Alt key from the search field; the key goes through
    // the window system's shortcut handling, as a real key press does. A button pressed by
    // its Alt key clicks at once, so keys typed without a pause land in the new record.
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"click", [&] { click(w->createButton()); }},
        {"Alt+A",
         [&] {
             QTest::keyClick(w->searchField(), Qt::Key_A, Qt::AltModifier);
             EXPECT_TRUE(QTest::qWaitFor([&] { return w->logic().editing(); }, 2000));
         }},
        {"Alt+A, typed at once", [&] { QTest::keyClick(w->searchField(), Qt::Key_A, Qt::AltModifier); }},
    };
    for (const auto& [how, press] : presses) {
        SCOPED_TRACE(how);
        open();
        // Focus starts in the search field, so a key lost before the Name field takes focus would
        // end up in the search text, which is checked below.
        w->searchField()->setFocus();
        // "Anlegen", then keys at once through the window system, as the user types them:
        // the name gets every one, none is lost to the list.
        press();
        ASSERT_TRUE(w->logic().editing());
        EXPECT_EQ(QApplication::focusWidget(), w->edit("Name"));
        // Keys are sent to the window handle rather than to a widget, so they reach whichever
        // widget the window system gives focus to.
        for (char c : std::string("Neu")) QTest::keyClick(w->windowHandle(), c);
        EXPECT_EQ(w->edit("Name")->text(), "Neu");
        // The typed name must reach the logic's record too, not just the widget.
        EXPECT_EQ(w->logic().fields().field(masterdata::MemberRecord::Person, "Name"), "Neu");
        EXPECT_TRUE(w->searchField()->text().isEmpty());
        // The list is locked while the new person is edited; the status line says so.
        EXPECT_FALSE(w->searchField()->isEnabled());
        EXPECT_FALSE(w->findChild<QLabel*>("LabelStatus")->text().isEmpty());
        // Each round cancels the new person, and the next open replaces the window.
        click(w->cancelButton());
    }
}

TEST_F(MemberWindowTest, DisplayModeLocksEveryChange)
{
    // Display mode is set before any person exists, and opening the window shows exactly one
    // information about it.
    setStatus(2026, 2026, true);
    addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    open();
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Anzeigemodus: Jahresrechnungen erstellt, aber noch nicht abgeschlossen. "});
    EXPECT_FALSE(w->createButton()->isEnabled());
    EXPECT_FALSE(w->deleteButton()->isEnabled());
    EXPECT_TRUE(w->edit("Name")->isReadOnly());
    EXPECT_FALSE(button("ButtonEintreten")->isEnabled());
    EXPECT_FALSE(button("ButtonPartnerZuordnen")->isEnabled());
    // Only on its own page, never painted over the address page.
    EXPECT_FALSE(w->findChild<QLabel*>("LabelKeineAenderung")->isVisible());
    page(Garten);
    EXPECT_EQ(w->findChild<QLabel*>("LabelKeineAenderung")->text(),
              "Keine Änderungen möglich!\nKein Mitglied oder Jahresrechnung bereits erstellt.");
    EXPECT_TRUE(w->findChild<QLabel*>("LabelKeineAenderung")->isVisible());
}

TEST_F(MemberWindowTest, MemberSheetNeedsItsPreviewAndMarksOnlyThePerson)
{
    addPerson({.name = "Adler"});
    addPerson({.name = "Berg"});
    open();
    // The sheet button stays off until a preview callback is installed.
    EXPECT_FALSE(w->sheetButton()->isEnabled());
    std::vector<std::int64_t> marked;
    // The callback reads the persons with RNr 1 while the preview runs, which records who is
    // marked at that moment.
    w->setMemberSheetPreview([&] {
        for (const auto& r : db.queryRows("SELECT PNr FROM PERSON WHERE RNr = 1")) marked.push_back(std::get<std::int64_t>(r[0]));
    });
    pick("Berg");
    click(w->sheetButton());
    EXPECT_EQ(marked, std::vector<std::int64_t>{pnrOf("Berg")});
    // After the preview no person has RNr other than 0, so the mark was cleared again.
    EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE RNr <> 0"), 0);
}

// Pictures of the six pages for the documentation; written when LUMO_SCREENSHOT_DIR is set.
TEST_F(MemberWindowTest, Screenshots)
{
    // Two persons named Adler are added; pick("Adler") later takes the first of them in the grid.
    const auto anna = addPerson({.name = "Adler", .vorname = "Anna", .key = "a", .sex = "w", .joined = "01.04.1998"});
    const auto bernd = addPerson({.name = "Adler", .vorname = "Bernd", .key = "e", .sex = "m", .joined = "01.04.1998"});
    for (auto [n, v] : {std::pair{"Becker", "Hans"}, {"Dietrich", "Monika"}, {"Fischer", "Jürgen"}, {"Günther", "Petra"},
                        {"Hoffmann", "Karl-Heinz"}, {"Krüger", "Sabine"}, {"Lehmann", "Uwe"}, {"Schäfer", "Gisela"}})
        addPerson({.name = n, .vorname = v, .key = "a", .joined = "15.03.2005"});
    db.execute("UPDATE PERSON SET Geschlecht = 'w' WHERE Vorname IN ('Monika', 'Petra', 'Sabine', 'Gisela')");
    addPartnership(anna, bernd);
    db.execute("UPDATE PARTNERSCHAFT SET Ehe = 1, Datum = '12.06.1992'");
    db.execute("UPDATE PERSON SET Strasse = 'Gartenweg 12', PLZ = '22145', Ort = 'Hamburg', LKZ = 'D', "
               "TelNrP = '040 6781234', TelHandy1 = '0171 2345678', EMail1 = 'anna.adler@example.de', "
               "GebDat = '14.07.1961', Beruf = 'Lehrerin', Bankname = 'Hamburger Sparkasse', BLZ = '20050550', "
               "Kontonr = '1234567890', Zahlungsartschluessel = 'l', Mitgliedsnummer = 417, "
               "Text = 'Schlüssel für das Vereinsheim.' WHERE PNr = ?",
               {Value{anna}});
    addChild("Adler", {anna, bernd});
    db.execute("UPDATE KIND SET Vorname = 'Lena', GebDat = '03.05.2012'");
    addFunction(anna, 1);
    db.execute("INSERT INTO AUSZEICHNUNGSTRAEGER (PNr, Auszeichnung) VALUES (?, 1)", {Value{anna}});
    db.execute("UPDATE MITGLIED SET Auszeichnung = 1 WHERE MNr = ?", {Value{anna}});
    addGarden("000000017", "17", 2);
    addTenant(anna, "000000017");
    db.execute("INSERT INTO KOLONIE (KolonieNr, Text, MNr) VALUES (2, 'Am Mühlenbach', ?)",
               {Value{addPerson({.name = "Obermann", .vorname = "Otto", .key = "a", .joined = "01.01.1990"})}});
    // Every person except Anna gets Ort and GebDat, so no page shows empty fields for them.
    db.execute("UPDATE PERSON SET Ort = 'Hamburg', GebDat = '02.11.1958' WHERE PNr <> ?", {Value{anna}});

    open();
    pick("Adler");
    const QString dir = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
    const char* names[] = {"adresse", "zahlungsverkehr", "partner", "kinder", "status", "garten"};
    // Each of the six pages must be the only one visible, so no page paints over another.
    for (int p = 0; p < 6; ++p) {
        page(static_cast<Page>(p));
        ASSERT_EQ(w->pages()->currentIndex(), p);
        for (int other = 0; other < 6; ++other) EXPECT_EQ(w->pages()->widget(other)->isVisible(), other == p) << other;
        QApplication::processEvents();
        const QPixmap shot = w->grab();
        EXPECT_FALSE(shot.isNull());
        // Pictures are written only when LUMO_SCREENSHOT_DIR is set; otherwise only the grab is
        // checked.
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("member-%1.png").arg(QLatin1String(names[p])))));
        }
    }

    // Two sub-windows: the partner choice (for Becker) and the child form.
    auto grabDialog = [&](QDialog& d, const char* name) {
        QApplication::processEvents();
        const QPixmap shot = d.grab();
        EXPECT_FALSE(shot.isNull());
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("member-dlg-%1.png").arg(QLatin1String(name)))));
        }
        QTest::mouseClick(d.findChild<QPushButton*>("ButtonAbbrechen"), Qt::LeftButton);
    };
    // Becker has no partner, so ButtonPartnerZuordnen is enabled for the click that opens the
    // partner choice.
    pick("Becker");
    page(Partner);
    expectDialog<masterdata::ui::TFStammMitgliedPartner>([&](auto& d) { grabDialog(d, "partner"); });
    click(button("ButtonPartnerZuordnen"));
    page(Kinder);
    // The child choice opens the new-child form through its Neu button; that form is grabbed after
    // two fields are filled in and then cancelled.
    expectDialog<masterdata::ui::TFStammMitgliedKind>([&](auto& d) { QTest::mouseClick(d.newButton(), Qt::LeftButton); });
    expectDialog<masterdata::ui::TFStammMitgliedKindNeu>([&](auto& d) {
        type(d.field("Name"), "Becker");
        type(d.field("Vorname"), "Jonas");
        grabDialog(d, "kind-neu");
    });
    click(button("ButtonKindZuordnen"));
}

}  // namespace
}  // namespace lumo::test
