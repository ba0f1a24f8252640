/*
 * Runs the restore of a saved copy into the data folder, step by step, each step lighting one
 * entry of the window. run() checks the current folder and the source, then safetyCopy() saves the
 * current data folder and replaceDataFolder() empties it, copies the listed files in, opens and
 * checks the database. The restore journal is rewritten before each phase, so an interrupted
 * process can be repaired at the next start. Any failure after the safety copy calls
 * putPreviousBack(), and every path out of run() ends in finish(), which colours the last light
 * and the heading from m_failed.
 */
#include "maintenance/dbordner_logic.h"

#include "datastore/database.h"
#include "datastore/file_in_use.h"
#include "datastore/folders.h"
#include "datastore/schema.h"
#include "datastore/schema_upgrade.h"
#include "frame/progress.h"
#include "frame/start_sequence.h"
#include "frame/user_dialogs.h"
#include "maintenance/names.h"
#include "maintenance/restore_journal.h"

namespace fs = std::filesystem;

namespace lumo::maintenance {

namespace {
// Built once from the program version; finish() appends its suffix to this constant, not to
// m_heading, so a second finish() never stacks two suffixes.
const std::string kHeading = std::string("Datenordner Version ") + frame::kProgramVersion + " einspielen";
const char* const kCaption = "Datenordner einspielen";
}  // namespace

DBOrdnerLogic::DBOrdnerLogic(fs::path installation, frame::UserDialogs& dialogs, frame::Progress& progress)
    : DataFolderRun(std::move(installation), dialogs, progress,
                    {"Start", "Datenordner suchen und prüfen", "Bisherigen Datenordner sichern",
                     "Bisherigen Datenordner löschen", "Datenordner kopieren", "Datenbankupdate", "Ende"})
{
    m_heading = kHeading;
}

DBOrdnerLogic::~DBOrdnerLogic() = default;

int DBOrdnerLogic::ownDataVersion()
{
    // The number FolderVersionMatches compares the source database against; a copy carrying any
    // other number is rolled back as "Differs".
    return ds::dataVersionNumber(ds::kCurrentStand);
}

std::string DBOrdnerLogic::initialPath() const
{
    const fs::path& parent = m_folders.copyParent;
    fs::path newest;
    std::error_code ec;
    // Copy folder names end in the date and time of the copy, so the greatest name is the newest.
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // rfind(prefix, 0) == 0 is a starts-with test; folders with the prefix but no database
        // file in them are skipped, so an aborted copy is never offered.
        if (name.rfind(kCopyFolderPrefix, 0) != 0 || !fs::is_regular_file(it->path() / ds::kDatabaseFileName)) continue;
        // Plain string comparison works because yyyyMMdd_hhmmss has a fixed width, so later copies
        // sort after earlier ones.
        if (newest.empty() || name > newest.filename().string()) newest = it->path();
    }
    // Falls back to the parent both when no copy exists and when listing the folder fails, since
    // an error ends the loop early.
    return (newest.empty() ? parent : newest).string();
}

void DBOrdnerLogic::failStep(Step step)
{
    m_lights.set(step, Light::Red);
    m_failed = true;
}

// A failure before the data folder was touched: log line, error box, red light and
// "Datenübernahme nicht durchgeführt"; the journal goes, nothing needs repair.
bool DBOrdnerLogic::notDone(Step step, const std::string& logLine, const std::string& message)
{
    // Order matters to the user: the error box first, then the red light, then the "not done"
    // notice. The journal is removed because at these steps the data folder is still unchanged.
    m_log.WriteLogLine(logLine);
    m_dialogs.error(message);
    failStep(step);
    m_dialogs.information(kTakeOverNotDone);
    removeRestoreJournal(m_installation);
    // Only a StepStart failure is returned by run() directly; for later steps run() calls finish()
    // itself after safetyCopy() returns false.
    if (step == StepStart) finish();
    return false;
}

bool DBOrdnerLogic::journal(RestoreJournal::State state)
{
    // Every field is written each time, so the file for each state stands on its own when the next
    // start reads it.
    RestoreJournal j;
    j.state = state;
    j.dataFolder = m_folders.dataFolder;
    j.safetyCopy = m_folders.safetyCopy;
    j.source = m_source;
    j.logFile = m_folders.protocolFolder / kRestoreLogFile;
    return writeRestoreJournal(m_installation, j);
}

bool DBOrdnerLogic::run(const std::string& sourceText)
{
    // A second "OK" after the run ended repeats the earlier outcome instead of starting a new
    // restore.
    if (m_finished) return succeeded();
    if (!openLog(kRestoreLogFile, std::string("**** Datenordnerübernahme auf Version ") + frame::kProgramVersion))
        return false;
    // Another program with the data folder open would go on writing into the replaced file.
    if (!m_folders.dataFolder.empty() && ds::databaseFileInUse(m_folders.dataFolder / ds::kDatabaseFileName))
        return notDone(StepStart, "FEHLER: Der Datenordner wird von einem anderen Programm benutzt.",
                       kDataFolderInUse + ("\n\r" + m_folders.dataFolder.string()));
    m_lights.set(StepStart, Light::Green);

    // An open error of the current database is only reported and logged; the run still goes on to
    // the source checks.
    switch (m_fkt.DataFolderIsEmpty(m_folders.dataFolder)) {
    case TFDBOrdnerFkt::Emptiness::OpenError:
        m_dialogs.error("Fehler beim Öffnen der Datenbank!");
        m_log.WriteLogLine("FEHLER: Fehler beim Öffnen der Datenbank.");
        break;
    case TFDBOrdnerFkt::Emptiness::HasData:
        m_log.WriteLogLine("WARNUNG: Aktueller Datenordner enthält Daten!");
        if (!m_dialogs.confirmDestructive("Achtung: Der Datenordner enthält Daten!\n\rWollen Sie trotzdem fortfahren?",
                                          frame::UserDialogs::Buttons::OkCancel)) {
            // The user's cancel counts as a failure, so finish() shows the red end light and
            // "nicht durchgeführt!".
            m_failed = true;
            m_log.WriteLogLine("WARNUNG: Datenordnerübernahme wurde vom Benutzer abgebrochen.");
            return finish();
        }
        break;
    case TFDBOrdnerFkt::Emptiness::Empty:
        break;
    }

    m_lights.set(StepSource, Light::Yellow);
    m_source = sourceText;
    m_log.WriteLogLine("Verzeichnis Datenordner:");
    m_log.WriteLogLine("   " + m_source.string());
    std::error_code ec;
    // An empty entry fails like a missing folder, with the same log line and error box.
    if (sourceText.empty() || !fs::is_directory(m_source, ec)) {
        failStep(StepSource);
        m_log.WriteLogLine("FEHLER: Verzeichnis nicht vorhanden");
        m_dialogs.error("Verzeichnis\n\r" + m_source.string() + "\n\r" + "nicht vorhanden.");
        return finish();
    }
    if (sourceRefused(m_source)) return finish();
    const fs::path checkProtocol = m_folders.protocolFolder / kCheckProtocolFile;
    // Checks the source against the file list in m_folders.checkFile; the details go into the
    // check protocol, whose path is logged for the user.
    if (!m_fkt.CheckDataFolderFiles(m_source, m_folders.checkFile, checkProtocol)) {
        failStep(StepSource);
        m_log.WriteLogLine("FEHLER: Datendateien nicht vollständig");
        m_log.WriteLogLine("HINWEIS: Prüfprotokoll = " + checkProtocol.string());
        m_dialogs.error(kFilesIncomplete);
        return finish();
    }

    m_lights.set(StepSource, Light::Green);
    if (!safetyCopy()) return finish();
    // The result is not needed here: replaceDataFolder() sets m_failed on each failure, and
    // finish() reads that.
    replaceDataFolder(m_source);
    return finish();
}

// The run would empty what it restores: the data folder in step "löschen", the safety copy
// folder before it saves into it.
bool DBOrdnerLogic::sourceRefused(const fs::path& source)
{
    // When the data folder is unknown, only the safety copy folder is compared.
    const bool inData = !m_folders.dataFolder.empty() && isSameOrInside(source, m_folders.dataFolder);
    if (!inData && !isSameOrInside(source, m_folders.safetyCopy)) return false;
    failStep(StepSource);
    m_log.WriteLogLine("FEHLER: Das Verzeichnis ist der Datenordner oder das Sicherungsverzeichnis");
    m_dialogs.error("Aus dem Verzeichnis\n\r" + source.string() + "\n\r" +
                    "kann nicht eingespielt werden: Es ist der aktuelle Datenordner oder das Sicherungsverzeichnis " +
                    kSafetyCopyFolder + " oder liegt darin.");
    return true;
}

bool DBOrdnerLogic::safetyCopy()
{
    m_lights.set(StepSafetyCopy, Light::Yellow);
    m_log.WriteLogLine(std::string("Sicherungsverzeichnis: ") + kSafetyCopyFolder);
    // Started is written before the copy begins, so a process killed during a partial safety copy
    // leaves a journal saying the data folder is untouched.
    if (!journal(RestoreJournal::State::Started)) {
        return notDone(StepSafetyCopy, "FEHLER: Die Statusdatei kann nicht geschrieben werden.",
                "Die Datei " + restoreJournalFile(m_installation).string() + " kann nicht geschrieben werden.");
    }
    const fs::path& backup = m_folders.safetyCopy;
    std::error_code ec;
    if (fs::exists(backup, ec)) {
        m_log.WriteLogLine("WARNUNG: Das Sicherungsverzeichnis existiert bereits");
        // Cancelling here ends the run with nothing changed, so the journal goes and the step
        // light turns red.
        if (!m_dialogs.confirmDestructive(kSafetyCopyExists, frame::UserDialogs::Buttons::OkCancel)) {
            failStep(StepSafetyCopy);
            m_log.WriteLogLine("WARNUNG: Datenordnerübernahme wurde vom Benutzer abgebrochen.");
            m_dialogs.information(kTakeOverNotDone);
            removeRestoreJournal(m_installation);
            return false;
        }
        if (!m_fkt.EmptyFolder(backup, true)) {
            m_dialogs.error(std::string("Das Sicherungsverzeichnis ") + kSafetyCopyFolder +
                            " kann nicht gelöscht werden.\n\r" + "Bitte prüfen und löschen Sie das Verzeichnis.");
            failStep(StepSafetyCopy);
            m_log.WriteLogLine("FEHLER: Das Sicherungsverzeichnis kann nicht gelöscht werden.");
            m_log.WriteLogLine("HINWEIS: Sicherungsverzeichnis prüfen und löschen");
            m_dialogs.information(kTakeOverNotDone);
            removeRestoreJournal(m_installation);
            return false;
        }
    }
    // create_directory yields false for a folder that already exists, so this step needs the
    // safety copy folder to be absent at this point.
    if (!fs::create_directory(backup, ec) || ec) {
        return notDone(StepSafetyCopy, "FEHLER: Das Sicherungsverzeichnis kann nicht angelegt werden.",
                std::string("Das Sicherungsverzeichnis ") + kSafetyCopyFolder + " kann nicht angelegt werden.");
    }
    if (m_folders.dataFolder.empty()) {
        return notDone(StepSafetyCopy, "FEHLER: Das Datenbankverzeichnis ist nicht bekannt",
                "Das Datenbankverzeichnis ist nicht bekannt.");
    }
    m_progress.show();
    m_fkt.setProgressLabel(kCaption, "Datenordner sichern");
    // The flag is switched on only for the copy between data folder and safety copy, and off again
    // right after it.
    m_fkt.setKeepDamagedDatabases(true);
    const bool saved = m_fkt.CopyFolderFiles(m_folders.dataFolder, backup);
    m_fkt.setKeepDamagedDatabases(false);
    m_progress.close();
    // From here on the data folder may change: the journal must say that the safety copy
    // is complete before anything in it is deleted.
    if (!saved || !journal(RestoreJournal::State::SafetyCopied)) {
        return notDone(StepSafetyCopy, "FEHLER: Fehler beim Sichern der Datenbankdateien",
                "Fehler beim Sichern der Datenbankdateien.");
    }
    m_lights.set(StepSafetyCopy, Light::Green);
    return true;
}

bool DBOrdnerLogic::replaceDataFolder(const fs::path& source)
{
    const fs::path& data = m_folders.dataFolder;
    m_lights.set(StepEmpty, Light::Yellow);
    // Emptying the data folder failed after the safety copy, so the safety copy is copied back at
    // once. The journal is removed only when that copy succeeds; otherwise SafetyCopied stays, and
    // the next start restores again.
    if (!m_fkt.EmptyFolder(data, false)) {
        m_log.WriteLogLine("FEHLER: Das bisherige Datenverzeichnis");
        m_log.WriteLogLine("        " + data.string());
        m_log.WriteLogLine("        kann nicht gelöscht werden");
        m_log.WriteLogLine("HINWEIS: Bitte prüfen und restaurieren Sie das Datenverzeichnis");
        m_dialogs.error(folderNotDeletedText(data));
        failStep(StepEmpty);
        m_progress.setText("Datenordner wiederherstellen");
        m_fkt.setKeepDamagedDatabases(true);
        const bool back = m_fkt.CopyFolderFiles(m_folders.safetyCopy, data);
        m_fkt.setKeepDamagedDatabases(false);
        m_progress.close();
        if (back) removeRestoreJournal(m_installation);
        m_dialogs.information(kTakeOverNotDone);
        return false;
    }

    m_lights.set(StepEmpty, Light::Green);
    m_lights.set(StepCopy, Light::Yellow);
    m_progress.show();
    m_fkt.setProgressLabel(kCaption, "Kopieren Datenordner \n\r" + source.string());
    // Copies only the files named in the check file, the same list CheckDataFolderFiles accepted
    // in the source.
    const bool copied = m_fkt.CopyListedFiles(source, data, m_folders.checkFile);
    m_progress.close();
    if (!copied) {
        m_log.WriteLogLine("FEHLER: Kopieren der Datenbankdateien nicht möglich");
        m_dialogs.error("Fehler beim Kopieren der Datenbankdateien.");
        failStep(StepCopy);
        return putPreviousBack();
    }

    std::string why;
    // Kept in m_db so that putPreviousBack() can close it before the files are overwritten; "why"
    // gets the reason for the log when opening fails.
    m_db = m_fkt.openDatabase(data, &why);
    if (!m_db) {
        m_log.WriteLogLine("FEHLER: Keine Datenbankverbindung möglich");
        if (!why.empty()) m_log.WriteLogLine("HINWEIS: " + why);
        failStep(StepCopy);
        return putPreviousBack();
    }
    // Both a different version and an unreadable version entry roll the data folder back.
    switch (m_fkt.FolderVersionMatches(*m_db, ownDataVersion())) {
    case TFDBOrdnerFkt::VersionCheck::Matches:
        break;
    case TFDBOrdnerFkt::VersionCheck::Differs:
        m_log.WriteLogLine(std::string("FEHLER: Version Datenordner nicht ") + frame::kProgramVersion);
        failStep(StepCopy);
        return putPreviousBack();
    case TFDBOrdnerFkt::VersionCheck::ReadError:
        m_log.WriteLogLine("FEHLER: Lesen Versionseintrag");
        failStep(StepCopy);
        return putPreviousBack();
    }

    m_lights.set(StepCopy, Light::Green);
    // The last step before "Ende" is renamed from "Datenbankupdate" to "Datenübernahme" for this
    // mode.
    m_lights.relabel(StepUpdate, "Datenübernahme");
    m_lights.set(StepUpdate, Light::Yellow);
    // A copy of this data version must be sound; one made by an earlier build of the program
    // gets the current layout here, and then it must hold every table.
    std::string report;
    // The layout is upgraded only after the check passes. An exception from the upgrade turns into
    // a failure, and its text becomes the report.
    bool sound = m_fkt.checkDatabase(*m_db, &report);
    if (sound) {
        try {
            const ds::SchemaUpgrade upgrade = ds::upgradeSchema(*m_db);
            if (upgrade.changed())
                m_log.WriteLogLine("Datenbank auf den aktuellen Aufbau gebracht (" + std::to_string(upgrade.steps.size()) +
                                   " Änderungen, siehe Protokoll)");
        } catch (const std::exception& e) {
            sound = false;
            report = std::string("Umstellung auf den aktuellen Aufbau: ") + e.what();
        }
    }
    // The sound guard keeps the name of the first missing table; later tables are not looked at
    // once one is missing.
    for (const auto& table : ds::allTables())
        if (sound && !m_db->hasTable(table.name)) {
            sound = false;
            report = "Tabelle " + table.name + " nicht vorhanden";
        }
    if (!sound) {
        m_log.WriteLogLine("FEHLER: Die eingespielte Datenbank ist nicht in Ordnung: " + report);
        failStep(StepUpdate);
        return putPreviousBack();
    }
    // The connection is closed before the journal says Restored, so nothing of this run holds the
    // new database open afterwards.
    m_db.reset();
    // Restored is written only after every check passed. A failed write is logged as a warning and
    // does not fail the run.
    if (!journal(RestoreJournal::State::Restored))
        m_log.WriteLogLine("WARNUNG: Die Statusdatei kann nicht geschrieben werden.");
    m_lights.set(StepUpdate, Light::Green);
    return true;
}

bool DBOrdnerLogic::putPreviousBack()
{
    // Closes any open connection first, so the database file is not held open while the previous
    // folder is copied over it.
    m_db.reset();
    m_progress.show();
    m_fkt.setProgressLabel(kCaption, "Datenordner wiederherstellen");
    m_progress.setText("Datenordner wiederherstellen");
    m_fkt.setKeepDamagedDatabases(true);
    const bool back = m_fkt.RestorePreviousDataFolder(m_folders.dataFolder, m_folders.safetyCopy);
    m_fkt.setKeepDamagedDatabases(false);
    if (back) {
        removeRestoreJournal(m_installation);
    } else {
        // The journal stays: the next start tries again to put the previous folder back.
        m_log.WriteLogLine("FEHLER: Das Datenverzeichnis konnte nicht wiederhergestellt werden.");
        m_log.WriteLogLine("HINWEIS: Bitte spielen Sie eine Datensicherung ein!");
        m_dialogs.error("Fehler bei der Datenübernahme.\n\rDas Datenverzeichnis konnte nicht einwandfrei "
                        "wiederhergestellt werden.\n\rBitte spielen Sie eine Datensicherung ein!");
    }
    m_progress.close();
    m_dialogs.information(kTakeOverNotDone);
    return false;
}

bool DBOrdnerLogic::finish()
{
    // m_failed picks the light, the heading suffix and the closing log text. For example, a user
    // cancel at the data question gives a red end light and "... nicht durchgeführt!".
    m_lights.set(StepEnd, m_failed ? Light::Red : Light::Green);
    m_heading = kHeading + (m_failed ? " nicht durchgeführt!" : " erfolgreich beendet!");
    closeLog(m_failed ? "Datenordnerübername nicht durchgeführt: " : "Datenordnerübername ohne Fehler beendet: ");
    return !m_failed;
}

}  // namespace lumo::maintenance
