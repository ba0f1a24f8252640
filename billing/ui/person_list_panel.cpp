/*
 * Builds a search row and a grid over a person list's cursor into a given layout, and sends the
 * user's grid moves and typed text to callbacks of the owning window. After each callback the grid
 * selects the list's cursor row again. A typing flag keeps draw() from overwriting the search
 * field while a search runs.
 */
#include "billing/ui/person_list_panel.h"

#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/search_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lumo::billing::ui {

PersonListPanel::PersonListPanel(PersonList& list, Columns columns, QVBoxLayout* layout, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    m_search = frame::ui::searchField(parent, "EditSuchen");
    row->addWidget(frame::ui::fieldLabel(QStringLiteral("Suchen (&Name):"), m_search, parent));
    row->addWidget(m_search, 1);
    layout->addLayout(row);
    // The grid is built over the list's own cursor, and the column definitions are moved into it.
    m_grid = new frame::ui::CursorGrid(list.cursor(), std::move(columns.columns), parent);
    m_grid->setObjectName(QStringLiteral("GridPersonen"));
    m_grid->setColumnChars(columns.chars);
    m_grid->setMinimumWidth(330);
    layout->addWidget(m_grid, 1);
    QWidget::setTabOrder(m_search, m_grid);
}

PersonListPanel::Columns PersonListPanel::memberColumns(const PersonList& list)
{
    // Both cells come from the list, and the lambdas hold a reference to it, so the list must
    // outlive the grid; the widths are 26 and 8 characters.
    return {{{"", QStringLiteral("Mitglied"), [&list](const std::vector<ds::Value>& r) { return list.nameCell(r); }},
             {"", QStringLiteral("Garten"), [&list](const std::vector<ds::Value>& r) { return list.gardenCell(r); }}},
            {26, 8}};
}

PersonListPanel::Columns PersonListPanel::nameColumns()
{
    return {{{"Name", QStringLiteral("Name")}, {"Vorname", QStringLiteral("Vorname")}}, {18, 14}};
}

void PersonListPanel::onMoved(QObject* context, std::function<void()> moved)
{
    // The window's callback runs first, so it can take the person or refuse the move; only then
    // does the grid reselect the cursor row, which moves it back if the list's cursor stayed.
    QObject::connect(m_grid, &frame::ui::CursorGrid::cursorMoved, context, [this, moved = std::move(moved)] {
        moved();
        showCursor();
    });
}

void PersonListPanel::onSearch(QObject* context, std::function<void(const std::string&)> search)
{
    QObject::connect(m_search, &QLineEdit::textEdited, context, [this, search = std::move(search)](const QString& text) {
        // The flag stays set during the callback, so a redraw inside it leaves the text being
        // typed untouched.
        m_typing = true;
        search(frame::ui::ss(text));
        m_typing = false;
        showCursor();
    });
}

void PersonListPanel::draw(const frame::FormState& s)
{
    if (!m_typing && !m_search->hasFocus()) m_search->setText(frame::ui::qs(s.text("SelectedName")));
}

void PersonListPanel::showCursor() { m_grid->showCursor(); }

void PersonListPanel::reload() { m_grid->reload(); }

}  // namespace lumo::billing::ui
