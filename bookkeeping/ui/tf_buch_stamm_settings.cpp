/*
 * Builds the bookkeeping settings windows on top of EditWindow: tax rates, payment accounts with
 * their account search, the list of stale yearly invoices to close, and the closing form. Each
 * window builds its widgets, routes the binder's edit, leave and choice callbacks to its logic,
 * and registers an ok hook (and a state hook where needed) so EditWindow consults the logic on
 * confirmation. The tax-rate, payment-account and closing windows build in prepare(), which
 * returns false when the logic cannot open. The stale-invoice window builds in its constructor
 * from the years its logic lists. The payment-account logic gets a callback that shows the
 * stale-invoice window for a year.
 */
#include "bookkeeping/ui/tf_buch_stamm_settings.h"

#include "bookkeeping/tax_accounts.h"

#include "datastore/table.h"
#include "frame/tab_func.h"
#include "frame/ui/choice_dialog.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::bookkeeping::ui {

using frame::ui::button;
using frame::ui::EditWindow;
using frame::ui::qs;

// ------------------------------------------------------------------ Steuersätze

TFBuchStammSteuer::TFBuchStammSteuer(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : EditWindow("Buchhaltung: Steuersätze", "TFBuchStammSteuer", parent), m_logic(db, dialogs)
{
}

bool TFBuchStammSteuer::prepare()
{
    // Opening first means nothing is built when the data cannot be read; the caller gets false.
    if (!m_logic.open()) return false;
    // The rates are kept as the logic's texts and checked only on OK, so a value being typed is
    // not refused midway.
    m_rate1 = m_logic.rateText(1);
    m_rate2 = m_logic.rateText(2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Steuersätze der Mehrwert- und Vorsteuer in Prozent"), this));
    auto* form = new QFormLayout;
    for (const frame::FieldSpec* f : {&kFieldRate1, &kFieldRate2}) {
        QLineEdit* e = m_binder.edit(*f, this);
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel(QStringLiteral("%"), this));
        row->addStretch();
        form->addRow(m_binder.label(*f, e, this), row);
    }
    layout->addLayout(form);
    layout->addLayout(okCancelRow("OK"));
    m_binder.onEdited = [this](const frame::FieldSpec& f, const std::string& t) {
        (f.widget == kFieldRate1.widget ? m_rate1 : m_rate2) = t;
        return true;
    };
    // OK hands both typed texts to the logic, which decides whether they are taken.
    setHooks({.ok = [this] { return m_logic.ok(m_rate1, m_rate2); }});
    // A single draw at the end fills the fields from the logic's state.
    m_binder.draw(m_logic.state());
    return true;
}

// ------------------------------------------------------ open invoices of earlier years

TFBuchStammKPlanZKJR::TFBuchStammKPlanZKJR(ds::Database& db, frame::UserDialogs& dialogs, int calendarYear,
                                           QWidget* parent)
    : EditWindow("Veraltete Jahresrechnungen", "TFBuchStammKPlanZKJR", parent), m_logic(db, dialogs, calendarYear)
{
    auto* layout = new QVBoxLayout(this);
    auto* year = new QLabel(QStringLiteral("Aktuelles Kalenderjahr: %1").arg(calendarYear), this);
    year->setObjectName(QStringLiteral("LabelKalenderjahr"));
    layout->addWidget(year);
    auto* title = new QLabel(QStringLiteral("Veraltete, offene Jahresrechnungen aus folgenden Jahren abschließen:"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(title);
    // There is one check box per year the logic lists; a year that may not be closed is shown but
    // disabled.
    for (const StaleYear& s : m_logic.years()) {
        auto* box = new QCheckBox(qs(s.text), this);
        box->setObjectName(QStringLiteral("CheckBoxJahr%1").arg(s.year));
        box->setEnabled(s.enabled);
        // The map is keyed by year, so a year listed twice keeps only its last box in the map.
        m_boxes[s.year] = box;
        layout->addWidget(box);
    }
    auto* warning = new QLabel(QStringLiteral("Achtung: Es solten nur offene Jahresrechnungen abgeschlossen\n"
                                              "werden, wenn deren Zahlung nicht mehr gebucht werden soll!\n"
                                              "Bitte führen Sie zunächst eine Datensicherung durch!\n"
                                              "Nach Einrichtung der Zahlungskonten ist ein Abschluß\n"
                                              "veralteter Jahresrechnugnen ohne Buchung nicht mehr möglich!"),
                               this);
    warning->setStyleSheet(QStringLiteral("color: #a01010"));
    layout->addWidget(warning);
    layout->addLayout(okCancelRow("OK"));
    // OK gathers the years whose boxes are ticked, in ascending order as std::set keeps them, and
    // passes that set to the logic.
    setHooks({.ok = [this] {
        std::set<int> ticked;
        for (const auto& [y, box] : m_boxes)
            if (box->isChecked()) ticked.insert(y);
        return m_logic.ok(ticked);
    }});
}

QCheckBox* TFBuchStammKPlanZKJR::checkBox(int year) const
{
    auto it = m_boxes.find(year);
    // Returns nullptr for a year that has no box.
    return it == m_boxes.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ Zahlungskonten

TFBuchStammKPlanZKonten::TFBuchStammKPlanZKonten(frame::TFTabFunc& tf, QWidget* parent)
    : EditWindow("Zahlungskonten für die Jahresrechnungen", "TFBuchStammKPlanZKonten", parent), m_tf(tf), m_logic(tf)
{
}

bool TFBuchStammKPlanZKonten::prepare()
{
    // The callback opens the stale-invoice window modally for a year whenever the logic asks. If
    // open fails, nothing is built.
    if (!m_logic.open([this](int year) {
            TFBuchStammKPlanZKJR stale(m_tf.database(), m_tf.dialogs(), year, this);
            stale.exec();
        }))
        return false;

    // Row i of this static table serves role i; the name label and the search button of the same
    // row take their names from the logic by that index.
    static const frame::FieldSpec kRoles[4] = {
        {"ZAHLUNGSSTEUERUNG", "KontoNr", "EditBank1", "Bank &1:", frame::FieldCheck::None, nullptr, "0000"},
        {"ZAHLUNGSSTEUERUNG", "KontoNr", "EditBank2", "Bank &2:", frame::FieldCheck::None, nullptr, "0000"},
        {"ZAHLUNGSSTEUERUNG", "KontoNr", "EditKasse1", "&Kasse 1:", frame::FieldCheck::None, nullptr, "0000"},
        {"ZAHLUNGSSTEUERUNG", "KontoNr", "EditKasse2", "K&asse 2:", frame::FieldCheck::None, nullptr, "0000"},
    };
    auto* layout = new QVBoxLayout(this);
    auto* year = new QLabel(this);
    year->setObjectName(QStringLiteral("LabelKalenderjahr"));
    layout->addWidget(year);
    auto* panel = new QGroupBox(QStringLiteral("Zahlungskonten (1000 - 1299)"), this);
    panel->setObjectName(QStringLiteral("PanelZahlungskonten"));
    auto* grid = new QGridLayout(panel);
    auto* preset = button(QStringLiteral("&Voreinstellung"), "ButtonVoreinstellung", this);
    preset->setToolTip(QStringLiteral("Kasse 1000 und Bank 1200 anlegen und allen vier Zahlungsarten zuordnen"));
    for (int i = 0; i < 4; ++i) {
        QLineEdit* e = m_binder.edit(kRoles[i], panel);
        grid->addWidget(m_binder.label(kRoles[i], e, panel), i, 0);
        grid->addWidget(e, i, 1);
        auto* name = new QLabel(panel);
        // The name label is only named here; nothing in this function fills it.
        name->setObjectName(QString::fromLatin1(BuchStammKPlanZKontenLogic::nameWidget(i)));
        name->setMinimumWidth(220);
        grid->addWidget(name, i, 2);
        auto* search = button(QStringLiteral("Kontonummer suchen"), BuchStammKPlanZKontenLogic::searchWidget(i), panel);
        grid->addWidget(search, i, 3);
        // The row index is captured by value, so each button searches for its own role.
        connect(search, &QPushButton::clicked, this, [this, i] { searchAccount(i); });
        m_binder.leaveCheck().skipTowards(search);
    }
    grid->setColumnStretch(2, 1);
    layout->addWidget(panel);
    auto* row = okCancelRow("OK");
    // The preset button is put in front of the OK row, so it sits at its left.
    row->insertWidget(0, preset);
    layout->addLayout(row);
    m_binder.leaveCheck().skipTowards(preset);

    // The edited field is matched against the logic's four number widgets. A match updates that
    // role, and the window redraws after each edit.
    m_binder.onEdited = [this](const frame::FieldSpec& f, const std::string& t) {
        for (int i = 0; i < 4; ++i)
            if (f.widget == std::string(BuchStammKPlanZKontenLogic::numberWidget(i))) m_logic.setNumber(i, t);
        redraw();
        return true;
    };
    // Leaving a number field asks the logic to check that role's number; any other field may be
    // left freely.
    m_binder.onLeft = [this](const frame::FieldSpec& f) {
        for (int i = 0; i < 4; ++i)
            if (f.widget == std::string(BuchStammKPlanZKontenLogic::numberWidget(i))) return m_logic.leaveNumber(i);
        return true;
    };
    connect(preset, &QPushButton::clicked, this, [this] {
        // Pending field checks are dropped, so a half-typed number does not stop the preset.
        m_binder.leaveCheck().clearPending();
        m_logic.preset();
        redraw();
    });
    // OK checks the four numbers in their order itself, not the field the user is in first.
    setHooks({.state = [this] { return m_logic.state(); }, .ok = [this] { return m_logic.ok(); }, .checkFieldOnOk = false});
    redraw();
    // The focus starts on the first bank field when the binder knows that widget.
    if (QWidget* first = m_binder.widgetFor("EditBank1")) first->setFocus();
    return true;
}

void TFBuchStammKPlanZKonten::searchAccount(int role)
{
    // The table is owned here and outlives the modal dialog that browses it. After acceptance, the
    // logic takes the chosen account from the same table.
    const std::unique_ptr<ds::Table> accounts = m_logic.selectableAccounts();
    frame::ui::ChoiceSpec spec;
    spec.caption = "Zahlungskonto auswählen";
    spec.objectName = "TFBuchStammKPlanZKontenWahl";
    spec.gridName = "GridKonten";
    spec.columns = {{"KNr", QStringLiteral("Konto")}, {"Bezeichnung", QStringLiteral("Bezeichnung")}};
    // Column widths are given in characters: 7 for the number and 30 for the name.
    spec.columnChars = {7, 30};
    frame::ui::ChoiceDialog dialog(*accounts, spec, this);
    // The role's name above the grid shows which payment kind is being filled. role indexes
    // roles(), and the search buttons pass 0 to 3.
    auto* roleLabel = new QLabel(qs(m_logic.roles()[static_cast<size_t>(role)].bezeichnung), &dialog);
    roleLabel->setObjectName(QStringLiteral("LabelZahlungsart"));
    roleLabel->setStyleSheet(QStringLiteral("font-weight: bold"));
    dialog.addTop(roleLabel);
    // Cancelling leaves the role unchanged; the redraw runs either way.
    if (dialog.exec() == QDialog::Accepted) m_logic.chooseAccount(role, *accounts);
    redraw();
}

// ------------------------------------------------------------------ Abschlußsteuerung

TFBuchStammKPlanAbschluss::TFBuchStammKPlanAbschluss(frame::TFTabFunc& tf, QWidget* parent)
    : EditWindow("Abschlußsteuerung", "TFBuchStammKPlanAbschluss", parent), m_logic(tf)
{
}

bool TFBuchStammKPlanAbschluss::prepare(int year)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    QComboBox* years = m_binder.comboBox("ComboBoxJahr", this);
    // The combo box has room for eight digits plus 40 pixels for the arrow and frame.
    years->setMaximumWidth(years->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 40);
    top->addRow(frame::ui::fieldLabel(QStringLiteral("&Jahr:"), years, this), years);
    layout->addLayout(top);
    auto* forms = new QGroupBox(QStringLiteral("Abschlußverfahren"), this);
    forms->setObjectName(QStringLiteral("GroupBoxAbschlussverfahren"));
    auto* formLayout = new QVBoxLayout(forms);
    auto* balance = new QRadioButton(QStringLiteral("&Bilanz"), forms);
    balance->setObjectName(QStringLiteral("RadioBilanz"));
    auto* cash = new QRadioButton(QStringLiteral("&Einnahmen-Ausgaben-Überschußrechnung (EAÜ)"), forms);
    cash->setObjectName(QStringLiteral("RadioEAUE"));
    formLayout->addWidget(balance);
    formLayout->addWidget(cash);
    layout->addWidget(forms);
    QTableView* taxAccounts = m_binder.listView(
        "GridSteuerkonten", {QStringLiteral("Steuerkonto"), QStringLiteral("Konto")}, this);
    taxAccounts->setToolTip(QStringLiteral("Konten für Steuerbuchungen"));
    taxAccounts->setColumnWidth(0, taxAccounts->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('x'))));
    taxAccounts->setMinimumHeight(130);
    layout->addWidget(taxAccounts, 1);
    layout->addLayout(okCancelRow("OK"));

    // Each radio button sets its form in the logic and redraws, so the drawn state decides which
    // button looks checked.
    connect(balance, &QRadioButton::clicked, this, [this] {
        m_logic.chooseForm(kFormBalance);
        redraw();
    });
    connect(cash, &QRadioButton::clicked, this, [this] {
        m_logic.chooseForm(kFormCashBasis);
        redraw();
    });
    m_binder.onChosen = [this](const std::string& widget, const std::string& key) {
        // Only the year combo box is handled. An empty key is ignored, and any other key is read
        // as a year number.
        if (widget == "ComboBoxJahr" && !key.empty()) m_logic.selectYear(std::stoi(key));
        redraw();
    };
    // The hooks are set before open, so they are in place however open turns out.
    setHooks({.state = [this] { return m_logic.state(); }, .ok = [this] { return m_logic.ok(); }});
    // open runs after all widgets exist, so the first redraw covers every one; on failure it
    // returns false without drawing.
    if (!m_logic.open(year)) return false;
    redraw();
    resize(520, 420);
    return true;
}


}  // namespace lumo::bookkeeping::ui
