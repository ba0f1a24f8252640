// One program per installation: the second start raises the first and ends, whatever its
// temporary folder; when it cannot reach the first it says so and ends.
#include "datastore/database.h"
#include "fixture.h"
#include "frame/ui/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using lumo::frame::ui::SingleInstance;

TEST(SingleInstance, SecondClaimAsksTheFirstToComeToTheFront)
{
    lumo::test::TempDir dir;
    const QString key = SingleInstance::keyFor(dir.path());
    EXPECT_EQ(key, SingleInstance::keyFor(dir.path() / "." ));
    EXPECT_NE(key, SingleInstance::keyFor(dir.path() / "andere"));

    SingleInstance first(dir.path());
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(fs::exists(SingleInstance::lockFile(dir.path())));
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    {
        SingleInstance second(dir.path() / ".");
        EXPECT_FALSE(second.claim());
        EXPECT_TRUE(second.raisedOther());
    }
    EXPECT_TRUE(raised.count() > 0 || raised.wait(3000));
}

TEST(SingleInstance, ASecondStartThatCannotReachTheFirstIsRefusedWithAMessage)
{
    lumo::test::TempDir dir;
    const fs::path otherTemp = dir.path() / "tmp2";
    fs::create_directories(otherTemp);
    SingleInstance first(dir.path() / "LUMO50");
    ASSERT_TRUE(first.claim());
    // The second runs with another temporary folder and the name of the first's socket is gone.
    fs::remove(SingleInstance::serverNameFile(dir.path() / "LUMO50"));
    const bool tempWasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(otherTemp.string()));
    SingleInstance second(dir.path() / "LUMO50");
    const bool claimed = second.claim();
    if (tempWasSet)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");
    EXPECT_FALSE(claimed);
    EXPECT_FALSE(second.raisedOther());
    EXPECT_TRUE(second.refusedText().startsWith("Ein anderes LUMO-Programm arbeitet bereits mit dieser Installation:"))
        << second.refusedText().toStdString();
    EXPECT_TRUE(second.refusedText().contains(QString::fromStdString((dir.path() / "LUMO50").string())));

    // Where no lock file can be made, no start goes on without one.
    std::ofstream(dir.path() / "datei") << "kein Ordner";
    SingleInstance nowhere(dir.path() / "datei" / "LUMO50");
    EXPECT_FALSE(nowhere.claim());
    EXPECT_FALSE(nowhere.raisedOther());
    EXPECT_TRUE(nowhere.refusedText().startsWith("Die Sperrdatei")) << nowhere.refusedText().toStdString();
}

TEST(SingleInstance, SecondProgramEndsWhileTheFirstRuns)
{
    lumo::test::TempDir dir;
    const fs::path inst = dir.path() / "LUMO50";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(LUMO_PROGRAM, {"--installation", QString::fromStdString(inst.string())});
    ASSERT_TRUE(first.waitForStarted(10000));

    // The first program lays out the installation and then waits in its start questions.
    const QString key = SingleInstance::keyFor(inst);
    QElapsedTimer clock;
    clock.start();
    bool listening = false;
    while (!listening && clock.elapsed() < 60000 && first.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(key);
        listening = probe.waitForConnected(200);
        if (!listening) QThread::msleep(200);
    }
    ASSERT_TRUE(listening) << first.readAllStandardError().toStdString();
    // The layout of the installation may still be finishing while the first program listens.
    while (!fs::exists(inst / "Images" / "vezodoz.bmp") && clock.elapsed() < 60000) QThread::msleep(100);
    EXPECT_TRUE(fs::exists(inst / "Daten" / lumo::ds::kDatabaseFileName));
    EXPECT_TRUE(fs::exists(inst / "Reports" / "RvP_Protokoll.rav"));
    EXPECT_TRUE(fs::exists(inst / "Images" / "vezodoz.bmp"));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(LUMO_PROGRAM, {"--installation", QString::fromStdString(inst.string())});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished(10000);
}

TEST(SingleInstance, ASecondProgramWithAnotherTemporaryFolderDoesNotRunOnTheSameData)
{
    lumo::test::TempDir dir;
    const fs::path inst = dir.path() / "LUMO50";
    auto environment = [&](const char* temp) {
        fs::create_directories(dir.path() / temp);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        env.insert("TMPDIR", QString::fromStdString((dir.path() / temp).string()));
        return env;
    };

    QProcess first;
    first.setProcessEnvironment(environment("tmp1"));
    first.start(LUMO_PROGRAM, {"--installation", QString::fromStdString(inst.string())});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first holds the installation once it listens in its own temporary folder.
    const QString firstSocket = QString::fromStdString((dir.path() / "tmp1").string()) + "/" + SingleInstance::keyFor(inst);
    QElapsedTimer clock;
    clock.start();
    bool listening = false;
    while (!listening && clock.elapsed() < 60000 && first.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(firstSocket);
        listening = probe.waitForConnected(200);
        if (!listening) QThread::msleep(200);
    }
    ASSERT_TRUE(listening) << first.readAllStandardError().toStdString();

    // Before, the second took its own lock in its own temporary folder and ran on the same data.
    QProcess second;
    second.setProcessEnvironment(environment("tmp2"));
    second.start(LUMO_PROGRAM, {"--installation", QString::fromStdString(inst.string())});
    const bool ended = second.waitForFinished(30000);
    if (!ended) second.kill(), second.waitForFinished(10000);
    ASSERT_TRUE(ended) << "the second program runs on the same data";
    // It reached the first through the name beside the lock and ended quietly.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished(10000);
}
