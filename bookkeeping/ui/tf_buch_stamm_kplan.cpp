/*
 * Shows the chart of accounts of one year: a year box and an account-number search above a cursor
 * grid on the logic's accounts table, a detail panel, a button row and a menu bar. Widgets are
 * built only in prepare(), after the logic has opened. From then on redraw() paints the logic's
 * form state through the binder and applies its enable rules to three menu actions, while reload()
 * refreshes the logic, reloads the grid and redraws. Adding, changing, deleting and Abgleich each
 * go through the logic, open a sub-dialog where one is needed and end in reload() or redraw().
 * Optional services from Services run from the menu, whose entries are disabled when a service is
 * not set.
 */
#include "bookkeeping/ui/tf_buch_stamm_kplan.h"

#include "bookkeeping/ui/tf_buch_stamm_kplan_dialogs.h"
#include "datastore/table.h"
#include "frame/tab_func.h"
#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/search_field.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::bookkeeping::ui {

using frame::ui::button;
using frame::ui::qs;

namespace {

// The detail labels of the right-hand side: caption and widget name.
constexpr const char* kDetails[][2] = {
    {"Kontonummer:", "LabelKontoNr"},  {"Jahr:", "LabelJahr"},
    {"Bezeichnung:", "LabelBezeichnung"}, {"Kontenart:", "LabelKontenart"},
    {"Kontenstatus:", "LabelKontenstatus"}, {"Steuerart:", "LabelSteuerart"},
    {"Nutzung:", "LabelNutzung"}, {"Steuersatz:", "LabelProzent"},
    {"Steuerschlüssel:", "LabelSteuerschluessel"}, {"", "LabelAutomatisch"},
};

// Values are selectable by mouse and wrap, so long texts can be copied and stay within the panel
// width.
QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
    return l;
}

}  // namespace

TFBuchStammKPlan::TFBuchStammKPlan(frame::TFTabFunc& tf, Services services, QWidget* parent)
    : QDialog(parent), m_tf(tf), m_services(std::move(services)), m_logic(tf.database(), tf.dialogs()),
      m_binder(new frame::ui::FormBinder(this))
{
    setObjectName(QStringLiteral("TFBuchStammKPlan"));
    setWindowTitle(QStringLiteral("Kontenplan"));
}

bool TFBuchStammKPlan::prepare()
{
    // If the logic cannot open, no widgets are built and the caller gets false.
    if (!m_logic.open()) return false;
    auto* layout = new QVBoxLayout(this);
    buildMenu(layout);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* top = new QFormLayout;
    QComboBox* year = m_binder->comboBox("ComboBoxJahr", this);
    year->setMaximumWidth(year->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 40);
    top->addRow(frame::ui::fieldLabel(QStringLiteral("&Jahr:"), year, this), year);
    m_search = frame::ui::searchField(this, "EditSuche");
    m_search->setToolTip(QStringLiteral("Kontonummer eingeben: die Liste springt zum nächsten Konto"));
    m_search->setMaximumWidth(m_search->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 14);
    top->addRow(frame::ui::fieldLabel(QStringLiteral("&Suchen (Konto):"), m_search, this), m_search);
    left->addLayout(top);
    // The grid reads straight from the logic's accounts table, so it has to be reloaded whenever
    // the logic refreshes that table, as reload() does.
    m_grid = new frame::ui::CursorGrid(m_logic.accounts(),
                                       {{"KNr", QStringLiteral("Konto")}, {"Bezeichnung", QStringLiteral("Bezeichnung")}},
                                       this);
    m_grid->setObjectName(QStringLiteral("GridKonten"));
    m_grid->setColumnChars({7, 30});
    left->addWidget(m_grid, 1);
    body->addLayout(left, 1);

    auto* details = new QGroupBox(QStringLiteral("Kontendefinition"), this);
    auto* form = new QFormLayout(details);
    // One form row per kDetails entry, in its order; the LabelAutomatisch row has an empty
    // caption.
    for (const auto& d : kDetails) form->addRow(QString::fromUtf8(d[0]), valueLabel(d[1], details));
    // The caption of this row is itself an empty, named value label rather than fixed text, so it
    // can be filled like a value.
    auto* itemLabel = valueLabel("LabelPostenArt", details);
    form->addRow(itemLabel, valueLabel("LabelPosten", details));
    details->setMinimumWidth(380);
    body->addWidget(details, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    auto* addButton = button(QStringLiteral("&Hinzufügen"), "ButtonHinzufuegen", this);
    auto* changeButton = button(QStringLiteral("Ä&ndern"), "ButtonAendern", this);
    auto* removeButton = button(QStringLiteral("&Löschen"), "ButtonLoeschen", this);
    auto* alignButton = button(QStringLiteral("&Abgleich Kontenrahmen"), "ButtonAbgleich", this);
    alignButton->setToolTip(QStringLiteral("Die Bezeichnung des Kontos aus dem Kontenrahmen übernehmen"));
    auto* closeButton = button(QStringLiteral("&Beenden"), "ButtonBeenden", this);
    for (QPushButton* b : {addButton, changeButton, removeButton, alignButton}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, &TFBuchStammKPlan::add);
    connect(changeButton, &QPushButton::clicked, this, &TFBuchStammKPlan::change);
    connect(removeButton, &QPushButton::clicked, this, &TFBuchStammKPlan::remove);
    connect(alignButton, &QPushButton::clicked, this, &TFBuchStammKPlan::align);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &frame::ui::CursorGrid::cursorMoved, this, &TFBuchStammKPlan::redraw);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The logic returns the part of the typed text it keeps; if that differs from what was
        // typed, the field is set to it, and the grid then shows its current record.
        const std::string kept = m_logic.search(t.toStdString());
        if (qs(kept) != t) m_search->setText(qs(kept));
        m_grid->showCursor();
        redraw();
    });
    m_binder->onChosen = [this](const std::string& widget, const std::string& key) {
        // Only the year box is handled and an empty key is ignored; a new year clears the search
        // text and reloads the list.
        if (widget == "ComboBoxJahr" && !key.empty()) {
            m_logic.setYear(std::stoi(key));
            m_search->clear();
            reload();
        }
    };
    m_grid->reload();
    m_grid->showCursor();
    redraw();
    resize(900, 600);
    m_grid->setFocus();
    return true;
}

void TFBuchStammKPlan::buildMenu(QLayout* layout)
{
    auto* bar = new QMenuBar(this);
    // Adds a named, connected action to a menu; redraw() finds the actions by these object names.
    auto action = [this](QMenu* menu, const QString& text, const char* name, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* def = bar->addMenu(QStringLiteral("&Kontendefinition"));
    def->setObjectName(QStringLiteral("Kontendefinition1"));
    action(def, QStringLiteral("&Hinzufügen"), "Hinzufuegen1", [this] { add(); });
    action(def, QStringLiteral("Ä&ndern"), "Aendern1", [this] { change(); });
    action(def, QStringLiteral("&Löschen"), "Loeschen1", [this] { remove(); });
    action(def, QStringLiteral("Abgleich &Kontenrahmen"), "AbgleichKontenrahmen1", [this] { align(); });
    def->addSeparator();
    // The service runs first, then the list is reloaded so it shows the data as the service left
    // it; the entry is disabled when the service is not set.
    QAction* pay = action(def, QStringLiteral("&Zahlungskonten"), "Zahlungskonten1", [this] {
        m_services.paymentAccounts();
        reload();
    });
    pay->setEnabled(bool(m_services.paymentAccounts));
    QAction* form = action(def, QStringLiteral("&Abschlußverfahren"), "Abschlussverfahren1", [this] {
        m_services.closingControl();
        reload();
    });
    form->setEnabled(bool(m_services.closingControl));
    def->addSeparator();
    action(def, QStringLiteral("&Beenden"), "Beenden1", [this] { accept(); });

    // Both chart printouts, and their menu, are enabled only when chartPrintout is set; the bool
    // argument is false for Gesamtansicht and true for Drucken, and the template printouts below
    // follow the same pattern.
    const bool chart = bool(m_services.chartPrintout);
    QMenu* plan = bar->addMenu(QStringLiteral("Konten&plan"));
    plan->setObjectName(QStringLiteral("Kontenplan1"));
    action(plan, QStringLiteral("&Gesamtansicht"), "KontenplanGesamtansicht1", [this] {
        m_services.chartPrintout(m_logic.year(), false);
    })->setEnabled(chart);
    action(plan, QStringLiteral("&Drucken"), "KontenplanDrucken1", [this] {
        m_services.chartPrintout(m_logic.year(), true);
    })->setEnabled(chart);
    plan->setEnabled(chart);
    const bool tmpl = bool(m_services.templatePrintout);
    QMenu* frame = bar->addMenu(QStringLiteral("Konten&rahmen"));
    frame->setObjectName(QStringLiteral("Kontenrahmen1"));
    action(frame, QStringLiteral("&Gesamtansicht"), "KontenrahmenGesamtansicht1", [this] {
        m_services.templatePrintout(false);
    })->setEnabled(tmpl);
    action(frame, QStringLiteral("&Drucken"), "KontenrahmenDrucken1", [this] {
        m_services.templatePrintout(true);
    })->setEnabled(tmpl);
    frame->setEnabled(tmpl);
    layout->setMenuBar(bar);
}

void TFBuchStammKPlan::redraw()
{
    // One state serves both the binder and the menu actions, so buttons and menu entries follow
    // the same snapshot.
    const frame::FormState state = m_logic.state();
    m_binder->draw(state);
    // The binder draws widgets; the menu entries of the same actions follow the same rules.
    for (const char* name : {"Aendern1", "AbgleichKontenrahmen1", "Loeschen1"})
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(state.enabled(name));
}

void TFBuchStammKPlan::reload(std::int64_t iknr)
{
    // The logic refreshes around iknr, then the grid reloads from the refreshed table and shows
    // its cursor.
    m_logic.refresh(iknr);
    m_grid->reload();
    m_grid->showCursor();
    redraw();
}

void TFBuchStammKPlan::add()
{
    // Reloads around the account the dialog reports as created last, whatever the dialog's result.
    TFBuchStammKPlanKEin dialog(m_tf, m_logic.year(), this);
    dialog.exec();
    reload(dialog.lastCreated());
}

void TFBuchStammKPlan::change()
{
    // The menu action can fire while the button is greyed out, so the button's enable rule from
    // the last drawn state also guards this path.
    if (!m_binder->drawn().enabled("ButtonAendern")) return;
    // The account number is read before the dialog, so the reload afterwards returns to the same
    // account.
    const std::int64_t iknr = m_logic.currentIknr();
    // The logic picks the dialog for the current account: the full edit, the name only, or none,
    // in which case nothing is reloaded.
    switch (m_logic.change()) {
    case ChangeDialog::Full: {
        TFBuchStammKPlanKAendern dialog(m_tf.database(), m_tf.dialogs(), iknr, this);
        if (dialog.prepare()) dialog.exec();
        break;
    }
    case ChangeDialog::NameOnly: {
        TFBuchStammKPlanTextAendern dialog(m_tf.database(), m_tf.dialogs(), iknr, this);
        if (dialog.prepare()) dialog.exec();
        break;
    }
    case ChangeDialog::None:
        return;
    }
    reload(iknr);
}

void TFBuchStammKPlan::remove()
{
    // Here the logic alone decides whether deleting is allowed; success reloads the list, failure
    // only redraws.
    if (m_logic.remove()) reload();
    else redraw();
}

void TFBuchStammKPlan::align()
{
    // Guarded like change(), since the menu entry can fire while the button is disabled.
    if (!m_binder->drawn().enabled("ButtonAbgleich")) return;
    m_logic.align();
    reload(m_logic.currentIknr());
}

}  // namespace lumo::bookkeeping::ui
