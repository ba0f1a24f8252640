/*
 * Copies SQLite database files and plain files so a target is replaced only by a complete, flushed
 * file. copyDatabaseFile opens the source read-only and backs it up into "<target>.neu". It then
 * switches the copy to rollback-journal mode, checks its integrity, flushes it, removes the
 * target's side files and renames the copy over the target. copyFileRaw and writeFileAtomically
 * use the same temporary-name, flush and rename steps.
 */
#include "maintenance/database_copy.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace lumo::maintenance {

namespace {

const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// Closes a connection at scope end.
struct Connection {
    sqlite3* db = nullptr;
    // close() nulls the handle, so an explicit close followed by the destructor closes only once.
    ~Connection() { close(); }
    void close()
    {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    std::string message() const { return db ? sqlite3_errmsg(db) : "kein Speicher"; }
};

bool fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

// Opens the source read-only. A file in write-ahead-log mode on a medium where SQLite cannot
// create its index file can still be read as it is when no log waits beside it.
bool openSource(const fs::path& source, Connection& c)
{
    // The probe query is needed because opening can succeed on a file that fails at the first
    // read.
    if (sqlite3_open_v2(source.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        sqlite3_exec(c.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    std::error_code ec;
    // The immutable fallback ignores any write-ahead log, so it is used only when no -wal file
    // lies beside the source; otherwise committed data in that log would be missing from the copy.
    if (fs::exists(source.string() + "-wal", ec)) return false;
    c.close();
    const std::string uri = "file:" + source.string() + "?immutable=1";
    return sqlite3_open_v2(uri.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           nullptr) == SQLITE_OK &&
           sqlite3_exec(c.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool integrityOk(sqlite3* db, std::string& report)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        report = sqlite3_errmsg(db);
        return false;
    }
    bool ok = false;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        report = text ? text : "";
        // Only the first result row is read, and the check passes only when it is exactly "ok".
        ok = report == "ok";
    } else {
        report = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return ok;
}

}  // namespace

bool isDatabaseSideFile(const fs::path& name)
{
    const std::string n = name.filename().string();
    for (const char* s : kSideSuffixes) {
        const std::string suffix = s;
        // The name must be longer than the suffix: "daten.db-wal" counts, a file named just "-wal"
        // does not.
        if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) return true;
    }
    return false;
}

void removeDatabaseSideFiles(const fs::path& databaseFile, std::error_code& ec)
{
    for (const char* s : kSideSuffixes) {
        std::error_code one;
        fs::remove(databaseFile.string() + s, one);
        // fs::remove does not report a missing file as an error; ec is only overwritten on a real
        // failure and all three removals are tried.
        if (one) ec = one;
    }
}

bool syncPath(const fs::path& path)
{
    // Opening read-only also works on folders, so the same call flushes a folder entry after a
    // rename.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool copyDatabaseFile(const fs::path& source, const fs::path& target, std::string* error, bool* sourceDamaged)
{
    if (sourceDamaged) *sourceDamaged = false;
    auto damaged = [&](const std::string& text) {
        if (sourceDamaged) *sourceDamaged = true;
        return fail(error, text);
    };
    Connection src;
    if (!openSource(source, src)) return damaged("Die Datenbankdatei kann nicht gelesen werden: " + src.message());

    // Leftovers of an earlier failed run under the temporary name are removed, so the backup
    // writes into a fresh file.
    const fs::path temp = target.string() + ".neu";
    std::error_code ec;
    fs::remove(temp, ec);
    removeDatabaseSideFiles(temp, ec);
    {
        Connection dst;
        if (sqlite3_open_v2(temp.c_str(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return fail(error, "Die Kopie kann nicht angelegt werden: " + dst.message());
        // The temporary file needs no journal and no flushes of its own: it is thrown away on
        // any failure and flushed once when it is complete.
        sqlite3_exec(dst.db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;", nullptr, nullptr, nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(dst.db, "main", src.db, "main");
        if (!backup) return fail(error, "Die Datenbank kann nicht kopiert werden: " + dst.message());
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            const std::string why = dst.message();
            dst.close();
            fs::remove(temp, ec);
            // The low byte of an extended result code is the primary code; these three set
            // *sourceDamaged, while other codes only fail.
            if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_IOERR)
                return damaged("Die Datei ist keine intakte Datenbank: " + why);
            return fail(error, "Die Datenbank kann nicht kopiert werden: " + why);
        }
    }
    {
        // The copied header still says write-ahead log when the source used one; a new
        // connection opens it so, and leaving that mode rewrites the header: the copy
        // becomes one self-contained file.
        Connection dst;
        std::string report;
        const bool modeOk =
            sqlite3_open_v2(temp.c_str(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
            sqlite3_exec(dst.db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr) ==
                SQLITE_OK;
        // A copy that fails the mode switch or the integrity check counts as a damaged source; the
        // temporary file and its side files are removed.
        if (!modeOk || !integrityOk(dst.db, report)) {
            dst.close();
            fs::remove(temp, ec);
            removeDatabaseSideFiles(temp, ec);
            return damaged("Die Kopie der Datenbank ist nicht in Ordnung: " + report);
        }
    }
    // The copy is flushed before the rename, so a crash cannot leave a renamed but incomplete
    // target.
    if (!syncPath(temp)) {
        fs::remove(temp, ec);
        return fail(error, "Die Kopie kann nicht gespeichert werden: " + temp.string());
    }
    // A log left beside the old target must not be applied to the new file.
    ec.clear();
    removeDatabaseSideFiles(target, ec);
    // The rename happens only when every target side file could be removed; on any error the
    // temporary file is deleted and the old target stays.
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignore;
        fs::remove(temp, ignore);
        return fail(error, "Die Kopie kann nicht gespeichert werden: " + target.string());
    }
    // Flushing the folder makes the rename durable; its result does not change the return value.
    syncPath(target.parent_path());
    return true;
}

bool copyFileRaw(const fs::path& source, const fs::path& target, std::error_code& ec)
{
    const fs::path temp = target.string() + ".neu";
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    // A failed flush is turned into an I/O error, so the rename is skipped.
    if (!ec && !syncPath(temp)) ec = std::make_error_code(std::errc::io_error);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignore;
        fs::remove(temp, ignore);
        return false;
    }
    return true;
}

bool writeFileAtomically(const fs::path& file, const std::string& content)
{
    const fs::path temp = file.string() + ".neu";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        // The stream is checked after close, so write failures are caught before the flush.
        if (!out) return false;
    }
    if (!syncPath(temp)) return false;
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) return false;
    syncPath(file.parent_path());
    return true;
}

}  // namespace lumo::maintenance
