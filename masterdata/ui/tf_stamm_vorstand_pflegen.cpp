/*
 * Builds the window for the board's offices: a grid of offices, three fields for the current
 * office, and insert and delete buttons, all bound to StammVorstandPflegenLogic. Edits and choices
 * go from the binder callbacks into the logic, and every change ends in redraw() so the widgets
 * show the logic's state again. The window's session hooks come from the logic, with the editing
 * hook asking the logic directly. After construction, prepare() must open the logic before the
 * window is used.
 */
#include "masterdata/ui/tf_stamm_vorstand_pflegen.h"

#include "frame/ui/form_helpers.h"
#include "frame/ui/session_hooks.h"
#include "masterdata/ui/member_drop_down.h"
#include "frame/ui/leave_check.h"

#include <QLabel>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

using frame::ui::button;
using Logic = StammVorstandPflegenLogic;

TFStammVorstandPflegen::TFStammVorstandPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : frame::ui::EditWindow(Logic::kCaption, "TFStammVorstandPflegen", parent), m_logic(db, dialogs)
{
    auto* layout = new QVBoxLayout(this);
    QTableView* grid = m_binder.listView(
        Logic::kGrid, {QStringLiteral("Reihenfolge"), QStringLiteral("Aufgabe"), QStringLiteral("Mitglied")}, this);
    // Widths of the Reihenfolge and Aufgabe columns.
    grid->horizontalHeader()->resizeSection(0, 90);
    grid->horizontalHeader()->resizeSection(1, 220);
    layout->addWidget(grid);

    auto* form = new QFormLayout;
    QLineEdit* rank = m_binder.edit(Logic::kRank, this);
    QLineEdit* task = m_binder.edit(Logic::kTask, this);
    QComboBox* holder = m_binder.comboBox(Logic::kChoice, this);
    memberDropDown(holder);
    form->addRow(m_binder.label(Logic::kRank, rank, this), rank);
    form->addRow(m_binder.label(Logic::kTask, task, this), task);
    // The member field is bound through kChoice rather than a field spec of its own, so its label
    // is built here and given the combo box as its partner.
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Mitglied:"), holder, this), holder);
    layout->addLayout(form);

    const auto [insert, remove] = addListButtons(layout);
    resize(600, 440);

    // The result of setField goes back to the binder. redraw() runs even when the logic refuses
    // the text, so the field shows again what the logic holds.
    m_binder.onEdited = [this](const frame::FieldSpec& f, const std::string& text) {
        const bool ok = m_logic.setField(f.field, text);
        redraw();
        return ok;
    };
    m_binder.onChosen = [this](const std::string& widget, const std::string& key) {
        // Grid keys are the row's enr as text, with an enr of 0 mapping to the empty string (enr 3
        // gives "3"). select() is called for every row whose key matches, so with duplicate keys
        // the last match stays selected.
        if (widget == Logic::kGrid) {
            const auto rows = m_logic.rows();
            for (size_t i = 0; i < rows.size(); ++i)
                if ((rows[i].enr ? std::to_string(rows[i].enr) : std::string()) == key) m_logic.select(static_cast<int>(i));
        } else if (widget == Logic::kChoice) {
            // A member chosen in the list is written to the logic's "MNr" field as its key text.
            m_logic.setField("MNr", key);
        }
        redraw();
    };
    connect(insert, &QPushButton::clicked, this, [this, task] {
        // Focus moves to the Aufgabe field only when the logic accepted the new record.
        if (m_logic.insertRecord()) task->setFocus();
        redraw();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        m_logic.deleteRecord();
        redraw();
    });
    Hooks hooks = frame::ui::sessionHooks(m_logic);
    // The window's editing state is whatever the logic reports, in place of the default from
    // sessionHooks.
    hooks.editing = [this] { return m_logic.editing(); };
    setHooks(hooks);
}

bool TFStammVorstandPflegen::prepare()
{
    // On failure nothing is drawn and false reaches the caller.
    if (!m_logic.open()) return false;
    redraw();
    return true;
}

}  // namespace lumo::masterdata::ui
