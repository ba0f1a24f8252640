// Run protocol, its file copy, and the text log files.
#include "frame/log_file.h"
#include "frame/protocol.h"
#include "frame/scripted_dialogs.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

using namespace lumo::frame;
using lumo::test::DataFolder;
using lumo::test::TempDir;

namespace {

// Reads the whole file into a string; a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// prot keeps its lines in the database of folder and reports failures through dialogs.
struct Protocol : ::testing::Test {
    DataFolder folder;
    ScriptedDialogs dialogs;
    TFProtDruck prot{*folder.db, dialogs};
    // The output set by setProtocolOutput outlives the test, so it is reset and the next test
    // starts with nothing wired.
    void TearDown() override { setProtocolOutput({}); }
};

}  // namespace

TEST_F(Protocol, LinesInOrderClearedPerRunAndLongLinesCut)
{
    // Cleared first so lines from earlier runs in the folder do not count.
    prot.ClearProtocol();
    EXPECT_TRUE(prot.ProtocolIsEmpty());
    prot.WriteProtocolLine("Start 01.01.2026 10:00:00");
    prot.WriteProtocolLine("  Anzahl: 3");
    // 95 ASCII characters plus äöüßé make 100 characters but more bytes in UTF-8; the cut keeps
    // all five and drops XYZ.
    prot.WriteProtocolLine(std::string(95, 'x') + "äöüßéXYZ");
    EXPECT_FALSE(prot.ProtocolIsEmpty());
    const auto lines = prot.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Start 01.01.2026 10:00:00");
    EXPECT_EQ(lines[1], "  Anzahl: 3");
    EXPECT_EQ(lines[2], std::string(95, 'x') + "äöüßé") << "cut at 100 characters, not bytes";

    prot.ClearProtocol();
    EXPECT_TRUE(prot.ProtocolIsEmpty());
    prot.WriteProtocolLine("neu");
    // After the second clear only the new line is left.
    EXPECT_EQ(prot.lines(), std::vector<std::string>{"neu"});
}

TEST_F(Protocol, SaveToFileAppends)
{
    TempDir dir;
    const auto file = dir.path() / "Loeschprotokoll2024.txt";
    {
        // The inner block closes the stream, so the old line is on disk before the protocol is
        // saved.
        std::ofstream(file) << "alte Zeile\n";
    }
    prot.WriteProtocolLine("E: erste");
    prot.WriteProtocolLine("Returncode: 8");
    EXPECT_TRUE(prot.SaveProtocolToFile(file.string()));
    // Each save appends all lines after what the file holds, so two saves write them twice.
    EXPECT_TRUE(prot.SaveProtocolToFile(file.string()));
    EXPECT_EQ(readFile(file), "alte Zeile\nE: erste\nReturncode: 8\nE: erste\nReturncode: 8\n");

    const auto created = dir.path() / "neu.txt";
    // A file that does not yet exist in an existing folder is created.
    EXPECT_TRUE(prot.SaveProtocolToFile(created.string()));
    EXPECT_EQ(readFile(created), "E: erste\nReturncode: 8\n");
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(Protocol, SaveToFileFailuresAreReportedNotThrown)
{
    TempDir dir;
    prot.WriteProtocolLine("x");
    // Each bad name gives false and exactly one box: an empty name, a file in a folder that does
    // not exist, and a folder itself.
    const std::pair<std::string, const char*> cases[] = {
        {"", "Fehler beim Zuweisen der Protokolldatei"},
        {(dir.path() / "fehlt" / "p.txt").string(), "Fehler beim Öffnen der Protokolldatei"},
        {dir.path().string(), "Fehler beim Öffnen der Protokolldatei"},  // a folder, not a file
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        dialogs.reset();
        EXPECT_FALSE(prot.SaveProtocolToFile(name)) << name;
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{message}) << name;
    }
    // /dev/full exists only on some systems; elsewhere this case is skipped.
    if (std::filesystem::exists("/dev/full")) {  // opens, but every write fails
        dialogs.reset();
        EXPECT_FALSE(prot.SaveProtocolToFile("/dev/full"));
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Fehler beim Schreiben der Protokolldatei"});
    }
}

TEST_F(Protocol, PreviewOnlyThroughTheWiredOutputAndOnlyWithLines)
{
    int previews = 0, prints = 0;
    // With no output wired the preview shows nothing and returns false.
    EXPECT_FALSE(prot.Protokoll_Vorschau()) << "nothing wired: nothing shown";

    // The first callback previews and the second prints; each is handed the database.
    setProtocolOutput({[&](lumo::ds::Database&) { ++previews; }, [&](lumo::ds::Database&) { ++prints; }});
    prot.ClearProtocol();
    // On an empty protocol previewIfNotEmpty returns false, while showOrTellEmpty shows an
    // information box instead.
    EXPECT_FALSE(prot.previewIfNotEmpty()) << "a run without lines opens no preview";
    prot.showOrTellEmpty();
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Es liegen keine Einträge im Protokoll vor."});
    EXPECT_EQ(previews, 0);

    prot.WriteProtocolLine("W: etwas");
    EXPECT_TRUE(prot.previewIfNotEmpty());
    prot.showOrTellEmpty();
    EXPECT_TRUE(prot.Protokoll_drucken());
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(prints, 1);
    // Two previews and one print once lines exist; the only information box is the one from the
    // empty protocol.
    EXPECT_EQ(dialogs.informations().size(), 1u);
}

TEST(LogFileTest, OpensAppendsWritesAndReportsFailures)
{
    TempDir dir;
    ScriptedDialogs dialogs;
    const auto file = (dir.path() / "DBOrdnerCopy_50.txt").string();
    {
        LogFile log(dialogs);
        // Writing before any file is opened fails with a box.
        EXPECT_FALSE(log.WriteLogLine("ohne Datei"));
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Fehler beim Schreiben Protokolldatei."});
        dialogs.reset();

        ASSERT_TRUE(log.OpenLogFile(file));
        EXPECT_TRUE(log.WriteLogLine("Start"));
        // Closing and reopening the same file appends, so "Start" is still there after "Ende".
        log.CloseLogFile();
        ASSERT_TRUE(log.OpenLogFile(file));
        EXPECT_TRUE(log.WriteLogLine("Ende"));
    }  // closed by the destructor
    EXPECT_EQ(readFile(file), "Start\nEnde\n");

    LogFile log(dialogs);
    const auto missing = (dir.path() / "fehlt" / "x.txt").string();
    EXPECT_FALSE(log.OpenLogFile(missing));
    EXPECT_FALSE(log.OpenLogFile(""));
    // The open error puts "\n\r" between its text and the file name and ends with a point; an
    // empty name gives the assign message instead.
    EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{"Fehler beim Öffnen der Protokolldatei\n\r" + missing + ".",
                                                          "Fehler beim Zuweisen der Protokolldatei"}));
    // After the failed opens no file is open.
    EXPECT_FALSE(log.isOpen());

    if (std::filesystem::exists("/dev/full")) {
        dialogs.reset();
        // /dev/full opens, but writing to it fails, so WriteLogLine returns false with the write
        // box.
        ASSERT_TRUE(log.OpenLogFile("/dev/full"));
        EXPECT_FALSE(log.WriteLogLine("voll"));
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Fehler beim Schreiben Protokolldatei."});
    }
}

TEST(LogFileTest, StampsHaveDateAndTimeFormat)
{
    // Both stamps begin with a blank: DateTimeStamp then gives dd.mm.yyyy hh:mm:ss, TimeStamp only
    // hh:mm:ss.
    EXPECT_TRUE(std::regex_match(DateTimeStamp(), std::regex(R"( \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"))) << DateTimeStamp();
    EXPECT_TRUE(std::regex_match(TimeStamp(), std::regex(R"( \d\d:\d\d:\d\d)"))) << TimeStamp();
}
