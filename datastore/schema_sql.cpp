/*
 * Turns a declared table into SQLite statements: column types, generated sort-key columns and the
 * indexes. createTableSql writes the declared fields first and the sort-key columns after them.
 * indexesOf makes a unique _PK index when the key is not the row id, one index for each named
 * index that has its own tree, and a unique index for each autoincrement field that is not the row
 * id. servingIndex decides whether a longer index stands in for a named one, and both indexOrder
 * and hasOwnIndex come from it, so the order a view uses always matches the trees that are built.
 */
#include "datastore/schema_sql.h"

#include "datastore/database.h"
#include "datastore/filter.h"
#include "datastore/sort_key.h"

#include <stdexcept>

namespace lumo::ds {

namespace {
const char* sqlType(FieldType t)
{
    switch (t) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Money:
    // Money and Logical values are kept as integers; text and any type not listed here fall
    // through to TEXT.
    case FieldType::Logical: return "INTEGER";
    case FieldType::Float: return "REAL";
    default: return "TEXT";
    }
}

bool isRowidAutoInc(const TableDef& t, const FieldDef& f)
{
    // An AutoInc field becomes the row id alias when the table has no key, or when the key is that
    // single field, matched by field position rather than by the spelling of the name; DRUCKKOPF
    // with key {"DKNr"} and AutoInc DKNr is such a case.
    return f.type == FieldType::AutoInc &&
           (t.primaryKey.empty() || (t.primaryKey.size() == 1 && t.fieldIndex(t.primaryKey[0]) == t.fieldIndex(f.name)));
}

bool keyIsRowid(const TableDef& t)
{
    // When this holds, the key is the row id itself, so no separate _PK tree exists for it.
    for (const auto& f : t.fields)
        if (isRowidAutoInc(t, f)) return true;
    return false;
}

// Index columns: a text field is ordered by its sort key, then by itself.
std::string indexColumns(const TableDef& t, const std::vector<std::string>& fields)
{
    std::string s;
    for (const auto& name : fields) {
        const FieldDef* f = t.field(name);
        if (!s.empty()) s += ",";
        // The sort key comes before the raw text, so texts with equal sort keys are ordered by
        // their own value; a name that is not a field is quoted as given and gets no sort key.
        if (f && hasSortKeyColumn(t, *f)) s += quoteIdent(sortKeyColumn(f->name)) + ",";
        s += quoteIdent(f ? f->name : name);
    }
    return s;
}

// The WHERE clause of a filtered index, compiled as a view's filter is: SQLite uses the index
// for a query only when the query carries the very same term.
std::string indexFilter(const TableDef& t, const IndexDef& ix)
{
    if (ix.filter.empty()) return {};
    return " WHERE " + compileIndexFilter(ix.filter, t).sql;
}
}  // namespace

std::string indexConditionSql(const std::string& table, const std::string& index)
{
    const TableDef* t = findTable(table);
    if (t)
        for (const IndexDef& ix : t->indexes)
            if (ix.name == index && !ix.filter.empty()) return compileIndexFilter(ix.filter, *t).sql;
    // Thrown for an unknown table, an unknown index, or an index that has no filter.
    throw std::logic_error("no filtered index " + table + "." + index);
}

namespace {
// True when shorter names the first fields of longer, and longer has more.
bool leads(const TableDef& t, const std::vector<std::string>& shorter, const std::vector<std::string>& longer)
{
    // An equal number of fields never counts, so two indexes over the same fields each keep their
    // own tree.
    if (shorter.size() >= longer.size()) return false;
    for (size_t i = 0; i < shorter.size(); ++i) {
        const FieldDef* a = t.field(shorter[i]);
        // Fields are compared as resolved definitions; a name that resolves to no field ends the
        // match.
        if (!a || a != t.field(longer[i])) return false;
    }
    return true;
}

// The longer index that serves ix, or null when ix needs a tree of its own.
const std::vector<std::string>* servingIndex(const TableDef& t, const IndexDef& ix)
{
    // Uniqueness and a partial condition cannot be carried by another tree, so these indexes
    // always get their own.
    if (ix.unique || !ix.filter.empty()) return nullptr;
    // A row id key has no multi-column tree of its own, so only a key that is not the row id can
    // serve.
    if (!keyIsRowid(t) && leads(t, ix.fields, t.primaryKey)) return &t.primaryKey;
    for (const auto& other : t.indexes) {
        if (&other == &ix || !other.filter.empty() || !leads(t, ix.fields, other.fields)) continue;
        // The first index that extends ix is followed further, so a chain {A} -> {A,B} -> {A,B,C}
        // resolves to {A,B,C}; every step adds fields, so the recursion ends.
        const std::vector<std::string>* longer = servingIndex(t, other);
        return longer ? longer : &other.fields;
    }
    return nullptr;
}
}  // namespace

const std::vector<std::string>& indexOrder(const TableDef& t, const IndexDef& ix)
{
    const std::vector<std::string>* longer = servingIndex(t, ix);
    return longer ? *longer : ix.fields;
}

bool hasOwnIndex(const TableDef& t, const IndexDef& ix) { return servingIndex(t, ix) == nullptr; }

std::string addColumnSql(const FieldDef& f)
{
    return quoteIdent(f.name) + " " + sqlType(f.type);
}

std::string sortKeyColumnSql(const FieldDef& f)
{
    return quoteIdent(sortKeyColumn(f.name)) + " TEXT GENERATED ALWAYS AS " + sortKeyExpression(quoteIdent(f.name)) +
           " VIRTUAL";
}

std::vector<const FieldDef*> sortKeyFields(const TableDef& t)
{
    std::vector<const FieldDef*> out;
    for (const auto& f : t.fields)
        if (hasSortKeyColumn(t, f)) out.push_back(&f);
    return out;
}

std::string createTableSql(const TableDef& t)
{
    std::string cols;
    for (const auto& f : t.fields) {
        cols += (cols.empty() ? "" : ", ") + addColumnSql(f);
        // Only the row id field gets the key clause inline; every other key becomes a unique index
        // in indexesOf.
        if (isRowidAutoInc(t, f)) cols += " PRIMARY KEY AUTOINCREMENT";
    }
    // The sort-key columns come after every field, the same place ALTER TABLE ADD COLUMN puts them
    // during an upgrade.
    for (const FieldDef* f : sortKeyFields(t)) cols += ", " + sortKeyColumnSql(*f);
    return "CREATE TABLE " + quoteIdent(t.name) + " (" + cols + ")";
}

std::vector<IndexSql> indexesOf(const TableDef& t)
{
    std::vector<IndexSql> out;
    // Index names are per table in the data model but global in SQLite.
    auto add = [&](const std::string& name, bool unique, const std::string& columns, const std::string& where) {
        out.push_back({name, mapLogicalLiterals(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                                                quoteIdent(name) + " ON " + quoteIdent(t.name) + " (" + columns + ")" +
                                                where)});
    };
    // A composite key or a key that is not an autoincrement field gets a unique index named
    // <table>_PK.
    if (!t.primaryKey.empty() && !keyIsRowid(t)) add(t.name + "_PK", true, indexColumns(t, t.primaryKey), "");
    for (const auto& ix : t.indexes)
        if (hasOwnIndex(t, ix)) add(t.name + "_" + ix.name, ix.unique, indexColumns(t, ix.fields), indexFilter(t, ix));
    for (const auto& f : t.fields)
        if (f.type == FieldType::AutoInc && !isRowidAutoInc(t, f))
            add(t.name + "_" + f.name + "_AUTO", true, quoteIdent(f.name), "");
    return out;
}

}  // namespace lumo::ds
