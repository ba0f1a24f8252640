/*
 * Carries out the file work of a data folder copy and restore: checking a folder against a check
 * file, copying listed files or whole folders, emptying folders, and probing a data folder's
 * database. Each public file operation first checks its folders, starts the bar with the caption
 * stored by setProgressLabel, steps it once per entry or check-file line, and completes it.
 * copyEntry and removeEntry do the work for one entry. copyEntry sends SQLite files through
 * copyDatabaseFile and copies everything else raw. The fault hook is asked before any file or
 * database work, so a test can fail an operation at a chosen path.
 */
#include "maintenance/tf_dbordner_fkt.h"

#include "datastore/database.h"
#include "datastore/folders.h"
#include "datastore/table.h"
#include "frame/log_file.h"
#include "frame/progress.h"
#include "frame/user_dialogs.h"
#include "maintenance/database_copy.h"
#include "maintenance/names.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace lumo::maintenance {

namespace {

std::string missingFolderText(const char* what, const fs::path& folder)
{
    return std::string(what) + "\n\r" + folder.string() + "\n\r" + "nicht vorhanden.";
}

bool isSqliteFile(const fs::path& file)
{
    static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    // The first 16 bytes must equal SQLite's file header, including its closing NUL. A file
    // shorter than 16 bytes fails the read and counts as no database.
    return in.read(head, sizeof head) && std::memcmp(head, kHeader, sizeof head) == 0;
}

// Entries of a folder in a fixed order, side files of databases first: a write-ahead log
// must never outlive (or be copied apart from) its database file.
std::vector<fs::path> entriesOf(const fs::path& folder, std::error_code& ec)
{
    std::vector<fs::path> entries;
    // Reading stops at the first error and leaves it in ec for the caller. The entries read so far
    // are still sorted and returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        const bool sa = isDatabaseSideFile(a), sb = isDatabaseSideFile(b);
        // Side files sort before all other entries, and each group sorts by file name, so a "-wal"
        // file comes before its database file even though the plain name sorts first
        // alphabetically.
        return sa != sb ? sa : a.filename() < b.filename();
    });
    return entries;
}

const char* const kFolderComplete = "  OK: Der Datenordner ist vollständig.";
const char* const kFolderIncomplete = "FEHLER: Der Datenordner ist nicht vollständig!";

}  // namespace

std::string folderNotDeletedText(const fs::path& dataFolder)
{
    return "Das bisherige Datenverzeichnis " + dataFolder.string() + "\n\r" + " kann nicht gelöscht werden.\n\r" +
           "Bitte prüfen und restaurieren Sie das Verzeichnis.";
}

// The parsed check file keeps its lines in file order. openFailed means the file exists but would
// not open. readFailed means the stream went bad while reading.
struct TFDBOrdnerFkt::CheckFile {
    struct Line {
        bool count = false;  // a "*<n>" line
        std::string text;    // the file name, or what follows the star
    };
    std::vector<Line> lines;
    bool openFailed = false;
    bool readFailed = false;
};

TFDBOrdnerFkt::TFDBOrdnerFkt(frame::UserDialogs& dialogs, frame::Progress& progress, frame::LogFile& log)
    : m_dialogs(dialogs), m_progress(progress), m_log(log)
{
}

void TFDBOrdnerFkt::setProgressLabel(std::string caption, std::string text)
{
    m_caption = std::move(caption);
    m_text = std::move(text);
}

void TFDBOrdnerFkt::log(const std::string& line)
{
    // Callers log without testing; lines are dropped while no log is open.
    if (m_log.isOpen()) m_log.WriteLogLine(line);
}

void TFDBOrdnerFkt::startBar()
{
    // The caption and text are whatever setProgressLabel stored last, and they are empty if it was
    // never called.
    m_progress.StartProgress(m_caption, m_text, kFileProgressMaximum, 1, 0);
}

void TFDBOrdnerFkt::step()
{
    m_progress.StepProgress();
}

bool TFDBOrdnerFkt::folderMissing(const fs::path& folder, const char* what)
{
    std::error_code ec;
    // Because the error code is swallowed, a path whose status cannot be read also counts as
    // missing and gets the dialog.
    if (fs::is_directory(folder, ec)) return false;
    m_dialogs.error(missingFolderText(what, folder));
    return true;
}

bool TFDBOrdnerFkt::readCheckFile(const fs::path& file, CheckFile& out)
{
    std::error_code ec;
    // A missing check file is a hard failure with a dialog. A file that exists but will not open
    // returns true with openFailed, so the caller writes the failure into its own protocol.
    if (!fs::is_regular_file(file, ec)) {
        m_dialogs.error("Vergleichsdatei \n\r" + file.string() + "\n\r" + "nicht gefunden.");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out.openFailed = true;
        return true;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Stripping the CR makes CRLF files give the same names, and a line holding only "\r" is
        // skipped as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // "*12" becomes a count line whose text is "12".
        if (line[0] == '*')
            out.lines.push_back({true, line.substr(1)});
        else
            out.lines.push_back({false, line});
    }
    // Only bad() counts as a read failure, because getline ends every normal read with eof and
    // fail set.
    out.readFailed = in.bad();
    return true;
}

bool TFDBOrdnerFkt::CheckDataFolderFiles(const fs::path& folder, const fs::path& checkFile, const fs::path& checkProtocol)
{
    if (folderMissing(folder, "Verzeichnis")) return false;
    CheckFile chk;
    if (!readCheckFile(checkFile, chk)) return false;

    std::ofstream protocol;
    // trunc replaces an older protocol. If it cannot be opened, the lines still go to the log.
    if (!checkProtocol.empty()) protocol.open(checkProtocol, std::ios::binary | std::ios::trunc);
    auto write = [&](const std::string& line) {
        log(line);
        if (protocol.is_open()) protocol << line << '\n';
    };
    startBar();
    write("*** START: Prüfung Datenordner " + folder.string() + " vom " + frame::DateTimeStamp());
    write("  Prüfdatei: " + checkFile.string());
    bool ok = true;
    // An unopenable check file still gets its start and end lines and the incomplete verdict; its
    // empty line list skips the loop.
    if (chk.openFailed) {
        write("FEHLER: Prüfdatei konnte nicht geöffnet werden.");
        ok = false;
    }
    for (const auto& line : chk.lines) {
        // Each line takes one step, count lines included.
        step();
        if (line.count) {
            try {
                size_t used = 0;
                // "12" logs 12. "12a" parses 12 but uses only 2 of 3 characters, so nothing is
                // logged. "abc" throws and is caught. The count is never compared with the files
                // found.
                const int n = std::stoi(line.text, &used);
                if (used == line.text.size()) write("  Anzahl geprüfter Dateien: " + std::to_string(n));
            } catch (const std::exception&) {
                // a count that is not a number is ignored
            }
            continue;
        }
        std::error_code ec;
        // The name may be a file or a folder; an error while testing counts as not found.
        if (!fs::exists(folder / line.text, ec)) {
            write("FEHLER: " + line.text + " nicht gefunden");
            ok = false;
        }
    }
    if (chk.readFailed) {
        write("FEHLER: Fehler beim Lesen der Prüfdatei");
        ok = false;
    }
    m_progress.CompleteProgress();
    write(ok ? kFolderComplete : kFolderIncomplete);
    write("*** ENDE: Prüfung Datenordner " + folder.string() + " vom " + frame::DateTimeStamp());
    write("");
    return ok;
}

bool TFDBOrdnerFkt::copyEntry(const fs::path& source, const fs::path& target, std::string* error)
{
    // The hook is asked before the target is touched.
    if (injected(FileOp::Copy, target)) {
        if (error) *error = "Schreibfehler (Test)";
        return false;
    }
    std::error_code ec;
    // The link itself is examined, not what it points to. copy_symlink does not overwrite, so any
    // existing target is removed first.
    const auto status = fs::symlink_status(source, ec);
    if (fs::is_symlink(status)) {
        fs::remove(target, ec);
        fs::copy_symlink(source, target, ec);
    } else if (fs::is_directory(status)) {
        // Subfolders are copied recursively in entriesOf order, without their side files, and the
        // loop goes on after a failed entry. A failure to create the folder or to read its entries
        // leaves ec set and ends at the message below.
        fs::create_directories(target, ec);
        if (!ec) {
            bool ok = true;
            for (const auto& entry : entriesOf(source, ec))
                if (!isDatabaseSideFile(entry) && !copyEntry(entry, target / entry.filename(), error)) ok = false;
            if (!ok) return false;
        }
    } else if (isSqliteFile(source)) {
        bool damaged = false;
        // This is the consistent database copy. When it fails and reports the source damaged, the
        // raw copy below happens only with m_keepDamaged set.
        if (copyDatabaseFile(source, target, error, &damaged)) return true;
        if (!damaged || !m_keepDamaged) return false;
        // Kept as it is, with its write-ahead log: a damaged data folder is still the
        // previous state that a failed restore must be able to put back.
        log("HINWEIS: Datenbankdatei " + source.filename().string() + " ist beschädigt und wird unverändert kopiert");
        // Old side files at the target must not pair with the raw copy. ec is cleared so that a
        // failed removal does not fail the copy.
        removeDatabaseSideFiles(target, ec);
        ec.clear();
        const fs::path wal = source.string() + "-wal";
        // The log goes first, then the database file: "data.db" brings "data.db-wal" along.
        if (fs::exists(wal, ec)) copyFileRaw(wal, target.string() + "-wal", ec);
        if (!ec) copyFileRaw(source, target, ec);
    } else {
        copyFileRaw(source, target, ec);
    }
    // A nested failure has already written its own reason into error; only a filesystem error is
    // written here.
    if (ec && error) *error = ec.message();
    return !ec;
}

bool TFDBOrdnerFkt::CopyListedFiles(const fs::path& source, const fs::path& target, const fs::path& checkFile)
{
    // The target folder must already exist; it is not created.
    if (folderMissing(source, "Quellverzeichnis") || folderMissing(target, "Zielverzeichnis")) return false;
    CheckFile chk;
    if (!readCheckFile(checkFile, chk)) return false;

    startBar();
    log("*** START: Kopieren Datendateien " + frame::DateTimeStamp());
    log("  Quellverzeichnis " + source.string());
    log("  Zielverzeichnis " + target.string());
    log("  Prüfdatei: " + checkFile.string());
    // With openFailed the loop breaks on its first line, and the run logs the incomplete verdict.
    bool ok = !chk.openFailed;
    if (chk.openFailed) log("FEHLER: Prüfdatei konnte nicht geöffnet werden.");
    for (const auto& line : chk.lines) {
        if (!ok) break;
        step();
        // Count lines take a step but are neither copied nor logged here.
        if (line.count) continue;
        std::error_code ec;
        if (!fs::exists(source / line.text, ec)) {
            log("FEHLER: " + line.text + " im Quellverzeichnis nicht gefunden");
            ok = false;
            break;
        }
        std::string why;
        if (!copyEntry(source / line.text, target / line.text, &why)) {
            log("FEHLER: Kopieren fehlgeschlagen: " + line.text);
            if (!why.empty()) log("HINWEIS: " + why);
            ok = false;
            break;
        }
        log("  Kopiert : " + line.text);
    }
    // A read failure is reported only when every listed file was copied.
    if (ok && chk.readFailed) {
        log("FEHLER: Fehler beim Lesen der Prüfdatei");
        ok = false;
    }
    m_progress.CompleteProgress();
    log(ok ? kFolderComplete : kFolderIncomplete);
    log("*** ENDE: Datendateien kopieren " + frame::DateTimeStamp());
    log("");
    return ok;
}

bool TFDBOrdnerFkt::CopyFolderFiles(const fs::path& source, const fs::path& target)
{
    if (folderMissing(source, "Quellverzeichnis") || folderMissing(target, "Zielverzeichnis")) return false;
    startBar();
    std::error_code ec;
    bool ok = true;
    // If the folder cannot be read, the list is short or empty. ec is tested after the loop.
    for (const auto& entry : entriesOf(source, ec)) {
        step();
        if (isDatabaseSideFile(entry)) continue;  // its content travels inside the database copy
        std::string why;
        if (!copyEntry(entry, target / entry.filename(), &why)) {
            log("FEHLER: Kopieren fehlgeschlagen: " + entry.filename().string());
            if (!why.empty()) log("HINWEIS: " + why);
            // Unlike CopyListedFiles, the loop goes on after a failure.
            ok = false;
        }
    }
    if (ec) ok = false;
    m_progress.CompleteProgress();
    return ok;
}

bool TFDBOrdnerFkt::removeEntry(const fs::path& entry)
{
    // An injected failure leaves the entry in place.
    if (injected(FileOp::Remove, entry)) return false;
    std::error_code ec;
    // A link to a folder goes as a link; the folder it points to is left alone.
    fs::remove_all(entry, ec);
    return !ec;
}

bool TFDBOrdnerFkt::EmptyFolder(const fs::path& folder, bool remove)
{
    if (folderMissing(folder, "Verzeichnis")) return false;
    startBar();
    std::error_code ec;
    bool ok = true;
    for (const auto& entry : entriesOf(folder, ec)) {
        step();
        // Entries come side files first, so a log goes before its database file.
        if (!removeEntry(entry)) ok = false;
    }
    if (ec) ok = false;
    // The folder itself is removed only once everything in it is gone.
    if (ok && remove) ok = removeEntry(folder);
    // syncPath gets the folder whose entries changed, which is the parent when the folder itself
    // was removed.
    if (ok) syncPath(remove ? folder.parent_path() : folder);
    m_progress.CompleteProgress();
    return ok;
}

std::unique_ptr<ds::Database> TFDBOrdnerFkt::openDatabase(const fs::path& folder, std::string* error)
{
    if (injected(FileOp::OpenDatabase, folder)) {
        if (error) *error = "Die Datenbankdatei kann nicht geöffnet werden.";
        return nullptr;
    }
    // Exceptions become nullptr, with the message in *error when error is given.
    try {
        return ds::Database::open(folder);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

bool TFDBOrdnerFkt::checkDatabase(ds::Database& db, std::string* report)
{
    // The hook is keyed on the database's data folder.
    if (injected(FileOp::CheckDatabase, db.dataFolder())) {
        if (report) *report = "Prüfung fehlgeschlagen (Test)";
        return false;
    }
    try {
        return db.integrityCheck(report);
    } catch (const std::exception& e) {
        if (report) *report = e.what();
        return false;
    }
}

TFDBOrdnerFkt::Emptiness TFDBOrdnerFkt::DataFolderIsEmpty(const fs::path& dataFolder)
{
    auto db = openDatabase(dataFolder, nullptr);
    if (!db) return Emptiness::OpenError;
    try {
        // The first table with a row gives HasData. An exception while opening or reading any
        // table gives OpenError, and db closes on every return.
        for (const char* name : {"GARTEN", "PERSON", "BUCHUNG"}) {
            ds::Table T_Tabelle(*db, name);
            T_Tabelle.open();
            if (!T_Tabelle.isEmpty()) return Emptiness::HasData;
        }
        return Emptiness::Empty;
    } catch (const std::exception&) {
        return Emptiness::OpenError;
    }
}

TFDBOrdnerFkt::VersionCheck TFDBOrdnerFkt::FolderVersionMatches(ds::Database& db, int number)
{
    try {
        // A missing table, no row, or a Stand that is not text gives Differs. Only an exception
        // gives ReadError. The row with the lowest rowid is the one compared.
        if (!db.hasTable("VERSION")) return VersionCheck::Differs;
        const auto rows = db.queryRows("SELECT Stand FROM VERSION ORDER BY rowid LIMIT 1");
        if (rows.empty() || !std::holds_alternative<std::string>(rows[0][0])) return VersionCheck::Differs;
        return ds::dataVersionNumber(std::get<std::string>(rows[0][0])) == number ? VersionCheck::Matches
                                                                                  : VersionCheck::Differs;
    } catch (const std::exception&) {
        return VersionCheck::ReadError;
    }
}

bool TFDBOrdnerFkt::RestorePreviousDataFolder(const fs::path& dataFolder, const fs::path& safetyCopy)
{
    auto failed = [&] {
        log("WIEDERHERSTELLEN des bisherigen Datenordners mit Fehlern beendet");
        log("WICHTIG: Bitte spielen Sie eine Datensicherung ein!");
        return false;
    };
    // The folder is emptied first so that nothing absent from the safety copy remains. Only this
    // failure gets a dialog, because CopyFolderFiles already logs each failed file.
    if (!EmptyFolder(dataFolder, false)) {
        m_dialogs.error(folderNotDeletedText(dataFolder));
        return failed();
    }
    if (!CopyFolderFiles(safetyCopy, dataFolder)) return failed();
    log("Der bisherige Datenordner wurde wiederhergestellt.");
    return true;
}

}  // namespace lumo::maintenance
