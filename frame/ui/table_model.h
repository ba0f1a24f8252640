#pragma once
// TableModel: shows a lumo::ds::Table (a cursor) in a QTableView.
//
// The model has as many rows as the cursor's view has records (one count query) and reads
// only the pages of rows the view asks for (Table::readWindow), so a grid over 100 000
// persons shows its first rows at once and jumps to any record without reading the rows
// before it. Reading never moves the cursor, which is shared with the window; a pending
// edit is not touched.
//
// After the window changed data it calls reload() (count and rows again) or refreshCurrent()
// (the row of the cursor's record). currentRow()/setCurrentRow() link the view's selection
// with the cursor. Logical fields are shown as check boxes. A computed column makes its text
// from the record's values when its page is read (a lookup there costs one per row shown).

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datastore/value.h"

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
        // Set: a computed column (field unused, header required); values in the table's field order.
        std::function<std::string(const std::vector<ds::Value>& record)> text = {};
    };

    // columns empty: every field of the table. The table must be open.
    explicit TableModel(ds::Table& table, std::vector<Column> columns = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void reload();
    void refreshCurrent();
    // Records of the whole view.
    std::int64_t totalCount() const { return m_count; }
    // The row of the cursor's record (counted through the index), -1 without a record.
    int currentRow() const;
    // Moves the cursor to the record of a row; false when it is no longer in the view.
    bool setCurrentRow(int row);
    std::int64_t rowIdAt(int row) const;
    // Rows held in memory (tests: the view did not read the whole table).
    int cachedRows() const;

    static constexpr int kPage = 128;
    static constexpr size_t kMaxPages = 64;

private:
    struct Row {
        std::int64_t rowid;
        std::vector<QVariant> values;
    };
    const Row* rowAt(int row) const;
    Row makeRow(std::int64_t rowid, const std::vector<ds::Value>& values) const;
    void dropFarPage(int page) const;

    ds::Table& m_table;
    std::vector<Column> m_columns;
    std::vector<int> m_fieldIndex;
    std::vector<bool> m_logical;
    std::int64_t m_count = 0;
    mutable std::map<int, std::vector<Row>> m_pages;  // page number -> rows
};

}  // namespace lumo::frame::ui
