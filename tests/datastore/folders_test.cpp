/*
 * Tests the data-folder helpers: turning a version text into a number, the Update_OK check against
 * the VERSION table, reading folder names from VERZEICHNIS, finding the program folder from a
 * starting path, and reading or writing a one-line file. Each test builds its own DataFolder or
 * TempDir, so every test starts from a fresh folder and none depends on what another left behind.
 */
#include "datastore/folders.h"
#include "datastore/table.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumo::ds;
using lumo::test::DataFolder;
using lumo::test::TempDir;
namespace fs = std::filesystem;

TEST(Folders, DataVersionNumber)
{
    struct Case { const char* stand; int number; };
    // Per these cases, comma and dot both serve as the separator, exactly two digits must follow
    // it, and text after them is ignored: "5.00 beta" gives 500, while "5.0" and "5.a0" give -1.
    const Case cases[] = {{"5.00", 500}, {"5.01", 501}, {"4.00", 400}, {"3.00", 300}, {"5.0", -1},
                          {"", -1}, {"5,00", 500}, {"x.00", -1}, {"5.a0", -1}, {"5.00 beta", 500}};
    for (const auto& c : cases) EXPECT_EQ(dataVersionNumber(c.stand), c.number) << c.stand;
}

TEST(Folders, UpdateOkNeedsACurrentVersionRecord)
{
    DataFolder f;
    // A freshly created folder already holds a current version record.
    EXPECT_TRUE(Update_OK(*f.db));
    struct Case { const char* stand; bool ok; };
    // A later stand passes; an earlier one, or one that does not parse, fails.
    for (auto c : {Case{"5.01", true}, Case{"4.00", false}, Case{"5.x0", false}}) {
        f.db->execute("update VERSION set Stand = ?", {Value{std::string(c.stand)}});
        EXPECT_EQ(Update_OK(*f.db), c.ok) << c.stand;
    }
    // With no row, and then with no table at all, Update_OK gives false instead of throwing.
    f.db->execute("delete from VERSION");
    EXPECT_FALSE(Update_OK(*f.db));
    f.db->execute("drop table VERSION");
    EXPECT_FALSE(Update_OK(*f.db));
}

TEST(Folders, FolderNamesAreReadWithTheFilterOffAndRestored)
{
    DataFolder f;
    Table v(*f.db, "VERZEICHNIS");
    // A filter that matches no row shows the names are read with the filter switched off; the
    // checks below show it is switched back on afterward.
    v.setFilter("LogName = 'gibtesnicht'");
    v.setFiltered(true);
    v.open();
    EXPECT_EQ(GetDataFolderName(v), "Daten");
    EXPECT_EQ(GetProtocolFolderName(v), "Protokoll");
    EXPECT_TRUE(v.filtered());
    EXPECT_TRUE(v.isEmpty());

    f.db->execute("drop table VERZEICHNIS");
    // A cursor on the dropped table cannot open, so the name comes back empty and the message goes
    // to the error out-parameter.
    Table gone(*f.db, "VERZEICHNIS");
    std::string error;
    EXPECT_EQ(GetDataFolderName(gone, &error), "");
    EXPECT_EQ(error, "Fehler beim Öffnen der Tabelle VERZEICHNIS");
}

TEST(Folders, ProgramFolderFromInsideTheDataFolderAndProtocolFolderCreated)
{
    TempDir dir;
    fs::create_directories(dir.path() / "Daten" / "sub");
    std::vector<std::string> said;
    // Records each notification as its kind letter followed by the text, which is the form the
    // expectations below compare against.
    auto notify = [&](char kind, const std::string& text) { said.push_back(std::string(1, kind) + text); };

    // Starting below the data folder, the search climbs to the folder that holds Daten and creates
    // the missing protocol folder there, reporting that once.
    EXPECT_EQ(Programmverzeichnis_ermitteln(dir.path() / "Daten" / "sub", "Daten", "Protokoll", notify), dir.path());
    EXPECT_TRUE(fs::is_directory(dir.path() / "Protokoll"));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "iVerzeichnis angelegt: " + (dir.path() / "Protokoll").string());

    said.clear();
    // On a second call both folders exist, so nothing is reported.
    EXPECT_EQ(Programmverzeichnis_ermitteln(dir.path(), "Daten", "Protokoll", notify), dir.path());
    EXPECT_TRUE(said.empty());

    EXPECT_EQ(Programmverzeichnis_ermitteln(dir.path(), "Fehlt", "Protokoll", notify), fs::path());
    EXPECT_EQ(said.back(), "eVerzeichnis nicht vorhanden: " + (dir.path() / "Fehlt").string());

    if (geteuid() != 0) {  // root may write anywhere
        // A read-only parent makes creating the folder fail; the mode is put back so the TempDir
        // destructor can remove the tree.
        chmod(dir.path().c_str(), 0555);
        EXPECT_EQ(Programmverzeichnis_ermitteln(dir.path(), "Daten", "Neu", notify), fs::path());
        EXPECT_EQ(said.back(), "eVerzeichnis kann nicht angelegt werden: " + (dir.path() / "Neu").string());
        chmod(dir.path().c_str(), 0755);
    }
}

TEST(Folders, FirstLineFiles)
{
    TempDir dir;
    fs::path file = dir.path() / "LUMOP.chk";
    std::string error;
    // A missing file reads as empty and leaves the error text untouched.
    EXPECT_EQ(ReadFirstLine(file, &error), "");
    EXPECT_EQ(error, "");
    EXPECT_TRUE(WriteSingleLine(file, "Wappen.png", &error));
    EXPECT_TRUE(WriteSingleLine(file, "Bild.png", &error));  // replaces, not appends
    EXPECT_EQ(ReadFirstLine(file), "Bild.png");
    {
        std::ofstream out(file, std::ios::binary);
        // CRLF line ends are written in binary mode, so the first line must come back without its
        // carriage return.
        out << "Erste\r\nZweite\r\n";
    }
    EXPECT_EQ(ReadFirstLine(file), "Erste");

    // Writing into a folder that does not exist fails, and the message names the full path.
    EXPECT_FALSE(WriteSingleLine(dir.path() / "fehlt" / "x.chk", "x", &error));
    EXPECT_EQ(error, "Fehler beim Öffnen der Datei " + (dir.path() / "fehlt" / "x.chk").string());
    EXPECT_EQ(ReadFirstLine(dir.path(), &error), "");  // a folder is no readable file
    EXPECT_FALSE(error.empty());
}
