/*
 * Table model over a vector of ListRow. Each row shows its cells as display and tool-tip text and
 * gives its key under Qt::UserRole. A row with an empty key gets no item flags, so a view shows it
 * but cannot select it. keyAt() and rowOfKey() map between row numbers and keys for callers that
 * follow the current row by its key.
 */
#include "frame/ui/list_model.h"

namespace lumo::frame::ui {

ListModel::ListModel(QStringList headers, QObject* parent) : QAbstractTableModel(parent), m_headers(std::move(headers))
{
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    // Without headers the model still has one column, so a drop-down or a list without headers
    // shows cell 0.
    return m_headers.isEmpty() ? 1 : static_cast<int>(m_headers.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const ListRow& r = m_rows[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const auto c = static_cast<size_t>(index.column());
        // A row with fewer cells than there are columns shows empty text in the missing columns
        // instead of reading past its cells.
        return c < r.cells.size() ? QString::fromStdString(r.cells[c]) : QString();
    }
    if (role == Qt::UserRole) return QString::fromStdString(r.key);
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return {};
    return m_headers[section];
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount()) return Qt::NoItemFlags;
    // An empty key marks a note row: it is shown, but it is neither enabled nor selectable.
    if (m_rows[static_cast<size_t>(index.row())].key.empty()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ListModel::setRows(std::vector<ListRow> rows)
{
    // Comparing first avoids a model reset when the same rows are set again; a reset would drop
    // the view's current row and selection.
    if (rows == m_rows) return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

std::string ListModel::keyAt(int row) const
{
    // A row out of range, including -1 when a view has no current row, gives an empty key.
    return row >= 0 && row < rowCount() ? m_rows[static_cast<size_t>(row)].key : std::string();
}

int ListModel::rowOfKey(const std::string& key) const
{
    // An empty key never matches, so a note row is never found by its key. With duplicate keys the
    // first row wins.
    if (key.empty()) return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key) return static_cast<int>(i);
    return -1;
}

}  // namespace lumo::frame::ui
