#include "frame/ui/table_model.h"

#include "datastore/field_convert.h"
#include "datastore/table.h"

namespace lumo::frame::ui {

TableModel::TableModel(ds::Table& table, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns))
{
    const auto& def = m_table.definition();
    if (m_columns.empty())
        for (const auto& f : def.fields) m_columns.push_back({f.name, {}});
    for (auto& c : m_columns) {
        const int i = m_table.fieldIndex(c.field);
        if (i < 0) throw ds::DbError("Feld " + c.field + " fehlt in Tabelle " + m_table.tableName());
        m_fieldIndex.push_back(i);
        m_logical.push_back(def.fields[static_cast<size_t>(i)].type == ds::FieldType::Logical);
        if (c.header.isEmpty()) c.header = QString::fromStdString(def.fields[static_cast<size_t>(i)].name);
    }
    m_atEnd = !m_table.isOpen();
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const QVariant& v = m_rows[static_cast<size_t>(index.row())].values[static_cast<size_t>(index.column())];
    const bool logical = m_logical[static_cast<size_t>(index.column())];
    if (role == Qt::DisplayRole && !logical) return v;
    if (role == Qt::CheckStateRole && logical) return v.toBool() ? Qt::Checked : Qt::Unchecked;
    return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= static_cast<int>(m_columns.size())) return {};
    return m_columns[static_cast<size_t>(section)].header;
}

TableModel::Row TableModel::readCurrent() const
{
    Row r{m_table.rowId(), {}};
    const auto& def = m_table.definition();
    for (size_t c = 0; c < m_fieldIndex.size(); ++c) {
        const int i = m_fieldIndex[c];
        const ds::Value& v = m_table.bufferValue(i);
        if (m_logical[c])
            r.values.emplace_back(!ds::isNull(v) && std::holds_alternative<std::int64_t>(v) && std::get<std::int64_t>(v) != 0);
        else
            r.values.emplace_back(QString::fromStdString(ds::displayText(def.fields[static_cast<size_t>(i)], v)));
    }
    return r;
}

bool TableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd && !m_fetching && m_table.state() == ds::TableState::Browse;
}

void TableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    // Views and testers ask for more rows while rows are being inserted.
    m_fetching = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_fetching};
    const bool hadRecord = m_table.hasRecord();
    const std::int64_t home = m_table.rowId();

    std::vector<Row> batch;
    batch.reserve(kBatch);
    bool positioned;
    if (m_rows.empty()) {
        m_table.first();
        positioned = m_table.hasRecord() && !m_table.eof();
    } else {
        // Continue after the last fetched row; the cursor seeks from its key.
        positioned = m_table.gotoRowId(m_rows.back().rowid);
        if (positioned) {
            m_table.next();
            positioned = !m_table.eof();
        }
    }
    while (positioned && static_cast<int>(batch.size()) < kBatch) {
        batch.push_back(readCurrent());
        m_table.next();
        positioned = !m_table.eof();
    }
    m_atEnd = !positioned;

    if (hadRecord) m_table.gotoRowId(home);
    else m_table.first();

    if (batch.empty()) return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    for (auto& r : batch) m_rows.push_back(std::move(r));
    endInsertRows();
}

void TableModel::reload()
{
    // Nothing is fetched while the reset is announced; the first batch follows it.
    m_fetching = true;
    beginResetModel();
    m_rows.clear();
    m_atEnd = !m_table.isOpen();
    endResetModel();
    m_fetching = false;
    fetchMore({});
}

void TableModel::refreshCurrent()
{
    if (!m_table.hasRecord()) return;
    const int row = currentRow();
    if (row < 0) return;
    m_rows[static_cast<size_t>(row)] = readCurrent();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

std::int64_t TableModel::totalCount() const
{
    return m_table.isOpen() ? m_table.recordCount() : 0;
}

int TableModel::currentRow() const
{
    if (!m_table.hasRecord()) return -1;
    const std::int64_t id = m_table.rowId();
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowid == id) return static_cast<int>(i);
    return -1;
}

bool TableModel::setCurrentRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
    return m_table.gotoRowId(m_rows[static_cast<size_t>(row)].rowid);
}

std::int64_t TableModel::rowIdAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return -1;
    return m_rows[static_cast<size_t>(row)].rowid;
}

}  // namespace lumo::frame::ui
