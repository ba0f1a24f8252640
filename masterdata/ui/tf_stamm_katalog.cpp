/*
 * Implements the catalogue windows that special functions and awards share. CatalogueWindow shows
 * the logic's entries in a grid with Einfügen, Löschen, OK and Abbrechen, and CatalogueEntryDialog
 * asks for a new entry's name. The two concrete windows differ only in the logic they pass to
 * CatalogueWindow. Einfügen first asks the logic for a new key and only then opens the entry
 * dialog with it. Every insert or delete ends with the grid reloaded and the state redrawn.
 * prepare() must run before the window is used.
 */
#include "masterdata/ui/tf_stamm_katalog.h"

#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"
#include "frame/ui/session_hooks.h"

#include <QLabel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

using frame::ui::button;

CatalogueEntryDialog::CatalogueEntryDialog(CatalogueLogic& logic, std::int64_t key, QWidget* parent)
    : frame::ui::EditWindow(logic.words().entryCaption, logic.words().entryWindow, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The name edit is bound to kCatalogueName, but edits are not sent to the logic: onEdited
    // accepts any text, and the name is read from the edit only when leaving it and on OK.
    m_name = m_binder.edit(kCatalogueName, this);
    m_name->setMinimumWidth(300);
    form->addRow(m_binder.label(kCatalogueName, m_name, this), m_name);
    layout->addLayout(form);
    layout->addLayout(okCancelRow());
    // Leaving the field empty (not towards Abbrechen) asks for a name and comes back.
    m_binder.onEdited = [](const frame::FieldSpec&, const std::string&) { return true; };
    m_binder.onLeft = [this, &logic](const frame::FieldSpec&) { return logic.checkName(m_name->text().toStdString()); };
    // key is captured by value; the window drew it before this dialog opened, and it goes to
    // addEntry together with the name.
    setHooks({.ok = [this, &logic, key] { return logic.addEntry(key, m_name->text().toStdString()); }});
}

CatalogueWindow::CatalogueWindow(std::unique_ptr<CatalogueLogic> logic, QWidget* parent)
    : frame::ui::EditWindow(logic->words().caption, logic->words().window, parent), m_logic(std::move(logic)),
      m_run([](QDialog& d) { return d.exec(); })
{
}

bool CatalogueWindow::prepare()
{
    if (!m_logic->open()) return false;
    auto* layout = new QVBoxLayout(this);
    m_grid = new frame::ui::CursorGrid(m_logic->entries(), {{"Bezeichnung", QStringLiteral("Bezeichnung")}}, this);
    m_grid->setObjectName(QStringLiteral("GridBezeichnung"));
    layout->addWidget(m_grid);
    // The shared helper appends the list buttons and OK/Abbrechen to the layout.
    const auto [insert, remove] = addListButtons(layout);
    resize(420, 380);
    connect(insert, &QPushButton::clicked, this, &CatalogueWindow::insertClicked);
    connect(remove, &QPushButton::clicked, this, &CatalogueWindow::deleteClicked);
    // The session hooks come from the logic, with editing forced to false so that Esc closes the
    // window instead of acting as Abbrechen.
    Hooks hooks = frame::ui::sessionHooks(*m_logic);
    hooks.editing = [] { return false; };
    setHooks(hooks);
    redraw();
    return true;
}

void CatalogueWindow::insertClicked()
{
    // Without a key no dialog opens, but the grid is still reloaded and redrawn.
    const auto key = m_logic->newKey();
    if (key) {
        CatalogueEntryDialog entry(*m_logic, *key, this);
        // The result of m_run is ignored: the grid is reloaded whether or not an entry was added.
        m_run(entry);
    }
    m_grid->reload();
    m_grid->showCursor();
    redraw();
}

void CatalogueWindow::deleteClicked()
{
    // remove acts on the logic's current entry; no grid row is passed.
    m_logic->remove();
    m_grid->reload();
    m_grid->showCursor();
    redraw();
}

TFStammSonderfktPflegen::TFStammSonderfktPflegen(ds::Database& db, frame::UserDialogs& dialogs, frame::TFNumber& numbers,
                                                 QWidget* parent)
    : CatalogueWindow(std::make_unique<StammSonderfktPflegenLogic>(db, dialogs, numbers), parent)
{
}

TFStammAuszeichnungPflegen::TFStammAuszeichnungPflegen(ds::Database& db, frame::UserDialogs& dialogs,
                                                       frame::TFNumber& numbers, QWidget* parent)
    : CatalogueWindow(std::make_unique<StammAuszeichnungPflegenLogic>(db, dialogs, numbers), parent)
{
}

}  // namespace lumo::masterdata::ui
