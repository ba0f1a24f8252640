#pragma once
// PersonListPanel: the person list of the billing windows, the search field "EditSuchen"
// ("Suchen (&Name):") over the grid "GridPersonen", both over a billing::PersonList. The grid
// reads only the rows it shows. After the user moved in the grid or typed a name, the window
// does its work (takes the person or refuses the move) and redraws; then the grid shows where
// the list's cursor stands.

#include "billing/person_list.h"
#include "frame/ui/table_model.h"

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QObject;
class QVBoxLayout;
class QWidget;

namespace lumo::frame::ui {
class CursorGrid;
}

namespace lumo::billing::ui {

class PersonListPanel {
public:
    struct Columns {
        std::vector<frame::ui::TableModel::Column> columns;
        std::vector<int> chars;  // widths in characters
    };

    // Builds the search row and the grid into layout; the list must be open.
    PersonListPanel(PersonList& list, Columns columns, QVBoxLayout* layout, QWidget* parent);

    // "Mitglied" (Name + ", " + Vorname) and "Garten" (the label of the person's garden).
    static Columns memberColumns(const PersonList& list);
    // "Name" and "Vorname".
    static Columns nameColumns();

    // moved: the user moved in the grid; search: the text typed into the search field.
    void onMoved(QObject* context, std::function<void()> moved);
    void onSearch(QObject* context, std::function<void(const std::string& text)> search);

    QLineEdit* search() const { return m_search; }
    frame::ui::CursorGrid* grid() const { return m_grid; }
    // The shown name ("SelectedName") into the search field, unless the user types there.
    void draw(const frame::FormState& s);
    // The grid selects the row of the list's cursor.
    void showCursor();
    // The persons changed: the grid counts and reads again.
    void reload();

private:
    QLineEdit* m_search = nullptr;
    frame::ui::CursorGrid* m_grid = nullptr;
    bool m_typing = false;
};

}  // namespace lumo::billing::ui
