/*
 * Keeps a small key=value journal in the installation folder and acts on it at start.
 * writeRestoreJournal writes five lines through writeFileAtomically, and readRestoreJournal parses
 * them back, treating an unknown state or a missing folder path as unreadable.
 * recoverInterruptedRestore reads the file, tells the user what a past run left behind and, after
 * SafetyCopied, puts the previous data folder back with TFDBOrdnerFkt. It then removes the
 * journal, except when the file is unreadable or the rollback fails.
 */
#include "maintenance/restore_journal.h"

#include "frame/log_file.h"
#include "frame/progress.h"
#include "frame/user_dialogs.h"
#include "maintenance/database_copy.h"
#include "maintenance/names.h"
#include "maintenance/tf_dbordner_fkt.h"

#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace lumo::maintenance {

namespace {

// The same table serves for writing and reading, so the state is stored by these words. A file
// with any other word is reported as unreadable.
const std::map<RestoreJournal::State, std::string> kStateNames = {
    {RestoreJournal::State::Started, "begonnen"},
    {RestoreJournal::State::SafetyCopied, "gesichert"},
    {RestoreJournal::State::Restored, "eingespielt"},
};

}  // namespace

fs::path restoreJournalFile(const fs::path& installation)
{
    return installation / kRestoreJournalFile;
}

bool writeRestoreJournal(const fs::path& installation, const RestoreJournal& j)
{
    // Gives lines such as "Zustand=gesichert"; at() finds each of the three states, since all are
    // in the map.
    std::string text = "Zustand=" + kStateNames.at(j.state) + "\n";
    text += "Datenordner=" + j.dataFolder.string() + "\n";
    text += "Sicherung=" + j.safetyCopy.string() + "\n";
    text += "Quelle=" + j.source.string() + "\n";
    text += "Protokoll=" + j.logFile.string() + "\n";
    return writeFileAtomically(restoreJournalFile(installation), text);
}

std::optional<RestoreJournal> readRestoreJournal(const fs::path& installation, bool* unreadable)
{
    if (unreadable) *unreadable = false;
    const fs::path file = restoreJournalFile(installation);
    std::error_code ec;
    // No file means no restore is pending; *unreadable stays false and the caller gets nullopt.
    if (!fs::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        // Splits at the first '=', so a path holding '=' survives. Lines without '=' are ignored,
        // and a repeated key keeps its last value.
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    RestoreJournal j;
    bool known = false;
    for (const auto& [state, name] : kStateNames)
        if (values["Zustand"] == name) {
            j.state = state;
            known = true;
        }
    j.dataFolder = values["Datenordner"];
    j.safetyCopy = values["Sicherung"];
    j.source = values["Quelle"];
    j.logFile = values["Protokoll"];
    // Only the data folder and the safety copy are required, because putting the previous folder
    // back needs nothing else. Source and log may be empty.
    if (!known || j.dataFolder.empty() || j.safetyCopy.empty()) {
        if (unreadable) *unreadable = true;
        return std::nullopt;
    }
    return j;
}

bool removeRestoreJournal(const fs::path& installation)
{
    std::error_code ec;
    fs::remove(restoreJournalFile(installation), ec);
    // std::filesystem::remove reports no error for a missing file, so an absent journal counts as
    // removed.
    if (ec) return false;
    syncPath(installation);
    return true;
}

StartRecovery recoverInterruptedRestore(const fs::path& installation, frame::UserDialogs& dialogs,
                                        frame::Progress& progress)
{
    StartRecovery r;
    bool unreadable = false;
    const auto journal = readRestoreJournal(installation, &unreadable);
    // An unreadable journal is left in place and the outcome is Failed, so the caller does not
    // start on the data folder.
    if (unreadable) {
        r.outcome = StartRecovery::Outcome::Failed;
        r.message = "Die Datei " + restoreJournalFile(installation).string() +
                    " über das letzte Einspielen eines Datenordners ist unlesbar.\n\r"
                    "Bitte prüfen Sie den Datenordner und das Verzeichnis " + kSafetyCopyFolder + ".";
        dialogs.error(r.message);
        return r;
    }
    // No journal: the outcome stays NoJournal with an empty message, and the user is told nothing.
    if (!journal) return r;

    frame::LogFile log(dialogs);
    // Appends to the log of the interrupted run when one was recorded; without it, logLine writes
    // nothing.
    if (!journal->logFile.empty()) log.OpenLogFile(journal->logFile.string());
    // Messages break their lines with "\n\r"; the log keeps one line per entry.
    auto logLine = [&](std::string line) {
        // For example "aus\n\rX" becomes "aus X".
        for (auto pos = line.find("\n\r"); pos != std::string::npos; pos = line.find("\n\r")) line.replace(pos, 2, " ");
        if (log.isOpen()) log.WriteLogLine(line);
    };
    logLine("**** Start nach abgebrochenem Einspielen" + frame::DateTimeStamp());

    switch (journal->state) {
    case RestoreJournal::State::Started:
        r.outcome = StartRecovery::Outcome::PreviousKept;
        r.message = "Das Einspielen des Datenordners aus\n\r" + journal->source.string() +
                    "\n\rwurde abgebrochen, bevor der Datenordner verändert wurde.\n\r"
                    "Der bisherige Datenordner ist unverändert in Gebrauch.";
        break;
    case RestoreJournal::State::Restored:
        r.outcome = StartRecovery::Outcome::RestoredKept;
        r.message = "Der Datenordner aus\n\r" + journal->source.string() + "\n\rwurde eingespielt und ist in Gebrauch.";
        break;
    case RestoreJournal::State::SafetyCopied: {
        TFDBOrdnerFkt fkt(dialogs, progress, log);
        fkt.setProgressLabel("Datenordner einspielen", "Datenordner wiederherstellen");
        progress.show();
        // Uses the two paths stored in the journal, not the ones the current installation would
        // compute.
        const bool back = fkt.RestorePreviousDataFolder(journal->dataFolder, journal->safetyCopy);
        progress.close();
        if (!back) {
            r.outcome = StartRecovery::Outcome::Failed;
            r.message = "Das Einspielen des Datenordners wurde unterbrochen, und der bisherige Datenordner konnte "
                        "nicht wiederhergestellt werden.\n\rEr liegt unverändert im Verzeichnis\n\r" +
                        journal->safetyCopy.string() + ".\n\rBitte starten Sie LUMO erneut.";
            logLine("FEHLER: " + r.message);
            dialogs.error(r.message);
            return r;  // the journal stays: the next start tries again
        }
        r.outcome = StartRecovery::Outcome::PreviousRestored;
        r.message = "Das Einspielen des Datenordners aus\n\r" + journal->source.string() +
                    "\n\rwurde unterbrochen.\n\rDer bisherige Datenordner wurde wiederhergestellt und ist in Gebrauch.";
        break;
    }
    }
    // Logged before the journal is removed and before the user is told; only outcomes that leave a
    // usable data folder get here.
    logLine(r.message);
    removeRestoreJournal(installation);
    dialogs.information(r.message);
    return r;
}

}  // namespace lumo::maintenance
