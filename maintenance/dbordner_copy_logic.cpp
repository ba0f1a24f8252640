/*
 * Runs the data-folder copy, moving five lights from Start through target, check and copy to Ende.
 * Each light is yellow while its step works, green when it passes and red where it fails. The
 * target must be an existing folder outside the data folder and the safety-copy folder. The data
 * files are checked and copied into a new time-stamped subfolder, and the backup time goes into
 * the program status. Every exit after the log opens goes through finish().
 */
#include "maintenance/dbordner_copy_logic.h"

#include "datastore/database.h"
#include "frame/program_status.h"
#include "frame/progress.h"
#include "frame/start_sequence.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "maintenance/names.h"

namespace fs = std::filesystem;

namespace lumo::maintenance {

DBOrdnerCopyLogic::DBOrdnerCopyLogic(fs::path installation, frame::UserDialogs& dialogs, frame::Progress& progress,
                                     Clock now)
    : DataFolderRun(std::move(installation), dialogs, progress,
                    {"Start", "Zielverzeichnis suchen", "Datenordner prüfen", "Datenordner kopieren", "Ende"}),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); }))
{
    m_heading = std::string("Datenordner ") + frame::kProgramVersion + " kopieren";
}

void DBOrdnerCopyLogic::prepare()
{
    DataFolderRun::prepare();
    std::error_code ec;
    // A failure here is ignored; a missing copy parent later fails the target test.
    fs::create_directories(m_folders.copyParent, ec);
}

std::string DBOrdnerCopyLogic::copyFolderName(const QDateTime& at)
{
    // Example: kCopyFolderPrefix, then the date as yyyyMMdd, an underscore and the time, so
    // 09:05:07 gives a name ending in "_090507".
    return std::string(kCopyFolderPrefix) + at.toString(QStringLiteral("yyyyMMdd")).toStdString() + "_" +
           at.toString(QStringLiteral("hhmmss")).toStdString();
}

bool DBOrdnerCopyLogic::fail(Step step)
{
    m_lights.set(step, Light::Red);
    return finish(false);
}

// The failures of the later steps: log line, error box, red light, "Datenkopie nicht durchgeführt".
bool DBOrdnerCopyLogic::failNotDone(Step step, const std::string& logLine, const std::string& message)
{
    m_log.WriteLogLine(logLine);
    m_dialogs.error(message);
    m_lights.set(step, Light::Red);
    m_dialogs.information(kCopyNotDone);
    return finish(false);
}

bool DBOrdnerCopyLogic::run(const std::string& targetText)
{
    // Later calls return the stored result without opening the log again.
    if (m_finished) return m_succeeded;
    // A log that cannot be opened returns false without finish(), so m_finished stays false and
    // the run can be tried again.
    if (!openLog(kCopyLogFile, std::string("**** Datenordnerkopie Version ") + frame::kProgramVersion)) return false;
    m_lights.set(StepStart, Light::Green);
    m_lights.set(StepTarget, Light::Yellow);

    fs::path target = targetText;
    m_log.WriteLogLine("Zielverzeichnis Datenordner:");
    m_log.WriteLogLine("     " + target.string());
    std::error_code ec;
    if (targetText.empty() || !fs::is_directory(target, ec)) {
        m_log.WriteLogLine("FEHLER: Verzeichnis nicht vorhanden");
        m_dialogs.error("Verzeichnis\n\r" + target.string() + "\n\r" + "nicht vorhanden.");
        return fail(StepTarget);
    }
    // The data-folder test is skipped when that folder is unknown; that case fails in the check
    // step instead.
    if ((!m_folders.dataFolder.empty() && isSameOrInside(target, m_folders.dataFolder)) ||
        isSameOrInside(target, m_folders.safetyCopy)) {
        m_log.WriteLogLine("FEHLER: Zielverzeichnis liegt im Datenordner oder im Sicherungsverzeichnis");
        m_dialogs.error("Das Zielverzeichnis\n\r" + target.string() + "\n\r" +
                        "liegt im Datenordner oder im Verzeichnis " + kSafetyCopyFolder +
                        ".\n\rBitte wählen Sie ein anderes Verzeichnis.");
        return fail(StepTarget);
    }

    m_lights.set(StepTarget, Light::Green);
    m_lights.set(StepCheck, Light::Yellow);
    const fs::path checkProtocol = m_folders.protocolFolder / kCheckProtocolFile;
    if (m_folders.dataFolder.empty())
        return failNotDone(StepCheck, "FEHLER: Das Datenbankverzeichnis ist nicht bekannt",
                           "Das Datenbankverzeichnis ist nicht bekannt.");
    // The log names the check protocol written by CheckDataFolderFiles so it can be looked up.
    if (!m_fkt.CheckDataFolderFiles(m_folders.dataFolder, m_folders.checkFile, checkProtocol)) {
        m_log.WriteLogLine("FEHLER: Datendateien nicht vollständig");
        m_log.WriteLogLine("HINWEIS: Prüfprotokoll = " + checkProtocol.string());
        m_dialogs.error(kFilesIncomplete);
        return fail(StepCheck);
    }

    m_lights.set(StepCheck, Light::Green);
    m_lights.set(StepCopy, Light::Yellow);
    const QDateTime at = m_now();
    const std::string name = copyFolderName(at);
    target /= name;
    m_log.WriteLogLine("Kopierverzeichnis: " + target.string());
    // A folder of the same name exists when two runs fall in the same second; the user must
    // confirm before it is emptied, and cancelling ends the run as not done.
    if (fs::exists(target, ec)) {
        m_log.WriteLogLine("WARNUNG: Das Sicherungsverzeichnis existiert bereits");
        if (!m_dialogs.confirmDestructive(kSafetyCopyExists, frame::UserDialogs::Buttons::OkCancel)) {
            m_lights.set(StepCopy, Light::Red);
            m_log.WriteLogLine("WARNUNG: Datenordnerkopie wurde vom Benutzer abgebrochen.");
            m_dialogs.information(kCopyNotDone);
            return finish(false);
        }
        if (!m_fkt.EmptyFolder(target, true)) {
            m_dialogs.error("Das Sicherungsverzeichnis " + target.string() + " kann nicht gelöscht werden.\n\r" +
                            "Bitte prüfen und löschen Sie das Verzeichnis.");
            m_lights.set(StepCopy, Light::Red);
            m_log.WriteLogLine("FEHLER: Das Sicherungsverzeichnis kann nicht gelöscht werden.");
            m_log.WriteLogLine("HINWEIS: Sicherungsverzeichnis prüfen und löschen");
            m_dialogs.information(kCopyNotDone);
            return finish(false);
        }
    }
    // create_directory also returns false for a folder that already exists, so this step passes
    // only if the folder is gone by now.
    if (!fs::create_directory(target, ec) || ec)
        return failNotDone(StepCopy, "FEHLER: Das Sicherungsverzeichnis kann nicht angelegt werden.",
                           "Das Sicherungsverzeichnis " + target.string() + " kann nicht angelegt werden.");
    m_copyFolder = target;

    m_progress.show();
    m_fkt.setProgressLabel("Datenordner kopieren", "Datenordner kopieren");
    const bool copied = m_fkt.CopyFolderFiles(m_folders.dataFolder, target);
    // The progress window is closed before the result is checked, so it also closes on failure.
    m_progress.close();
    if (!copied)
        return failNotDone(StepCopy, "FEHLER: Fehler beim Kopieren der Datenbankdateien",
                           "Fehler beim Kopieren der Datenbankdateien.");

    m_lights.set(StepCopy, Light::Green);
    // The folder name is stored with a leading path separator, e.g. "/" plus the name on POSIX.
    recordBackup(at, std::string(1, fs::path::preferred_separator) + name);
    return finish(true);
}

// The backup date drives the question at program close; failing to write it does not make
// the copy fail (the log says so).
void DBOrdnerCopyLogic::recordBackup(const QDateTime& at, const std::string& folderName)
{
    std::string why;
    // The status goes into the data folder's database, after the copy was made, so the copy does
    // not carry this record.
    auto db = m_fkt.openDatabase(m_folders.dataFolder, &why);
    if (!db) {
        m_log.WriteLogLine("FEHLER: Öffnen Tabelle Programmstatus");
        return;
    }
    const frame::UnitResult written = frame::runUnitFor(*db, {}, [&](ds::Transaction&) {
        auto status = frame::readProgramStatus(*db);
        if (!status) return false;  // no status record to note the backup in
        status->SDatum = at.date().toString(Qt::ISODate).toStdString();
        status->SZeit = at.time().toString(QStringLiteral("hh:mm:ss")).toStdString();
        status->SOrdner = folderName;
        frame::writeProgramStatus(*db, *status);
        return true;
    });
    // Any result other than Done, including a missing status record, only adds a log line.
    if (written != frame::UnitResult::Done) m_log.WriteLogLine("FEHLER: Eintrag Programmstatus nicht geschrieben.");
}

bool DBOrdnerCopyLogic::finish(bool ok)
{
    m_lights.set(StepEnd, ok ? Light::Green : Light::Red);
    // closeLog appends the timestamp to these texts and marks the run finished; m_succeeded then
    // answers repeated run() calls.
    closeLog(ok ? "Datenordnerkopie ohne Fehler beendet: " : "Datenordnerkopie nicht durchgeführt: ");
    m_succeeded = ok;
    return ok;
}

}  // namespace lumo::maintenance
