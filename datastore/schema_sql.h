#pragma once
// The SQL that lays out a declared table: its columns, its generated sort-key columns and its
// indexes. The empty data folder and the upgrade of an older data folder both build from it,
// so a layout is never written twice.

#include "datastore/schema.h"

#include <string>
#include <vector>

namespace lumo::ds {

// CREATE TABLE with every declared field and every sort-key column.
std::string createTableSql(const TableDef& t);

// The column definition of a declared field as ALTER TABLE ADD COLUMN takes it (no key clause).
std::string addColumnSql(const FieldDef& f);

// The definition of the generated sort-key column of a text field.
std::string sortKeyColumnSql(const FieldDef& f);

// The sort-key columns a table carries (names of the fields whose key is stored).
std::vector<const FieldDef*> sortKeyFields(const TableDef& t);

struct IndexSql {
    std::string name;    // the SQL index name: table + "_" + index name
    std::string create;  // CREATE [UNIQUE] INDEX ..., exactly as SQLite keeps it in sqlite_master
};
// Every SQL index of a table: the primary index, the named indexes, the unique indexes of
// autoincrement fields that are not the row id.
std::vector<IndexSql> indexesOf(const TableDef& t);

}  // namespace lumo::ds
