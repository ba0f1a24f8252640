#pragma once
// The one connection of the program to the data folder's SQLite file.
//
// Opens the file in WAL mode, owns the transaction of the program and runs SQL
// statements with bound parameters. SQL text written by the program may compare
// logical fields with the literals 'TRUE' and 'FALSE'; they are mapped to 1 and 0.
// Every failure is thrown as DbError with a German message.

#include "datastore/db_error.h"
#include "datastore/value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lumo::ds {

class Table;
class Database;

// A prepared statement borrowed from the connection's cache for as long as it is stepped.
// Ending the lease resets the statement and gives it back; two users of the same SQL at
// the same time get two statements.
class StatementLease {
public:
    StatementLease() = default;
    StatementLease(Database* db, sqlite3_stmt* st) : m_db(db), m_st(st) {}
    ~StatementLease() { release(); }
    StatementLease(StatementLease&& o) noexcept : m_db(o.m_db), m_st(o.m_st) { o.m_st = nullptr; }
    StatementLease& operator=(StatementLease&& o) noexcept;
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;

    sqlite3_stmt* get() const { return m_st; }
    explicit operator bool() const { return m_st != nullptr; }
    void release();

private:
    Database* m_db = nullptr;
    sqlite3_stmt* m_st = nullptr;
};

// The name of the database file inside a data folder.
inline constexpr const char* kDatabaseFileName = "LUMO.db";

class Database {
public:
    // Opens (create = true: creates) the database file of a data folder.
    // Throws DbError when the file is not a SQLite database, not one of ours
    // (no VERSION table while create is false is allowed: an empty folder is "not current"),
    // or locked by another process.
    static std::unique_ptr<Database> open(const std::filesystem::path& dataFolder, bool create = false);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& dataFolder() const { return m_folder; }
    std::filesystem::path file() const { return m_folder / kDatabaseFileName; }

    // Transactions: one at a time on the connection. Reading statements are reset before a
    // write transaction begins and after it ends, so that no old read snapshot makes the
    // begin fail after another program wrote to the file. Busy means another process
    // holds the lock beyond the busy timeout: "Die Datenbank ist von einem anderen Programm gesperrt."
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // A transaction still open where the program's start or close asks to end it: committed, or
    // rolled back (never throws: SQLite rolls back what a failed rollback left when the
    // connection closes). Units of work end their own transaction and never need these.
    void commitIfOpen();
    void rollbackIfOpen() noexcept;

    // Table names of the data folder, upper case, sorted.
    std::vector<std::string> tableNames() const;
    bool hasTable(const std::string& name) const;

    // SQL with "?" parameters. execute() returns the number of changed rows.
    int execute(const std::string& sql, const std::vector<Value>& params = {});
    // First column of the first row as integer (0 when no row or empty), e.g. select count(*).
    std::int64_t queryInt(const std::string& sql, const std::vector<Value>& params = {});
    // All rows of a query; for small result sets (lists, checks).
    std::vector<std::vector<Value>> queryRows(const std::string& sql, const std::vector<Value>& params = {});

    // Runs SQLite's integrity check; true when it reports "ok".
    bool integrityCheck(std::string* report = nullptr);

    // How long a statement waits for another process's lock before it reports it (ms).
    void setBusyTimeout(int ms);

    // The German sort key of a text (see sort_key.h), computed by the same SQL expression as
    // the generated key columns; an empty value stays empty.
    Value sortKey(const Value& text);

    // --- used by Table and the schema builder ---
    sqlite3* handle() const { return m_db; }
    // Prepared statements are cached per connection and lent out; DbError for invalid SQL.
    StatementLease borrow(const std::string& sql);
    void giveBack(sqlite3_stmt* st);
    // Change counter of one table; any write to it through this connection raises it.
    std::uint64_t tableGeneration(const std::string& table) const;
    // Changes whenever another connection (another program) commits to the file.
    std::int64_t dataVersion() const;
    void touchTable(const std::string& table);
    void touchAll();
    // Open cursors register so that their running statements can be reset before
    // commits, rollbacks and table drops.
    void registerTable(Table* t);
    void unregisterTable(Table* t);
    void resetCursors();
    // Resets the cursors and every statement of the connection that is still stepping.
    void resetReaders();

    // Throws DbError built from the connection's last error.
    [[noreturn]] void fail(const std::string& what, const std::string& table = {}) const;

private:
    explicit Database(std::filesystem::path folder);
    static void updateHook(void* self, int op, const char* db, const char* table, long long rowid);

    std::filesystem::path m_folder;
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> m_idle;  // by SQL text
    std::unordered_map<std::string, std::uint64_t> m_generations;
    std::uint64_t m_globalGeneration = 0;
    std::vector<Table*> m_tables;
};

// Binds values to a prepared statement (1-based, in order).
void bindValues(sqlite3_stmt* st, const std::vector<Value>& params, int first = 1);
Value columnValue(sqlite3_stmt* st, int col);
// Case folding used by searches that ignore case ("Müller" finds "MÜLLER").
std::string foldCase(const std::string& text);
// Maps the literals 'TRUE'/'FALSE' (any case) outside other text literals to 1/0.
std::string mapLogicalLiterals(const std::string& sql);

}  // namespace lumo::ds
