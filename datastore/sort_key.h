#pragma once
// German order of names and texts.
//
// Every text field that an index orders by gets a sort key: the text in lower case with
// umlauts and accented letters as their base letters and "ß" as "ss" ("Özdemir" sorts as
// "ozdemir", "müller" right beside "Muller"). The key is a generated column
// "<Field>_sortkey" computed by SQLite's built-in functions only, so that the data folder
// stays fully usable in any SQLite program: the sqlite3 shell can insert and update rows
// and check the file, and the indexes stay valid. Indexes hold the key followed by the text
// itself, so texts that differ only in case or accents keep a fixed order and unique keys
// stay unique.

#include "datastore/schema.h"

#include <string>

namespace lumo::ds {

// The SQL expression of the sort key of operand (a column or a parameter such as "?1").
std::string sortKeyExpression(const std::string& operand);

// Name of the generated column that holds the sort key of a field.
std::string sortKeyColumn(const std::string& field);

// Text fields (string, memo) sort by their key.
bool sortsByKey(const FieldDef& f);

// True when the table stores the key of f as a generated column (f is a text field in an index).
bool hasSortKeyColumn(const TableDef& t, const FieldDef& f);

}  // namespace lumo::ds
