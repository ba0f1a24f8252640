// The backup step: the demo club ends with one copy of its data folder below COPY, made by
// the copy run of the data folder maintenance, so that a restore can be tried at once and
// the close of the program knows the date of the last backup.
#include "demo/demo_club.h"

#include "frame/progress.h"
#include "maintenance/dbordner_copy_logic.h"

#include <stdexcept>

namespace lumo::demo {

namespace {
// The demo build shows no progress window.
class NoProgress : public frame::Progress {
public:
    void StartProgress(const std::string&, const std::string&, int, int, int) override {}
    void StepProgress() override {}
    void CompleteProgress() override {}
    void HideProgressBar() override {}
    void RefreshProgress() override {}
    void setText(const std::string&) override {}
    void show() override {}
    void close() override {}
};
}  // namespace

void buildBackup(DemoClub& club)
{
    NoProgress progress;
    const std::filesystem::path installation = club.db.dataFolder().parent_path();
    // Taken at the start of the day, so that two builds of one seed on one day are equal.
    maintenance::DBOrdnerCopyLogic copy(installation, club.dialogs, progress,
                                        [] { return QDateTime(QDate::currentDate(), QTime(0, 0)); });
    copy.prepare();
    if (!copy.run(copy.initialPath())) throw std::runtime_error("Die Datensicherung des Demo-Vereins ist misslungen.");
}

}  // namespace lumo::demo
