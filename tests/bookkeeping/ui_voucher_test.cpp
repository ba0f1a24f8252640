// The voucher and opening-balance windows offscreen: a voucher typed by keyboard alone
// (Enter moves on, Enter in the last field takes it over), the panels, and the pictures for
// the documentation (LUMO_SCREENSHOT_DIR=<dir>).
#include "bookkeeping/ui/tf_buch_buch_ebwert.h"
#include "bookkeeping/ui/tf_buch_buch_vorlauf.h"
#include "datastore/table.h"
#include "frame/ui/cursor_grid.h"
#include "posting_fixture.h"
#include "window_picture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <map>

namespace lumo::test {
namespace {

using namespace bookkeeping::ui;

class VoucherWindows : public PostingTest {
protected:
    void SetUp() override
    {
        freshYear("b");
        for (std::int64_t knr : {1000, 1200, 2700, 3600}) accountOf(knr);
    }
    void TearDown() override { EXPECT_TRUE(dialogs.unscripted().empty()) << dialogs.transcript(); }

    static void shoot(QWidget& w, const char* name) { shootWindow(w, name); }
    // Keys into whatever has the focus, each to the widget that has it when it is typed.
    static void keys(const QString& text)
    {
        for (QChar c : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QApplication::processEvents();
        }
    }
    static void key(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }
    static QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
};

TEST_F(VoucherWindows, AVoucherTypedByKeyboardAlone)
{
    TFBuchBuchVorlauf w(tf);
    w.logic().setToday({kYear, 6, 30});
    ASSERT_TRUE(w.prepare(kYear));
    w.show();
    QApplication::setActiveWindow(&w);
    auto* enter = w.findChild<QPushButton*>(QStringLiteral("ButtonEingeben"));
    ASSERT_NE(enter, nullptr);
    QTest::mouseClick(enter, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(focusName(), QStringLiteral("EditBelegnr"));
    keys(QStringLiteral("R-17"));
    key(Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("EditDatum"));
    keys(QStringLiteral("12.3.26"));
    key(Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("EditKonto"));
    keys(QStringLiteral("3600"));
    key(Qt::Key_Tab);   // to Soll/Haben: stays "Soll"
    key(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("EditGegenkonto"));
    keys(QStringLiteral("1200"));
    key(Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("EditBetrag"));
    keys(QStringLiteral("119,00"));
    EXPECT_TRUE(w.findChild<QComboBox*>(QStringLiteral("RGVorsteuer"))->isVisible());
    key(Qt::Key_Tab);  // the input-tax choice
    EXPECT_EQ(focusName(), QStringLiteral("RGVorsteuer"));
    key(Qt::Key_Down);  // 19 %
    key(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("EditText"));
    keys(QStringLiteral("Saatgut Lehrgarten"));
    shoot(w, "belegbuchung-eingabe");
    key(Qt::Key_Return);
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG"), 1) << dialogs.transcript();
    EXPECT_EQ(text("SELECT Steuerschluessel FROM VORBUCHUNG"), "3");
    EXPECT_EQ(text("SELECT Datum FROM VORBUCHUNG"), "12.03.2026");
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LabelAbstimmsumme"))->text(), QStringLiteral("119,00 €"));
    EXPECT_EQ(w.findChild<QTableView*>(QStringLiteral("GridVorlauf"))->model()->rowCount(), 1);
    shoot(w, "belegbuchung");

    // The posting panel posts the voucher and closes the window.
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("ButtonBeenden")), Qt::LeftButton);
    QApplication::processEvents();
    shoot(w, "belegbuchung-buchen");
    dialogs.confirm(false, "Gruppensumme noch bestätigen?");
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("ButtonBuchen")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(total(3600, true), ds::Money::fromCents(10000));
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG"), 0);
    EXPECT_FALSE(w.isVisible());
}

// Enter alone carries a voucher from field to field, the Soll/Haben choice included; a digit
// typed on that choice already belongs to the contra account.
TEST_F(VoucherWindows, EnterMovesThroughEveryFieldOfTheVoucher)
{
    struct Case {
        const char* afterAccount;  // typed between the account's Enter and the contra account
        const char* side;
    };
    const Case cases[] = {{"", "s"}, {"\r", "s"}, {"h\r", "h"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterAccount);
        db.execute("DELETE FROM VORBUCHUNG");
        TFBuchBuchVorlauf w(tf);
        w.logic().setToday({kYear, 6, 30});
        ASSERT_TRUE(w.prepare(kYear));
        w.show();
        QApplication::setActiveWindow(&w);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("ButtonEingeben")), Qt::LeftButton);
        QApplication::processEvents();
        // Key by key, Enter as the keyboard sends it: "R-18⏎12.3.26⏎2700⏎…1000⏎119,00⏎…⏎Miete⏎".
        for (const QString& part : {QStringLiteral("R-18"), QStringLiteral("12.3.26"), QStringLiteral("2700")}) {
            keys(part);
            key(Qt::Key_Return);
        }
        EXPECT_EQ(focusName(), QStringLiteral("RGBuchungstyp"));
        for (QChar ch : QString::fromUtf8(c.afterAccount)) {
            if (ch == QLatin1Char('\r')) key(Qt::Key_Return);
            else keys(ch);
        }
        keys(QStringLiteral("1000"));
        key(Qt::Key_Return);
        EXPECT_EQ(focusName(), QStringLiteral("EditBetrag"));
        keys(QStringLiteral("119,00"));
        key(Qt::Key_Return);
        // Through whatever tax choice the accounts offer, on to the text.
        for (int i = 0; i < 3 && focusName() != QStringLiteral("EditText"); ++i) key(Qt::Key_Return);
        EXPECT_EQ(focusName(), QStringLiteral("EditText"));
        keys(QStringLiteral("Miete"));
        key(Qt::Key_Return);
        ASSERT_EQ(count("SELECT count(*) FROM VORBUCHUNG"), 1) << dialogs.transcript();
        EXPECT_EQ(integer("SELECT Konto FROM VORBUCHUNG"), accountOf(2700));
        EXPECT_EQ(integer("SELECT Gegenkonto FROM VORBUCHUNG"), accountOf(1000));
        EXPECT_EQ(text("SELECT Buchungstyp FROM VORBUCHUNG"), c.side);
        EXPECT_EQ(integer("SELECT Betrag FROM VORBUCHUNG"), 1190000);
        EXPECT_EQ(text("SELECT Text FROM VORBUCHUNG"), "Miete");
        w.logic().close();
    }
}

// The window shows other buttons in each mode (entry, correction, posting); a letter stays
// with one control across all of them, so a habit learnt in one mode never hits another.
TEST_F(VoucherWindows, EveryAltLetterBelongsToOneControlInEveryMode)
{
    TFBuchBuchVorlauf w(tf);
    ASSERT_TRUE(w.prepare(kYear));
    std::map<QString, QStringList> owners;
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->buddy()) owners[QKeySequence::mnemonic(l->text()).toString()] << l->text();
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        owners[QKeySequence::mnemonic(b->text()).toString()] << b->text();
    owners.erase(QString());
    for (const auto& [key, controls] : owners)
        EXPECT_EQ(controls.size(), 1) << key.toStdString() << ": " << controls.join(QStringLiteral(", ")).toStdString();
    w.logic().close();
}

TEST_F(VoucherWindows, DialogsAndOpeningBalanceWindow)
{
    TFBuchBuchVorlaufJahr question(kYear, kYear, dialogs);
    shoot(question, "belegbuchung-jahr");
    TFBuchBuchVorlauf w(tf);
    ASSERT_TRUE(w.prepare(kYear));
    ASSERT_TRUE(w.logic().beginCarryForward());
    TFBuchBuchVorlaufVortrag carry(w.logic());
    carry.date()->setText(QStringLiteral("01.03.2026"));
    carry.account()->setText(QStringLiteral("1200"));
    carry.amount()->setText(QStringLiteral("500,00"));
    shoot(carry, "belegbuchung-vortrag");
    w.logic().cancelCarryForward();

    setStatus(kYear, kYear);
    TFBuchBuchEBWert eb(tf);
    eb.logic().setToday({kYear, 6, 30});
    ASSERT_TRUE(eb.prepare());
    ASSERT_TRUE(eb.logic().accounts().locate("KNr", ds::Value{std::int64_t{1200}}));
    ASSERT_TRUE(eb.logic().set({"02.01.2026", "2.500,00", "s"})) << dialogs.transcript();
    eb.grid()->reload();
    shoot(eb, "eb-werte");
    TFBuchBuchEBWertSetzen set(eb.logic());
    shoot(set, "eb-wert-setzen");
    TFBuchBuchEBWertDatum date(eb.logic());
    EXPECT_EQ(date.date()->text(), QStringLiteral("30.06.2026"));
    shoot(date, "eb-wert-zuruecksetzen");
}

}  // namespace
}  // namespace lumo::test
