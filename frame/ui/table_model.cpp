/*
 * Serves a ds::Table's records to Qt item views in pages of kPage rows, read on demand and kept in
 * m_pages. The constructor resolves each Column to a field index, or -1 for a computed column, and
 * to a logical flag, and makeRow uses both to turn a record into display values. rowAt and
 * currentRow fill the page cache, dropFarPage keeps it small, and reload or refreshCurrent empty
 * it after the data changed. setCurrentRow and rowIdAt translate a view row into the cursor's
 * rowid.
 */
#include "frame/ui/table_model.h"

#include "datastore/field_convert.h"
#include "datastore/table.h"
#include "datastore/value_convert.h"

#include <cstdlib>

namespace lumo::frame::ui {

// A column without computed text must name an existing field, or DbError is thrown. A computed
// column gets index -1 and is never a check box. With an empty column list every field becomes a
// column with an empty header, and the loop then fills that header with the field name.
TableModel::TableModel(ds::Table& table, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns))
{
    const auto& def = m_table.definition();
    if (m_columns.empty())
        for (const auto& f : def.fields) m_columns.push_back({f.name, {}});
    for (auto& c : m_columns) {
        if (c.text) {
            m_fieldIndex.push_back(-1);
            m_logical.push_back(false);
            continue;
        }
        const int i = m_table.fieldIndex(c.field);
        if (i < 0) throw ds::DbError("Feld " + c.field + " fehlt in Tabelle " + m_table.tableName());
        m_fieldIndex.push_back(i);
        m_logical.push_back(def.fields[static_cast<size_t>(i)].type == ds::FieldType::Logical);
        if (c.header.isEmpty()) c.header = QString::fromStdString(def.fields[static_cast<size_t>(i)].name);
    }
    m_count = m_table.isOpen() ? m_table.recordCount() : 0;
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_count);
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

// Values arrive in the table's field order, so a field column picks its value through m_fieldIndex
// while a computed column gets the whole record. Logical fields keep a bool for CheckStateRole;
// others keep their display text.
TableModel::Row TableModel::makeRow(std::int64_t rowid, const std::vector<ds::Value>& values) const
{
    const auto& def = m_table.definition();
    Row r{rowid, {}};
    for (size_t c = 0; c < m_fieldIndex.size(); ++c) {
        if (m_columns[c].text) {
            r.values.emplace_back(QString::fromStdString(m_columns[c].text(values)));
            continue;
        }
        const auto i = static_cast<size_t>(m_fieldIndex[c]);
        const ds::Value& v = values[i];
        if (m_logical[c])
            r.values.emplace_back(ds::boolOf(v));
        else
            r.values.emplace_back(QString::fromStdString(ds::displayText(def.fields[i], v)));
    }
    return r;
}

void TableModel::dropFarPage(int page) const
{
    // Keep memory bounded: drop the page farthest from the one asked for.
    if (m_pages.size() < kMaxPages) return;
    // Only the single page at the largest distance is erased, so the insert that follows keeps the
    // cache at kMaxPages pages. Among equal distances the lower page number is dropped, because it
    // is met first and only a strictly larger distance replaces it.
    auto far = m_pages.begin();
    for (auto p = m_pages.begin(); p != m_pages.end(); ++p)
        if (std::abs(p->first - page) > std::abs(far->first - page)) far = p;
    m_pages.erase(far);
}

const TableModel::Row* TableModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count || !m_table.isOpen()) return nullptr;
    // Example: row 300 is page 2. A miss reads 128 records from offset 256, and the row is entry
    // 44 of that page.
    const int page = row / kPage;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        dropFarPage(page);
        std::vector<Row> rows;
        rows.reserve(kPage);
        m_table.readWindow(static_cast<std::int64_t>(page) * kPage, kPage,
                           [&](std::int64_t rowid, const std::vector<ds::Value>& values) {
                               rows.push_back(makeRow(rowid, values));
                           });
        it = m_pages.emplace(page, std::move(rows)).first;
    }
    const size_t inPage = static_cast<size_t>(row % kPage);
    return inPage < it->second.size() ? &it->second[inPage] : nullptr;
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row* r = rowAt(index.row());
    if (!r) return {};
    const QVariant& v = r->values[static_cast<size_t>(index.column())];
    const bool logical = m_logical[static_cast<size_t>(index.column())];
    // Logical columns answer only CheckStateRole and all others only DisplayRole; any other role
    // gets an empty QVariant.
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

void TableModel::reload()
{
    beginResetModel();
    m_pages.clear();
    m_count = m_table.isOpen() ? m_table.recordCount() : 0;
    endResetModel();
}

void TableModel::refreshCurrent()
{
    const int row = currentRow();
    if (row < 0) return;
    // Dropping the cached page makes the next data() call read the row again. The page may just
    // have been filled by currentRow itself.
    m_pages.erase(row / kPage);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TableModel::currentRow() const
{
    if (!m_table.isOpen() || !m_table.hasRecord() || m_table.state() != ds::TableState::Browse) return -1;
    const std::int64_t pos = m_table.position();
    if (pos >= m_count) return -1;
    // The page of the current record is read from its key, so a jump deep into the view
    // does not step over all rows before it.
    const int page = static_cast<int>(pos / kPage);
    if (!m_pages.count(page)) {
        // This count before and the count after together cover the record's whole page. At
        // position 300: 44 rows before, the record itself and 83 after make 128.
        const int before = static_cast<int>(pos % kPage);
        std::vector<Row> rows;
        rows.reserve(kPage);
        m_table.readNear(before, kPage - before - 1, [&](std::int64_t rowid, const std::vector<ds::Value>& values) {
            rows.push_back(makeRow(rowid, values));
        });
        // The page is cached only when complete, meaning a full kPage or the remainder at the end
        // of the view; with 310 records, page 2 must bring 54 rows. A shorter result is discarded,
        // and rowAt later reads that page by window.
        if (static_cast<int>(rows.size()) == std::min<std::int64_t>(kPage, m_count - static_cast<std::int64_t>(page) * kPage)) {
            dropFarPage(page);
            m_pages.emplace(page, std::move(rows));
        }
    }
    return static_cast<int>(pos);
}

bool TableModel::setCurrentRow(int row)
{
    // False when the row is outside the view, its page came back too short, or gotoRowId refuses
    // the rowid.
    const Row* r = rowAt(row);
    return r && m_table.gotoRowId(r->rowid);
}

std::int64_t TableModel::rowIdAt(int row) const
{
    const Row* r = rowAt(row);
    return r ? r->rowid : -1;
}

int TableModel::cachedRows() const
{
    int n = 0;
    for (const auto& [page, rows] : m_pages) n += static_cast<int>(rows.size());
    return n;
}

}  // namespace lumo::frame::ui
