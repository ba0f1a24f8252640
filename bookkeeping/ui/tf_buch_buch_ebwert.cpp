/*
 * Dialogs for the opening balance values of ledger accounts, all working on one
 * BuchBuchEBWertLogic. TFBuchBuchEBWert builds its content in prepare() only after the logic has
 * opened. It shows a year combo box and the logic's accounts table in a grid, and opens two small
 * edit windows from its buttons. TFBuchBuchEBWertSetzen posts a value for the current account, and
 * TFBuchBuchEBWertDatum asks for the reset date, which the main dialog then passes to logic.reset.
 * After either window closes, the grid refreshes its current row.
 */
#include "bookkeeping/ui/tf_buch_buch_ebwert.h"

#include "datastore/table.h"
#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_helpers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumo::bookkeeping::ui {

using frame::ui::button;
using frame::ui::EditWindow;
using frame::ui::qs;
using frame::ui::ss;

TFBuchBuchEBWertSetzen::TFBuchBuchEBWertSetzen(BuchBuchEBWertLogic& logic, QWidget* parent)
    : EditWindow("Eröffnungsbilanzwert buchen", "TFBuchBuchEBWertSetzen", parent), m_date(new QLineEdit(this)),
      m_amount(new QLineEdit(this)),
      m_soll(new QRadioButton(QStringLiteral("&Soll"), this)), m_haben(new QRadioButton(QStringLiteral("&Haben"), this))
{
    m_date->setObjectName(QStringLiteral("EditDatum"));
    m_amount->setObjectName(QStringLiteral("EditBetrag"));
    m_soll->setObjectName(QStringLiteral("RadioSoll"));
    m_haben->setObjectName(QStringLiteral("RadioHaben"));
    auto* layout = new QVBoxLayout(this);
    // The label shows the current record of the logic's accounts table at construction; it does
    // not follow later moves.
    ds::Table& a = logic.accounts();
    // The label text is the number and the name separated by two blanks, e.g. "1200  Bank".
    auto* account = new QLabel(qs(std::to_string(a.field("KNr").asInteger()) + "  " + a.field("Bezeichnung").asString()),
                               this);
    account->setObjectName(QStringLiteral("LabelKonto"));
    layout->addWidget(account);
    auto* form = new QFormLayout;
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Datum:"), m_date, this), m_date);
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Betrag:"), m_amount, this), m_amount);
    auto* sides = new QHBoxLayout;
    sides->addWidget(m_soll);
    sides->addWidget(m_haben);
    sides->addStretch();
    form->addRow(QStringLiteral("Seite:"), sides);
    layout->addLayout(form);
    layout->addLayout(okCancelRow("OK"));
    setHooks({.ok = [this, &logic] {
        // The side is "s" for Soll, "h" for Haben and empty when neither radio is checked, leaving
        // that case to logic.set.
        const std::string side = m_soll->isChecked() ? "s" : m_haben->isChecked() ? "h" : "";
        return logic.set({ss(m_date->text()), ss(m_amount->text()), side});
    }});
}

TFBuchBuchEBWertDatum::TFBuchBuchEBWertDatum(BuchBuchEBWertLogic& logic, QWidget* parent)
    : EditWindow("EB-Wert zurücksetzen", "TFBuchBuchEBWertDatum", parent),
      m_date(new QLineEdit(qs(logic.resetDatePreset()), this))
{
    m_date->setObjectName(QStringLiteral("EditDatum"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Buchungsdatum"), m_date, this), m_date);
    layout->addLayout(form);
    layout->addLayout(okCancelRow("OK"));
    setHooks({.ok = [this, &logic] {
        std::string d = ss(m_date->text());
        // A rejected date puts the focus back on the field and returns false; m_chosen takes the
        // date only when it is accepted.
        if (!logic.checkResetDate(d)) {
            m_date->setFocus();
            return false;
        }
        m_chosen = d;
        return true;
    }});
}

// Construction only names the dialog; the layout is built in prepare(), which must run before the
// dialog is shown.
TFBuchBuchEBWert::TFBuchBuchEBWert(frame::TFTabFunc& tf, QWidget* parent) : QDialog(parent), m_logic(tf)
{
    setObjectName(QStringLiteral("TFBuchBuchEBWert"));
    setWindowTitle(QStringLiteral("Eröffnungsbilanzwerte: Saldovorträge Sachkonten"));
}

bool TFBuchBuchEBWert::prepare()
{
    // When the logic cannot open, no widgets are built and the caller gets false.
    if (!m_logic.open()) return false;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("ComboBoxJahr"));
    // Each item stores its year as item data, so the activated handler reads the year, not the
    // index.
    for (int y : m_logic.years()) m_years->addItem(QString::number(y), y);
    top->addWidget(frame::ui::fieldLabel(QStringLiteral("&Jahr:"), m_years, this));
    top->addWidget(m_years);
    top->addStretch();
    layout->addLayout(top);
    m_grid = new frame::ui::CursorGrid(m_logic.accounts(),
                                       {{"KNr", QStringLiteral("Konto")},
                                        {"Bezeichnung", QStringLiteral("Bezeichnung")},
                                        {"Saldo", QStringLiteral("Saldo")},
                                        {"SaldoText", QStringLiteral("S/H")},
                                        {"EBWert", QStringLiteral("EB-Wert")},
                                        {"EBWertKz", QStringLiteral("EB S/H")}},
                                       this);
    m_grid->setObjectName(QStringLiteral("GridKonten"));
    // Column widths in characters, in the order of the six columns above.
    m_grid->setColumnChars({7, 40, 14, 6, 14, 6});
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    auto* set = button(QStringLiteral("&Setzen"), "ButtonSetzen", this);
    set->setToolTip(QStringLiteral("EB-Wert mit Gegenkonto 9000 buchen"));
    auto* reset = button(QStringLiteral("&Zurücksetzen"), "ButtonZuruecksetzen", this);
    reset->setToolTip(QStringLiteral("EB-Wert-Buchung stornieren "));
    auto* close = button(QStringLiteral("S&chließen"), "ButtonSchliessen", this);
    buttons->addWidget(set);
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The logic switches to the chosen year, then the grid reloads its rows from the accounts
    // table.
    connect(m_years, &QComboBox::activated, this, [this](int i) {
        m_logic.selectYear(m_years->itemData(i).toInt());
        m_grid->reload();
    });
    connect(set, &QPushButton::clicked, this, [this] {
        // beginSet decides whether a value may be set for the current account; when it refuses, no
        // dialog opens.
        if (!m_logic.beginSet()) return;
        TFBuchBuchEBWertSetzen dialog(m_logic, this);
        dialog.exec();
        // The current row is refreshed whether or not the dialog was confirmed.
        m_grid->tableModel().refreshCurrent();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (!m_logic.beginReset()) return;
        TFBuchBuchEBWertDatum dialog(m_logic, this);
        // The reset runs only when the dialog is accepted, with the date TFBuchBuchEBWertDatum
        // checked.
        if (dialog.exec() == QDialog::Accepted) m_logic.reset(dialog.chosen());
        m_grid->tableModel().refreshCurrent();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 520);
    return true;
}

}  // namespace lumo::bookkeeping::ui
