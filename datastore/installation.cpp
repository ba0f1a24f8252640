/*
 * Builds a new installation on disk: the folder tree, a data-folder database made from the
 * declared schema and filled with the shipped rows, a second database of empty tables, the check
 * file and the copied report layouts. initInstallation drives the whole run. createDataFolder
 * opens a fresh database and runs createSchema and then writeShippedRows inside one transaction
 * before committing; on any failure it deletes the database files again. Existing databases and
 * existing report files are left as they are.
 */
#include "datastore/installation.h"

#include "datastore/database.h"
#include "datastore/field_convert.h"
#include "datastore/filter.h"
#include "datastore/folders.h"
#include "datastore/schema.h"
#include "datastore/schema_sql.h"
#include "datastore/schema_upgrade.h"
#include "datastore/transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <fstream>

namespace fs = std::filesystem;

namespace lumo::ds {

namespace {
// Joins the quoted column names with commas, e.g. {"A","B"} gives quoteIdent("A") + "," +
// quoteIdent("B"); an empty list gives "".
std::string fieldList(const std::vector<std::string>& fields)
{
    std::string s;
    for (const auto& f : fields) s += (s.empty() ? "" : ",") + quoteIdent(f);
    return s;
}
}  // namespace

// Creates the tables in allTables() order, each followed by its indexes, then stamps the schema
// version. No transaction is opened here, so createDataFolder's Transaction is what makes the run
// all or nothing.
void createSchema(Database& db)
{
    for (const auto& t : allTables()) {
        db.execute(createTableSql(t));
        for (const auto& ix : indexesOf(t)) db.execute(ix.create);
    }
    stampSchemaVersion(db);
}

void writeShippedRows(Database& db, const std::string& date)
{
    // Every seed column must be a declared field of a declared table; otherwise a DbError is
    // thrown before any row of that seed is inserted.
    for (const auto& seed : allSeedRows()) {
        const TableDef* t = findTable(seed.table);
        if (!t) throw DbError("Lieferdaten für unbekannte Tabelle " + seed.table);
        std::vector<const FieldDef*> defs;
        for (const auto& c : seed.columns) {
            const FieldDef* f = t->field(c);
            if (!f) throw DbError("Lieferdaten: Feld " + c + " fehlt in Tabelle " + t->name);
            defs.push_back(f);
        }
        std::string marks;
        // One placeholder per column, e.g. three columns give "?,?,?".
        for (size_t i = 0; i < defs.size(); ++i) marks += i ? ",?" : "?";
        std::string sql = "INSERT INTO " + quoteIdent(t->name) + " (" + fieldList(seed.columns) + ") VALUES (" + marks + ")";
        for (const auto& row : seed.rows) {
            if (row.size() != defs.size()) throw DbError("Lieferdaten: falsche Spaltenzahl in " + t->name);
            std::vector<Value> values;
            for (size_t i = 0; i < row.size(); ++i) {
                // Empty text becomes an empty Value rather than an empty string; convertForField
                // then turns the text into the field's type.
                Value v = row[i].empty() ? Value{} : Value{row[i]};
                values.push_back(convertForField(*defs[i], v, t->name));
            }
            db.execute(sql, values);
        }
    }
    // VERSION is emptied first, so it holds exactly one stamp afterwards, even when a seed has
    // already written VERSION rows.
    db.execute("DELETE FROM VERSION");
    db.execute("INSERT INTO VERSION (Stand, Datum) VALUES (?, ?)", {Value{std::string(kCurrentStand)}, Value{date}});
}

void createDataFolder(const fs::path& folder, const std::string& date)
{
    // The check comes before opening, so an existing database is neither overwritten nor removed
    // by the cleanup below.
    if (fs::exists(folder / kDatabaseFileName))
        throw DbError("Der Datenordner enthält bereits eine Datenbank: " + folder.string());
    try {
        auto db = Database::open(folder, true);
        Transaction t(*db);
        createSchema(*db);
        writeShippedRows(*db, date);
        t.commit();
    } catch (...) {
        // A half-made folder would pass for ours later: remove it.
        std::error_code ec;
        // Removes the database file and its "-wal"/"-shm" companions. The error_code overload
        // keeps a failed removal from replacing the exception that throw; then passes on.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(folder / (std::string(kDatabaseFileName) + suffix), ec);
        throw;
    }
}

std::string checkFileContent()
{
    return std::string(kDatabaseFileName) + "\n";
}

std::string todayText()
{
    return QDate::currentDate().toString("dd.MM.yyyy").toStdString();
}

void initInstallation(const fs::path& dir, const fs::path& reportSource)
{
    std::error_code ec;
    // create_directories also succeeds for folders that already exist, so running over an existing
    // installation is allowed.
    for (const char* sub : {kDefaultDataFolderName, kDefaultProtocolFolderName, kReportFolderName, kPictureFolderName}) {
        fs::create_directories(dir / sub, ec);
        if (ec) throw DbError("Verzeichnis kann nicht angelegt werden: " + (dir / sub).string());
    }
    std::string date = todayText();
    // A data folder that already has a database is kept untouched; only a missing one is created.
    if (!fs::exists(dir / kDefaultDataFolderName / kDatabaseFileName)) createDataFolder(dir / kDefaultDataFolderName, date);
    fs::path empty = dir / kEmptyTablesFolderName;
    if (!fs::exists(empty / kDatabaseFileName)) {
        fs::create_directories(empty, ec);
        createDataFolder(empty, date);
    }
    {
        // trunc rewrites the check file on every run. The inner scope closes the file once the
        // stream state has been checked.
        std::ofstream chk(dir / kCheckFileName, std::ios::trunc);
        chk << checkFileContent();
        if (!chk) throw DbError("Fehler beim Schreiben der Datei " + (dir / kCheckFileName).string());
    }
    // Shipped layouts: from a folder on disk or from the program's resources (":/reports").
    QString source = reportSource.empty() ? QStringLiteral(":/reports") : QString::fromStdString(reportSource.string());
    QDir src(source);
    if (src.exists()) {
        for (const QString& name : src.entryList(QDir::Files)) {
            fs::path target = dir / kReportFolderName / name.toStdString();
            if (fs::exists(target)) continue;  // a club's own layout is kept
            if (!QFile::copy(src.filePath(name), QString::fromStdString(target.string())))
                throw DbError("Fehler beim Kopieren der Datei " + name.toStdString());
            // Sets the copy to owner read/write, group and others read; files copied from Qt
            // resources would otherwise stay read-only.
            QFile::setPermissions(QString::fromStdString(target.string()),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
}

}  // namespace lumo::ds
