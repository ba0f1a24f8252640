#pragma once
// The journal of a restore run, and the repair of an interrupted one at the next start.
//
// A restore replaces the data folder in several file steps; a process killed in between
// would leave an empty or half-replaced folder. The run therefore writes a small journal
// file (atomically, flushed to disk) into the installation folder before each phase:
//
//   Started       nothing of the data folder touched yet (the safety copy may be partial)
//   SafetyCopied  the safety copy is complete and verified; the data folder may be changed
//   Restored      the new data is in place and verified
//
// The next start reads it before it opens the data folder: after Started the previous data
// folder is in use unchanged; after SafetyCopied the previous data folder is put back from
// the safety copy; after Restored the new one stays. The user is told which, and the
// journal is removed. No journal means that no restore touched the data folder.

#include <filesystem>
#include <optional>
#include <string>

namespace lumo::frame {
class UserDialogs;
class Progress;
}  // namespace lumo::frame

namespace lumo::maintenance {

struct RestoreJournal {
    enum class State { Started, SafetyCopied, Restored };
    State state = State::Started;
    std::filesystem::path dataFolder;
    std::filesystem::path safetyCopy;
    std::filesystem::path source;
    std::filesystem::path logFile;
};

std::filesystem::path restoreJournalFile(const std::filesystem::path& installation);
bool writeRestoreJournal(const std::filesystem::path& installation, const RestoreJournal& journal);
// nullopt when there is none; a journal that cannot be understood is reported as *unreadable.
std::optional<RestoreJournal> readRestoreJournal(const std::filesystem::path& installation, bool* unreadable = nullptr);
bool removeRestoreJournal(const std::filesystem::path& installation);

struct StartRecovery {
    enum class Outcome {
        NoJournal,         // nothing to do
        PreviousKept,      // interrupted before the data folder was touched
        PreviousRestored,  // interrupted while replacing: the previous data folder is back
        RestoredKept,      // the restored data folder is in use
        Failed,            // the data folder could not be made usable: do not start on it
    };
    Outcome outcome = Outcome::NoJournal;
    std::string message;  // what the user was told
};

// Runs at start before the data folder is opened. Tells the user through dialogs what it
// found and did, and appends it to the restore log.
StartRecovery recoverInterruptedRestore(const std::filesystem::path& installation, frame::UserDialogs& dialogs,
                                        frame::Progress& progress);

}  // namespace lumo::maintenance
