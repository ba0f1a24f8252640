#pragma once
// TableModel: shows a lumo::ds::Table (a cursor) in a QTableView.
//
// Rows are read in batches as the view scrolls (canFetchMore/fetchMore), so a grid over
// 100 000 persons shows its first rows after reading one batch. Each fetched row keeps its
// rowid and its display values; the cursor itself is shared with the window, so every fetch
// puts the cursor back on the record it stood on. While the window edits or inserts a record
// the model fetches nothing (moving would post the pending record).
//
// After the window changed data it calls reload() (everything) or refreshCurrent() (the row
// of the cursor's record). currentRow()/setCurrentRow() link the view's selection with the
// cursor. Logical fields are shown as check boxes.

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::ds {
class Table;
}

namespace lumo::frame::ui {

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        std::string field;
        QString header;  // empty: the field name
    };

    // columns empty: every field of the table. The table must be open.
    explicit TableModel(ds::Table& table, std::vector<Column> columns = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void reload();
    void refreshCurrent();
    // Records of the whole view (a count query; nothing is fetched).
    std::int64_t totalCount() const;
    // The fetched row of the cursor's record, -1 when it is not fetched (yet).
    int currentRow() const;
    // Moves the cursor to the record of a fetched row; false when it is no longer in the view.
    bool setCurrentRow(int row);
    std::int64_t rowIdAt(int row) const;

    static constexpr int kBatch = 256;

private:
    struct Row {
        std::int64_t rowid;
        std::vector<QVariant> values;
    };
    Row readCurrent() const;

    ds::Table& m_table;
    std::vector<Column> m_columns;
    std::vector<int> m_fieldIndex;
    std::vector<bool> m_logical;
    std::vector<Row> m_rows;
    bool m_atEnd = false;
    bool m_fetching = false;
};

}  // namespace lumo::frame::ui
