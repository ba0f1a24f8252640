/*
 * Adapts a datastore Table to the engine's DataSource interface. beginRun opens the table if
 * needed and remembers its record, and endRun restores that state without throwing. Reads convert
 * datastore fields to engine Values. Key lookups translate field indices into a "A;B" name list
 * plus datastore values. Datastore errors in reads become ReportError through guarded.
 */
#include "printing/table_source.h"

#include "datastore/table.h"

namespace lumo::print {

namespace {
// Runs f and returns its result. A DbError is rethrown as ReportError naming the table.
template <class F>
auto guarded(const lumo::ds::Table& t, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const lumo::ds::DbError& e) {
        throw ReportError(QStringLiteral("Fehler beim Lesen der Tabelle %1: %2")
                              .arg(QString::fromStdString(t.tableName()), QString::fromUtf8(e.what())));
    }
}
}  // namespace

TableSource::TableSource(lumo::ds::Table& table) : m_table(table) {}

QString TableSource::sourceName() const { return QString::fromStdString(m_table.tableName()); }

QStringList TableSource::fieldNames() const
{
    return guarded(m_table, [&] {
        QStringList r;
        for (const auto& f : m_table.definition().fields) r << QString::fromStdString(f.name);
        return r;
    });
}

void TableSource::beginRun()
{
    guarded(m_table, [&] {
        // Remembers whether this run opened the table, so endRun closes only what it opened.
        m_openedByUs = !m_table.isOpen();
        if (m_openedByUs) m_table.open();
        m_hadRecord = m_table.hasRecord();
        m_savedRow = m_table.rowId();
    });
}

void TableSource::endRun()
{
    // Closes a table opened here, returns to the saved row if there was a record, and goes to the
    // first row otherwise.
    try {
        if (m_openedByUs) m_table.close();
        else if (m_hadRecord) m_table.gotoRowId(m_savedRow);
        else m_table.first();
    } catch (const lumo::ds::DbError&) {
        // Restoring the position must not hide the outcome of the run.
    }
    // Cleared even when restoring failed, so the next run decides anew.
    m_openedByUs = false;
}

void TableSource::first() { guarded(m_table, [&] { m_table.first(); }); }
void TableSource::next() { guarded(m_table, [&] { m_table.next(); }); }
// An empty table counts as at its end even if eof() itself is false.
bool TableSource::eof() const { return m_table.eof() || !m_table.hasRecord(); }

Value TableSource::value(int index) const
{
    return guarded(m_table, [&]() -> Value {
        if (!m_table.hasRecord()) return {};
        // field() is called through a non-const reference although value() is const.
        auto& t = const_cast<lumo::ds::Table&>(m_table);
        const lumo::ds::Field f = t.field(index);
        if (f.isNull()) return {};
        using FT = lumo::ds::FieldType;
        switch (f.type()) {
        case FT::Integer:
        case FT::AutoInc: return Value::integer(f.asInteger());
        case FT::Float: return Value::real(f.asFloat());
        // Money is passed as its scaled integer, not as a floating value.
        case FT::Money: return Value::money(f.asMoney().scaled());
        case FT::Logical: return Value::boolean(f.asBool());
        case FT::String:
        case FT::Memo: return Value::text(QString::fromStdString(f.asString()));
        // Only Date becomes a date Value; Time and DateTime stay ISO text.
        case FT::Date: return Value::date(QString::fromStdString(f.asIso()));
        case FT::Time:
        case FT::DateTime: return Value::text(QString::fromStdString(f.asIso()));
        }
        return {};
    });
}

Bookmark TableSource::bookmark() const { return m_table.rowId(); }

bool TableSource::gotoBookmark(Bookmark b)
{
    return guarded(m_table, [&] { return m_table.gotoRowId(b); });
}

namespace {
// A key of the engine as field names ("A;B") and datastore values; false when a field index is unknown.
bool tableKey(const lumo::ds::Table& table, const std::vector<int>& fields, const std::vector<Value>& key,
              std::string& names, std::vector<lumo::ds::Value>& values)
{
    const auto& defs = table.definition().fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Value& v = key[i];
        // Every entry of fields needs a matching entry in key; an index outside the definition
        // gives false.
        if (fields[i] < 0 || static_cast<std::size_t>(fields[i]) >= defs.size()) return false;
        // Names are joined with ";", so indices of fields "RNr" and "Name" give "RNr;Name".
        names += (names.empty() ? "" : ";") + defs[static_cast<std::size_t>(fields[i])].name;
        switch (v.kind) {
        case Value::Kind::Null: values.emplace_back(); break;
        case Value::Kind::Integer:
        case Value::Kind::Money:
        // Money and Bool travel as the integer member v.i, the same form value() produces for
        // money.
        case Value::Kind::Bool: values.emplace_back(v.i); break;
        case Value::Kind::Float: values.emplace_back(v.f); break;
        case Value::Kind::Text:
        case Value::Kind::Date: values.emplace_back(v.s.toStdString()); break;
        }
    }
    return true;
}
}  // namespace

std::optional<DataSource::KeyHit> TableSource::findKey(const std::vector<int>& fields, const std::vector<Value>& key)
{
    std::string names;
    std::vector<lumo::ds::Value> values;
    if (!tableKey(m_table, fields, key, names, values)) return std::nullopt;
    KeyHit hit;
    // hit.row is read from rowId() only after a successful locate.
    if (!guarded(m_table, [&] { return hit.found = m_table.locate(names, values), true; })) return std::nullopt;
    if (hit.found) hit.row = m_table.rowId();
    return hit;
}

std::optional<std::vector<Bookmark>> TableSource::findRows(const std::vector<int>& fields, const std::vector<Value>& key)
{
    std::string names;
    std::vector<lumo::ds::Value> values;
    if (!tableKey(m_table, fields, key, names, values)) return std::nullopt;
    return guarded(m_table, [&] { return m_table.locateAll(names, values); });
}

Value::Kind TableSource::fieldKind(int field) const
{
    using FT = lumo::ds::FieldType;
    const auto& fields = m_table.definition().fields;
    // An unknown index reports Null rather than throwing.
    if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) return Value::Kind::Null;
    switch (fields[static_cast<std::size_t>(field)].type) {
    case FT::Integer:
    case FT::AutoInc: return Value::Kind::Integer;
    case FT::Float: return Value::Kind::Float;
    case FT::Money: return Value::Kind::Money;
    case FT::Logical: return Value::Kind::Bool;
    case FT::Date: return Value::Kind::Date;
    // String, Memo, Time and DateTime fall here, matching the text values that value() returns for
    // them.
    default: return Value::Kind::Text;
    }
}

void bindTable(ReportJob& job, const QString& name, lumo::ds::Table& table)
{
    job.adoptConnection(name, std::make_unique<TableSource>(table));
}

void selectPrintOrder(lumo::ds::Table& table, const QString& rnrIndexName)
{
    // Filter, filter flag and index are set in this order on the caller's table and stay set after
    // printing.
    table.setFilter("RNr > 0");
    table.setFiltered(true);
    table.setIndexName(rnrIndexName.toStdString());
}

}  // namespace lumo::print
