#pragma once
// Filter expressions of the program, e.g.
//   (Geloescht = 'FALSE') and ((Mitglied = 'TRUE') or (Beitragsschluessel = 'b'))
// are parsed, checked against the table's fields and translated into an SQL
// condition with bound parameters; text from the expression never becomes SQL text.
//
// Dialect: "and", "or", "not" (any case); "=", "<>", "<", ">", "<=", ">="; parentheses;
// text literals in single quotes ('' inside for a quote), numbers (German or point
// decimals), field names in any case. A literal compared with a field is converted to the
// field's type: 'TRUE'/'FALSE' for logical fields (an empty logical counts as false),
// numbers for numeric fields ('2024' on an integer field is 2024), and '' on a text field
// means "empty".

#include "datastore/schema.h"
#include "datastore/value.h"

#include <string>
#include <vector>

namespace lumo::ds {

struct CompiledFilter {
    std::string sql;            // condition, "1" for an empty expression
    std::vector<Value> params;  // bound in order of the "?" in sql
};

// Throws DbError naming the position (1-based) of an unknown field or a malformed part.
CompiledFilter compileFilter(const std::string& expression, const TableDef& table);

// The condition of a filtered index (IndexDef::filter, declared in code): its values are
// written into the SQL, since SQLite needs literal terms to match a partial index.
CompiledFilter compileIndexFilter(const std::string& expression, const TableDef& table);

// The condition of a view. A view filtered exactly like one of the table's filtered indexes
// (the same condition and values) gets that index's condition, so SQLite finds the index's
// very terms in the query and counts and skips the view's rows inside it. Any other filter
// binds its values: text from a user's expression never becomes SQL text.
CompiledFilter compileViewFilter(const std::string& expression, const TableDef& table);

// Quotes an identifier for SQL.
std::string quoteIdent(const std::string& name);

// A text as a literal of the filter dialect: 'O''Brien'. The one way program code puts a
// value into a filter expression.
std::string filterLiteral(const std::string& text);

}  // namespace lumo::ds
