// The file operations of the data folder runs: the folder check against a check file, the
// copies (a database with data still in its write-ahead log included), emptying a folder.
#include "tests/maintenance/maintenance_fixture.h"

#include "datastore/database.h"
#include "datastore/transaction.h"
#include "frame/log_file.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "maintenance/database_copy.h"
#include "maintenance/tf_dbordner_fkt.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace lumo;
using lumo::maintenance::TFDBOrdnerFkt;

namespace {

// Binary mode keeps the \r\n of a check file unchanged on disk.
void writeFile(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// Members are built in declaration order. dir comes first because the paths below use it, and log
// comes before fkt, which takes it by reference.
struct FktTest : ::testing::Test {
    test::TempDir dir;
    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;
    frame::LogFile log{dialogs};
    TFDBOrdnerFkt fkt{dialogs, progress, log};
    fs::path logFile = dir.path() / "lauf.txt";
    fs::path folder = dir.path() / "Ordner";
    fs::path chk = dir.path() / "test.chk";

    void SetUp() override
    {
        fs::create_directories(folder);
        // The log file is open in every test, even in tests that expect no log lines.
        ASSERT_TRUE(log.OpenLogFile(logFile.string()));
    }
    std::vector<std::string> logLines()
    {
        // Closes the log first so every written line is on disk before reading. Afterwards the log
        // stays closed until it is opened again.
        log.CloseLogFile();
        return test::fileLines(logFile);
    }
};

}  // namespace

TEST_F(FktTest, FolderCheckNamesEveryMissingFileAndWritesTheCheckProtocol)
{
    // The folder holds only LUMO.db, so any check file that lists other names fails.
    writeFile(folder / "LUMO.db", "x");
    struct Case {
        std::string checkFile;
        bool ok;
        std::vector<std::string> lines;  // lines the log must hold
    } cases[] = {
        {"*1\nLUMO.db\n", true, {"  Anzahl geprüfter Dateien: 1", "  OK: Der Datenordner ist vollständig."}},
        {"*x\r\nLUMO.db\r\n\r\n", true, {"  OK: Der Datenordner ist vollständig."}},
        {"LUMO.db\nA.db\nB.db\n", false,
         {"FEHLER: A.db nicht gefunden", "FEHLER: B.db nicht gefunden", "FEHLER: Der Datenordner ist nicht vollständig!"}},
    };
    // Case one is a count line *1 with LF endings. Case two is a non-numeric count line *x with
    // CRLF endings and a trailing empty line. Case three lists two files that are absent.
    for (const auto& c : cases) {
        writeFile(chk, c.checkFile);
        fs::path prt = dir.path() / "DBCheckFiles.prt";
        // Reopening the log on a removed file gives each case a log of its own.
        log.CloseLogFile();
        fs::remove(logFile);
        ASSERT_TRUE(log.OpenLogFile(logFile.string()));
        EXPECT_EQ(fkt.CheckDataFolderFiles(folder, chk, prt), c.ok) << c.checkFile;
        auto lines = logLines();
        for (const auto& l : c.lines) EXPECT_TRUE(test::containsLine(lines, l)) << l;
        // A count line whose value is not a number must not be echoed as a count.
        EXPECT_FALSE(test::containsLine(lines, "  Anzahl geprüfter Dateien: x"));
        // The protocol file given as third argument holds exactly the lines of the run log.
        EXPECT_EQ(test::fileLines(prt), lines) << "the check protocol holds the same lines";
        // The progress maximum is 600 in every case, whatever the number of listed files.
        EXPECT_EQ(progress.maximum(), 600);
    }
    // Missing listed files are only logged; no error dialog is shown for them.
    EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();
}

TEST_F(FktTest, FolderCheckWithoutFolderOrCheckFileSaysSo)
{
    writeFile(chk, "LUMO.db\n");
    // A missing folder and a missing check file each give one error dialog, and the log stays
    // empty.
    EXPECT_FALSE(fkt.CheckDataFolderFiles(dir.path() / "fehlt", chk));
    EXPECT_FALSE(fkt.CheckDataFolderFiles(folder, dir.path() / "fehlt.chk"));
    ASSERT_EQ(dialogs.errors().size(), 2u);
    EXPECT_EQ(dialogs.errors()[0], "Verzeichnis\n\r" + (dir.path() / "fehlt").string() + "\n\rnicht vorhanden.");
    EXPECT_EQ(dialogs.errors()[1], "Vergleichsdatei \n\r" + (dir.path() / "fehlt.chk").string() + "\n\rnicht gefunden.");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FktTest, FolderCopyTakesCommittedDataStillInTheWriteAheadLog)
{
    test::DataFolder source;  // stays open: its last commits are only in LUMO.db-wal
    {
        ds::Transaction tx(*source.db);
        source.db->execute("INSERT INTO PERSON (PNr, Name) VALUES (7, 'Schäfer')");
        tx.commit();
    }
    // Checks the premise: the commit still sits in the -wal file, so copying LUMO.db alone as a
    // plain file would miss it.
    ASSERT_TRUE(fs::exists(source.dir.path() / "LUMO.db-wal"));
    writeFile(source.dir.path() / "notiz.txt", "Notiz");
    fs::create_directories(source.dir.path() / "Unterordner");
    writeFile(source.dir.path() / "Unterordner" / "a.txt", "a");

    // Copies the whole folder, other files and subfolders included.
    ASSERT_TRUE(fkt.CopyFolderFiles(source.dir.path(), folder)) << dialogs.transcript();
    {
        // A self-contained file (until the program opens it as its data folder): the header says rollback journal, not write-ahead log.
        std::ifstream in(folder / "LUMO.db", std::ios::binary);
        // Offsets 18 and 19 of the SQLite header are the file format write and read versions.
        char header[20] = {};
        in.read(header, sizeof header);
        EXPECT_EQ(header[18], 1);
        EXPECT_EQ(header[19], 1);
    }
    // No -wal or -shm file goes along; the copy's data lives in LUMO.db alone.
    EXPECT_FALSE(fs::exists(folder / "LUMO.db-wal"));
    EXPECT_FALSE(fs::exists(folder / "LUMO.db-shm"));
    EXPECT_TRUE(fs::exists(folder / "notiz.txt"));
    EXPECT_TRUE(fs::exists(folder / "Unterordner" / "a.txt"));
    EXPECT_EQ(test::dumpAllTables(folder), test::dumpAllTables(source.dir.path()));
    auto copy = ds::Database::open(folder);
    // The row committed above is in the copy.
    EXPECT_EQ(copy->queryInt("SELECT count(*) FROM PERSON WHERE Name = 'Schäfer'"), 1);
}

TEST_F(FktTest, DamagedDatabaseIsNotCopiedAsABackupButKeptForTheSafetyCopy)
{
    test::DataFolder source;
    // The connection is closed before the file is damaged.
    source.db.reset();
    {
        // Overwrite the middle of the file: pages that SQLite can no longer read.
        std::fstream f(source.dir.path() / "LUMO.db", std::ios::in | std::ios::out | std::ios::binary);
        // Writes 16384 bytes of 0xAB from offset 12288, far past the 100-byte header, so the file
        // still begins like a database.
        f.seekp(4096 * 3);
        f << std::string(4096 * 4, '\xAB');
    }
    // By default the damaged file is refused and no LUMO.db is left in the target.
    EXPECT_FALSE(fkt.CopyFolderFiles(source.dir.path(), folder));
    EXPECT_FALSE(fs::exists(folder / "LUMO.db"));
    // With setKeepDamagedDatabases(true) the same file is copied byte for byte, as the comparison
    // below shows.
    fkt.setKeepDamagedDatabases(true);
    EXPECT_TRUE(fkt.CopyFolderFiles(source.dir.path(), folder));
    std::ifstream a(source.dir.path() / "LUMO.db", std::ios::binary), b(folder / "LUMO.db", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
}

TEST_F(FktTest, ListedCopyStopsAtTheFirstMissingFileAndNeverCopiesCountLines)
{
    fs::path source = dir.path() / "Quelle";
    fs::create_directories(source);
    writeFile(source / "a.txt", "a");
    // A file named like the count line exists in the source. Its absence from the target shows
    // that the count line is never taken as a file name.
    writeFile(source / "*2", "count lines are no file names");
    // The list order is a, b, c: b is missing, and c exists but comes after b.
    writeFile(chk, "*2\na.txt\nb.txt\nc.txt\n");
    writeFile(source / "c.txt", "c");
    // The copy stops at b.txt. a.txt is already copied and stays; c.txt is never reached.
    EXPECT_FALSE(fkt.CopyListedFiles(source, folder, chk));
    EXPECT_TRUE(fs::exists(folder / "a.txt"));
    EXPECT_FALSE(fs::exists(folder / "c.txt"));
    EXPECT_FALSE(fs::exists(folder / "*2"));
    auto lines = logLines();
    EXPECT_TRUE(test::containsLine(lines, "  Kopiert : a.txt"));
    EXPECT_TRUE(test::containsLine(lines, "FEHLER: b.txt im Quellverzeichnis nicht gefunden"));
    EXPECT_TRUE(test::containsLine(lines, "FEHLER: Der Datenordner ist nicht vollständig!"));
}

TEST_F(FktTest, EmptyFolderRemovesEverythingAndTheFolderWhenAsked)
{
    test::DataFolder data;  // open connection: LUMO.db with its -wal and -shm
    writeFile(data.dir.path() / "x.txt", "x");
    fs::create_directories(data.dir.path() / "sub" / "deeper");
    // A symlink inside the folder to be emptied points at folder. Emptying must remove the link,
    // not the files it points to.
    fs::create_directory_symlink(folder, data.dir.path() / "link");
    writeFile(folder / "kept.txt", "the target of a link stays");
    // Closes the connection before emptying.
    data.db.reset();

    // With false only the contents go and the folder itself stays.
    EXPECT_TRUE(fkt.EmptyFolder(data.dir.path(), false));
    EXPECT_TRUE(fs::is_empty(data.dir.path()));
    EXPECT_TRUE(fs::exists(folder / "kept.txt"));
    // With true the folder goes too. A further call on the now missing folder fails with the
    // missing-folder message.
    EXPECT_TRUE(fkt.EmptyFolder(folder, true));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fkt.EmptyFolder(folder, false));
    EXPECT_EQ(dialogs.errors().back(), "Verzeichnis\n\r" + folder.string() + "\n\rnicht vorhanden.");
}

TEST(DatabaseCopy, RefusesAFileThatIsNoDatabase)
{
    test::TempDir dir;
    // The file begins with the SQLite header text but is no database.
    writeFile(dir.path() / "a.db", "SQLite format 3 but nothing else");
    std::string why;
    bool damaged = false;
    // The damage is reported through both out-parameters. Neither the target nor its temporary
    // b.db.neu is left behind.
    EXPECT_FALSE(maintenance::copyDatabaseFile(dir.path() / "a.db", dir.path() / "b.db", &why, &damaged));
    EXPECT_TRUE(damaged);
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(fs::exists(dir.path() / "b.db"));
    EXPECT_FALSE(fs::exists(dir.path() / "b.db.neu"));
}
