/*
 * Builds the Qt views of the voucher-entry window and its three small dialogs, leaving every
 * decision to BuchBuchVorlaufLogic. The main window's FormBinder hands field edits, field leaves
 * and combo or grid choices to the logic, and after each logic call redraw() paints
 * m_logic.state() back through the binder. prepare() must run before the window is used: it opens
 * the year in the logic and only then builds and draws the widgets. Buttons either go through
 * act(), which adds the pending-field check and places the focus, or call one logic method and
 * redraw. The Vortrag and Zeile dialogs work on the main window's logic by reference, so what they
 * accept changes the same state.
 */
#include "bookkeeping/ui/tf_buch_buch_vorlauf.h"

#include "datastore/table.h"
#include "frame/tab_func.h"
#include "frame/ui/choice_dialog.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/keyboard.h"
#include "frame/ui/leave_check.h"
#include "frame/ui/masked_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <map>

namespace lumo::bookkeeping::ui {

using frame::ui::button;
using frame::ui::FormBinder;
using frame::ui::qs;
using frame::ui::ss;
namespace vf = voucher_fields;

namespace {

// Runs `entered` when the watched field gets the focus (pre-filling the last account or date).
class FocusIn : public QObject {
public:
    // The filter is parented to the watched field, so Qt deletes it together with the field and
    // nothing else has to own it.
    FocusIn(QWidget* field, std::function<void()> entered) : QObject(field), m_entered(std::move(entered))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning false lets the focus event reach the field as usual; the callback only runs
        // alongside it.
        if (e->type() == QEvent::FocusIn) m_entered();
        return false;
    }

private:
    std::function<void()> m_entered;
};

// The Soll/Haben choice takes its letters (S, H) and Enter; a digit typed there belongs to the
// contra account that follows, so it moves on and lands there: "8501⏎1000⏎" keeps the 1000.
class DigitsMoveOn : public QObject {
public:
    // Parented to the watched combo box like FocusIn, so it lives exactly as long as the box.
    explicit DigitsMoveOn(QWidget* choice) : QObject(choice) { choice->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only key presses whose text is exactly one digit are handled; S, H, Enter and every
        // other key pass on to the combo box unchanged.
        if (k->text().size() != 1 || !k->text().at(0).isDigit()) return false;
        auto* choice = static_cast<QWidget*>(watched);
        // A synthetic Tab sent to the combo box moves the focus the normal way, so the digit lands
        // in whatever field the tab order puts next.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(choice, &tab);
        QWidget* next = QApplication::focusWidget();
        // The digit is replayed as a fresh key press on the newly focused widget; if the Tab left
        // the focus on the combo box, the digit is dropped rather than sent back into it. Example:
        // after "8501⏎" the focus is on the side box, typing "1" tabs to Gegenkonto and "1" is
        // typed there.
        if (next && next != choice) {
            QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
            QApplication::sendEvent(next, &again);
        }
        // The combo box never sees the digit itself, whether or not it could be passed on.
        return true;
    }
};

// The visible text is Soll or Haben; the item data "s" or "h" is what the Vortrag dialog hands to
// the logic as the side.
QComboBox* sideBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("Soll"), QStringLiteral("s"));
    box->addItem(QStringLiteral("Haben"), QStringLiteral("h"));
    return box;
}

}  // namespace

// ------------------------------------------------------------------ Buchungsjahr

TFBuchBuchVorlaufJahr::TFBuchBuchVorlaufJahr(int preset, int closingYear, frame::UserDialogs& dialogs, QWidget* parent)
    : frame::ui::EditWindow("Buchungsjahr", "TFBuchBuchVorlaufJahr", parent),
      m_edit(new QLineEdit(QString::number(preset), this))
{
    m_edit->setObjectName(QStringLiteral("EditJahr"));
    // Allows up to four digits, including an empty field; whether the year is acceptable is
    // decided by bookYearOfEntry in the OK hook.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_edit));
    // Wide enough for six zeros plus 14 pixels of margin.
    m_edit->setMaximumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14);
    m_edit->selectAll();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Buchungsjahr:"), m_edit, this), m_edit);
    layout->addLayout(form);
    layout->addLayout(okCancelRow("OK"));
    // The OK hook's result decides whether the dialog closes; dialogs is captured by reference, so
    // it must outlive this dialog.
    setHooks({.ok = [this, closingYear, &dialogs] {
        // Only when bookYearOfEntry yields a value is it stored; otherwise m_year keeps its
        // previous value (0 if none was accepted), and the field gets the focus back with its text
        // selected for retyping.
        if (auto y = bookYearOfEntry(ss(m_edit->text()), closingYear, dialogs)) {
            m_year = *y;
            return true;
        }
        m_edit->setFocus();
        m_edit->selectAll();
        return false;
    }});
}

// ------------------------------------------------------------------ Vortrag

TFBuchBuchVorlaufVortrag::TFBuchBuchVorlaufVortrag(BuchBuchVorlaufLogic& logic, QWidget* parent)
    : frame::ui::EditWindow("Vortrag", "TFBuchBuchVorlaufVortrag", parent), m_logic(logic), m_amount(new QLineEdit(this)),
      m_date(new QLineEdit(this)), m_account(new QLineEdit(this)), m_side(sideBox(this))
{
    m_amount->setObjectName(QStringLiteral("EditBetrag"));
    m_date->setObjectName(QStringLiteral("EditDatum"));
    m_account->setObjectName(QStringLiteral("EditKonto"));
    m_side->setObjectName(QStringLiteral("RGBuchungstyp"));
    frame::ui::setDigitMask(m_account, "0000");
    auto* search = button(QStringLiteral("&Suchen …"), "ButtonKontoSuchen", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vortrag für Abstimmsumme"), this));
    auto* form = new QFormLayout;
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Datum:"), m_date, this), m_date);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(m_account);
    accountRow->addWidget(search);
    accountRow->addStretch();
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Konto:"), m_account, this), accountRow);
    form->addRow(frame::ui::fieldLabel(QStringLiteral("S&eite:"), m_side, this), m_side);
    form->addRow(frame::ui::fieldLabel(QStringLiteral("Be&trag:"), m_amount, this), m_amount);
    layout->addLayout(form);
    layout->addLayout(okCancelRow("OK"));
    connect(search, &QPushButton::clicked, this, [this] {
        // The choice runs over the logic's accounts table; after an accepted choice the account
        // field takes the KNr of that table's current record, and with no current record the field
        // stays as it was.
        frame::ui::ChoiceDialog choice(m_logic.accounts(),
                                       {"Auswahl Konto", "TFBuchBuchVorlaufKonto", "GridKonten",
                                        {{"KNr", QStringLiteral("Konto")}, {"Bezeichnung", QStringLiteral("Bezeichnung")}},
                                        {8, 40}, nullptr, 0, false, {520, 420}},
                                       this);
        if (choice.exec() == QDialog::Accepted && m_logic.accounts().hasRecord())
            m_account->setText(QString::number(m_logic.accounts().field("KNr").asInteger()));
    });
    setHooks({.ok = [this] {
        // All four fields go to the logic as raw text, the side as its item data and the account
        // trimmed; acceptCarryForward does the checking and its result decides whether the dialog
        // closes.
        CarryForwardInput in{ss(m_amount->text()), ss(m_date->text()), ss(m_side->currentData().toString()),
                             ss(m_account->text().trimmed())};
        return m_logic.acceptCarryForward(in);
    }});
}

// ------------------------------------------------------------------ Zeile

TFBuchBuchVorlaufZeile::TFBuchBuchVorlaufZeile(BuchBuchVorlaufLogic& logic, QWidget* parent)
    : frame::ui::EditWindow("Zeile", "TFBuchBuchVorlaufZeile", parent), m_edit(new QLineEdit(this))
{
    m_edit->setObjectName(QStringLiteral("EditZeile"));
    // Up to nine digits, empty allowed; whether the line can take a voucher is left to
    // insertAtLine.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_edit));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Einfügen in Zeile: "), m_edit, this), m_edit);
    layout->addLayout(form);
    layout->addLayout(okCancelRow("OK"));
    // logic is captured by reference, since this dialog keeps no member for it; it must outlive
    // the dialog, which holds while the main window runs the dialog modally.
    setHooks({.ok = [this, &logic] { return logic.insertAtLine(ss(m_edit->text())); }});
}

// ------------------------------------------------------------------ Belegbuchung

TFBuchBuchVorlauf::TFBuchBuchVorlauf(frame::TFTabFunc& tf, QWidget* parent)
    : QDialog(parent), m_logic(tf), m_binder(new FormBinder(this))
{
    // The constructor builds no widgets; they are created in prepare() once the logic has opened a
    // year.
    setObjectName(QStringLiteral("TFBuchBuchVorlauf"));
    setWindowTitle(QStringLiteral("Belegbuchung"));
}

bool TFBuchBuchVorlauf::prepare(int year)
{
    // If the logic cannot open the year, no widgets are built and the caller gets false.
    if (!m_logic.open(year)) return false;
    build();
    redraw();
    return true;
}

void TFBuchBuchVorlauf::build()
{
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* yearLabel = new QLabel(this);
    yearLabel->setObjectName(QStringLiteral("LabelJahr"));
    auto* sumCaption = new QLabel(QStringLiteral("Abstimmsumme:"), this);
    auto* sum = new QLabel(this);
    sum->setObjectName(QStringLiteral("LabelAbstimmsumme"));
    sum->setMinimumWidth(120);
    sum->setStyleSheet(QStringLiteral("font-weight: bold"));
    head->addWidget(new QLabel(QStringLiteral("Buchungsjahr:"), this));
    head->addWidget(yearLabel);
    head->addStretch();
    head->addWidget(sumCaption);
    head->addWidget(sum);
    layout->addLayout(head);

    // The grid is bound under kVoucherGrid; row choices come back through onChosen with that name
    // and reach selectRow.
    QTableView* grid = m_binder->listView(kVoucherGrid,
                                          {QStringLiteral("Zeile"), QStringLiteral("Beleg"), QStringLiteral("Datum"),
                                           QStringLiteral("Konto"), QStringLiteral("S/H"), QStringLiteral("Gegenkonto"),
                                           QStringLiteral("Betrag"), QStringLiteral("St."), QStringLiteral("Text")},
                                          this);
    grid->setMinimumHeight(220);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);

    // The voucher typed from the receipt, in the order of the receipt.
    auto* entry = new QGroupBox(QStringLiteral("Beleg"), this);
    entry->setObjectName(QStringLiteral("PanelBeleg"));
    auto* g = new QGridLayout(entry);
    // Each bound field takes its widget name from its FieldSpec in voucher_fields; keyPressEvent
    // and the logic's focus field find the widgets by those names.
    QLineEdit* belegnr = m_binder->edit(vf::kBelegnr, entry);
    QLineEdit* datum = m_binder->edit(vf::kDatum, entry);
    QLineEdit* konto = m_binder->edit(vf::kKonto, entry);
    QComboBox* side = m_binder->comboBox(kSideChoice, entry);
    new DigitsMoveOn(side);
    QLineEdit* gegen = m_binder->edit(vf::kGegenkonto, entry);
    QLineEdit* betrag = m_binder->edit(vf::kBetrag, entry);
    QComboBox* mwst = m_binder->comboBox(kOutputTaxChoice, entry);
    QComboBox* vst = m_binder->comboBox(kInputTaxChoice, entry);
    QLineEdit* text = m_binder->edit(vf::kText, entry);
    // Widths are set from a sample string in the field's font, so they follow the font size; the
    // date and amount get 14 extra pixels of margin.
    for (QLineEdit* e : {konto, gegen}) e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    datum->setMaximumWidth(datum->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 14);
    betrag->setMaximumWidth(betrag->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 14);
    auto* kontoName = new QLabel(entry);
    kontoName->setObjectName(QStringLiteral("LabelKontoName"));
    auto* gegenName = new QLabel(entry);
    gegenName->setObjectName(QStringLiteral("LabelGegenkontoName"));
    auto* line = new QLabel(entry);
    line->setObjectName(QStringLiteral("LabelZeile"));
    // r counts grid rows; Mehrwertsteuer and Vorsteuer sit in columns 2 and 3, Text spans columns
    // 1 to 4, and column 4 takes all spare width.
    int r = 0;
    g->addWidget(m_binder->label(vf::kBelegnr, belegnr, entry), r, 0);
    g->addWidget(belegnr, r, 1);
    g->addWidget(m_binder->label(vf::kDatum, datum, entry), r, 2);
    g->addWidget(datum, r, 3);
    g->addWidget(line, r, 4);
    ++r;
    g->addWidget(m_binder->label(vf::kKonto, konto, entry), r, 0);
    g->addWidget(konto, r, 1);
    g->addWidget(side, r, 2);
    g->addWidget(kontoName, r, 3, 1, 2);
    ++r;
    g->addWidget(m_binder->label(vf::kGegenkonto, gegen, entry), r, 0);
    g->addWidget(gegen, r, 1);
    g->addWidget(gegenName, r, 3, 1, 2);
    ++r;
    g->addWidget(m_binder->label(vf::kBetrag, betrag, entry), r, 0);
    g->addWidget(betrag, r, 1);
    QLabel* mwstLabel = frame::ui::fieldLabel(QStringLiteral("&Mehrwertsteuer:"), mwst, entry);
    mwstLabel->setObjectName(QStringLiteral("LabelMehrwertsteuer"));
    g->addWidget(mwstLabel, r, 2);
    g->addWidget(mwst, r, 3);
    ++r;
    QLabel* vstLabel = frame::ui::fieldLabel(QStringLiteral("&Vorsteuer:"), vst, entry);
    vstLabel->setObjectName(QStringLiteral("LabelVorsteuer"));
    g->addWidget(vstLabel, r, 2);
    g->addWidget(vst, r, 3);
    ++r;
    g->addWidget(m_binder->label(vf::kText, text, entry), r, 0);
    g->addWidget(text, r, 1, 1, 4);
    g->setColumnStretch(4, 1);
    layout->addWidget(entry);

    // One row of buttons; the logic shows the panel of its mode.
    auto* buttons = new QHBoxLayout;
    struct B {
        const char* text;
        const char* name;
        const char* tip;
    };
    // The array sets the order of the buttons in the row; b below is keyed by the object name, so
    // a name changed here must change at its lookup too, or b[] yields a null button for connect.
    const B all[] = {
        {"&Eingeben", "ButtonEingeben", "Neuen Beleg erfassen"},
        {"Vo&rtrag", "ButtonVortrag", "Vortrag für Abstimmsumme"},
        {"&Summe bestätigen", "ButtonSumme", "Gruppensumme bestätigen, danach sind keine Korrekturen mehr möglich!"},
        {"K&orrigieren", "ButtonKorrigieren", "Erfasste Belege korrigieren"},
        {"Beende&n", "ButtonBeenden", "Erfassung beenden: Belege buchen oder löschen"},
        {"Überne&hmen", "ButtonUebernehmen", "Beleg prüfen und übernehmen (Enter im letzten Feld)"},
        {"Abbrechen", "ButtonAbbrechen", "Beleg verwerfen (Esc)"},
        {"E&infügen", "ButtonEinfuegen", "Beleg in eine freie Zeile einfügen"},
        {"&Ändern", "ButtonAendern", "Markierten Beleg ändern"},
        {"&Löschen", "ButtonLoeschen", "Markierten Beleg löschen"},
        {"Korrekt&ur beenden", "ButtonKorrBeenden", "Korrekturmodus beenden"},
        {"Er&fasste Belege buchen", "ButtonBuchen", "Alle erfassten Belege auf die Konten buchen"},
        {"Erfasste Belege l&öschen", "ButtonAlleLoeschen", "Alle erfassten Belege des Jahres löschen"},
        {"&Zurück", "ButtonZurueck", "Zurück zur Erfassung"},
    };
    std::map<std::string, QPushButton*> b;
    for (const B& x : all) {
        QPushButton* p = button(qs(x.text), x.name, this);
        p->setToolTip(qs(x.tip));
        buttons->addWidget(p);
        b[x.name] = p;
    }
    buttons->addStretch();
    auto* close = button(QStringLiteral("Schließen"), "ButtonSchliessen", this);
    connect(close, &QPushButton::clicked, this, &TFBuchBuchVorlauf::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    m_binder->leaveCheck().skipTowards(b["ButtonAbbrechen"]);
    // Every edit of a bound field goes to the logic; its result goes back to the binder.
    m_binder->onEdited = [this](const frame::FieldSpec& f, const std::string& t) { return m_logic.setField(f, t); };
    // The logic checks the field being left; the window is redrawn with whatever the logic changed
    // whether or not the check passed, and the result tells the binder if leaving is allowed.
    m_binder->onLeft = [this](const frame::FieldSpec& f) {
        const bool ok = m_logic.leaveField(f);
        redraw();
        return ok;
    };
    // The side box and the voucher grid are told apart by name; among the widgets bound here,
    // anything else is one of the two tax boxes.
    m_binder->onChosen = [this](const std::string& widget, const std::string& key) {
        if (widget == kSideChoice) m_logic.chooseSide(key);
        else if (widget == kVoucherGrid) m_logic.selectRow(key);
        else m_logic.chooseTax(widget, key);
        redraw();
    };
    // Entering Konto or Datum tells the logic first, then redraws, so a value the logic fills in
    // shows up while the field has the focus.
    new FocusIn(konto, [this] { m_logic.enterField(vf::kKonto); redraw(); });
    new FocusIn(datum, [this] { m_logic.enterField(vf::kDatum); redraw(); });

    // Enter moves on (the program's keyboard rule); in the last field it takes the voucher over.
    frame::ui::keepEnter(text);
    // Same path as Übernehmen, including the pending-field check in act().
    connect(text, &QLineEdit::returnPressed, this, [this] { act(&BuchBuchVorlaufLogic::accept); });

    connect(b["ButtonEingeben"], &QPushButton::clicked, this, [this] { act(&BuchBuchVorlaufLogic::enter); });
    connect(b["ButtonUebernehmen"], &QPushButton::clicked, this, [this] { act(&BuchBuchVorlaufLogic::accept); });
    // The pending leave check is dropped first, so the voucher can be discarded even while a field
    // holds an invalid value; Esc takes the same three steps in reject().
    connect(b["ButtonAbbrechen"], &QPushButton::clicked, this, [this] {
        m_binder->leaveCheck().clearPending();
        m_logic.cancelEdit();
        redraw();
    });
    connect(b["ButtonVortrag"], &QPushButton::clicked, this, [this] {
        // The logic must agree to start a carry-forward; a cancelled dialog undoes that start,
        // while an accepted one has already stored the row through acceptCarryForward in its OK
        // hook.
        if (!m_logic.beginCarryForward()) return;
        TFBuchBuchVorlaufVortrag dialog(m_logic, this);
        if (dialog.exec() != QDialog::Accepted) m_logic.cancelCarryForward();
        redraw();
    });
    connect(b["ButtonSumme"], &QPushButton::clicked, this, [this] {
        m_logic.confirmGroupSum();
        redraw();
    });
    connect(b["ButtonKorrigieren"], &QPushButton::clicked, this, [this] {
        m_logic.startCorrection();
        redraw();
    });
    connect(b["ButtonEinfuegen"], &QPushButton::clicked, this, [this] {
        // The Zeile dialog does its work through insertAtLine in its OK hook, so its exec result
        // is not needed; the focus then goes to the field the logic names.
        if (!m_logic.beginInsert()) return;
        TFBuchBuchVorlaufZeile dialog(m_logic, this);
        dialog.exec();
        redraw();
        focusField();
    });
    connect(b["ButtonAendern"], &QPushButton::clicked, this, [this] { act(&BuchBuchVorlaufLogic::change); });
    connect(b["ButtonLoeschen"], &QPushButton::clicked, this, [this] { act(&BuchBuchVorlaufLogic::removeCurrent); });
    connect(b["ButtonKorrBeenden"], &QPushButton::clicked, this, [this] {
        m_logic.endCorrection();
        redraw();
    });
    connect(b["ButtonBeenden"], &QPushButton::clicked, this, [this] {
        m_logic.finish();
        redraw();
    });
    connect(b["ButtonZurueck"], &QPushButton::clicked, this, [this] {
        m_logic.backToEntry();
        redraw();
    });
    connect(b["ButtonAlleLoeschen"], &QPushButton::clicked, this, [this] {
        // After all vouchers are deleted the window closes as accepted; if deleting fails it stays
        // open and redraws.
        if (m_logic.deleteAll()) QDialog::accept();
        else redraw();
    });
    connect(b["ButtonBuchen"], &QPushButton::clicked, this, [this] {
        // A successful posting closes the logic before the dialog is accepted; on failure the
        // window stays and redraws.
        if (m_logic.postAll()) {
            m_logic.close();
            QDialog::accept();
        } else {
            redraw();
        }
    });
    resize(900, 600);
}

// The command arrives as a pointer to a member, so all buttons that run one logic command share
// the pending check, redraw and focus placement.
void TFBuchBuchVorlauf::act(bool (BuchBuchVorlaufLogic::*command)())
{
    // Only accept asks the leave check about a pending field first; if that check fails, nothing
    // runs.
    if (command == &BuchBuchVorlaufLogic::accept && !m_binder->leaveCheck().checkPending()) return;
    // The mode is read before the command, since the command may change it.
    const bool wasEditing = m_logic.mode() == BuchBuchVorlaufLogic::Mode::Entry ||
                            m_logic.mode() == BuchBuchVorlaufLogic::Mode::CorrEdit;
    const bool ok = (m_logic.*command)();
    redraw();
    // A failed command, or one run outside Entry and CorrEdit, puts the focus on the logic's focus
    // field; a successful one while editing moves it to Eingeben if that button is visible.
    // Example: accept in Entry mode returns true, so the focus lands on Eingeben for the next
    // voucher.
    if (!ok || !wasEditing) focusField();
    else if (auto* next = findChild<QPushButton*>(QStringLiteral("ButtonEingeben")); next && next->isVisible())
        next->setFocus();
}

void TFBuchBuchVorlauf::focusField()
{
    // The logic names the widget by object name; an empty name or no matching child leaves the
    // focus where it is.
    if (m_logic.focusField().empty()) return;
    if (QWidget* w = findChild<QWidget*>(qs(m_logic.focusField()))) {
        w->setFocus();
        // A line edit also gets its text selected, so typing replaces the old value.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
}

// The whole form is drawn from a fresh state each time; there is no partial update.
void TFBuchBuchVorlauf::redraw() { m_binder->draw(m_logic.state()); }

void TFBuchBuchVorlauf::chooseAccount(bool contra)
{
    // The same accounts list as the Vortrag search; only the title and settings name differ for
    // the contra account.
    frame::ui::ChoiceDialog choice(
        m_logic.accounts(),
        {contra ? "Auswahl Gegenkonto" : "Auswahl Konto", contra ? "TFBuchBuchVorlaufGegenKonto" : "TFBuchBuchVorlaufKonto",
         "GridKonten", {{"KNr", QStringLiteral("Konto")}, {"Bezeichnung", QStringLiteral("Bezeichnung")}}, {8, 40},
         nullptr, 0, false, {520, 420}},
        this);
    // The chosen account is taken only on acceptance, but the state is redrawn either way.
    if (choice.exec() == QDialog::Accepted) m_logic.takeChosenAccount(contra);
    redraw();
}

void TFBuchBuchVorlauf::keyPressEvent(QKeyEvent* event)
{
    // F4 opens a choice only while the focus is in Konto or Gegenkonto, found by the widget names
    // of their FieldSpecs; every other case, and every other key, gets the default QDialog
    // handling.
    if (event->key() == Qt::Key_F4) {
        QWidget* f = focusWidget();
        if (f && (f->objectName() == QLatin1String(vf::kKonto.widget) ||
                  f->objectName() == QLatin1String(vf::kGegenkonto.widget))) {
            chooseAccount(f->objectName() == QLatin1String(vf::kGegenkonto.widget));
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TFBuchBuchVorlauf::reject()
{
    // Esc while typing a voucher drops that voucher; otherwise the window closes.
    if (m_logic.mode() == BuchBuchVorlaufLogic::Mode::Entry || m_logic.mode() == BuchBuchVorlaufLogic::Mode::CorrEdit) {
        m_binder->leaveCheck().clearPending();
        m_logic.cancelEdit();
        redraw();
        return;
    }
    // Outside the editing modes the logic is closed before the dialog is rejected.
    m_logic.close();
    QDialog::reject();
}

}  // namespace lumo::bookkeeping::ui
