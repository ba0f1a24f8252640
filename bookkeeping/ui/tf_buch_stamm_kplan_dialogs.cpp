/*
 * Builds the Qt views of the chart-of-accounts dialogs. Each dialog forwards typed text, leaves
 * and choices from its FormBinder to its logic object, then redraws from the state that logic
 * gives back. The shared builders buildGroupBrowser and buildTaxPanel, plus the local
 * accountHeader, supply the common parts. The add dialog can open the new-account dialog and, for
 * each group it takes over, the tax dialog, both modally, and it keeps the key of the last account
 * either created. The two change dialogs hang their logic onto EditWindow's state and ok hooks.
 */
#include "bookkeeping/ui/tf_buch_stamm_kplan_dialogs.h"

#include "bookkeeping/ui/book_widgets.h"
#include "frame/tab_func.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::bookkeeping::ui {

using frame::ui::button;
using frame::ui::EditWindow;
using frame::ui::FormBinder;
using frame::ui::qs;

namespace {

// The top of both change dialogs: "Konto Nr.: ..." and the name field, whose typed text goes
// to the logic.
template <typename Logic>
QLineEdit* accountHeader(FormBinder& binder, Logic& logic, QDialog* dialog, QVBoxLayout* layout)
{
    // The number label is only named here and left without text; nothing in this function fills
    // it.
    auto* number = new QLabel(dialog);
    number->setObjectName(QStringLiteral("LabelKontoNr"));
    layout->addWidget(number);
    QLineEdit* e = binder.edit(kFieldBezeichnung, dialog);
    // The edit is wide enough for 48 'x' characters in its own font, so long names fit.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(48, QLatin1Char('x'))));
    // This replaces any earlier onEdited handler of the binder. The lambda keeps a reference to
    // logic, so logic has to live as long as the binder; in every caller both are members of the
    // same dialog. Every edit is accepted after the name is handed over.
    binder.onEdited = [&logic](const frame::FieldSpec&, const std::string& t) {
        logic.setName(t);
        return true;
    };
    auto* form = new QFormLayout;
    form->addRow(binder.label(kFieldBezeichnung, e, dialog), e);
    layout->addLayout(form);
    // The edit is returned so a caller can put the focus back on the name, as the text dialog's ok
    // hook does.
    return e;
}

}  // namespace

// ------------------------------------------------------------------ Steuerabzug

TFBuchStammKPlanSteuer::TFBuchStammKPlanSteuer(ds::Database& db, const AccountGroup& group, QWidget* parent)
    : QDialog(parent), m_logic(db), m_binder(new FormBinder(this))
{
    setObjectName(QStringLiteral("TFBuchStammKPlanSteuer"));
    setWindowTitle(QStringLiteral("Steuerabzug"));
    // The group is set before the tax panel is built and before the first redraw, so both already
    // see it.
    m_logic.setGroup(group);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Für das Konto ist ein automatischer Steuerabzug möglich."), this));
    layout->addWidget(buildTaxPanel(*m_binder, m_logic, [this] { redraw(); }, this));
    auto* ok = button(QStringLiteral("OK"), "ButtonOK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    // A chosen tax key goes to the logic, and the panel is redrawn to show its effect.
    m_binder->onChosen = [this](const std::string& w, const std::string& key) {
        taxKeyChosen(m_logic, w, key);
        redraw();
    };
    redraw();
}

void TFBuchStammKPlanSteuer::redraw()
{
    frame::FormState s;
    // This logic fills a state passed in, unlike the other logics here, which return one.
    m_logic.draw(s);
    m_binder->draw(s);
}

// ------------------------------------------------------------------ Neues Konto

TFBuchStammKPlanKNeu::TFBuchStammKPlanKNeu(frame::TFTabFunc& tf, int year, QWidget* parent)
    : QDialog(parent), m_logic(tf, year), m_binder(new FormBinder(this))
{
    setObjectName(QStringLiteral("TFBuchStammKPlanKNeu"));
    setWindowTitle(QStringLiteral("Neues Konto"));
    auto redrawer = [this] { redraw(); };
    auto* layout = new QHBoxLayout(this);
    // Stretch factors 3 and 2 give the group browser three fifths of the width and the form two
    // fifths.
    layout->addWidget(buildGroupBrowser(*m_binder, m_logic, redrawer, this), 3);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    QLineEdit* number = m_binder->edit(kFieldKontoNr, this);
    form->addRow(m_binder->label(kFieldKontoNr, number, this), number);
    QLineEdit* name = m_binder->edit(kFieldBezeichnung, this);
    name->setMinimumWidth(name->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('x'))));
    form->addRow(m_binder->label(kFieldBezeichnung, name, this), name);
    right->addLayout(form);
    right->addWidget(buildTaxPanel(*m_binder, m_logic.tax(), redrawer, this));
    right->addStretch();
    auto* take = button(QStringLiteral("Ü&bernehmen"), "ButtonUebernehmen", this);
    take->setDefault(true);
    auto* close = button(QStringLiteral("Abbrechen"), "ButtonAbbrechen", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(take);
    buttons->addWidget(close);
    right->addLayout(buttons);
    layout->addLayout(right, 2);

    // Text from the number field goes to setNumber; text from any other field goes to setName.
    m_binder->onEdited = [this](const frame::FieldSpec& f, const std::string& t) {
        if (f.widget == kFieldKontoNr.widget) m_logic.setNumber(t);
        else m_logic.setName(t);
        return true;
    };
    // Only leaving the number field is checked. The answer of leaveNumber decides whether the
    // focus may move, and the redraw runs in both cases to show what the check changed.
    m_binder->onLeft = [this](const frame::FieldSpec& f) {
        if (f.widget != kFieldKontoNr.widget) return true;
        const bool ok = m_logic.leaveNumber();
        redraw();
        return ok;
    };
    // The leave check is told to skip focus moves toward the two buttons, whose own handlers deal
    // with pending checks.
    m_binder->leaveCheck().skipTowards(close);
    m_binder->leaveCheck().skipTowards(take);
    m_binder->onChosen = [this](const std::string& w, const std::string& key) {
        // A choice the tax panel does not claim falls through to the group browser.
        if (!taxKeyChosen(m_logic.tax(), w, key)) browserChosen(m_logic, w, key);
        redraw();
    };
    // Any pending leave check is dropped first, so takeOver does all the checking. After a
    // successful take, the focus returns to the name for the next account.
    connect(take, &QPushButton::clicked, this, [this, name] {
        m_binder->leaveCheck().clearPending();
        if (m_logic.takeOver()) name->setFocus();
        redraw();
    });
    // The leave check is switched off before rejecting, so closing runs no field check on the way
    // out.
    connect(close, &QPushButton::clicked, this, [this] {
        m_binder->leaveCheck().setActive(false);
        reject();
    });
    redraw();
    resize(860, 520);
}

void TFBuchStammKPlanKNeu::redraw() { m_binder->draw(m_logic.state()); }

// ------------------------------------------------------------ Kontendefinition hinzufügen

TFBuchStammKPlanKEin::TFBuchStammKPlanKEin(frame::TFTabFunc& tf, int year, QWidget* parent)
    : QDialog(parent), m_tf(tf), m_year(year), m_logic(tf, year), m_binder(new FormBinder(this))
{
    setObjectName(QStringLiteral("TFBuchStammKPlanKEin"));
    setWindowTitle(QStringLiteral("Kontendefinition hinzufügen"));
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 lets the browser take all spare height above the buttons.
    layout->addWidget(buildGroupBrowser(*m_binder, m_logic, [this] { redraw(); }, this), 1);
    auto* take = button(QStringLiteral("Kontendefinition ü&bernehmen"), "ButtonUebernehmen", this);
    take->setDefault(true);
    auto* fresh = button(QString::fromUtf8(frame::ui::kNewEntryText), "ButtonNeu", this);
    fresh->setToolTip(QStringLiteral("Ein Konto in einem frei belegbaren Kontenbereich anlegen"));
    auto* close = button(QStringLiteral("&Schließen"), "ButtonSchliessen", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fresh);
    buttons->addStretch();
    buttons->addWidget(take);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_binder->onChosen = [this](const std::string& w, const std::string& key) {
        browserChosen(m_logic, w, key);
        redraw();
    };
    connect(take, &QPushButton::clicked, this, &TFBuchStammKPlanKEin::takeOver);
    connect(fresh, &QPushButton::clicked, this, &TFBuchStammKPlanKEin::openNew);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    redraw();
    resize(640, 560);
}

void TFBuchStammKPlanKEin::redraw() { m_binder->draw(m_logic.state()); }

void TFBuchStammKPlanKEin::takeOver()
{
    // The callback runs the tax dialog modally for the group being taken over and hands its choice
    // back to the logic. The dialog is a local object, gone once the choice is read.
    const bool ok = m_logic.takeOver([this](const AccountGroup& group) {
        TFBuchStammKPlanSteuer tax(m_tf.database(), group, this);
        tax.exec();
        return tax.choice();
    });
    // Only a successful take records a new key; a failed take keeps the previous value.
    if (ok) m_lastCreated = m_logic.createdIknr();
    redraw();
}

void TFBuchStammKPlanKEin::openNew()
{
    TFBuchStammKPlanKNeu dialog(m_tf, m_year, this);
    dialog.exec();
    // Zero means the nested dialog created nothing, so a key recorded earlier stays.
    if (dialog.lastCreated() != 0) m_lastCreated = dialog.lastCreated();
}

// ------------------------------------------------------------ Kontendefinition ändern

TFBuchStammKPlanKAendern::TFBuchStammKPlanKAendern(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t iknr,
                                                   QWidget* parent)
    : EditWindow("Kontendefinition ändern", "TFBuchStammKPlanKAendern", parent), m_logic(db, dialogs, iknr)
{
    auto* layout = new QVBoxLayout(this);
    accountHeader(m_binder, m_logic, this, layout);
    layout->addWidget(buildTaxPanel(m_binder, m_logic.tax(), [this] { redraw(); }, this));
    m_binder.onChosen = [this](const std::string& w, const std::string& key) {
        taxKeyChosen(m_logic.tax(), w, key);
        redraw();
    };
    layout->addLayout(okCancelRow("OK"));
    // EditWindow asks the state hook for drawing and the ok hook on confirmation; both go straight
    // to the logic.
    setHooks({.state = [this] { return m_logic.state(); }, .ok = [this] { return m_logic.ok(); }});
}

// ------------------------------------------------------------ Kontenbeschriftung ändern

TFBuchStammKPlanTextAendern::TFBuchStammKPlanTextAendern(ds::Database& db, frame::UserDialogs& dialogs,
                                                         std::int64_t iknr, QWidget* parent)
    : EditWindow("Kontenplan: Kontenbeschriftung ändern", "TFBuchStammKPlanTextAendern", parent),
      m_logic(db, dialogs, iknr)
{
    auto* layout = new QVBoxLayout(this);
    QLineEdit* name = accountHeader(m_binder, m_logic, this, layout);
    layout->addLayout(okCancelRow("OK"));
    // When the logic refuses, the focus goes back to the name edit that accountHeader returned,
    // and false is returned.
    setHooks({.state = [this] { return m_logic.state(); }, .ok = [this, name] {
                  if (m_logic.ok()) return true;
                  name->setFocus();
                  return false;
              }});
}

}  // namespace lumo::bookkeeping::ui
