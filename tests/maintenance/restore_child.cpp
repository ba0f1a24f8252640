// Restores a copy into an installation once, answering every question with OK, and reports
// "start" before and "done" after the run; then waits to be killed.
//   maintenance_restore_child <installation> <source>
#include "frame/recording_progress.h"
#include "frame/user_dialogs.h"
#include "maintenance/dbordner_logic.h"

#include <cstdio>
#include <unistd.h>

namespace {

class AlwaysOk : public lumo::frame::UserDialogs {
public:
    void information(const std::string&) override {}
    void warning(const std::string&) override {}
    void error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool confirmOkCancel(const std::string&) override { return true; }
    bool confirmYesNo(const std::string&, bool) override { return true; }
    std::optional<std::string> chooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    AlwaysOk dialogs;
    lumo::frame::RecordingProgress progress;
    lumo::maintenance::DBOrdnerLogic logic(argv[1], dialogs, progress);
    logic.prepare();
    std::printf("start\n");
    std::fflush(stdout);
    const bool ok = logic.run(argv[2]);
    std::printf(ok ? "done\n" : "failed\n");
    std::fflush(stdout);
    for (;;) pause();
}
