#pragma once
// Brings the tables of a data folder made by an earlier build of this program to the layout
// that the schema declarations describe.
//
// The layout carries a number in the database header (PRAGMA user_version):
//   0  a data folder made before the number was written (any of the layouts below)
//   1  the first layout: text fields ordered by themselves
//   2  generated sort-key columns "<Field>_sortkey", indexes ordered by them
//   3  filtered indexes (the persons not deleted in name order)
//   4  a named index that leads a longer one is served by it, without a tree of its own
//   5  the invoices not yet posted in an index of their own (JAHRESRECHNUNG iUnposted)
// A data folder below kSchemaVersion is compared with the declarations, not replayed layout by
// layout: missing tables are created, missing fields and sort-key columns added (sort keys are
// VIRTUAL generated columns, which ALTER TABLE can add; a changed key expression is dropped and
// added again), indexes that are missing or differ are made anew and indexes no declaration
// names are dropped. Fields and tables that the declarations no longer name are kept.
//
// Before anything changes, a consistent copy of the database goes into
// <parent of the data folder>/DATEN_VOR_UMSTELLUNG; then every step runs in one transaction,
// each step is written into the protocol, and the layout number is written last. A failure
// rolls everything back and throws DbError; the data folder is then unchanged.

#include "datastore/database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumo::ds {

inline constexpr int kSchemaVersion = 5;
inline constexpr const char* kSchemaSafetyFolderName = "DATEN_VOR_UMSTELLUNG";

struct SchemaStep {
    std::string description;  // German, for the protocol
    std::string sql;
};

struct SchemaUpgrade {
    int fromVersion = kSchemaVersion;
    std::vector<std::string> steps;       // what was done, in order; empty when nothing changed
    std::filesystem::path safetyCopy;     // the copy made before the change
    bool changed() const { return !steps.empty(); }
};

int schemaVersion(Database& db);
// Writes the layout number of this program (within the caller's transaction, if any).
void stampSchemaVersion(Database& db);

// What separates the live tables from the declarations, in the order it must run.
std::vector<SchemaStep> schemaSteps(Database& db);

// Brings the data folder to kSchemaVersion when its number is lower; does nothing otherwise
// (a data folder of a later build is left as it is). No transaction may be open.
SchemaUpgrade upgradeSchema(Database& db);

}  // namespace lumo::ds
