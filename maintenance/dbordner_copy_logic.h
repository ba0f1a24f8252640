#pragma once
// DBOrdnerCopyLogic: the run of the copy window TFDBOrdnerCopy.
//
// Copies the data folder into a dated folder DATCOPY_LUMO_<yyyyMMdd>_<hhmmss> below the
// chosen target, logs into "DBOrdnerCopy_50.txt" and records the copy in PROGRAMMSTATUS
// (SDatum, SZeit, SOrdner), which the backup question at program close reads. The database
// is copied as a consistent snapshot and verified by SQLite's integrity check before the
// run reports success. A target inside the data folder or inside the safety copy folder is
// refused: the next restore would empty it.
//
// One run per window: run() works once, then only "Beenden" is left.

#include "maintenance/data_folder_run.h"

#include <QDateTime>

#include <filesystem>
#include <functional>
#include <string>

namespace lumo::maintenance {

class DBOrdnerCopyLogic : public DataFolderRun {
public:
    enum Step { StepStart, StepTarget, StepCheck, StepCopy, StepEnd };
    using Clock = std::function<QDateTime()>;

    // now: the computer's clock when empty (tests pass a fixed one).
    DBOrdnerCopyLogic(std::filesystem::path installation, frame::UserDialogs& dialogs, frame::Progress& progress,
                      Clock now = {});

    // On show: computes the folders and creates the copy parent folder "COPY".
    void prepare();

    // "OK". True when the copy was made and verified.
    bool run(const std::string& target) override;

    bool succeeded() const override { return m_succeeded; }
    const std::filesystem::path& copyFolder() const { return m_copyFolder; }  // the dated folder of this run

    // "DATCOPY_LUMO_" + yyyyMMdd + "_" + hhmmss.
    static std::string copyFolderName(const QDateTime& at);

private:
    bool fail(Step step);
    bool failNotDone(Step step, const std::string& logLine, const std::string& message);
    void recordBackup(const QDateTime& at, const std::string& folderName);
    bool finish(bool ok);

    Clock m_now;
    std::filesystem::path m_copyFolder;
    bool m_succeeded = false;
};

}  // namespace lumo::maintenance
