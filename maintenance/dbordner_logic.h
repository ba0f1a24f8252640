#pragma once
// DBOrdnerLogic: the restore run of TFDBOrdner ("Datenordner 5.0 einspielen").
//
// Brings a copy made by this program version back as the data folder:
//   emptiness question -> source checks -> safety copy of the current data folder into
//   "DATEN_UPDATE_BACKUP" -> data folder emptied -> the listed files copied in -> opened ->
//   data version checked -> the restored database checked ("Datenübernahme").
// Whenever a step after the safety copy fails, the previous data folder is put back from the
// safety copy. A source that is the data folder or the safety copy folder (or lies inside
// one) is refused before anything is touched: the run would empty the copy it restores.
// A copy of another data version than the program's own is refused; a copy made by an earlier
// build of this version gets the current table layout (datastore/schema_upgrade.h). While any other
// connection has the data folder's database open (another program), the run refuses to start.
//
// The run keeps the restore journal (restore_journal.h) up to date, so that a process killed
// at any moment leaves a state that the next start repairs: the previous data folder or the
// restored one, never a mix. The program's connection must be closed while the run works.
//
// Taking over a data folder of the previous version (the window's other mode) needs the
// database update and is not part of this class yet.

#include "maintenance/data_folder_run.h"
#include "maintenance/restore_journal.h"

#include <filesystem>
#include <memory>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::maintenance {

class DBOrdnerLogic : public DataFolderRun {
public:
    enum Step { StepStart, StepSource, StepSafetyCopy, StepEmpty, StepCopy, StepUpdate, StepEnd };

    DBOrdnerLogic(std::filesystem::path installation, frame::UserDialogs& dialogs, frame::Progress& progress);
    ~DBOrdnerLogic();

    // "OK". True when the copy is in place as the data folder. The heading
    // "Datenordner Version 5.0 einspielen" gets " erfolgreich beendet!" or
    // " nicht durchgeführt!" appended.
    bool run(const std::string& source) override;

    bool succeeded() const override { return m_finished && !m_failed; }

    // The newest copy below installation + "COPY" that holds a database file, so that "OK"
    // right away restores the last copy; the "COPY" folder itself when there is none (the
    // copies lie in folders below it, the folder itself is never a copy).
    std::string initialPath() const override;

    // The data version number a copy must carry: the one this program writes.
    static int ownDataVersion();

private:
    void failStep(Step step);
    bool notDone(Step step, const std::string& logLine, const std::string& message);
    bool sourceRefused(const std::filesystem::path& source);
    bool safetyCopy();
    bool replaceDataFolder(const std::filesystem::path& source);
    bool putPreviousBack();
    bool journal(RestoreJournal::State state);
    bool finish();

    std::filesystem::path m_source;
    std::unique_ptr<ds::Database> m_db;
    bool m_failed = false;
};

}  // namespace lumo::maintenance
