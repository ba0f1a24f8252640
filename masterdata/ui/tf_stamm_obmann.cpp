/*
 * Provides two colony leader windows. TFStammObmannPflegen shows the colony grid from its logic. A
 * row choice, reported through the binder's onChosen, goes to select() before a redraw. "Ändern"
 * or a double click asks the logic for a change logic and runs TFStammObmannAendern on it through
 * the dialog runner. The change window turns a member chosen in its combo into setLeader(number);
 * "Löschen" calls removeLeader() and redraws.
 */
#include "masterdata/ui/tf_stamm_obmann.h"

#include "frame/ui/form_helpers.h"
#include "frame/ui/session_hooks.h"
#include "masterdata/ui/member_drop_down.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

using frame::ui::button;

TFStammObmannAendern::TFStammObmannAendern(StammObmannAendernLogic& logic, QWidget* parent)
    : frame::ui::EditWindow(StammObmannAendernLogic::kCaption, "TFStammObmannAendern", parent), m_logic(logic)
{
    auto* layout = new QVBoxLayout(this);
    auto* number = new QLabel(this);
    number->setObjectName(QStringLiteral("LabelKolonieNr"));
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    layout->addWidget(number);
    auto* form = new QFormLayout;
    QComboBox* leader = m_binder.comboBox(StammObmannAendernLogic::kChoice, this);
    memberDropDown(leader);
    form->addRow(frame::ui::fieldLabel(QStringLiteral("O&bmann:"), leader, this), leader);
    layout->addLayout(form);
    layout->addLayout(okCancelRow());
    // A chosen key is read with std::stoll, so keys must be decimal numbers. An empty key leaves
    // the leader unchanged but still redraws.
    m_binder.onChosen = [this](const std::string&, const std::string& key) {
        if (!key.empty()) m_logic.setLeader(std::stoll(key));
        redraw();
    };
    Hooks hooks = frame::ui::sessionHooks(m_logic);
    // The editing hook always answers false, so the EditWindow never treats this window as
    // editing.
    hooks.editing = [] { return false; };
    setHooks(hooks);
    redraw();
}

TFStammObmannPflegen::TFStammObmannPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_logic(db, dialogs), m_binder(this), m_run([](QDialog& d) { return d.exec(); })
{
    setWindowTitle(QString::fromUtf8(StammObmannPflegenLogic::kCaption));
    setObjectName(QStringLiteral("TFStammObmannPflegen"));
    auto* layout = new QVBoxLayout(this);
    QTableView* grid = m_binder.listView(StammObmannPflegenLogic::kGrid,
                                         {QStringLiteral("Nr."), QStringLiteral("Obmann"), QStringLiteral("Bezeichnung der Kolonie")},
                                         this);
    // Sets the widths of the "Nr." and "Obmann" columns to 50 and 200 pixels; the description
    // column keeps its default.
    grid->horizontalHeader()->resizeSection(0, 50);
    grid->horizontalHeader()->resizeSection(1, 200);
    layout->addWidget(grid);
    auto* row = new QHBoxLayout;
    auto* change = button(QStringLiteral("Ä&ndern"), "ButtonAendern", this);
    auto* remove = button(QStringLiteral("&Löschen"), "ButtonLoeschen", this);
    remove->setToolTip(QStringLiteral("Der Kolonie wird kein Obmann mehr zugeordnet; sofort gespeichert"));
    auto* close = button(QStringLiteral("&Schließen"), "ButtonSchliessen", this);
    row->addWidget(change);
    row->addWidget(remove);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    resize(560, 360);

    m_binder.onChosen = [this](const std::string&, const std::string& key) {
        if (!key.empty()) m_logic.select(key);
        redraw();
    };
    connect(grid, &QTableView::doubleClicked, this, &TFStammObmannPflegen::changeClicked);
    connect(change, &QPushButton::clicked, this, &TFStammObmannPflegen::changeClicked);
    connect(remove, &QPushButton::clicked, this, [this] {
        m_logic.removeLeader();
        redraw();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFStammObmannPflegen::prepare()
{
    if (!m_logic.open()) return false;
    redraw();
    return true;
}

// If change() returns nothing, nothing happens. Otherwise the runner's result is ignored: whether
// the window ended with OK or Abbrechen, the change logic is released, the list is reloaded and
// the grid is redrawn.
void TFStammObmannPflegen::changeClicked()
{
    auto change = m_logic.change();
    if (!change) return;
    TFStammObmannAendern window(*change, this);
    m_run(window);
    change.reset();
    m_logic.reload();
    redraw();
}

}  // namespace lumo::masterdata::ui
