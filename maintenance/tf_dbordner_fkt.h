#pragma once
// TFDBOrdnerFkt: the file operations of the data folder copy and restore.
//
// Every operation reports into the run's text log (LogFile), shows its errors through
// UserDialogs and drives the progress bar (0..600, one step per file or check-file line)
// under the caption and text the run set with setProgressLabel().
//
// A data folder is one SQLite database file plus whatever else lies in the folder. Database
// files are copied consistently (database_copy.h): their write-ahead log and index files are
// never copied on their own, and a copy is verified before it replaces anything. Folders are
// emptied side files first, so a log never outlives its database file.
//
// Check file: one entry per line; "*<n>" lines carry the number of files (logged, never
// copied); empty lines are skipped; every other line names one file relative to the folder.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {
class UserDialogs;
class Progress;
class LogFile;
}  // namespace lumo::frame

namespace lumo::maintenance {

// "Das bisherige Datenverzeichnis <folder> kann nicht gelöscht werden. Bitte prüfen ..."
std::string folderNotDeletedText(const std::filesystem::path& dataFolder);

class TFDBOrdnerFkt {
public:
    // Operations that tests can make fail (fault injection) at one path.
    enum class FileOp { Remove, Copy, OpenDatabase, CheckDatabase };
    using FaultHook = std::function<bool(FileOp op, const std::filesystem::path& path)>;

    enum class Emptiness { Empty, HasData, OpenError };
    enum class VersionCheck { Matches, Differs, ReadError };

    TFDBOrdnerFkt(frame::UserDialogs& dialogs, frame::Progress& progress, frame::LogFile& log);

    void setProgressLabel(std::string caption, std::string text);
    void setFaultHook(FaultHook hook) { m_fault = std::move(hook); }
    // Copies of the current data folder and of its safety copy keep a damaged database file
    // byte for byte instead of failing; copies meant as backups never do.
    void setKeepDamagedDatabases(bool keep) { m_keepDamaged = keep; }

    // Every file the check file lists exists in folder. The check's lines go into the log
    // and, when checkProtocol is given, replace that file ("DBCheckFiles.prt").
    bool CheckDataFolderFiles(const std::filesystem::path& folder, const std::filesystem::path& checkFile,
                              const std::filesystem::path& checkProtocol = {});
    // Copies the files the check file lists from source to target; stops at the first failure.
    bool CopyListedFiles(const std::filesystem::path& source, const std::filesystem::path& target,
                         const std::filesystem::path& checkFile);
    // Copies everything in source (subfolders too) into target, overwriting; goes on after a
    // failed file and is false when any failed.
    bool CopyFolderFiles(const std::filesystem::path& source, const std::filesystem::path& target);
    // Deletes everything in folder; remove: the folder itself too. False when anything stays.
    bool EmptyFolder(const std::filesystem::path& folder, bool remove);
    // Whether the tables GARTEN, PERSON and BUCHUNG of the data folder are all empty; the
    // connection is closed again.
    Emptiness DataFolderIsEmpty(const std::filesystem::path& dataFolder);
    // Whether the data version number of VERSION's first record equals number.
    VersionCheck FolderVersionMatches(ds::Database& db, int number);
    // Puts the safety copy back into the data folder (emptied first); logs the outcome.
    bool RestorePreviousDataFolder(const std::filesystem::path& dataFolder, const std::filesystem::path& safetyCopy);

    // The connection on a data folder; nullptr with the engine's reason in *error.
    std::unique_ptr<ds::Database> openDatabase(const std::filesystem::path& folder, std::string* error);
    // SQLite's integrity check of an open data folder; false with the report in *report.
    bool checkDatabase(ds::Database& db, std::string* report);

    // Writes a line into the run's log when one is open.
    void log(const std::string& line);

private:
    struct CheckFile;
    bool readCheckFile(const std::filesystem::path& file, CheckFile& out);
    bool folderMissing(const std::filesystem::path& folder, const char* what);
    bool copyEntry(const std::filesystem::path& source, const std::filesystem::path& target, std::string* error);
    bool removeEntry(const std::filesystem::path& entry);
    bool injected(FileOp op, const std::filesystem::path& path) const { return m_fault && m_fault(op, path); }
    void startBar();
    void step();

    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
    frame::LogFile& m_log;
    std::string m_caption, m_text;
    FaultHook m_fault;
    bool m_keepDamaged = false;
};

}  // namespace lumo::maintenance
