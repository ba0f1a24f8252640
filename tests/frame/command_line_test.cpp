// The command line of the program: its help and its errors speak German.
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

TEST(CommandLine, HelpIsGerman)
{
    QProcess lumo;
    // LUMO_PROGRAM expands to the path of the program, which runs as a separate child process.
    lumo.start(QStringLiteral(LUMO_PROGRAM), {QStringLiteral("--help")});
    // waitForFinished returns false after 30 seconds without an exit, and ASSERT then stops before
    // reading output from a program still running.
    ASSERT_TRUE(lumo.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(lumo.readAllStandardOutput());
    EXPECT_EQ(lumo.exitCode(), 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("Aufruf: lumo"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Zeigt diese Hilfe an."))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("--installation <DIR>"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Usage"))) << out.toStdString();

    // The same QProcess object is started again for the second run.
    lumo.start(QStringLiteral(LUMO_PROGRAM), {QStringLiteral("--gibtsnicht")});
    ASSERT_TRUE(lumo.waitForFinished(30000));
    // An unknown option ends with exit code 1, and its message goes to standard error, not
    // standard output.
    EXPECT_EQ(lumo.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(lumo.readAllStandardError()).startsWith(QStringLiteral("Unbekannte Option")));
}
