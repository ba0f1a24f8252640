#pragma once
// ChoiceDialog: the one window for picking a record (a partner, a child, a garden, a
// special function, a member ...): optional controls on top, a search field, a grid over
// the logic's cursor and the buttons OK, optionally "Neu anlegen", and Abbrechen.
//
// The logic owns the cursor and its rules (filter, order, search); the dialog shows it:
//   - typing in the search field runs search(text) and shows the record it found;
//   - Enter or a double click in the grid, or OK, accepts when canChoose() holds and the
//     cursor stands on a record; the cursor's record is the choice;
//   - "Neu anlegen" ends the dialog with kNew; Abbrechen and Esc reject.
// After the logic changed the view (another order, another filter) the caller runs
// reload(). The focus starts in the search field (or the grid without search). Frame:
// edit_window.h (OK is the choice; Abbrechen, Esc and the title bar choose nothing).

#include "frame/ui/edit_window.h"
#include "frame/ui/table_model.h"

#include <QSize>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace lumo::ds {
class Table;
}

namespace lumo::frame::ui {

class CursorGrid;

struct ChoiceSpec {
    const char* caption = "";
    const char* objectName = "";   // the window's object name
    const char* gridName = "";     // the grid's object name
    std::vector<TableModel::Column> columns;
    std::vector<int> columnChars;  // column widths in characters
    const char* searchLabel = nullptr;  // e.g. "&Suchen (Name):"; nullptr: no search field
    int searchLength = 0;          // characters the search field takes (0: no limit)
    bool offerNew = false;         // "Neu anlegen"
    QSize size{480, 400};
};

class ChoiceDialog : public EditWindow {
    Q_OBJECT
public:
    // exec() result of "Neu anlegen".
    static constexpr int kNew = 2;

    ChoiceDialog(ds::Table& table, const ChoiceSpec& spec, QWidget* parent = nullptr);

    void setSearch(std::function<bool(const std::string&)> search) { m_search = std::move(search); }
    void setCanChoose(std::function<bool()> canChoose);
    // Controls above the search field (sex, order, ...).
    void addTop(QWidget* widget);
    void reload();

    QLineEdit* searchField() const { return m_searchField; }
    CursorGrid* grid() const { return m_grid; }
    QPushButton* newButton() const { return m_new; }

private:
    void searchEdited(const QString& text);
    // OK takes the cursor's record when it may be chosen.
    bool choosable() const;
    void updateButtons();

    ds::Table& m_table;
    std::function<bool(const std::string&)> m_search;
    std::function<bool()> m_canChoose;
    QVBoxLayout* m_top;
    QLineEdit* m_searchField = nullptr;
    CursorGrid* m_grid;
    QPushButton* m_new = nullptr;
};

}  // namespace lumo::frame::ui
