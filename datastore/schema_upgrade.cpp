#include "datastore/schema_upgrade.h"

#include "datastore/engine_errors.h"
#include "datastore/filter.h"
#include "datastore/schema.h"
#include "datastore/schema_sql.h"
#include "datastore/sort_key.h"
#include "datastore/transaction.h"
#include "datastore/value_convert.h"

#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace lumo::ds {

namespace {

std::string upperCase(std::string s)
{
    // Upper-cases byte by byte, so declared and live column names can be compared without regard
    // to case.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The live layout of one table.
struct LiveTable {
    // Stays empty when the table does not exist.
    std::string sql;                              // its CREATE TABLE as SQLite keeps it
    std::set<std::string> columns;                // upper case, generated columns included
    std::map<std::string, std::string> indexes;   // name -> CREATE INDEX (automatic ones left out)
};

LiveTable readLive(Database& db, const std::string& table)
{
    LiveTable live;
    auto rows = db.queryRows("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {Value{table}});
    if (!rows.empty()) live.sql = textOf(rows[0][0]);
    // table_xinfo, unlike table_info, also lists generated columns, so sort-key columns already
    // present are seen.
    for (const auto& row : db.queryRows("SELECT name FROM pragma_table_xinfo(?)", {Value{table}}))
        live.columns.insert(upperCase(textOf(row[0])));
    // Indexes that SQLite makes itself for key or UNIQUE constraints have no SQL text and are left
    // out here, so they are never dropped.
    for (const auto& row :
         db.queryRows("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL",
                      {Value{table}}))
        live.indexes[textOf(row[0])] = textOf(row[1]);
    return live;
}

void stepsForTable(const TableDef& t, const LiveTable& live, std::vector<SchemaStep>& drops,
                   std::vector<SchemaStep>& adds, std::vector<SchemaStep>& creates)
{
    const std::string table = quoteIdent(t.name);
    std::vector<const FieldDef*> changedKeys;
    for (const FieldDef* f : sortKeyFields(t))
        if (live.columns.count(upperCase(sortKeyColumn(f->name))) && live.sql.find(sortKeyColumnSql(*f)) == std::string::npos)
            changedKeys.push_back(f);

    const auto expected = indexesOf(t);
    std::set<std::string> keep;
    for (const auto& ix : expected) {
        auto it = live.indexes.find(ix.name);
        // An index over a sort key that is made anew goes with it.
        if (it != live.indexes.end() && it->second == ix.create && changedKeys.empty()) keep.insert(ix.name);
    }
    for (const auto& [name, sql] : live.indexes)
        if (!keep.count(name))
            drops.push_back({"Index " + name + " entfernt", "DROP INDEX " + quoteIdent(name)});
    for (const FieldDef* f : changedKeys)
        drops.push_back({"Sortierschlüssel " + t.name + "." + f->name + " entfernt",
                         "ALTER TABLE " + table + " DROP COLUMN " + quoteIdent(sortKeyColumn(f->name))});

    for (const auto& f : t.fields)
        if (!live.columns.count(upperCase(f.name)))
            adds.push_back({"Feld " + t.name + "." + f.name + " angelegt", "ALTER TABLE " + table + " ADD COLUMN " + addColumnSql(f)});
    for (const FieldDef* f : sortKeyFields(t)) {
        const bool changed = std::find(changedKeys.begin(), changedKeys.end(), f) != changedKeys.end();
        // A sort-key column is added when it is missing, or again after a changed one was dropped
        // above.
        if (live.columns.count(upperCase(sortKeyColumn(f->name))) && !changed) continue;
        adds.push_back({"Sortierschlüssel " + t.name + "." + f->name + " angelegt",
                        "ALTER TABLE " + table + " ADD COLUMN " + sortKeyColumnSql(*f)});
    }
    for (const auto& ix : expected)
        if (!keep.count(ix.name)) creates.push_back({"Index " + ix.name + " angelegt", ix.create});
}

fs::path safetyCopyPath(Database& db, int fromVersion)
{
    const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")).toStdString();
    // The copy lands beside the data folder, in the form
    // <parent>/DATEN_VOR_UMSTELLUNG/LUMO_Aufbau3_<yyyyMMdd_HHmmss>.db for layout 3.
    return db.dataFolder().parent_path() / kSchemaSafetyFolderName /
           ("LUMO_Aufbau" + std::to_string(fromVersion) + "_" + stamp + ".db");
}

// A consistent copy through SQLite itself: committed data still in the write-ahead log is
// included, and the copy is one self-contained file.
void makeSafetyCopy(Database& db, const fs::path& target)
{
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw DbError("Das Verzeichnis der Sicherungskopie kann nicht angelegt werden: " + target.parent_path().string());
    // VACUUM INTO needs a target that does not yet exist, so any leftover .neu file is removed
    // first. The rename means a half-written copy never carries the final name.
    const fs::path temp = target.string() + ".neu";
    fs::remove(temp, ec);
    db.execute("VACUUM INTO ?", {Value{temp.string()}});
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw DbError("Die Sicherungskopie kann nicht gespeichert werden: " + target.string());
    }
}

}  // namespace

int schemaVersion(Database& db)
{
    // A database without a number reports 0.
    return static_cast<int>(db.queryInt("PRAGMA user_version"));
}

void stampSchemaVersion(Database& db)
{
    db.execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

std::vector<SchemaStep> schemaSteps(Database& db)
{
    std::vector<SchemaStep> drops, adds, creates;
    for (const auto& t : allTables()) {
        if (!db.hasTable(t.name)) {
            // A table that is missing entirely gets its CREATE TABLE and all its indexes, with
            // nothing to drop.
            adds.push_back({"Tabelle " + t.name + " angelegt", createTableSql(t)});
            for (const auto& ix : indexesOf(t)) creates.push_back({"Index " + ix.name + " angelegt", ix.create});
            continue;
        }
        stepsForTable(t, readLive(db, t.name), drops, adds, creates);
    }
    // Indexes go before the columns they name, new columns before the indexes over them.
    std::vector<SchemaStep> all = std::move(drops);
    all.insert(all.end(), adds.begin(), adds.end());
    all.insert(all.end(), creates.begin(), creates.end());
    return all;
}

SchemaUpgrade upgradeSchema(Database& db)
{
    SchemaUpgrade result;
    result.fromVersion = schemaVersion(db);
    if (result.fromVersion >= kSchemaVersion) return result;
    // Checked before the safety copy, so a refused upgrade leaves no copy behind.
    if (db.inTransaction()) throw DbError("Die Datenbank kann nicht umgestellt werden: eine Transaktion ist offen.");

    const std::vector<SchemaStep> steps = schemaSteps(db);
    // When the layout already matches, no copy is made, but the number is still stamped below.
    if (!steps.empty()) {
        result.safetyCopy = safetyCopyPath(db, result.fromVersion);
        makeSafetyCopy(db, result.safetyCopy);
    }
    Transaction t(db);
    // If a step throws, commit is never reached, so neither the steps nor the new number remain.
    for (const auto& step : steps) {
        db.execute(step.sql);
        result.steps.push_back(step.description);
    }
    // Written after the steps: the protocol table may be one of the tables just made.
    if (!steps.empty()) {
        clearProtocol(db);
        appendProtocolLine(db, "Datenbank auf den Aufbau " + std::to_string(kSchemaVersion) + " umgestellt (bisher " +
                                   std::to_string(result.fromVersion) + ")");
        appendProtocolLine(db, std::string("Sicherungskopie vorher im Verzeichnis ") + kSchemaSafetyFolderName + ":");
        appendProtocolLine(db, "  " + result.safetyCopy.filename().string());
        for (const auto& line : result.steps) appendProtocolLine(db, line);
    }
    // Stamped even when there are no steps, so a layout-0 folder that already matches simply gets
    // the current number.
    stampSchemaVersion(db);
    t.commit();
    return result;
}

}  // namespace lumo::ds
