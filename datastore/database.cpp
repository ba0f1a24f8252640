#include "datastore/database.h"

#include "datastore/sort_key.h"
#include "datastore/table.h"

#include <sqlite3.h>

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace lumo::ds {

namespace {
std::string upper(std::string s)
{
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Turns SQLite's English result codes into the German texts the user sees.
std::string germanMessage(int code, const char* detail)
{
    std::string d = detail ? detail : "";
    if (code == SQLITE_BUSY_SNAPSHOT)  // our own old read snapshot, not somebody's lock
        return "Die Datenbank wurde inzwischen von einem anderen Programm geändert; bitte den Vorgang wiederholen.";
    switch (code & 0xff) {
    case SQLITE_BUSY:
        return "Die Datenbank ist von einem anderen Programm gesperrt.";
    case SQLITE_LOCKED:  // a statement of this connection is in the way
        return "Die Tabelle wird gerade von diesem Programm gelesen: " + d;
    case SQLITE_NOTADB:
        return "Die Datei ist keine LUMO-Datenbank.";
    case SQLITE_CORRUPT:
        return "Die Datenbankdatei ist beschädigt.";
    case SQLITE_CANTOPEN:
        return "Die Datenbankdatei kann nicht geöffnet werden.";
    case SQLITE_FULL:
        return "Der Datenträger ist voll.";
    case SQLITE_READONLY:
        return "Die Datenbank ist schreibgeschützt.";
    case SQLITE_CONSTRAINT:
        if (d.find("UNIQUE") != std::string::npos || d.find("PRIMARY KEY") != std::string::npos)
            return "Schlüsselverletzung: " + d;
        if (d.find("NOT NULL") != std::string::npos) return "Feld muss einen Wert haben: " + d;
        return "Ungültiger Wert: " + d;
    default:
        return "Datenbankfehler: " + d;
    }
}
// lumo_fold(text): case folding for searches that ignore case, umlauts included.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string folded = foldCase(std::string(p, static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
    sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}
}  // namespace

std::string foldCase(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toStdString();
}

namespace {
// The tests run with LUMO_REFUSE_AUTOMATIC_INDEX=1: a statement for which SQLite builds a
// temporary index (a join or lookup that no index serves, typically a text key compared
// without its sort key) reads a whole table every time it runs, which a test club hides and a
// club of 100 000 members does not.
int refuseAutomaticIndex(unsigned, void*, void* statement, void*)
{
    auto* st = static_cast<sqlite3_stmt*>(statement);
    if (sqlite3_stmt_status(st, SQLITE_STMTSTATUS_AUTOINDEX, 0) > 0) {
        std::fprintf(stderr, "Abfrage ohne passenden Index (SQLite baut einen temporären Index): %s\n", sqlite3_sql(st));
        std::abort();
    }
    return 0;
}
}  // namespace

std::unique_ptr<Database> Database::open(const std::filesystem::path& dataFolder, bool create)
{
    std::unique_ptr<Database> db(new Database(dataFolder));
    auto file = db->file();
    std::error_code ec;
    if (!create && !std::filesystem::exists(file, ec))
        throw DbError("Die Datenbankdatei fehlt: " + file.string());
    if (create) std::filesystem::create_directories(dataFolder, ec);
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file.string().c_str(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK) throw DbError(germanMessage(rc, db->m_db ? sqlite3_errmsg(db->m_db) : nullptr) + " (" + file.string() + ")");
    sqlite3_extended_result_codes(db->m_db, 1);
    // An unknown name in double quotes is an error, never a text constant.
    sqlite3_db_config(db->m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db->m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Another process holding the file: give it a moment, then report it as locked.
    sqlite3_busy_timeout(db->m_db, 2000);
    if (const char* refuse = std::getenv("LUMO_REFUSE_AUTOMATIC_INDEX"); refuse && std::string(refuse) == "1")
        sqlite3_trace_v2(db->m_db, SQLITE_TRACE_PROFILE, refuseAutomaticIndex, nullptr);
    // Reading the schema proves the file is a database at all.
    char* err = nullptr;
    rc = sqlite3_exec(db->m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;",
                      nullptr, nullptr, &err);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db->m_db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, &err);
    }
    if (rc != SQLITE_OK) {
        std::string msg = germanMessage(rc, err);
        sqlite3_free(err);
        throw DbError(msg + " (" + file.string() + ")");
    }
    // A file that holds tables but no VERSION table was not written by us.
    if (!create) {
        auto names = db->tableNames();
        if (!names.empty() && !db->hasTable("VERSION") && !db->hasTable("PERSON"))
            throw DbError("Die Datei ist keine LUMO-Datenbank: " + file.string());
    }
    sqlite3_update_hook(db->m_db, &Database::updateHook, db.get());
    sqlite3_create_function_v2(db->m_db, "lumo_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &foldFunction,
                               nullptr, nullptr, nullptr);
    return db;
}

Database::Database(std::filesystem::path folder) : m_folder(std::move(folder)) {}

Database::~Database()
{
    for (auto* t : m_tables) t->resetStream();
    for (auto& [sql, list] : m_idle)
        for (auto* st : list) sqlite3_finalize(st);
    if (m_db) {
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
}

void Database::updateHook(void* self, int, const char*, const char* table, sqlite3_int64)
{
    auto* db = static_cast<Database*>(self);
    ++db->m_generations[table];
}

std::uint64_t Database::tableGeneration(const std::string& table) const
{
    auto it = m_generations.find(table);
    return m_globalGeneration + (it == m_generations.end() ? 0 : it->second);
}

std::int64_t Database::dataVersion() const
{
    sqlite3_stmt* st = nullptr;
    std::int64_t version = 0;
    if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return version;
}

void Database::touchTable(const std::string& table) { ++m_generations[table]; }
void Database::touchAll() { ++m_globalGeneration; }

void Database::registerTable(Table* t) { m_tables.push_back(t); }
void Database::unregisterTable(Table* t) { m_tables.erase(std::remove(m_tables.begin(), m_tables.end(), t), m_tables.end()); }
void Database::resetCursors()
{
    for (auto* t : m_tables) t->resetStream();
}

void Database::resetReaders()
{
    resetCursors();
    for (sqlite3_stmt* st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
        if (sqlite3_stmt_busy(st) && sqlite3_stmt_readonly(st)) sqlite3_reset(st);
}

void Database::setBusyTimeout(int ms) { sqlite3_busy_timeout(m_db, ms); }

Value Database::sortKey(const Value& text)
{
    if (isNull(text)) return text;
    StatementLease st = borrow("SELECT " + sortKeyExpression("?1"));
    bindValues(st.get(), {text});
    if (sqlite3_step(st.get()) != SQLITE_ROW) fail("Sortierschlüssel");
    return columnValue(st.get(), 0);
}

void Database::fail(const std::string& what, const std::string& table) const
{
    int code = sqlite3_extended_errcode(m_db);
    std::vector<std::string> entries;
    if (!what.empty()) entries.push_back(what);
    entries.push_back(germanMessage(code, sqlite3_errmsg(m_db)));
    // A stale read snapshot is ours to repeat; a busy lock is another program's.
    const bool locked = (code & 0xff) == SQLITE_BUSY && code != SQLITE_BUSY_SNAPSHOT;
    throw DbError(entries, table, locked);
}

void Database::startTransaction()
{
    if (inTransaction()) throw DbError("Es ist bereits eine Transaktion offen.");
    // A running read keeps the snapshot it started with; after another program wrote to the
    // file, BEGIN IMMEDIATE on that snapshot fails at once, whoever holds the lock.
    resetReaders();
    execute("BEGIN IMMEDIATE");
}

void Database::commit()
{
    if (!inTransaction()) return;
    // Running reads would outlive the transaction with its snapshot; end them first.
    resetReaders();
    execute("COMMIT");
}

void Database::rollback()
{
    if (!inTransaction()) return;
    resetReaders();
    execute("ROLLBACK");
    touchAll();
}

bool Database::inTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

void Database::commitIfOpen()
{
    if (inTransaction()) commit();
}

void Database::rollbackIfOpen() noexcept
{
    try {
        rollback();
    } catch (const std::exception&) {
        // left to SQLite, as the declaration says
    }
}

std::vector<std::string> Database::tableNames() const
{
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'", -1,
                           &st, nullptr) != SQLITE_OK)
        fail("Tabellenliste");
    while (sqlite3_step(st) == SQLITE_ROW) names.push_back(upper(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    std::sort(names.begin(), names.end());
    return names;
}

bool Database::hasTable(const std::string& name) const
{
    // Every cursor asks when it opens: the schema SQLite holds in memory answers without a
    // statement (table names compare case-insensitively).
    return sqlite3_table_column_metadata(m_db, "main", name.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr) == SQLITE_OK;
}

StatementLease& StatementLease::operator=(StatementLease&& o) noexcept
{
    if (this != &o) {
        release();
        m_db = o.m_db;
        m_st = o.m_st;
        o.m_st = nullptr;
    }
    return *this;
}

void StatementLease::release()
{
    if (m_st) m_db->giveBack(m_st);
    m_st = nullptr;
}

StatementLease Database::borrow(const std::string& sql)
{
    auto it = m_idle.find(sql);
    if (it != m_idle.end() && !it->second.empty()) {
        sqlite3_stmt* st = it->second.back();
        it->second.pop_back();
        return StatementLease(this, st);
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        fail("Ungültige Anweisung: " + sql);
    }
    return StatementLease(this, st);
}

void Database::giveBack(sqlite3_stmt* st)
{
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    m_idle[sqlite3_sql(st)].push_back(st);
}

void bindValues(sqlite3_stmt* st, const std::vector<Value>& params, int first)
{
    int i = first;
    for (const auto& p : params) {
        if (std::holds_alternative<std::int64_t>(p)) sqlite3_bind_int64(st, i, std::get<std::int64_t>(p));
        else if (std::holds_alternative<Money>(p)) sqlite3_bind_int64(st, i, std::get<Money>(p).scaled());
        else if (std::holds_alternative<double>(p)) sqlite3_bind_double(st, i, std::get<double>(p));
        else if (std::holds_alternative<std::string>(p)) {
            const auto& s = std::get<std::string>(p);
            sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else sqlite3_bind_null(st, i);
        ++i;
    }
}

Value columnValue(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return Value{static_cast<std::int64_t>(sqlite3_column_int64(st, col))};
    case SQLITE_FLOAT: return Value{sqlite3_column_double(st, col)};
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return Value{std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col)))};
    }
    default: return Value{};
    }
}

std::string mapLogicalLiterals(const std::string& sql)
{
    if (sql.find('\'') == std::string::npos) return sql;  // most statements bind their values
    std::string out;
    out.reserve(sql.size());
    size_t i = 0;
    while (i < sql.size()) {
        if (sql[i] != '\'') { out += sql[i++]; continue; }
        size_t j = i + 1;
        std::string lit;
        while (j < sql.size()) {
            if (sql[j] == '\'') {
                if (j + 1 < sql.size() && sql[j + 1] == '\'') { lit += '\''; j += 2; continue; }
                break;
            }
            lit += sql[j++];
        }
        std::string u = upper(lit);
        if (u == "TRUE") out += "1";
        else if (u == "FALSE") out += "0";
        else out.append(sql, i, j + 1 - i);
        i = j + 1;
    }
    return out;
}

namespace {
// Runs one statement of program SQL; returns rows through the callback.
template <typename RowFn>
void runStatement(Database& db, const std::string& sql, const std::vector<Value>& params, RowFn&& onRow)
{
    StatementLease lease = db.borrow(mapLogicalLiterals(sql));
    sqlite3_stmt* st = lease.get();
    bindValues(st, params);
    // A write outside a transaction is a transaction of its own: no old snapshot may stand in its way.
    if (!sqlite3_stmt_readonly(st) && !db.inTransaction()) db.resetReaders();
    for (;;) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) { onRow(st); continue; }
        if (rc == SQLITE_DONE) break;
        db.fail("", "");
    }
}
}  // namespace

int Database::execute(const std::string& sql, const std::vector<Value>& params)
{
    // Schema changes and transaction ends must not meet a running read.
    std::string head = upper(sql.substr(0, std::min<size_t>(sql.size(), 12)));
    bool ddl = head.rfind("DROP", 0) == 0 || head.rfind("ALTER", 0) == 0 || head.rfind("CREATE", 0) == 0 ||
               head.rfind("COMMIT", 0) == 0 || head.rfind("ROLLBACK", 0) == 0 || head.rfind("DELETE", 0) == 0;
    if (ddl) resetCursors();
    if (head.rfind("DROP", 0) == 0 || head.rfind("ALTER", 0) == 0 || head.rfind("CREATE", 0) == 0) {
        // Cached statements may refer to the old schema.
        for (auto& [text, list] : m_idle)
            for (auto* st : list) sqlite3_finalize(st);
        m_idle.clear();
        touchAll();
    }
    if (head.rfind("DELETE", 0) == 0) touchAll();  // the truncate optimisation skips the update hook
    int before = sqlite3_total_changes(m_db);
    runStatement(*this, sql, params, [](sqlite3_stmt*) {});
    return sqlite3_total_changes(m_db) - before;
}

std::int64_t Database::queryInt(const std::string& sql, const std::vector<Value>& params)
{
    std::int64_t result = 0;
    bool first = true;
    runStatement(*this, sql, params, [&](sqlite3_stmt* st) {
        if (first) result = sqlite3_column_int64(st, 0);
        first = false;
    });
    return result;
}

std::vector<std::vector<Value>> Database::queryRows(const std::string& sql, const std::vector<Value>& params)
{
    std::vector<std::vector<Value>> rows;
    runStatement(*this, sql, params, [&](sqlite3_stmt* st) {
        std::vector<Value> row;
        int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) row.push_back(columnValue(st, c));
        rows.push_back(std::move(row));
    });
    return rows;
}

bool Database::integrityCheck(std::string* report)
{
    auto rows = queryRows("PRAGMA integrity_check");
    std::string text;
    for (const auto& r : rows)
        if (!r.empty() && std::holds_alternative<std::string>(r[0])) text += std::get<std::string>(r[0]) + "\n";
    if (report) *report = text;
    return text == "ok\n";
}

}  // namespace lumo::ds
