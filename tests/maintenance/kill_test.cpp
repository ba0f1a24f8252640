// A restore killed at a random moment: the next start finds a usable data folder, either the
// previous one or the restored one, never a mix, and tells the user which.
#include "tests/maintenance/maintenance_fixture.h"

#include "tests/common/memcheck.h"

#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "maintenance/dbordner_copy_logic.h"
#include "maintenance/restore_journal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lumo;
using maintenance::StartRecovery;

namespace {

struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;

    Child(const fs::path& installation, const fs::path& source)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            execl(RESTORE_CHILD, RESTORE_CHILD, installation.c_str(), source.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        out = fdopen(fds[0], "r");
    }
    std::string line()
    {
        char buf[64] = {};
        return std::fgets(buf, sizeof buf, out) ? std::string(buf) : std::string();
    }
    void kill()
    {
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::fclose(out);
    }
};

}  // namespace

TEST(KillTest, InterruptedRestoreLeavesThePreviousOrTheRestoredFolder)
{
    // The template: an installation whose data folder differs from a copy of it.
    test::Installation tmpl;
    tmpl.addPersons(1, 3000, "Alt");
    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;
    maintenance::DBOrdnerCopyLogic copy(tmpl.root(), dialogs, progress);
    copy.prepare();
    ASSERT_TRUE(copy.run(copy.initialPath())) << dialogs.transcript();
    const fs::path source = copy.copyFolder();
    tmpl.renamePerson(1, "Geändert");
    tmpl.addPersons(5000, 500, "Neu");
    const std::string previous = test::dumpAllTables(tmpl.data());
    const std::string restored = test::dumpAllTables(source);
    ASSERT_NE(previous, restored);

    auto freshInstallation = [&](const fs::path& to) {
        fs::copy(tmpl.root(), to, fs::copy_options::recursive);
        return to;
    };

    // How long an undisturbed restore takes.
    test::TempDir scratch;
    fs::path inst = freshInstallation(scratch.path() / "mess");
    auto t0 = std::chrono::steady_clock::now();
    {
        Child c(inst, source);
        ASSERT_EQ(c.line(), "start\n");
        ASSERT_EQ(c.line(), "done\n");
        c.kill();
    }
    const auto full = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    ASSERT_EQ(test::dumpAllTables(inst / "Daten"), restored);

    // Memory faults show in any round; the many rounds are there to hit every phase.
    const int rounds = test::underMemcheck() ? 6 : 24;
    std::mt19937 random(20121213);
    std::map<StartRecovery::Outcome, int> seen;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        inst = freshInstallation(scratch.path() / ("r" + std::to_string(round)));
        {
            Child c(inst, source);
            ASSERT_EQ(c.line(), "start\n");
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (full.count() + 1)));
            c.kill();
        }
        frame::ScriptedDialogs startDialogs;
        const auto r = maintenance::recoverInterruptedRestore(inst, startDialogs, progress);
        ++seen[r.outcome];
        ASSERT_NE(r.outcome, StartRecovery::Outcome::Failed) << r.message;
        const std::string now = test::dumpAllTables(inst / "Daten");
        if (r.outcome == StartRecovery::Outcome::RestoredKept) {
            EXPECT_EQ(now, restored);
        } else {
            EXPECT_EQ(now, previous);
        }
        if (r.outcome != StartRecovery::Outcome::NoJournal) {
            EXPECT_EQ(startDialogs.informations(), std::vector<std::string>{r.message});
        }
        std::string report;
        EXPECT_TRUE(ds::Database::open(inst / "Daten")->integrityCheck(&report)) << report;
        EXPECT_FALSE(fs::exists(maintenance::restoreJournalFile(inst)));
        fs::remove_all(inst);
    }
    // Print what the rounds met, so a run shows that the kills fell into several phases.
    for (const auto& [outcome, n] : seen) std::printf("outcome %d: %d rounds\n", static_cast<int>(outcome), n);
}
