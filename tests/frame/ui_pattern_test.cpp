// The shared pieces of every window, offscreen: the list model, the form binder and the
// choice dialog.
#include "datastore/table.h"
#include "fixture.h"
#include "frame/scripted_dialogs.h"
#include "frame/ui/choice_dialog.h"
#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/keyboard.h"
#include "frame/ui/list_model.h"
#include "frame/ui/widget_dialogs.h"
#include "frame/edit_session.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace lumo;
using namespace lumo::frame;
using namespace lumo::frame::ui;

namespace {

// Shows the widget, makes it the active window and waits until it is active, so that key clicks
// and focus changes reach it. A failing ASSERT here only leaves this helper, not the calling test.
void activate(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST(ListModel, PassesTheModelTesterThroughEveryChange)
{
    ListModel model({QStringLiteral("Name"), QStringLiteral("Vorname")});
    // With FailureReportingMode::Fatal, the tester aborts at the first break of the item-model
    // rules during any of the resets below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Each row is a key followed by its cells, one per column.
    model.setRows({{"1", {"Adam", "Anna"}}, {"2", {"Berg", "Bernd"}}});
    // A row with an empty key is a note, not a record.
    model.setRows({{"", {"Keine"}}});
    model.setRows({});
    // The column count stays fixed by the two headers: "Ceder" lacks a second cell, and the extra
    // third cell of "Dorn" is not shown.
    model.setRows({{"3", {"Ceder"}}, {"4", {"Dorn", "Dora", "zu viel"}}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    // A missing cell reads as an empty string.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QString());
    EXPECT_EQ(model.rowOfKey("4"), 1);
    EXPECT_EQ(model.keyAt(1), "4");
    // Qt::UserRole on any cell returns the row's key.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::UserRole).toString(), "4");

    // A note is shown but cannot be chosen.
    model.setRows({{"", {"Keine"}}});
    // A note row has no item flags, so it can be neither selected nor enabled, and the empty key
    // finds no row.
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::NoItemFlags);
    EXPECT_EQ(model.rowOfKey(""), -1);
}

// A form with two bound line edits, a combo box, a list and an OK button. stored stands for the
// logic's copy of the name, and chosen records every choice passed to the logic.
struct Form {
    QWidget window;
    FormBinder binder{&window};
    ScriptedDialogs dialogs;
    // Name is required and carries the message shown when it is left blank; PLZ has no check.
    const FieldSpec name{"PERSON", "Name", "EditName", "&Name:", FieldCheck::Required, "Bitte Namen eingeben!"};
    const FieldSpec plz{"PERSON", "PLZ", "EditPLZ", "&PLZ:", FieldCheck::None, nullptr, "00000"};
    QLineEdit* nameEdit;
    QLineEdit* plzEdit;
    QComboBox* keys;
    QTableView* list;
    QPushButton* ok;
    // Starts as "Alt", so a draw shows this text before anything is typed.
    std::string stored = "Alt";
    std::vector<std::pair<std::string, std::string>> chosen;

    Form()
    {
        // The binder creates each widget on the window, named by its spec's object name, and
        // connects it to the handlers set below.
        nameEdit = binder.edit(name, &window);
        plzEdit = binder.edit(plz, &window);
        keys = binder.comboBox("ComboBoxSchluessel", &window);
        list = binder.listView("ListKinder", {QStringLiteral("Name"), QStringLiteral("Vorname")}, &window);
        ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setObjectName(QStringLiteral("ButtonOK"));
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{nameEdit, plzEdit, keys, list, ok}) layout->addWidget(w);
        // Returning false refuses the edit: stored keeps its old text and the field shows that
        // text again, as the paste test checks.
        binder.onEdited = [this](const FieldSpec& spec, const std::string& text) {
            if (!acceptLength(spec, text, dialogs)) return false;
            stored = text;
            return true;
        };
        // The check on leaving runs on a copy of stored. When it fails, the focus is sent back to
        // the field.
        binder.onLeft = [this](const FieldSpec& spec) {
            std::string t = stored;
            return checkField(spec, t, {2026, 1, 1}, dialogs);
        };
        // Records the widget name and the key the user chose.
        binder.onChosen = [this](const std::string& w, const std::string& key) { chosen.emplace_back(w, key); };
    }
    // The combo box lists keys "a" and "f", and its text is set to a key, not to the shown label.
    // The list names no current row.
    FormState state() const
    {
        FormState s;
        s.setText("EditName", stored);
        s.lists["ComboBoxSchluessel"] = {{"a", {"aktiv"}}, {"f", {"fördernd"}}};
        s.setText("ComboBoxSchluessel", "f");
        s.lists["ListKinder"] = {{"7", {"Klein", "Kai"}}, {"8", {"Klein", "Kim"}}};
        return s;
    }
};

TEST(FormBinder, DrawsTheStateWithoutRunningHandlers)
{
    Form f;
    FormState s = f.state();
    // These three flags apply to the next draw only.
    s.setEnabled("ButtonOK", false);
    s.setReadOnly("EditName", true);
    s.setVisible("EditPLZ", false);
    f.binder.draw(s);
    EXPECT_EQ(f.nameEdit->text(), "Alt");
    EXPECT_TRUE(f.nameEdit->isReadOnly());
    EXPECT_FALSE(f.ok->isEnabled());
    EXPECT_TRUE(f.plzEdit->isHidden());
    // Setting the combo's text to the key "f" selects the row labelled "fördernd".
    EXPECT_EQ(f.keys->currentText(), "fördernd");
    EXPECT_EQ(f.binder.currentKey("ComboBoxSchluessel"), "f");
    EXPECT_EQ(f.binder.currentKey("ListKinder"), "7");  // the first row when none was chosen
    // Drawing runs neither onChosen nor any dialog.
    EXPECT_TRUE(f.chosen.empty());
    EXPECT_TRUE(f.dialogs.calls().empty());

    // The next state names nothing of that: everything is back to normal.
    f.binder.draw(f.state());
    EXPECT_FALSE(f.nameEdit->isReadOnly());
    EXPECT_TRUE(f.ok->isEnabled());
    EXPECT_FALSE(f.plzEdit->isHidden());

    // The user's choice goes to the logic.
    f.list->selectRow(1);
    f.keys->setCurrentIndex(0);
    // QComboBox emits activated only for user actions, not for setCurrentIndex, so the signal is
    // emitted here by hand.
    emit f.keys->activated(0);
    ASSERT_EQ(f.chosen.size(), 2u);
    EXPECT_EQ(f.chosen[0], std::make_pair(std::string("ListKinder"), std::string("8")));
    EXPECT_EQ(f.chosen[1], std::make_pair(std::string("ComboBoxSchluessel"), std::string("a")));
}

TEST(FormBinder, TypedAndPastedTextReachTheLogicAndOverlongIsRefusedNotCut)
{
    Form f;
    // The window must be active for the key clicks to reach the field.
    activate(f.window);
    f.binder.draw(f.state());
    f.nameEdit->setFocus();
    f.nameEdit->selectAll();
    // The three typed keys replace the selected "Alt", and each one reaches onEdited, so stored
    // ends as "Neu".
    QTest::keyClicks(f.nameEdit, "Neu");
    EXPECT_EQ(f.stored, "Neu");

    // A paste of 45 characters: refused with the field's name, the field shows "Neu" again.
    f.binder.draw(f.state());
    f.nameEdit->selectAll();
    f.nameEdit->insert(QString(45, QLatin1Char('x')));
    // The signal is emitted by hand so that the binder treats the inserted text as a user edit.
    emit f.nameEdit->textEdited(f.nameEdit->text());
    EXPECT_EQ(f.stored, "Neu");
    EXPECT_EQ(f.nameEdit->text(), "Neu");
    ASSERT_EQ(f.dialogs.errors().size(), 1u);
    EXPECT_NE(f.dialogs.errors()[0].find("„Name“"), std::string::npos);
    // The name field's limit is 40 characters; 45 exceeds it, so acceptLength refuses the text.
    EXPECT_NE(f.dialogs.errors()[0].find("40 Zeichen"), std::string::npos);
    // 32767 is QLineEdit's default maximum length, so the binder sets no limit of its own.
    EXPECT_EQ(f.nameEdit->maxLength(), 32767);  // the widget never cuts

    // Blanks only: refused when the field is left, the focus comes back.
    f.nameEdit->selectAll();
    // Three blanks pass onEdited, so stored becomes blanks; only the Required check on leaving
    // refuses them.
    QTest::keyClicks(f.nameEdit, "   ");
    f.plzEdit->setFocus();
    // The failed check sends the focus back to the name field.
    EXPECT_TRUE(f.nameEdit->hasFocus());
    EXPECT_EQ(f.dialogs.errors().back(), "Bitte Namen eingeben!");
}

// Every edit of the binder: a logic that re-formats each keystroke and redraws at once never
// rewrites the text under the cursor; its form shows once the field is left.
TEST(FormBinder, TypedTextIsNeverRewrittenUnderTheCursor)
{
    QWidget window;
    FormBinder binder{&window};
    // A field with no check and no message.
    const FieldSpec area{"GARTEN", "Flaeche", "EditFlaeche", "&Fläche:"};
    QLineEdit* edit = binder.edit(area, &window);
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    // German format: a comma as the decimal separator and a dot between thousands.
    const QLocale german(QLocale::German, QLocale::Germany);
    double stored = 0;
    auto state = [&] {
        FormState s;
        // FloatingPointShortest prints 312.5 as "312,5" and 123456 as "123.456".
        s.setText("EditFlaeche", german.toString(stored, 'f', QLocale::FloatingPointShortest).toStdString());
        return s;
    };
    // Every keystroke parses the text and redraws the whole form at once. Text that does not parse
    // leaves stored as it was.
    binder.onEdited = [&](const FieldSpec&, const std::string& text) {
        bool ok = false;
        const double v = german.toDouble(QString::fromStdString(text), &ok);
        if (ok) stored = v;
        binder.draw(state());
        return true;
    };
    activate(window);
    // Pairs of the typed text and the form shown after the field is left.
    for (const auto& [typed, shown] : {std::pair{"312,5", "312,5"}, {"123456", "123.456"}}) {
        edit->setFocus();
        edit->selectAll();
        for (const QChar c : QString::fromLatin1(typed)) {
            QTest::keyClicks(edit, QString(c));
            // After each key, the field must show a prefix of what was typed. Had the redraw
            // written its form, typing "1234" would show "1.234", which is not a prefix of
            // "123456".
            EXPECT_TRUE(QString::fromLatin1(typed).startsWith(edit->text())) << edit->text().toStdString();
        }
        EXPECT_EQ(edit->text().toStdString(), typed);
        EXPECT_EQ(stored, german.toDouble(QString::fromLatin1(typed)));
        // The focus leaves the field, and the next draw may then show the formatted text.
        other->setFocus();
        binder.draw(state());
        EXPECT_EQ(edit->text().toStdString(), shown);
    }
}

// A data folder with four people, and the PERSON table opened on them.
struct PersonsFixture : ::testing::Test {
    test::DataFolder folder;
    ds::Database& db = *folder.db;
    ds::Table persons{db, "PERSON"};

    void SetUp() override
    {
        // Adler, Berg, Müller, Zander: in this order Müller is row 2, which the search test
        // expects.
        const char* names[][2] = {{"Adler", "Anna"}, {"Berg", "Bernd"}, {"Müller", "Maria"}, {"Zander", "Zoe"}};
        std::int64_t pnr = 1;
        for (const auto& n : names)
            db.execute("INSERT INTO PERSON (PNr, Name, Vorname, Geloescht) VALUES (?, ?, ?, 0)",
                       {ds::Value{pnr++}, ds::Value{std::string(n[0])}, ds::Value{std::string(n[1])}});
        // The table is opened and set on its first record before any dialog is built on it.
        persons.setIndexName("iNameVorname");
        persons.open();
        persons.first();
    }
    // Caption, object names, two columns, a search label, and whether "Neu anlegen" is offered.
    ChoiceSpec spec(bool offerNew = true)
    {
        ChoiceSpec s;
        s.caption = "Auswahl";
        s.objectName = "FAuswahl";
        s.gridName = "DBGridAuswahl";
        s.columns = {{"Name", QStringLiteral("Name")}, {"Vorname", QStringLiteral("Vorname")}};
        s.searchLabel = "&Suchen (Name):";
        s.offerNew = offerNew;
        return s;
    }
};

TEST_F(PersonsFixture, ChoiceDialogSearchesAndChoosesTheCursorRecord)
{
    ChoiceDialog dlg(persons, spec());
    // Each search text moves the table cursor to the nearest record through findNearest.
    dlg.setSearch([&](const std::string& t) { return persons.findNearest({ds::Value{t}}); });
    activate(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Auswahl");
    EXPECT_TRUE(dlg.searchField()->hasFocus());
    // "Ma" sorts after "Berg" and before "Zander", so the nearest record is "Müller", and the
    // grid's current row follows the cursor to 2.
    QTest::keyClicks(dlg.searchField(), "Ma");
    EXPECT_EQ(persons.field("Name").asString(), "Müller");
    EXPECT_EQ(dlg.grid()->currentIndex().row(), 2);
    // Enter in the grid is OK.
    dlg.grid()->setFocus();
    // Return in the grid accepts the dialog, with the cursor's record still current.
    QTest::keyClick(dlg.grid(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(persons.field("Name").asString(), "Müller");
}

TEST_F(PersonsFixture, ChoiceDialogNewCancelAndEmptyList)
{
    {
        ChoiceDialog dlg(persons, spec());
        dlg.show();
        ASSERT_NE(dlg.newButton(), nullptr);
        EXPECT_EQ(dlg.newButton()->text(), "&Neu anlegen");
        dlg.newButton()->click();
        // kNew is a result of its own, separate from Accepted and Rejected.
        EXPECT_EQ(dlg.result(), ChoiceDialog::kNew);
    }
    {
        ChoiceDialog dlg(persons, spec(false));
        dlg.show();
        // With offerNew false there is no button at all, and Escape rejects the dialog.
        EXPECT_EQ(dlg.newButton(), nullptr);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // Nothing to choose: OK stays disabled, even when the logic's rule is asked.
    persons.setFilter("Name = 'Niemand'");
    persons.setFiltered(true);
    ChoiceDialog dlg(persons, spec());
    bool asked = false;
    dlg.setCanChoose([&] {
        asked = true;
        return !persons.isEmpty();
    });
    // The rule is asked as soon as it is set.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    // Clicking a disabled button does nothing, so the dialog is not accepted.
    dlg.okButton()->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

}  // namespace

namespace {

// Answers the next message box with a key or a button, and records its title and default.
struct BoxWatch {
    // title and defaultButton keep the values from the last box that was answered.
    QString title, defaultButton;
    void press(std::function<void(QMessageBox&)> act)
    {
        // A zero-delay timer fires once the modal box runs its own event loop, so press must be
        // called before the call that opens the box. With no modal box open, nothing is recorded.
        QTimer::singleShot(0, [this, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            // The & of the keyboard shortcut is removed, so "&Ja" is recorded as "Ja".
            defaultButton = box->defaultButton() ? box->defaultButton()->text().remove('&') : QString();
            act(*box);
        });
    }
};

TEST(MessageBoxes, TitledWithTheirWindowSafeDefaultsAndEscapeIsAbbrechen)
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("Stammdaten Mitglieder"));
    window.show();
    // activate waits until the window is active, so the boxes open over it.
    activate(window);
    // Dialogs bound to the window take its title.
    WidgetDialogs dialogs(&window);
    BoxWatch watch;

    // Closing while editing: Esc means Abbrechen, never "throw away".
    watch.press([](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.askYesNoCancel(kSaveQuestion), UserDialogs::Answer::Cancel);
    EXPECT_EQ(watch.title, "Stammdaten Mitglieder");
    // Ja is the default for Enter, yet Escape still gives Cancel.
    EXPECT_EQ(watch.defaultButton, "Ja");
    watch.press([](QMessageBox& b) { b.button(QMessageBox::No)->click(); });
    EXPECT_EQ(dialogs.askYesNoCancel(kSaveQuestion), UserDialogs::Answer::No);

    // Destructive questions: Enter takes the safe answer.
    struct Case {
        UserDialogs::Buttons buttons;
        const char* safe;
    };
    // For YesNo the safe answer is Nein, and for OkCancel it is Abbrechen; Enter must pick it.
    for (const Case c : {Case{UserDialogs::Buttons::YesNo, "Nein"}, Case{UserDialogs::Buttons::OkCancel, "Abbrechen"}}) {
        SCOPED_TRACE(c.safe);
        watch.press([](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); });
        // false means the user did not confirm.
        EXPECT_FALSE(dialogs.confirmDestructive("Soll die Person wirklich gelöscht werden?", c.buttons));
        EXPECT_EQ(watch.defaultButton, c.safe);
        EXPECT_EQ(watch.title, "Stammdaten Mitglieder");
    }

    // Without a window of its own a box carries the program's name.
    window.hide();
    // WidgetDialogs built without a window.
    WidgetDialogs plain;
    watch.press([](QMessageBox& b) { b.button(QMessageBox::Ok)->click(); });
    plain.information("Hinweis");
    EXPECT_EQ(watch.title, QApplication::applicationName());
}

// After a message the keys go where they went before: into the field the message interrupted.
TEST(MessageBoxes, GiveTheFocusBackToTheFieldTheyInterrupted)
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("Stammdaten Mitglieder"));
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* name = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(name);
    window.show();
    activate(window);
    name->setFocus();
    WidgetDialogs dialogs(&window);
    // The refusal comes up while the fifth letter is typed, as "zu lang" does.
    QObject::connect(name, &QLineEdit::textEdited, &window, [&](const QString& t) {
        if (t.size() > 4) {
            name->setText(t.left(4));
            dialogs.error("Die Eingabe für „Name“ ist zu lang.");
        }
    });
    BoxWatch watch;
    // Enter closes the box that the fifth letter opens.
    watch.press([](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); });
    // The "r" of "Adler" is the fifth letter: the field is cut to "Adle" and the box appears.
    QTest::keyClicks(name, QStringLiteral("Adler"));
    EXPECT_EQ(watch.title, "Stammdaten Mitglieder");
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), name);
    // With the focus back in the name field, Backspace deletes the "e" and the "r" that follows
    // gives "Adlr".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("r"));
    EXPECT_EQ(name->text(), "Adlr");
}

// Enter moves on from every kind of field as Tab does; buttons, memos and fields marked to
// keep it take Enter themselves.
TEST(KeyboardRules, EnterMovesToTheNextField)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* choice = new QComboBox(&window);
    choice->addItems({QStringLiteral("Soll"), QStringLiteral("Haben")});
    auto* editable = new QComboBox(&window);
    editable->setEditable(true);
    auto* check = new QCheckBox(QStringLiteral("Aktiv"), &window);
    auto* radio = new QRadioButton(QStringLiteral("Herr"), &window);
    auto* date = new QDateEdit(&window);
    auto* memo = new QPlainTextEdit(&window);
    auto* last = new QLineEdit(&window);
    // Marks this field to keep Enter for itself, so Enter fires its returnPressed instead of
    // moving on.
    keepEnter(last);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, choice, editable, check, radio, date, memo, last, ok})
        layout->addWidget(w);
    int returns = 0, clicks = 0;
    QObject::connect(last, &QLineEdit::returnPressed, &window, [&] { ++returns; });
    QObject::connect(ok, &QPushButton::clicked, &window, [&] { ++clicks; });
    window.show();
    activate(window);

    struct Step {
        QWidget* from;
        QWidget* to;
    };
    // Each step presses Return in one widget and expects the focus in the next one in layout
    // order. The memo appears only as a target, since it takes Return itself.
    const Step steps[] = {{edit, choice}, {choice, editable}, {editable, check},
                          {check, radio}, {radio, date},      {date, memo}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.from->metaObject()->className());
        s.from->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), s.to);
    }
    // The number block's Enter too.
    edit->setFocus();
    // Qt::Key_Enter with KeypadModifier is the keypad's Enter, which must move on like Return.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), choice);
    // A memo takes a line break, a marked field its own action, a button its click.
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    // The Return became a line break after "a", and the focus stayed in the memo.
    EXPECT_EQ(memo->toPlainText(), "a\n");
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), last);
    // Exactly one returnPressed: the field received Enter and kept the focus.
    EXPECT_EQ(returns, 1);
    clicks = 0;
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    // Return on a focused button clicks it once.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
