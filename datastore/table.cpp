/*
 * A cursor over one SQLite table of the schema: it holds the current record in a buffer and
 * rebuilds a SELECT from its order, filter, key range and master link whenever it moves. Walks are
 * keyset-based: each query continues strictly after or before the buffered record's key, which is
 * the order terms plus rowid, and a running statement is reused for next() and prior() until the
 * direction changes or the table is written. first() only marks the first record pending, and
 * settle() reads it on demand. Changes go through insert() or edit(), setBufferValue() and post();
 * every move calls notifyDetails(), which makes linked detail tables re-read with the master's
 * values.
 */
#include "datastore/table.h"

#include "datastore/field_convert.h"
#include "datastore/filter.h"
#include "datastore/schema_sql.h"
#include "datastore/sort_key.h"
#include "datastore/table_sql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cctype>
#include <sstream>

namespace lumo::ds {

namespace {
// Splits a field list at ';' or ',' and drops every space, even one inside a name, and every empty
// item: "Name; Ort,,PLZ" gives {"Name","Ort","PLZ"}.
std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : list) {
        if (c == ';' || c == ',') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else if (c != ' ') {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Compares byte by byte through std::tolower, so only letters that tolower maps are folded; used
// for index names and primary key names.
bool equalNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The column that carries the engine-assigned number as SQLite's rowid, if any.
bool autoIncIsRowid(const TableDef& def, const FieldDef& f)
{
    // True for an AutoInc field that is the sole primary key, or for any AutoInc field when the
    // table has no primary key; with primaryKey {"Nr"} a field "nr" qualifies, because the match
    // ignores case.
    return f.type == FieldType::AutoInc &&
           (def.primaryKey.empty() || (def.primaryKey.size() == 1 && equalNoCase(def.primaryKey[0], f.name)));
}
}  // namespace

// The running statement of a walk: stepping it is as fast as a raw SELECT. It is
// valid only while nothing was written to the table since it started.
struct Table::Stream {
    // The borrowed statement, positioned on the current row; empty when no walk is running.
    StatementLease lease;
    // Direction of the walk; stepStream() reuses the statement only when asked for the same
    // direction.
    bool backward = false;
    // Set when seek() found no row at all.
    bool exhausted = false;
    // Table generation when the walk started; a different value at the next step means a write
    // happened since, and the walk is rebuilt from the current key.
    std::uint64_t generation = 0;
};

// m_stream is allocated once here and lives as long as the table, so resetStream() only releases
// its lease.
Table::Table(Database& db, std::string tableName) : m_db(db), m_name(std::move(tableName)), m_stream(new Stream)
{
    m_db.registerTable(this);
}

Table::~Table()
{
    // Leaves the master's detail list and detaches every detail, so neither side keeps a pointer
    // to this object; a detached detail keeps its field lists, but its next query has no link
    // condition.
    if (m_master) {
        auto& d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    for (auto* d : m_details) d->m_master = nullptr;
    // The statement lease is returned before the table leaves the database's registry.
    resetStream();
    m_db.unregisterTable(this);
}

// ---------------------------------------------------------------- binding

void Table::setTableName(const std::string& name)
{
    if (isOpen()) throw DbError("Tabelle " + m_name + " ist geöffnet; der Name kann nicht geändert werden.", m_name);
    // A cursor bound to another table starts with that table's own order and no filter,
    // range or link, so that nothing of the old table's view can slip into the new one.
    setMasterLink(nullptr, {}, {});
    // Clearing m_def makes the next open() look the definition up again, and clearing m_indexName
    // and m_order lets open() fall back to the new table's primary key.
    m_name = name;
    m_def = nullptr;
    m_indexName.clear();
    m_order.clear();
    m_filterText.clear();
    m_filter.reset();
    m_filtered = false;
    m_hasRange = false;
    m_rangeLow.clear();
    m_rangeHigh.clear();
}

const TableDef& Table::definition() const
{
    // Throws until open() has bound a definition; close() leaves the definition bound.
    if (!m_def) throw DbError("Tabelle " + m_name + " ist nicht geöffnet.", m_name);
    return *m_def;
}

void Table::open()
{
    if (isOpen()) return;
    // findTable resolves the schema definition; the table must also exist in the database file,
    // and the definition's spelling of the name is adopted.
    const TableDef* def = findTable(m_name);
    if (!def || !m_db.hasTable(def->name)) throw DbError("Tabelle " + m_name + " existiert nicht.", m_name);
    m_def = def;
    m_name = def->name;
    // Neither setIndexName() nor setIndexFields() chose an order, so the primary key orders the
    // view.
    if (m_order.empty() && m_indexName.empty()) m_order = def->primaryKey;
    // A setFilter() call made before the definition was known stored only the text; it is compiled
    // here.
    if (!m_filterText.empty() && !m_filter) m_filter = std::make_shared<CompiledFilter>(compileViewFilter(m_filterText, *def));
    m_buf.assign(def->fields.size(), Value{});
    m_state = TableState::Browse;
    // Cleared so that writeInsert() builds the INSERT again for this definition.
    m_insertSql.clear();
    m_autoIncRowid = -1;
    // When several AutoInc fields qualify (no primary key), the last one wins.
    for (size_t i = 0; i < def->fields.size(); ++i)
        if (autoIncIsRowid(*def, def->fields[i])) m_autoIncRowid = static_cast<int>(i);
    // Leaves the first record pending instead of reading it.
    first();
}

void Table::close()
{
    if (!isOpen()) return;
    // A record being inserted or edited is not written by close(); the following notifyDetails()
    // lets each detail read the values of a closed master, which clears them and empties the
    // detail's view.
    resetStream();
    m_state = TableState::Closed;
    m_pending = false;
    m_hasRecord = false;
    m_bof = m_eof = true;
    m_modified = false;
    notifyDetails();
}

void Table::requireOpen() const
{
    if (m_state == TableState::Closed) throw DbError("Tabelle " + m_name + " ist nicht geöffnet.", m_name);
}

void Table::requireBrowse()
{
    requireOpen();
    if (m_state != TableState::Browse)
        throw DbError("Tabelle " + m_name + ": der Datensatz wird gerade bearbeitet.", m_name);
}

// Any insert or edit in progress is posted here, so moving or changing the view saves it; a
// validation failure throws before anything moves.
void Table::checkBrowse()
{
    requireOpen();
    if (isPending()) post();
}

// ---------------------------------------------------------------- view settings

void Table::setIndexName(const std::string& indexName)
{
    // Works before open() by looking the definition up by name, so the order can be chosen first.
    const TableDef* def = m_def ? m_def : findTable(m_name);
    if (!def) throw DbError("Tabelle " + m_name + " existiert nicht.", m_name);
    std::vector<std::string> order;
    if (indexName.empty()) {
        order = def->primaryKey;
    } else {
        // An index name is matched first, ignoring case; otherwise a field name makes that single
        // field the order.
        auto it = std::find_if(def->indexes.begin(), def->indexes.end(),
                               [&](const IndexDef& ix) { return equalNoCase(ix.name, indexName); });
        if (it != def->indexes.end()) order = indexOrder(*def, *it);
        else if (def->field(indexName)) order = {def->field(indexName)->name};  // single-field index named by its field
        else throw DbError("Index " + indexName + " existiert nicht in Tabelle " + def->name + ".", def->name);
    }
    // Validation comes before the pending change is posted, so an unknown name leaves the cursor
    // as it was.
    if (isOpen()) checkBrowse();
    m_indexName = indexName;
    m_order = order;
    if (isOpen()) first();
}

void Table::setIndexFields(const std::string& fieldList)
{
    const TableDef* def = m_def ? m_def : findTable(m_name);
    if (!def) throw DbError("Tabelle " + m_name + " existiert nicht.", m_name);
    std::vector<std::string> order;
    for (const auto& f : splitList(fieldList)) {
        const FieldDef* fd = def->field(f);
        if (!fd) throw DbError("Feld " + f + " existiert nicht in Tabelle " + def->name + ".", def->name);
        order.push_back(fd->name);
    }
    if (isOpen()) checkBrowse();
    // The field list itself is kept as the index name, which also stops open() from replacing the
    // order with the primary key.
    m_indexName = fieldList;
    m_order = order;
    if (isOpen()) first();
}

void Table::setFilter(const std::string& expression)
{
    std::shared_ptr<CompiledFilter> compiled;
    const TableDef* def = m_def ? m_def : findTable(m_name);
    // Compiled before any state changes; without a known definition only the text is kept, and
    // open() compiles it.
    if (def) compiled = std::make_shared<CompiledFilter>(compileViewFilter(expression, *def));
    if (isOpen()) checkBrowse();
    m_filterText = expression;
    m_filter = compiled;
    // The position is reset only when the new filter is in effect.
    if (isOpen() && m_filtered) first();
}

void Table::setFiltered(bool on)
{
    // Posts a pending change even when the setting stays the same.
    if (isOpen()) checkBrowse();
    if (on == m_filtered) return;
    m_filtered = on;
    if (isOpen()) first();
}

void Table::setRange(const std::vector<Value>& low, const std::vector<Value>& high)
{
    // Needs an open table, because the bounds are converted with the definition and the current
    // order.
    requireOpen();
    checkBrowse();
    // A bound may be shorter than the order and then limits only the leading fields: with order
    // {Name, Vorname}, low {"M"} and high {"N"} keep names from "M" up to "N", both ends included.
    if (low.size() > m_order.size() || high.size() > m_order.size())
        throw DbError("Bereich hat mehr Werte als der Index Felder.", m_name);
    m_rangeLow = coerceKey(low);
    m_rangeHigh = coerceKey(high);
    m_hasRange = true;
    first();
}

void Table::cancelRange()
{
    // Nothing is posted or re-read when no range is set.
    if (!m_hasRange) return;
    if (isOpen()) checkBrowse();
    m_hasRange = false;
    m_rangeLow.clear();
    m_rangeHigh.clear();
    if (isOpen()) first();
}

void Table::setMasterLink(Table* master, const std::string& masterFields, const std::string& detailFields)
{
    // Leaves the old master first, so a table is never listed by two masters.
    if (m_master) {
        auto& d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
        m_master = nullptr;
    }
    m_masterFields = splitList(masterFields);
    m_detailFields = splitList(detailFields);
    if (master && m_masterFields.size() != m_detailFields.size())
        throw DbError("Verknüpfung: die Feldlisten sind ungleich lang.", m_name);
    // A master with an empty field list gives no link at all, and nullptr only unlinks.
    if (master && !m_masterFields.empty()) {
        m_master = master;
        master->m_details.push_back(this);
    }
    // Re-reads at once so that the view matches the new link.
    if (isOpen()) followMaster();
}

void Table::followMaster()
{
    if (!isOpen()) return;
    // Posting here means a master move saves the detail's unsaved change instead of losing it.
    if (m_state != TableState::Browse) post();  // a pending detail change is kept, as on any move
    m_masterValues.clear();
    // During the master's insert its buffer already holds the new record's values, so details
    // follow the record being entered; without a record the values stay empty and viewWhere()
    // returns "0".
    if (m_master && m_master->isOpen() && (m_master->m_hasRecord || m_master->m_state == TableState::Insert)) {
        for (const auto& f : m_masterFields) m_masterValues.push_back(m_master->field(f).value());
    }
    // first() notifies this table's own details in turn, so a chain of links follows down.
    first();
}

void Table::notifyDetails()
{
    // Counts every notification of a position change.
    ++m_positionGen;
    // Each open detail posts its own pending change and moves to its first record.
    for (auto* d : m_details) d->followMaster();
}

// ---------------------------------------------------------------- SQL building

std::string Table::selectList() const
{
    // rowid is column 0, so field i is read from column i + 1, as readValue() and readRow()
    // expect.
    std::string s = "rowid";
    for (const auto& f : m_def->fields) s += "," + quoteIdent(f.name);
    return s;
}

// Builds "after the key" (before=false) or "before the key" as nested conditions from the last
// column outward; NULL sorts first in SQLite, which the NULL branches follow. Columns {a,b},
// values {5,7}, after, exclusive: "(a > ? OR (a = ? AND (b > ? OR (b = ? AND 0))))" with
// parameters 5,5,7,7.
std::string keyCondition(const std::vector<std::string>& cols, const std::vector<Value>& values, bool before,
                                bool inclusive, std::vector<Value>& params)
{
    // tail is the outcome when every column equals its value: "1" keeps the key row itself, "0"
    // leaves it out.
    std::string tail = inclusive ? "1" : "0";
    for (size_t k = values.size(); k-- > 0;) {
        const std::string& c = cols[k];
        const Value& v = values[k];
        std::string cond;
        if (isNull(v)) {
            // Only rows that are NULL here too can lie before a NULL value, decided by the later
            // columns; after it lie all non-NULL values and the NULLs those columns allow. Such a
            // column binds no parameter.
            cond = before ? "(" + c + " IS NULL AND " + tail + ")" : "(" + c + " IS NOT NULL OR (" + c + " IS NULL AND " + tail + "))";
        } else {
            // Each non-NULL column uses its value twice, for the comparison and for the equality.
            cond = before ? "(" + c + " < ? OR " + c + " IS NULL OR (" + c + " = ? AND " + tail + "))"
                          : "(" + c + " > ? OR (" + c + " = ? AND " + tail + "))";
        }
        tail = cond;
    }
    // Parameters in textual order: the outermost field's comes first.
    for (size_t k = 0; k < values.size(); ++k) {
        if (!isNull(values[k])) {
            params.push_back(values[k]);
            params.push_back(values[k]);
        }
    }
    return tail;
}

std::string Table::viewWhere(std::vector<Value>& params) const
{
    std::string w = "1";
    // The filter applies only while filtering is on; the compiled filter is kept while it is off.
    if (m_filtered && m_filter) {
        w += " AND (" + m_filter->sql + ")";
        params.insert(params.end(), m_filter->params.begin(), m_filter->params.end());
    }
    if (m_hasRange) {
        if (!m_rangeLow.empty()) {
            // Range bounds compare the exact text as well as the sort key (search=false).
            auto low = keyTerms(m_rangeLow, false);
            w += " AND " + keyCondition(low.columns, low.values, false, true, params);
        }
        if (!m_rangeHigh.empty()) {
            auto high = keyTerms(m_rangeHigh, false);
            w += " AND " + keyCondition(high.columns, high.values, true, true, params);
        }
    }
    if (m_master) {
        // No master values (no master record, or a closed master) make the view empty.
        if (m_masterValues.size() != m_detailFields.size()) return "0";
        for (size_t i = 0; i < m_detailFields.size(); ++i) {
            // IS rather than =, so a NULL master value matches NULL detail values.
            w += " AND " + quoteIdent(m_detailFields[i]) + " IS ?";
            params.push_back(coerce(m_detailFields[i], m_masterValues[i]));
        }
    }
    return w;
}

// A text field orders by its sort key (the generated column, or the expression where the
// table has none) and then by itself.
std::vector<std::string> Table::orderTerms() const
{
    std::vector<std::string> terms;
    for (const auto& name : m_order) {
        const FieldDef& f = *m_def->field(name);
        // The generated column is named when the table has one, so its index can be used;
        // otherwise the same expression is computed for each row.
        if (sortsByKey(f))
            terms.push_back(hasSortKeyColumn(*m_def, f) ? quoteIdent(sortKeyColumn(f.name)) : sortKeyExpression(quoteIdent(f.name)));
        // The text itself follows its key, so texts that are equal apart from case or accents keep
        // a fixed order.
        terms.push_back(quoteIdent(f.name));
    }
    return terms;
}

Table::KeyTerms Table::keyTerms(const std::vector<Value>& fieldValues, bool search) const
{
    const auto terms = orderTerms();
    KeyTerms k;
    size_t t = 0;
    // There may be fewer values than order fields; each value maps to one or two terms, so t runs
    // ahead of i for text fields.
    for (size_t i = 0; i < fieldValues.size() && i < m_order.size(); ++i) {
        const FieldDef& f = *m_def->field(m_order[i]);
        if (sortsByKey(f)) {
            k.columns.push_back(terms[t++]);
            // For a text, the key column is compared with m_db.sortKey() of the value, then the
            // text itself.
            k.values.push_back(m_db.sortKey(fieldValues[i]));
            // A search compares text by its key only and skips the text term: with order {Name,
            // Nr} and values {"Müller", 3}, a search gives the columns Name_sortkey, Nr, otherwise
            // Name_sortkey, Name, Nr.
            if (search) { ++t; continue; }
        }
        k.columns.push_back(terms[t++]);
        k.values.push_back(fieldValues[i]);
    }
    return k;
}

std::string Table::orderBy(bool reverse) const
{
    std::string s;
    for (const auto& term : orderTerms()) s += term + (reverse ? " DESC," : ",");
    // rowid ends the order, which makes it total even for equal keys, so continuing after a key
    // never skips or repeats a row.
    return s + (reverse ? "rowid DESC" : "rowid");
}

Table::KeyTerms Table::currentKey() const
{
    std::vector<Value> values;
    // The values come from the buffer, so this is the key of the record the cursor shows.
    for (const auto& f : m_order) values.push_back(m_buf[static_cast<size_t>(m_def->fieldIndex(f))]);
    auto key = keyTerms(values, false);
    // rowid matches the last term of orderBy(); both must list the same columns in the same order
    // for keyCondition() to continue exactly.
    key.columns.push_back("rowid");
    key.values.push_back(Value{m_rowid});
    return key;
}

StatementLease Table::statement(const std::string& sql, const std::vector<Value>& params)
{
    // Parameters are bound in the order of the placeholders in the text, which is why every
    // builder appends them in textual order.
    StatementLease st = m_db.borrow(sql);
    bindValues(st.get(), params);
    return st;
}

Value Table::readValue(sqlite3_stmt* st, size_t field) const
{
    Value v = columnValue(st, static_cast<int>(field) + 1);
    if (m_def->fields[field].type == FieldType::Money) {
        // Stored scaled; a real number can only come from another program writing to the file.
        if (std::holds_alternative<std::int64_t>(v)) return Value{Money::fromScaled(std::get<std::int64_t>(v))};
        // llround rounds to the nearest scaled unit: 1234.6 becomes 1235.
        if (std::holds_alternative<double>(v)) return Value{Money::fromScaled(std::llround(std::get<double>(v)))};
    }
    return v;
}

bool Table::stepRow(sqlite3_stmt* st)
{
    // At the end and on an error alike, the statement is reset before returning, so the lease can
    // be used again; an error is reported through m_db.fail() with the table name.
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) m_db.fail("Lesen aus " + m_name + " fehlgeschlagen.", m_name);
    return false;
}

// Starts a walk at the beginning/end of the view or just after/before the current key.
bool Table::seek(bool backward, bool fromCurrent, bool inclusive)
{
    std::vector<Value> params;
    // The view's conditions come first, so their parameters come before the key's.
    std::string sql = "SELECT " + selectList() + " FROM " + quoteIdent(m_name) + " WHERE " + viewWhere(params);
    if (fromCurrent) {
        auto key = currentKey();
        // A leading bound lets SQLite use the index for the jump.
        if (!backward && !isNull(key.values[0])) {
            // Only going forward from a non-NULL value, since rows before the key, NULLs included,
            // lie below it.
            sql += " AND " + key.columns[0] + " >= ?";
            params.push_back(key.values[0]);
        }
        // Every caller passes inclusive=false, so the current row is not returned again.
        sql += " AND " + keyCondition(key.columns, key.values, backward, inclusive, params);
    }
    sql += " ORDER BY " + orderBy(backward);
    resetStream();
    m_stream->lease = statement(sql, params);
    m_stream->backward = backward;
    m_stream->exhausted = false;
    // Recorded so that stepStream() notices writes made since.
    m_stream->generation = m_db.tableGeneration(m_name);
    if (!stepRow(m_stream->lease.get())) {
        resetStream();
        m_stream->exhausted = true;
        return false;
    }
    // The statement stays on this row, so the next step in the same direction continues from it.
    readRow(m_stream->lease.get());
    return true;
}

bool Table::stepStream(bool backward)
{
    // The running statement is reused only in the same direction and when the table was not
    // written since; otherwise a fresh walk starts strictly after or before the current key, which
    // reaches the same row.
    if (m_stream->lease && m_stream->backward == backward && m_stream->generation == m_db.tableGeneration(m_name)) {
        if (stepRow(m_stream->lease.get())) {
            readRow(m_stream->lease.get());
            return true;
        }
        // At the end the walk is dropped; a further call seeks again from the unchanged current
        // record and finds nothing again.
        resetStream();
        return false;
    }
    return seek(backward, true, false);
}

void Table::readRow(sqlite3_stmt* st)
{
    // Column 0 is rowid; the fields follow in definition order.
    m_rowid = sqlite3_column_int64(st, 0);
    for (size_t i = 0; i < m_buf.size(); ++i) m_buf[i] = readValue(st, i);
    m_hasRecord = true;
}

void Table::setNoRecord()
{
    // Every field becomes null, Logical ones included, and rowid becomes 0.
    std::fill(m_buf.begin(), m_buf.end(), Value{});
    m_hasRecord = false;
    m_rowid = 0;
}

void Table::resetStream()
{
    // Releasing the lease ends the walk; the next step must seek.
    if (m_stream) m_stream->lease.release();
}

// ---------------------------------------------------------------- navigation

void Table::first()
{
    // Posts, then only marks the first record as pending; settle() reads it on the next access.
    checkBrowse();
    resetStream();
    m_pending = true;
    // m_eof is set when the pending read runs in readFirst().
    m_bof = true;
    notifyDetails();
}

void Table::readFirst()
{
    // Cleared first so that the read runs only once.
    m_pending = false;
    bool found = seek(false, false, false);
    if (!found) setNoRecord();
    m_bof = true;
    m_eof = !found;
}

void Table::settle() const
{
    // Reading the pending first record changes only what the cursor shows, not where it stands.
    if (m_pending) const_cast<Table*>(this)->readFirst();
}

void Table::last()
{
    checkBrowse();
    // last() reads at once, and a pending first is dropped.
    m_pending = false;
    bool found = seek(true, false, false);
    if (!found) setNoRecord();
    m_eof = true;
    // An empty view leaves both bof and eof set.
    m_bof = !found;
    notifyDetails();
}

void Table::next()
{
    checkBrowse();
    // A pending first record is read before stepping, so next() right after first() gives the
    // second record.
    settle();
    // With no record (an empty view) only eof is set.
    if (!m_hasRecord) { m_eof = true; return; }
    if (stepStream(false)) {
        m_bof = false;
        m_eof = false;
        notifyDetails();
    } else {
        m_eof = true;
    }
}

void Table::prior()
{
    checkBrowse();
    settle();
    // Mirrors next(): no record sets bof, and at the start the current record stays.
    if (!m_hasRecord) { m_bof = true; return; }
    if (stepStream(true)) {
        m_bof = false;
        m_eof = false;
        notifyDetails();
    } else {
        m_bof = true;
    }
}

bool Table::isEmpty()
{
    // Tests the view (filter, range, link), not the position, and reads no row into the buffer.
    requireOpen();
    std::vector<Value> params;
    std::string sql = "SELECT 1 FROM " + quoteIdent(m_name) + " WHERE " + viewWhere(params) + " LIMIT 1";
    auto st = statement(sql, params);
    return !stepRow(st.get());
}

bool Table::loadRowId(std::int64_t rowid)
{
    std::vector<Value> params;
    std::string where = viewWhere(params);
    // The rowid parameter comes after the view's, as its placeholder comes last.
    params.push_back(Value{rowid});
    std::string sql = "SELECT " + selectList() + " FROM " + quoteIdent(m_name) + " WHERE " + where + " AND rowid = ?";
    auto st = statement(sql, params);
    // A rowid outside the view gives false and leaves the buffer as it was.
    if (!stepRow(st.get())) return false;
    readRow(st.get());
    return true;
}

void Table::refresh()
{
    checkBrowse();
    settle();
    // With no record, refresh starts again at the first record.
    if (!m_hasRecord) { first(); return; }
    // The old values and rowid give the key from which to go on when the row is gone or no longer
    // matches the view.
    auto keep = m_buf;
    auto keepRowid = m_rowid;
    if (loadRowId(keepRowid)) {
        m_bof = m_eof = false;
    } else {
        m_buf = keep;
        m_rowid = keepRowid;
        // The row was deleted or has left the view: stand on the next record after its old key,
        // else on the last one, else on none.
        if (seek(false, true, false)) {
            m_bof = m_eof = false;
        } else if (seek(true, false, false)) {
            m_eof = true;
            m_bof = false;
        } else {
            setNoRecord();
            m_bof = m_eof = true;
        }
    }
    // The walk used for the search is dropped, so the next move starts from the refreshed record.
    resetStream();
    notifyDetails();
}

bool Table::gotoRowId(std::int64_t rowid)
{
    // A rowid outside the view returns false and leaves the cursor where it was, a pending first
    // included.
    checkBrowse();
    if (!loadRowId(rowid)) return false;
    m_pending = false;
    m_bof = m_eof = false;
    notifyDetails();
    return true;
}

void Table::readWindow(std::int64_t offset, int limit,
                       const std::function<void(std::int64_t rowid, const std::vector<Value>& values)>& onRow)
{
    // Reads rows of the view by offset without touching the buffer, the position or the walk:
    // offset 20 and limit 10 give rows 21 to 30 in view order, and a negative limit means no limit
    // in SQLite.
    requireOpen();
    std::vector<Value> params;
    std::string sql = "SELECT " + selectList() + " FROM " + quoteIdent(m_name) + " WHERE " + viewWhere(params) +
                      " ORDER BY " + orderBy(false) + " LIMIT ? OFFSET ?";
    params.push_back(Value{static_cast<std::int64_t>(limit)});
    params.push_back(Value{offset});
    auto lease = statement(sql, params);
    sqlite3_stmt* st = lease.get();
    std::vector<Value> values(m_def->fields.size());
    while (stepRow(st)) {
        for (size_t i = 0; i < values.size(); ++i) values[i] = readValue(st, i);
        onRow(sqlite3_column_int64(st, 0), values);
    }
}

void Table::readNear(int before, int after,
                     const std::function<void(std::int64_t rowid, const std::vector<Value>& values)>& onRow)
{
    requireOpen();
    settle();
    // Nothing is delivered when the view is empty.
    if (!m_hasRecord) return;
    const auto key = currentKey();
    struct Read {
        std::int64_t rowid;
        std::vector<Value> values;
    };
    // backward reads rows strictly before the current key; forward reads from the current row on,
    // including it.
    auto read = [&](bool backward, int limit) {
        std::vector<Read> rows;
        if (limit <= 0) return rows;
        std::vector<Value> params;
        // Two statements: the operands of one + expression may be evaluated in any order, and
        // the filter's parameters must come before the key's.
        std::string sql = "SELECT " + selectList() + " FROM " + quoteIdent(m_name) + " WHERE " + viewWhere(params);
        // inclusive is !backward, so the backward read leaves the current row out and the forward
        // read includes it.
        sql += " AND " + keyCondition(key.columns, key.values, backward, !backward, params) + " ORDER BY " +
               orderBy(backward) + " LIMIT ?";
        params.push_back(Value{static_cast<std::int64_t>(limit)});
        auto lease = statement(sql, params);
        sqlite3_stmt* st = lease.get();
        while (stepRow(st)) {
            Read r{sqlite3_column_int64(st, 0), std::vector<Value>(m_def->fields.size())};
            for (size_t i = 0; i < r.values.size(); ++i) r.values[i] = readValue(st, i);
            rows.push_back(std::move(r));
        }
        return rows;
    };
    // Earlier rows arrive nearest first and are delivered reversed to keep view order: before 2
    // and after 3 deliver up to six rows, the current one third when two earlier rows exist.
    auto earlier = read(true, before);
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) onRow(it->rowid, it->values);
    // after + 1 counts the current row.
    for (const auto& r : read(false, after + 1)) onRow(r.rowid, r.values);
}

std::string Table::locateQuery(const std::string& fieldList, const std::vector<Value>& values, LocateOptions opt,
                               std::vector<Value>& params) const
{
    auto fields = splitList(fieldList);
    // Fields and values must pair up one to one, and there must be at least one.
    if (fields.size() != values.size() || fields.empty())
        throw DbError("Suche: Anzahl der Felder und Werte stimmt nicht überein.", m_name);
    std::string sql = "SELECT " + selectList() + " FROM " + quoteIdent(m_name) + " WHERE " + viewWhere(params);
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef* fd = m_def->field(fields[i]);
        if (!fd) throw DbError("Feld " + fields[i] + " existiert nicht in Tabelle " + m_name + ".", m_name);
        std::string col = quoteIdent(fd->name);
        // The value is converted to the field's type before comparing.
        Value v = coerce(fd->name, values[i]);
        bool text = fd->type == FieldType::String || fd->type == FieldType::Memo;
        // Indexes on a text lead with its sort key; equal texts have equal keys, and naming
        // the key lets the lookup use the index instead of scanning the table.
        const bool keyed = text && hasSortKeyColumn(*m_def, *fd);
        const std::string key = keyed ? quoteIdent(sortKeyColumn(fd->name)) : std::string();
        if (isNull(v)) {
            // A null search value finds NULL, and for a text field also the empty string.
            sql += " AND (" + col + " IS NULL" + (text ? " OR " + col + " = '')" : ")");
            // The key condition names the indexed column for the same rows, so the index can serve
            // the lookup.
            if (keyed) sql += " AND (" + key + " IS NULL OR " + key + " = '')";
        } else if (text && (opt.partialKey || opt.caseInsensitive)) {
            std::string s = std::get<std::string>(v);
            if (opt.caseInsensitive) {
                // Folded search compares lumo_fold() of the column with foldCase() of the value;
                // the sort key column is not used for partial or case-insensitive searches.
                col = "lumo_fold(" + col + ")";
                s = foldCase(s);
            }
            if (opt.partialKey) {
                // A partial match compares the first utf8Length(s) characters, as SQLite's substr
                // counts characters of text: "Mül" gives substr(col,1,3) = 'Mül'.
                sql += " AND substr(" + col + ",1," + std::to_string(utf8Length(s)) + ") = ?";
            } else {
                sql += " AND " + col + " = ?";
            }
            params.push_back(Value{s});
        } else {
            sql += " AND " + col + " = ?";
            params.push_back(v);
            if (keyed) {
                sql += " AND " + key + " = ?";
                params.push_back(m_db.sortKey(v));
            }
        }
    }
    // View order decides which match locate() takes first.
    return sql + " ORDER BY " + orderBy(false);
}

bool Table::locate(const std::string& fieldList, const std::vector<Value>& values, LocateOptions opt)
{
    checkBrowse();
    std::vector<Value> params;
    // Only the first match in view order is read.
    const std::string sql = locateQuery(fieldList, values, opt, params) + " LIMIT 1";
    auto st = statement(sql, params);
    // No match leaves the cursor, a pending first included, as it was.
    if (!stepRow(st.get())) return false;
    // No walk is kept, so a later next() seeks from the found record.
    readRow(st.get());
    m_pending = false;
    m_bof = m_eof = false;
    notifyDetails();
    return true;
}

std::vector<std::int64_t> Table::locateAll(const std::string& fieldList, const std::vector<Value>& values)
{
    requireOpen();
    std::vector<Value> params;
    // Default options mean an exact match, and the cursor does not move.
    const std::string sql = locateQuery(fieldList, values, {}, params);
    auto lease = statement(sql, params);
    std::vector<std::int64_t> rows;
    while (stepRow(lease.get())) rows.push_back(sqlite3_column_int64(lease.get(), 0));
    return rows;
}

std::vector<Value> Table::coerceKey(const std::vector<Value>& key) const
{
    std::vector<Value> out;
    // Values beyond the order's length are dropped; each value is converted to the type of the
    // field in its place.
    for (size_t i = 0; i < key.size() && i < m_order.size(); ++i) out.push_back(coerce(m_order[i], key[i]));
    return out;
}

bool Table::findNearest(const std::vector<Value>& key)
{
    checkBrowse();
    // The key may be a prefix of the order, but not longer and not empty.
    if (key.size() > m_order.size() || key.empty()) throw DbError("Suchschlüssel passt nicht zum Index.", m_name);
    // Search terms: a text is compared by m_db.sortKey() of the value against the key only, not by
    // its exact text.
    auto k = keyTerms(coerceKey(key), true);
    std::vector<Value> params;
    std::string sql = "SELECT " + selectList() + " FROM " + quoteIdent(m_name) + " WHERE " + viewWhere(params);
    if (!isNull(k.values[0])) {
        sql += " AND " + k.columns[0] + " >= ?";
        params.push_back(k.values[0]);
    }
    // Inclusive: the first row at or after the key.
    sql += " AND " + keyCondition(k.columns, k.values, false, true, params) + " ORDER BY " + orderBy(false);
    resetStream();
    // The statement is kept as the walk, so next() continues from the found row without a new
    // query.
    m_stream->lease = statement(sql, params);
    m_stream->backward = false;
    m_stream->generation = m_db.tableGeneration(m_name);
    if (stepRow(m_stream->lease.get())) {
        readRow(m_stream->lease.get());
        m_pending = false;
        m_bof = m_eof = false;
        notifyDetails();
        return true;
    }
    resetStream();
    // Nothing at or after the key: the cursor stands on the last record and false is returned.
    last();
    return false;
}

// ---------------------------------------------------------------- changes

void Table::insert()
{
    checkBrowse();
    // A pending first record stays pending: cancel() returns to it without reading now.
    m_savedPending = m_pending;
    m_pending = false;
    // Buffer, rowid and record flag are saved so that cancel() restores the position without a
    // query.
    m_saved = m_buf;
    m_savedRowid = m_rowid;
    m_savedHasRecord = m_hasRecord;
    // Logical fields start as 0, all others as null.
    for (size_t i = 0; i < m_buf.size(); ++i)
        m_buf[i] = m_def->fields[i].type == FieldType::Logical ? Value{std::int64_t{0}} : Value{};
    // A new detail record belongs to the master's current record.
    if (m_master)
        for (size_t i = 0; i < m_detailFields.size() && i < m_masterValues.size(); ++i)
            m_buf[static_cast<size_t>(m_def->fieldIndex(m_detailFields[i]))] = coerce(m_detailFields[i], m_masterValues[i]);
    // Nothing is dirty yet; writeInsert() binds every field regardless.
    m_dirty.assign(m_buf.size(), false);
    m_state = TableState::Insert;
    m_modified = false;
}

void Table::edit()
{
    requireOpen();
    // Already inserting or editing: the changes made so far are kept.
    if (isPending()) return;
    settle();
    if (!m_hasRecord) throw DbError("Tabelle " + m_name + " hat keinen aktuellen Datensatz zum Bearbeiten.", m_name);
    // Saved for cancel().
    m_saved = m_buf;
    m_dirty.assign(m_buf.size(), false);
    m_state = TableState::Edit;
    m_modified = false;
}

void Table::validateBuffer() const
{
    std::vector<std::string> missing;
    for (size_t i = 0; i < m_buf.size(); ++i) {
        const auto& f = m_def->fields[i];
        // AutoInc fields are filled when written, so they are never reported missing.
        if (!f.required || f.type == FieldType::AutoInc) continue;
        const Value& v = m_buf[i];
        // An empty string counts as missing.
        if (isNull(v) || (std::holds_alternative<std::string>(v) && std::get<std::string>(v).empty()))
            missing.push_back("Feld " + f.name + " muss einen Wert haben.");
    }
    // All missing fields are reported together in one error.
    if (!missing.empty()) throw DbError(missing, m_name);
}

void Table::post()
{
    requireOpen();
    if (m_state == TableState::Browse) return;
    // Validation precedes any write, so a failed post leaves the record being edited.
    validateBuffer();
    // The walk ends here; the next move seeks from the posted record's key.
    resetStream();
    if (m_state == TableState::Insert) writeInsert();
    else if (m_modified) writeUpdate();
    m_state = TableState::Browse;
    m_modified = false;
    // After an insert the cursor stands on the new record.
    m_hasRecord = true;
    m_bof = m_eof = false;
    notifyDetails();
}

void Table::writeInsert()
{
    // Built once per open and reused for every insert.
    if (m_insertSql.empty()) {
        std::string cols, marks;
        for (const auto& f : m_def->fields) {
            cols += (cols.empty() ? "" : ",") + quoteIdent(f.name);
            marks += marks.empty() ? "?" : ",?";
        }
        m_insertSql = "INSERT INTO " + quoteIdent(m_name) + " (" + cols + ") VALUES (" + marks + ")";
    }
    // Engine-assigned numbers that SQLite cannot give (not the row key) are drawn here.
    for (size_t i = 0; i < m_buf.size(); ++i) {
        const auto& f = m_def->fields[i];
        // A number one above the largest so far: 41 gives 42, an empty table gives 1; the rowid
        // AutoInc field is skipped here.
        if (f.type == FieldType::AutoInc && static_cast<int>(i) != m_autoIncRowid && isNull(m_buf[i]))
            m_buf[i] = Value{m_db.queryInt("SELECT ifnull(max(" + quoteIdent(f.name) + "),0)+1 FROM " + quoteIdent(m_name))};
    }
    if (!m_db.inTransaction()) m_db.resetReaders();
    // Binds all of m_buf in definition order, matching the column list.
    auto st = statement(m_insertSql, m_buf);
    if (sqlite3_step(st.get()) != SQLITE_DONE) m_db.fail("Einfügen in " + m_name + " fehlgeschlagen.", m_name);
    // The new rowid becomes the position, and the rowid AutoInc field takes it.
    m_rowid = sqlite3_last_insert_rowid(m_db.handle());
    if (m_autoIncRowid >= 0) m_buf[static_cast<size_t>(m_autoIncRowid)] = Value{m_rowid};
}

void Table::writeUpdate()
{
    // Only the fields set since edit(): what another program wrote to the other fields of
    // the record since it was read stays.
    std::string sets;
    std::vector<Value> params;
    for (size_t i = 0; i < m_buf.size(); ++i) {
        if (!m_dirty[i]) continue;
        sets += (sets.empty() ? "" : ",") + quoteIdent(m_def->fields[i].name) + " = ?";
        params.push_back(m_buf[i]);
    }
    // With no dirty field no statement runs and nothing is checked.
    if (sets.empty()) return;
    params.push_back(Value{m_rowid});
    if (!m_db.inTransaction()) m_db.resetReaders();
    auto st = statement("UPDATE " + quoteIdent(m_name) + " SET " + sets + " WHERE rowid = ?", params);
    if (sqlite3_step(st.get()) != SQLITE_DONE) m_db.fail("Ändern in " + m_name + " fehlgeschlagen.", m_name);
    // Zero changed rows means no row with that rowid exists any more.
    if (sqlite3_changes(m_db.handle()) == 0)
        throw DbError("Der Datensatz in " + m_name + " wurde inzwischen von einem anderen Programm gelöscht.", m_name);
    // When the rowid AutoInc field was set, the position follows its new value.
    if (m_autoIncRowid >= 0) m_rowid = std::get<std::int64_t>(m_buf[static_cast<size_t>(m_autoIncRowid)]);
}

void Table::cancel()
{
    requireOpen();
    // A cancelled insert returns to the saved record and the pending-first flag.
    if (m_state == TableState::Insert) {
        m_buf = m_saved;
        m_rowid = m_savedRowid;
        m_hasRecord = m_savedHasRecord;
        m_pending = m_savedPending;
    } else if (m_state == TableState::Edit) {
        m_buf = m_saved;
    }
    m_state = TableState::Browse;
    m_modified = false;
    // Details are notified because during the insert they followed the buffer's values.
    notifyDetails();
}

void Table::remove()
{
    requireOpen();
    // An insert not yet written is only cancelled.
    if (m_state == TableState::Insert) { cancel(); return; }
    // Edits are discarded before deleting.
    if (m_state == TableState::Edit) cancel();
    settle();
    if (!m_hasRecord) throw DbError("Tabelle " + m_name + " hat keinen aktuellen Datensatz zum Löschen.", m_name);
    if (!m_db.inTransaction()) m_db.resetReaders();
    {
        auto st = statement("DELETE FROM " + quoteIdent(m_name) + " WHERE rowid = ?", {Value{m_rowid}});
        if (sqlite3_step(st.get()) != SQLITE_DONE) m_db.fail("Löschen in " + m_name + " fehlgeschlagen.", m_name);
    }
    // Stand on the following record, or on the previous one after the last.
    if (seek(false, true, false)) {
        m_bof = m_eof = false;
    } else if (seek(true, true, false)) {
        m_eof = true;
        m_bof = false;
    } else {
        setNoRecord();
        m_bof = m_eof = true;
    }
    resetStream();
    notifyDetails();
}

void Table::emptyTable()
{
    requireOpen();
    // Pending changes are discarded, not posted.
    if (m_state != TableState::Browse) cancel();
    // Deletes all rows of the table, whatever the view shows.
    m_db.execute("DELETE FROM " + quoteIdent(m_name));
    first();
}

void Table::deleteTable()
{
    requireOpen();
    std::string name = m_name;
    // Closing first ends the walk before the table is dropped.
    close();
    m_db.execute("DROP TABLE " + quoteIdent(name));
}

std::int64_t Table::copyTo(const std::string& destTable, const std::string& mapping)
{
    checkBrowse();
    const TableDef* dest = findTable(destTable);
    if (!dest || !m_db.hasTable(dest->name)) throw DbError("Tabelle " + destTable + " existiert nicht.", destTable);
    std::string src, dst;
    // Each pair is checked in both definitions, and the columns are joined in the same order for
    // the INSERT and the SELECT.
    auto add = [&](const std::string& s, const std::string& d) {
        const FieldDef* sf = m_def->field(s);
        const FieldDef* df = dest->field(d);
        if (!sf) throw DbError("Feld " + s + " existiert nicht in Tabelle " + m_name + ".", m_name);
        if (!df) throw DbError("Feld " + d + " existiert nicht in Tabelle " + dest->name + ".", dest->name);
        src += (src.empty() ? "" : ",") + quoteIdent(sf->name);
        dst += (dst.empty() ? "" : ",") + quoteIdent(df->name);
    };
    // With no mapping, every source field that has a destination field of the same name is copied.
    if (mapping.empty()) {
        for (const auto& f : m_def->fields)
            if (dest->field(f.name)) add(f.name, f.name);
    } else {
        for (const auto& pair : splitList(mapping)) {
            auto eq = pair.find('=');
            // "Nr=KundenNr;Name" copies Nr into KundenNr and Name into Name.
            if (eq == std::string::npos) add(pair, pair);
            else add(pair.substr(0, eq), pair.substr(eq + 1));
        }
    }
    std::vector<Value> params;
    // Copies only the rows of the current view, in view order.
    std::string sql = "INSERT INTO " + quoteIdent(dest->name) + " (" + dst + ") SELECT " + src + " FROM " +
                      quoteIdent(m_name) + " WHERE " + viewWhere(params) + " ORDER BY " + orderBy(false);
    resetStream();
    // The result is what m_db.execute() reports.
    return m_db.execute(sql, params);
}

// ---------------------------------------------------------------- fields

int Table::fieldCount() const { return m_def ? static_cast<int>(m_def->fields.size()) : 0; }

// -1 before a definition is bound.
int Table::fieldIndex(const std::string& name) const { return m_def ? m_def->fieldIndex(name) : -1; }

Field Table::field(const std::string& name)
{
    requireOpen();
    int i = fieldIndex(name);
    if (i < 0) throw DbError("Feld " + name + " existiert nicht in Tabelle " + m_name + ".", m_name);
    return Field(*this, i);
}

Field Table::field(int index)
{
    requireOpen();
    if (index < 0 || index >= fieldCount()) throw DbError("Feldnummer außerhalb der Tabelle " + m_name + ".", m_name);
    return Field(*this, index);
}

const Value& Table::bufferValue(int i) const
{
    // A pending first record is read before its value is handed out.
    settle();
    return m_buf[static_cast<size_t>(i)];
}

void Table::setBufferValue(int i, Value v)
{
    requireOpen();
    if (!isPending())
        throw DbError("Tabelle " + m_name + " ist nicht im Bearbeitungsmodus.", m_name);
    m_buf[static_cast<size_t>(i)] = std::move(v);
    // Dirty marks choose which fields writeUpdate() writes.
    m_dirty[static_cast<size_t>(i)] = true;
    m_modified = true;
}

Value Table::coerce(const std::string& fieldName, const Value& v) const
{
    const FieldDef* f = m_def ? m_def->field(fieldName) : nullptr;
    // Without a definition, or for an unknown field, the value passes unchanged.
    if (!f) return v;
    return convertForField(*f, v, m_name);
}

}  // namespace lumo::ds
