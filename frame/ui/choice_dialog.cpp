/*
 * Builds the record-picking dialog on the EditWindow frame: a CursorGrid over the caller's table,
 * an optional search row and the OK, optional Neu anlegen and Abbrechen buttons. Typing in the
 * search field hands the text to the search callback, then lets the grid select whatever record
 * the cursor now stands on. Enter or a double click in the grid clicks OK, which goes through
 * EditWindow::accept and its ok hook, choosable(). The enabled state of OK changes only in
 * updateButtons, which the constructor, setCanChoose and reload call.
 */
#include "frame/ui/choice_dialog.h"

#include "datastore/table.h"
#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/keyboard.h"
#include "frame/ui/search_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::frame::ui {

ChoiceDialog::ChoiceDialog(ds::Table& table, const ChoiceSpec& spec, QWidget* parent)
    : EditWindow(spec.caption, spec.objectName, parent), m_table(table), m_top(new QVBoxLayout)
{

    m_grid = new CursorGrid(table, spec.columns, this);
    m_grid->setObjectName(QString::fromLatin1(spec.gridName));
    // An empty width list leaves the grid's default column widths.
    if (!spec.columnChars.empty()) m_grid->setColumnChars(spec.columnChars);

    const auto [ok, cancel] = okCancelButtons("OK");
    ok->setAutoDefault(true);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    if (spec.offerNew) {
        m_new = button(QString::fromUtf8(kNewEntryText), "ButtonNeu", this);
        m_new->setToolTip(QStringLiteral("Einen neuen Datensatz anlegen, statt einen vorhandenen zu wählen"));
        buttons->addWidget(m_new);
        // done(kNew) bypasses accept and reject, so neither the ok hook nor the close question
        // runs; exec() returns 2.
        connect(m_new, &QPushButton::clicked, this, [this] { done(kNew); });
    }
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_top);
    if (spec.searchLabel) {
        m_searchField = ui::searchField(this, "EditSuche");
        // Zero or a negative length leaves the field unlimited.
        if (spec.searchLength > 0) m_searchField->setMaxLength(spec.searchLength);
        auto* row = new QHBoxLayout;
        row->addWidget(fieldLabel(QString::fromUtf8(spec.searchLabel), m_searchField, this));
        row->addWidget(m_searchField, 1);
        layout->addLayout(row);
        connect(m_searchField, &QLineEdit::textEdited, this, &ChoiceDialog::searchEdited);
        // Enter in the search takes the row found (OK), as Enter in the grid does.
        keepEnter(m_searchField);
    }
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(spec.size);

    // Activation clicks OK, so it takes the same path through accept and the ok hook; click() on a
    // disabled OK does nothing.
    connect(m_grid, &CursorGrid::rowActivated, ok, &QPushButton::click);
    setHooks({.ok = [this] { return choosable(); }});
    updateButtons();
    if (m_searchField) m_searchField->setFocus();
    else m_grid->setFocus();
}

void ChoiceDialog::setCanChoose(std::function<bool()> canChoose)
{
    m_canChoose = std::move(canChoose);
    updateButtons();
}

void ChoiceDialog::addTop(QWidget* widget) { m_top->addWidget(widget); }

void ChoiceDialog::reload()
{
    m_grid->reload();
    // The model read its rows afresh, so a search still typed in is run again to put the cursor
    // back on its match.
    if (m_searchField && !m_searchField->text().isEmpty()) searchEdited(m_searchField->text());
    updateButtons();
}

void ChoiceDialog::searchEdited(const QString& text)
{
    // The search's result is ignored: the grid shows wherever the cursor stands afterwards, match
    // or not.
    if (m_search) m_search(text.toStdString());
    m_grid->showCursor();
}

// With a canChoose callback it alone decides; without one, any record in the table enables OK,
// even where choosable would still refuse.
void ChoiceDialog::updateButtons() { okButton()->setEnabled(m_canChoose ? m_canChoose() : !m_table.isEmpty()); }

bool ChoiceDialog::choosable() const
{
    // canChoose comes first; even when it holds, the table must be open, not empty and positioned
    // on a record.
    if (m_canChoose && !m_canChoose()) return false;
    return m_table.isOpen() && !m_table.isEmpty() && m_table.hasRecord();
}

}  // namespace lumo::frame::ui
