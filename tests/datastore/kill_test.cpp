// A process killed in the middle of a run that commits record by record loses nothing
// it committed, keeps nothing it did not, and leaves a sound database file.
#include "datastore/database.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumo::ds;

TEST(KillTest, CommittedRecordsSurviveSigkill)
{
    lumo::test::DataFolder folder;
    folder.db.reset();  // the child is the only writer

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execl(KILL_CHILD, KILL_CHILD, folder.dir.path().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    int last = 0, n = 0;
    while (last < 300 && std::fscanf(in, "%d", &n) == 1) last = n;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child went on committing until the signal arrived: what it reported since is still
    // in the pipe and tells the true last reported commit.
    while (std::fscanf(in, "%d", &n) == 1) last = n;
    std::fclose(in);
    ASSERT_GE(last, 300) << "child stopped early";

    auto db = Database::open(folder.dir.path());
    auto rows = db->queryInt("select count(*) from PERSON");
    EXPECT_EQ(rows % 2, 0) << "half a transaction survived";
    EXPECT_GE(rows, 2 * last);          // every reported commit is there
    EXPECT_LE(rows, 2 * (last + 1));    // at most the one committed after the last report
    EXPECT_EQ(db->queryInt("select count(*) from PERSON where Name = 'Satz " + std::to_string(last) + "'"), 2);
    std::string report;
    EXPECT_TRUE(db->integrityCheck(&report)) << report;
}
