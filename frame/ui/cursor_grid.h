#pragma once
// CursorGrid: a read-only grid over a cursor (ds::Table) through the shared TableModel.
// The selection follows the cursor and the cursor follows the user's selection; rows are
// fetched in batches as the view needs them.

#include "frame/ui/table_model.h"

#include <QTableView>

#include <vector>

namespace lumo::ds {
class Table;
}

namespace lumo::frame::ui {

// Columns keep these widths in characters of the view's font (and at least the width of
// their heading); the last one stretches. The user can widen every column.
void setColumnChars(QTableView* view, const std::vector<int>& chars);

class CursorGrid : public QTableView {
    Q_OBJECT
public:
    CursorGrid(ds::Table& table, std::vector<TableModel::Column> columns, QWidget* parent = nullptr);

    TableModel& tableModel() { return *m_model; }
    // The cursor's view changed (filter, order, data): rows are read again from the start.
    void reload();
    // Selects the row of the cursor's record. A record beyond the rows read so far is
    // fetched to, batch by batch.
    void showCursor();
    // Columns keep these widths in characters of the grid's font; the last one stretches.
    void setColumnChars(const std::vector<int>& chars);

signals:
    // The user moved the selection; the cursor stands on the selected record.
    void cursorMoved();
    // Double click or Enter on a row.
    void rowActivated();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectionMoved(const QModelIndex& current);

    ds::Table& m_table;
    TableModel* m_model;
    bool m_syncing = false;
};

}  // namespace lumo::frame::ui
