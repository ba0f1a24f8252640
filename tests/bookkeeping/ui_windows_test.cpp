// The bookkeeping windows offscreen: their main paths driven through the widgets and checked
// in the database, and their pictures for the documentation (LUMO_SCREENSHOT_DIR=<dir>).
#include "bookkeeping/ui/tf_buch_stamm_kplan.h"
#include "bookkeeping/ui/tf_buch_stamm_kplan_dialogs.h"
#include "bookkeeping/ui/tf_buch_stamm_settings.h"
#include "datastore/table.h"
#include "fixture.h"
#include "window_picture.h"
#include "frame/ui/cursor_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace lumo::test {
namespace {

using namespace bookkeeping::ui;
using ds::Value;

// Drives the bookkeeping windows offscreen through their widgets, checks the outcome in the
// database and in the scripted dialogs, and takes pictures along the way. BookWindows adds child
// lookups that fail the test when a named widget is missing, and a click that hits checkable
// buttons on their indicator. Its type helper replaces a line edit's text key by key, so the
// window's own edit handlers run. Any confirmation a click will raise must be scripted with
// dialogs.confirm beforehand, because TearDown fails every test that left a dialog unscripted.
class BookWindows : public BookTest {
protected:
    void TearDown() override { EXPECT_TRUE(dialogs.unscripted().empty()) << dialogs.transcript(); }

    template <class W>
    static QWidget* child(W& w, const char* name)
    {
        // The template keyword is required because findChild is called on the dependent type W.
        auto* c = w.template findChild<QWidget*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only compile in functions
        // returning void. A missing child therefore reaches the caller as nullptr.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    template <class T, class W>
    static T* childAs(W& w, const char* name)
    {
        auto* c = w.template findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(QWidget* w)
    {
        // In this void helper, a failed ASSERT returns only from click, not from the test.
        ASSERT_NE(w, nullptr);
        // Pending events run first, so the click meets the widget in its current state.
        QApplication::processEvents();
        // Check boxes and radio buttons react on their indicator, whatever their width.
        if (qobject_cast<QAbstractButton*>(w) && qobject_cast<QAbstractButton*>(w)->isCheckable())
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        else
            QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    }
    static void type(QWidget* w, const QString& text)
    {
        // Only line edits are accepted. Select-all plus Backspace clears through the keyboard, so
        // typing an empty string leaves the field empty.
        auto* e = qobject_cast<QLineEdit*>(w);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        QApplication::processEvents();
    }
    static QString labelText(QWidget& w, const char* name) { return childAs<QLabel>(w, name)->text(); }

    // The picture of a window when LUMO_SCREENSHOT_DIR is set.
    static void shoot(QWidget& w, const char* name) { shootWindow(w, name); }
};

TEST_F(BookWindows, ChartWindowSearchButtonsAndDelete)
{
    addAccount(kYear, 1000);
    addAccount(kYear, 1200);
    addAccount(kYear, 1360);
    addAccount(kYear, 3001);
    TFBuchStammKPlan w(tf, {});
    ASSERT_TRUE(w.prepare());
    w.show();
    auto* year = childAs<QComboBox>(w, "ComboBoxJahr");
    // Three years are offered and 2026 is current, the year the fixture's accounts were added to.
    EXPECT_EQ(year->count(), 3);
    EXPECT_EQ(year->currentText(), QStringLiteral("2026"));

    // 1350 is no account, so the search lands on 1360. The buttons then show that 1360 cannot be
    // changed but can be reconciled, the reverse of 1200.
    type(child(w, "EditSuche"), QStringLiteral("1350"));
    EXPECT_EQ(labelText(w, "LabelKontoNr"), QStringLiteral("1360"));
    EXPECT_EQ(labelText(w, "LabelBezeichnung"), QStringLiteral("Geldtransit"));
    EXPECT_EQ(labelText(w, "LabelPostenArt"), QStringLiteral("Vermögensposten:"));
    EXPECT_FALSE(child(w, "ButtonAendern")->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Aendern1"))->isEnabled());
    EXPECT_TRUE(child(w, "ButtonAbgleich")->isEnabled());
    // A search with a non-digit is cleared rather than kept.
    type(child(w, "EditSuche"), QStringLiteral("12x"));
    EXPECT_EQ(childAs<QLineEdit>(w, "EditSuche")->text(), QString());
    type(child(w, "EditSuche"), QStringLiteral("1200"));
    EXPECT_TRUE(child(w, "ButtonAendern")->isEnabled());
    EXPECT_FALSE(child(w, "ButtonAbgleich")->isEnabled());
    shoot(w, "chart-kontenplan");

    // The exact question must be scripted before the click that raises it.
    dialogs.confirm(true, "Soll das Konto 1200 wirklich gelöscht werden?");
    click(child(w, "ButtonLoeschen"));
    EXPECT_EQ(count("SELECT count(*) FROM KONTO WHERE KNr = 1200"), 0);
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Kontendefinition wurde gelöscht"});

    // Another year: its accounts only.
    year->setCurrentIndex(2);
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the test
    // emits it by hand.
    emit year->activated(2);
    QApplication::processEvents();
    EXPECT_EQ(w.logic().year(), kYear + 1);
    // The logic now reads only the KONTO rows of 2027, the next year.
    EXPECT_EQ(w.logic().accounts().recordCount(), count("SELECT count(*) FROM KONTO WHERE Jahr = 2027"));
}

TEST_F(BookWindows, NewAccountThroughTheWidgets)
{
    TFBuchStammKPlanKNeu w(tf, kYear);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    // After the result-account range is chosen, the entered posten number is copied into the
    // account number, and the tax panel appears.
    click(child(w, "RadioErfolgskonten"));
    type(child(w, "EditPostenNr"), QStringLiteral("3000"));
    EXPECT_EQ(childAs<QLineEdit>(w, "EditKontoNr")->text(), QStringLiteral("3000"));
    EXPECT_TRUE(child(w, "PanelSteuer")->isVisibleTo(&w));
    type(child(w, "EditKontoNr"), QStringLiteral("3010"));
    type(child(w, "EditBezeichnung"), QStringLiteral("Gartenkurse"));
    auto* keys = childAs<QComboBox>(w, "ComboBoxSteuerschluessel");
    keys->setCurrentIndex(1);
    // Emitted by hand as the user's choice. Only after a key is chosen does the automatic check
    // box appear.
    emit keys->activated(1);
    QApplication::processEvents();
    auto* automatic = childAs<QCheckBox>(w, "CheckBoxAutomatisch");
    EXPECT_TRUE(automatic->isVisibleTo(&w));
    click(automatic);
    EXPECT_TRUE(w.logic().tax().choice().automatic);
    shoot(w, "chart-neues-konto");
    click(child(w, "ButtonUebernehmen"));
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Kontendefinition wird übernommen"});
    // The stored row carries key 1, Automatisch 1 and opening-balance flag 'H'. The name field is
    // then emptied for the next account.
    EXPECT_EQ(text("SELECT Bezeichnung || '|' || Steuerschluessel || '|' || Automatisch || '|' || EBWertKz FROM KONTO "
                   "WHERE KNr = 3010"),
              "Gartenkurse|1|1|H");
    EXPECT_EQ(childAs<QLineEdit>(w, "EditBezeichnung")->text(), QString());

    // A number outside the range is refused and reset when the field is left.
    type(child(w, "EditKontoNr"), QStringLiteral("3500"));
    // Moving the focus away triggers the check on leaving: 3500 is refused and the number falls
    // back to 3000.
    child(w, "EditBezeichnung")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Kontonummer liegt nicht im ausgewählten Bereich!"});
    EXPECT_EQ(childAs<QLineEdit>(w, "EditKontoNr")->text(), QStringLiteral("3000"));
}

TEST_F(BookWindows, FixedAccountAndChangeDialogs)
{
    TFBuchStammKPlanKEin add(tf, kYear);
    // The fixed account 1360 is added by its posten number, and its internal number is read back
    // for the later dialogs.
    type(child(add, "EditPostenNr"), QStringLiteral("1360"));
    shoot(add, "chart-kontendefinition-hinzufuegen");
    click(child(add, "ButtonUebernehmen"));
    ASSERT_EQ(count("SELECT count(*) FROM KONTO WHERE KNr = 1360"), 1);
    const std::int64_t iknr = integer("SELECT IKNr FROM KONTO WHERE KNr = 1360");

    TFBuchStammKPlanTextAendern name(db, dialogs, iknr);
    ASSERT_TRUE(name.prepare());
    EXPECT_EQ(labelText(name, "LabelKontoNr"), QStringLiteral("Konto Nr.: 1360"));
    // An empty name is refused with an error, and the dialog stays open for the second OK.
    type(child(name, "EditBezeichnung"), QString());
    click(child(name, "ButtonOK"));
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Bitte Kontenbezeichnung eintragen!"});
    type(child(name, "EditBezeichnung"), QStringLiteral("Geldtransit Sparkasse"));
    shoot(name, "chart-beschriftung-aendern");
    click(child(name, "ButtonOK"));
    EXPECT_EQ(text("SELECT Bezeichnung FROM KONTO WHERE IKNr = ?", {Value{iknr}}), "Geldtransit Sparkasse");

    const std::int64_t course = addAccount(kYear, 3001);
    TFBuchStammKPlanKAendern change(db, dialogs, course);
    ASSERT_TRUE(change.prepare());
    shoot(change, "chart-kontendefinition-aendern");
    // For 3001, the change dialog shows the tax panel but hides the automatic check box.
    EXPECT_TRUE(child(change, "PanelSteuer")->isVisibleTo(&change));
    EXPECT_FALSE(child(change, "CheckBoxAutomatisch")->isVisibleTo(&change));

    TFBuchStammKPlanSteuer tax(db, bookkeeping::groupByFirstAccount(db, 8606).value());
    shoot(tax, "chart-steuerabzug");
    // This tax window offers three keys.
    EXPECT_EQ(childAs<QComboBox>(tax, "ComboBoxSteuerschluessel")->count(), 3);
}

TEST_F(BookWindows, TaxRatesWindow)
{
    TFBuchStammSteuer w(db, dialogs);
    ASSERT_TRUE(w.prepare());
    EXPECT_EQ(childAs<QLineEdit>(w, "EditSteuersatz1")->text(), QStringLiteral("19"));
    shoot(w, "steuersaetze");
    // Changing rate 2 to 5 and confirming gives two key rows with 5% and renames ev2.
    type(child(w, "EditSteuersatz2"), QStringLiteral("5"));
    click(child(w, "ButtonOK"));
    EXPECT_EQ(count("SELECT count(*) FROM STEUERSCHLUESSEL WHERE Prozent = 5"), 2);
    EXPECT_EQ(text("SELECT Bezeichnung FROM STEUERKONTO WHERE Kennzeichen = 'ev2'"), "EAÜ Vorsteuer 5%");
}

TEST_F(BookWindows, PaymentAccountsWindow)
{
    addInvoice(kYear - 1, 1, 1000);
    // A stale previous-year invoice and role '1' set to 1200 before any payment account exists.
    db.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = 1200 WHERE Kennzeichen = '1'");
    TFBuchStammKPlanZKonten w(tf);
    ASSERT_TRUE(w.prepare());
    // No payment accounts yet, and three roles outside the range.
    EXPECT_EQ(dialogs.informations().size(), 1u);
    EXPECT_EQ(dialogs.errors().size(), 1u);
    dialogs.reset();
    // The preset fills the fields, and OK stores four rows that name 1000 or 1200.
    click(child(w, "ButtonVoreinstellung"));
    EXPECT_EQ(childAs<QLineEdit>(w, "EditKasse2")->text(), QStringLiteral("1000"));
    EXPECT_EQ(labelText(w, "LabelBank1"), QStringLiteral("Bank"));
    shoot(w, "zahlungskonten");
    click(child(w, "ButtonOK"));
    EXPECT_EQ(count("SELECT count(*) FROM ZAHLUNGSSTEUERUNG WHERE KontoNr IN (1000, 1200)"), 4);

    TFBuchStammKPlanZKJR stale(db, dialogs, kYear);
    // The previous year can be ticked. Two years back has nothing open, so it is disabled.
    EXPECT_TRUE(stale.checkBox(kYear - 1)->isEnabled());
    EXPECT_FALSE(stale.checkBox(kYear - 2)->isEnabled());
    shoot(stale, "zahlungskonten-veraltete-rechnungen");
    // Ticking and confirming closes the stale invoice and asks for the 1401 opening-balance check.
    click(stale.checkBox(kYear - 1));
    click(child(stale, "ButtonOK"));
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Bitte EB-Wert für das Konto 1401 prüfen!"});
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE Restbetrag > 0"), 0);
}

TEST_F(BookWindows, AccountingFormWindow)
{
    TFBuchStammKPlanAbschluss w(tf);
    ASSERT_TRUE(w.prepare());
    // Opens on form 'b' with four tax accounts. Clicking EAUE switches the grid, and OK stores
    // "e1", form 'e' confirmed.
    EXPECT_TRUE(childAs<QRadioButton>(w, "RadioBilanz")->isChecked());
    EXPECT_EQ(childAs<QTableView>(w, "GridSteuerkonten")->model()->rowCount(), 4);
    click(child(w, "RadioEAUE"));
    EXPECT_EQ(childAs<QTableView>(w, "GridSteuerkonten")->model()->index(0, 1).data().toString(), QStringLiteral("9776"));
    shoot(w, "abschlusssteuerung");
    click(child(w, "ButtonOK"));
    EXPECT_EQ(text("SELECT Abschlusstyp || Bestaetigt FROM ABSCHLUSSSTEUERUNG WHERE Jahr = 2026"), "e1");
}

}  // namespace
}  // namespace lumo::test
