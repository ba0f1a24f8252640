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

// The fields that order a named index. An index that is neither unique nor filtered and whose
// fields lead the primary key or another unfiltered index gets no B-tree of its own: the longer
// index serves every search on its fields, and a second tree would only cost pages on every
// commit. A view selected by the shorter index's name orders by the longer one's fields (its
// records in the same order, ties broken by the longer index instead of by row order).
const std::vector<std::string>& indexOrder(const TableDef& t, const IndexDef& ix);

// True when the named index has a B-tree of its own (see indexOrder).
bool hasOwnIndex(const TableDef& t, const IndexDef& ix);

// The condition of a filtered index as SQL, e.g. for a query that must be served by it
// (SQLite uses a partial index only for a query carrying its very terms).
std::string indexConditionSql(const std::string& table, const std::string& index);

struct IndexSql {
    std::string name;    // the SQL index name: table + "_" + index name
    std::string create;  // CREATE [UNIQUE] INDEX ..., exactly as SQLite keeps it in sqlite_master
};
// Every SQL index of a table: the primary index, the named indexes, the unique indexes of
// autoincrement fields that are not the row id.
std::vector<IndexSql> indexesOf(const TableDef& t);

}  // namespace lumo::ds
