// One program per installation: the second start raises the first and ends.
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

namespace fs = std::filesystem;
using lumo::frame::ui::SingleInstance;

TEST(SingleInstance, SecondClaimAsksTheFirstToComeToTheFront)
{
    lumo::test::TempDir dir;
    const QString key = SingleInstance::keyFor(dir.path());
    EXPECT_EQ(key, SingleInstance::keyFor(dir.path() / "." ));
    EXPECT_NE(key, SingleInstance::keyFor(dir.path() / "andere"));

    SingleInstance first(key);
    ASSERT_TRUE(first.claim());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    {
        SingleInstance second(key);
        EXPECT_FALSE(second.claim());
    }
    EXPECT_TRUE(raised.count() > 0 || raised.wait(3000));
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
