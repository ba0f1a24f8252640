#include "datastore/installation.h"

#include "datastore/database.h"
#include "datastore/field_convert.h"
#include "datastore/filter.h"
#include "datastore/folders.h"
#include "datastore/schema.h"
#include "datastore/sort_key.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <fstream>

namespace fs = std::filesystem;

namespace lumo::ds {

namespace {
const char* sqlType(FieldType t)
{
    switch (t) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Money:
    case FieldType::Logical: return "INTEGER";
    case FieldType::Float: return "REAL";
    default: return "TEXT";
    }
}

bool isRowidAutoInc(const TableDef& t, const FieldDef& f)
{
    return f.type == FieldType::AutoInc &&
           (t.primaryKey.empty() || (t.primaryKey.size() == 1 && t.fieldIndex(t.primaryKey[0]) == t.fieldIndex(f.name)));
}

std::string fieldList(const std::vector<std::string>& fields)
{
    std::string s;
    for (const auto& f : fields) s += (s.empty() ? "" : ",") + quoteIdent(f);
    return s;
}

// Index columns: a text field is ordered by its sort key, then by itself.
std::string indexColumns(const TableDef& t, const std::vector<std::string>& fields)
{
    std::string s;
    for (const auto& name : fields) {
        const FieldDef* f = t.field(name);
        if (!s.empty()) s += ",";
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

void createSchema(Database& db)
{
    for (const auto& t : allTables()) {
        std::string cols;
        bool keyIsRowid = false;
        for (const auto& f : t.fields) {
            cols += (cols.empty() ? "" : ", ") + quoteIdent(f.name) + " " + sqlType(f.type);
            if (isRowidAutoInc(t, f)) {
                cols += " PRIMARY KEY AUTOINCREMENT";
                keyIsRowid = true;
            }
        }
        for (const auto& f : t.fields)
            if (hasSortKeyColumn(t, f))
                cols += ", " + quoteIdent(sortKeyColumn(f.name)) + " TEXT GENERATED ALWAYS AS " +
                        sortKeyExpression(quoteIdent(f.name)) + " VIRTUAL";
        db.execute("CREATE TABLE " + quoteIdent(t.name) + " (" + cols + ")");
        // Index names are per table in the data model but global in SQLite.
        if (!t.primaryKey.empty() && !keyIsRowid)
            db.execute("CREATE UNIQUE INDEX " + quoteIdent(t.name + "_PK") + " ON " + quoteIdent(t.name) + " (" +
                       indexColumns(t, t.primaryKey) + ")");
        for (const auto& ix : t.indexes)
            db.execute(std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX " + quoteIdent(t.name + "_" + ix.name) +
                       " ON " + quoteIdent(t.name) + " (" + indexColumns(t, ix.fields) + ")" + indexFilter(t, ix));
        for (const auto& f : t.fields)
            if (f.type == FieldType::AutoInc && !isRowidAutoInc(t, f))
                db.execute("CREATE UNIQUE INDEX " + quoteIdent(t.name + "_" + f.name + "_AUTO") + " ON " +
                           quoteIdent(t.name) + " (" + quoteIdent(f.name) + ")");
    }
}

void writeShippedRows(Database& db, const std::string& date)
{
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
        for (size_t i = 0; i < defs.size(); ++i) marks += i ? ",?" : "?";
        std::string sql = "INSERT INTO " + quoteIdent(t->name) + " (" + fieldList(seed.columns) + ") VALUES (" + marks + ")";
        for (const auto& row : seed.rows) {
            if (row.size() != defs.size()) throw DbError("Lieferdaten: falsche Spaltenzahl in " + t->name);
            std::vector<Value> values;
            for (size_t i = 0; i < row.size(); ++i) {
                Value v = row[i].empty() ? Value{} : Value{row[i]};
                values.push_back(convertForField(*defs[i], v, t->name));
            }
            db.execute(sql, values);
        }
    }
    db.execute("DELETE FROM VERSION");
    db.execute("INSERT INTO VERSION (Stand, Datum) VALUES (?, ?)", {Value{std::string(kCurrentStand)}, Value{date}});
}

void createDataFolder(const fs::path& folder, const std::string& date)
{
    if (fs::exists(folder / kDatabaseFileName))
        throw DbError("Der Datenordner enthält bereits eine Datenbank: " + folder.string());
    try {
        auto db = Database::open(folder, true);
        db->startTransaction();
        try {
            createSchema(*db);
            writeShippedRows(*db, date);
            db->commit();
        } catch (...) {
            db->rollback();
            throw;
        }
    } catch (...) {
        // A half-made folder would pass for ours later: remove it.
        std::error_code ec;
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
    for (const char* sub : {kDefaultDataFolderName, kDefaultProtocolFolderName, kReportFolderName, kPictureFolderName}) {
        fs::create_directories(dir / sub, ec);
        if (ec) throw DbError("Verzeichnis kann nicht angelegt werden: " + (dir / sub).string());
    }
    std::string date = todayText();
    if (!fs::exists(dir / kDefaultDataFolderName / kDatabaseFileName)) createDataFolder(dir / kDefaultDataFolderName, date);
    fs::path empty = dir / kEmptyTablesFolderName;
    if (!fs::exists(empty / kDatabaseFileName)) {
        fs::create_directories(empty, ec);
        createDataFolder(empty, date);
    }
    {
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
            QFile::setPermissions(QString::fromStdString(target.string()),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
}

}  // namespace lumo::ds
