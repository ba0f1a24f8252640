// The restore run: a copy comes back exactly; a bad source is refused before anything is
// touched; every failure after the safety copy puts the previous data folder back.
#include "tests/maintenance/maintenance_fixture.h"

#include "datastore/transaction.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "maintenance/dbordner_copy_logic.h"
#include "maintenance/dbordner_logic.h"
#include "maintenance/restore_journal.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace lumo;
using maintenance::DBOrdnerLogic;
using maintenance::Light;
using maintenance::RestoreJournal;
using maintenance::StartRecovery;
using FileOp = maintenance::TFDBOrdnerFkt::FileOp;

namespace {

// Each test starts from a copy of persons 1 to 20 made by the copy run. SetUp then renames person
// 1 and adds persons 100 to 104, so the data folder differs from the copy.
struct RestoreTest : ::testing::Test {
    test::Installation inst;
    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;
    fs::path copy;              // a copy of the club with persons 1..20
    std::string copied;         // its data
    std::string current;        // the data folder after the changes since the copy

    void SetUp() override
    {
        inst.addPersons(1, 20);
        maintenance::DBOrdnerCopyLogic c(inst.root(), dialogs, progress);
        c.prepare();
        ASSERT_TRUE(c.run(c.initialPath())) << dialogs.transcript();
        copy = c.copyFolder();
        copied = test::dumpAllTables(copy);
        inst.renamePerson(1, "Geändert");
        inst.addPersons(100, 5, "Neu");
        current = test::dumpAllTables(inst.data());
        // Resetting drops the copy run's dialog calls, so each test sees only its own.
        dialogs.reset();
    }
    std::unique_ptr<DBOrdnerLogic> logic()
    {
        auto l = std::make_unique<DBOrdnerLogic>(inst.root(), dialogs, progress);
        l->prepare();
        return l;
    }
    std::vector<std::string> log() { return test::fileLines(inst.protocol() / "DBOrdnerGet_50.txt"); }
    // The restore journal file; while it exists, a restore counts as unfinished.
    bool journal() { return fs::exists(inst.root() / "DATEN_EINSPIELEN.status"); }
    // The data folder is usable and holds exactly what it held before the run.
    void expectPreviousInPlace()
    {
        // current is the dump taken after the changes in SetUp.
        EXPECT_EQ(test::dumpAllTables(inst.data()), current);
        std::string report;
        EXPECT_TRUE(inst.open()->integrityCheck(&report)) << report;
        EXPECT_FALSE(journal());
    }
};

}  // namespace

TEST_F(RestoreTest, CopyThenRestoreGivesBackExactlyTheSameData)
{
    // The data folder is not empty, so the restore asks before going on; the answer is OK.
    dialogs.confirm(true, "Achtung: Der Datenordner enthält Daten!\n\rWollen Sie trotzdem fortfahren?");
    auto l = logic();
    // The path field offers the newest copy, so that "OK" restores it.
    EXPECT_EQ(l->initialPath(), copy.string());
    ASSERT_TRUE(l->run(l->initialPath())) << dialogs.transcript();
    EXPECT_EQ(test::dumpAllTables(inst.data()), copied);
    // The safety copy holds the data folder as it was before the restore.
    EXPECT_EQ(test::dumpAllTables(inst.root() / "DATEN_UPDATE_BACKUP"), current);
    EXPECT_EQ(l->heading(), "Datenordner Version 5.0 einspielen erfolgreich beendet!");
    EXPECT_EQ(l->lights().label(DBOrdnerLogic::StepUpdate), "Datenübernahme");
    for (int i = 0; i < l->lights().count(); ++i) EXPECT_EQ(l->lights().light(i), Light::Green) << i;
    // The scripted answer was used, so the question was really asked.
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();
    auto lines = log();
    EXPECT_TRUE(test::containsLine(lines, "WARNUNG: Aktueller Datenordner enthält Daten!"));
    EXPECT_TRUE(test::containsLine(lines, "  Kopiert : LUMO.db"));
    EXPECT_EQ(lines.back().rfind("Datenordnerübername ohne Fehler beendet: ", 0), 0u) << lines.back();

    // The next start confirms which data folder is in use.
    frame::ScriptedDialogs startDialogs;
    // The next start reports RestoredKept with one information message and leaves no journal.
    auto r = maintenance::recoverInterruptedRestore(inst.root(), startDialogs, progress);
    EXPECT_EQ(r.outcome, StartRecovery::Outcome::RestoredKept);
    EXPECT_EQ(startDialogs.informations(), std::vector<std::string>{r.message});
    EXPECT_FALSE(journal());

    // A second restore asks before it replaces the safety copy of the first.
    dialogs.reset();
    // DATEN_UPDATE_BACKUP now exists, so the data question and then the overwrite question are
    // asked, both answered OK.
    dialogs.confirm(true, "enthält Daten").confirm(true, "Das Sicherungsverzeichnis existiert bereits.");
    auto again = logic();
    EXPECT_TRUE(again->run(copy.string())) << dialogs.transcript();
    // The safety copy now holds what the first restore brought in.
    EXPECT_EQ(test::dumpAllTables(inst.root() / "DATEN_UPDATE_BACKUP"), copied);
}

TEST_F(RestoreTest, BadSourcesAreRefusedBeforeAnythingIsTouched)
{
    const fs::path unrelated = inst.root() / "Fremd";
    fs::create_directories(unrelated);
    std::ofstream(unrelated / "brief.txt") << "Liebe Gartenfreunde";
    fs::create_directories(inst.root() / "DATEN_UPDATE_BACKUP");
    std::ofstream(inst.root() / "DATEN_UPDATE_BACKUP" / "LUMO.db") << "a safety copy that must survive";
    // A folder inside the data folder, refused as a source just like the data folder itself.
    fs::create_directories(inst.data() / "Kopie");

    const std::string refusedHere = "kann nicht eingespielt werden";
    // The last case reaches the data folder through Fremd/.., so the refusal must also hold for a
    // path that only resolves to it.
    struct Case {
        fs::path source;
        std::string error;  // contained in the first error
    } cases[] = {
        {unrelated, "Datendateien nicht vollständig vorhanden!"},
        {inst.root() / "fehlt", "nicht vorhanden."},
        {inst.data(), refusedHere},
        {inst.data() / "Kopie", refusedHere},
        {inst.root() / "DATEN_UPDATE_BACKUP", refusedHere},
        {inst.root() / "Fremd" / ".." / "Daten", refusedHere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.string());
        dialogs.reset();
        dialogs.confirm(true, "enthält Daten");
        auto l = logic();
        EXPECT_FALSE(l->run(c.source.string()));
        ASSERT_FALSE(dialogs.errors().empty());
        // The expected text is matched as part of the first error, not as the whole text.
        EXPECT_NE(dialogs.errors().front().find(c.error), std::string::npos) << dialogs.errors().front();
        EXPECT_EQ(l->lights().light(DBOrdnerLogic::StepSource), Light::Red);
        // Grey means the safety copy step was never reached.
        EXPECT_EQ(l->lights().light(DBOrdnerLogic::StepSafetyCopy), Light::Grey);
        EXPECT_EQ(l->heading(), "Datenordner Version 5.0 einspielen nicht durchgeführt!");
        EXPECT_EQ(test::fileLines(inst.root() / "DATEN_UPDATE_BACKUP" / "LUMO.db"),
                  std::vector<std::string>{"a safety copy that must survive"});
        expectPreviousInPlace();
    }
}

TEST_F(RestoreTest, TheDefaultFolderIsTheNewestCopy)
{
    const fs::path kept = inst.root() / "Kopie";
    // The copy is kept outside COPY, because COPY is removed next.
    fs::copy(copy, kept);
    // Without a copy the field shows the folder the copies go into.
    fs::remove_all(inst.root() / "COPY");
    // With no COPY folder at all, the field offers the COPY path.
    EXPECT_EQ(logic()->initialPath(), (inst.root() / "COPY").string());

    fs::create_directories(inst.root() / "COPY");
    fs::copy(kept, inst.root() / "COPY" / "DATCOPY_LUMO_20240101_090000");
    fs::copy(kept, inst.root() / "COPY" / "DATCOPY_LUMO_20240301_120000");
    // Two folders are not taken: one with the newest name but empty, and Zzz with a LUMO.db that
    // is no database. The 2024-03-01 copy is offered.
    fs::create_directories(inst.root() / "COPY" / "DATCOPY_LUMO_20991231_235959");  // empty: no copy
    fs::create_directories(inst.root() / "COPY" / "Zzz");
    std::ofstream(inst.root() / "COPY" / "Zzz" / "LUMO.db") << "not a copy of ours";
    EXPECT_EQ(logic()->initialPath(), (inst.root() / "COPY" / "DATCOPY_LUMO_20240301_120000").string());
}

TEST_F(RestoreTest, ADataFolderThatAnotherProgramHasOpenIsNotReplaced)
{
    // Another program's connection has read the data folder and goes on writing into it.
    auto other = inst.open();
    // The query makes the other connection read the database before the restore begins.
    ASSERT_GT(other->queryInt("SELECT count(*) FROM PERSON"), 0);
    dialogs.confirm(true, "enthält Daten");
    auto l = logic();
    EXPECT_FALSE(l->run(copy.string()));
    ASSERT_FALSE(dialogs.errors().empty());
    EXPECT_EQ(dialogs.errors().front().rfind("Der Datenordner wird von einem anderen Programm benutzt.", 0), 0u)
        << dialogs.errors().front();
    EXPECT_TRUE(test::containsLine(log(), "FEHLER: Der Datenordner wird von einem anderen Programm benutzt."));
    // The restore stops at its start step, and no safety copy is made.
    EXPECT_EQ(l->lights().light(DBOrdnerLogic::StepStart), Light::Red);
    EXPECT_EQ(l->heading(), "Datenordner Version 5.0 einspielen nicht durchgeführt!");
    EXPECT_FALSE(fs::exists(inst.root() / "DATEN_UPDATE_BACKUP"));
    // The other connection is closed before checking, so only the restore's effect is seen.
    other.reset();
    expectPreviousInPlace();

    // Once the other program is gone the same restore goes through.
    dialogs.reset();
    dialogs.confirm(true, "enthält Daten");
    EXPECT_TRUE(logic()->run(copy.string())) << dialogs.transcript();
    EXPECT_EQ(test::dumpAllTables(inst.data()), copied);
}

TEST_F(RestoreTest, ACopyOfAnEarlierLayoutIsBroughtUpToDate)
{
    // A copy made by an earlier build: a table and a filtered index that came later are missing.
    {
        // Dropping a table and an index and setting user_version to 0 makes the copy look older.
        auto db = ds::Database::open(copy);
        db->execute("DROP TABLE SONDERFUNKTION");
        db->execute("DROP INDEX PERSON_iNameVornameAktiv");
        db->execute("PRAGMA user_version = 0");
    }
    dialogs.confirm(true, "enthält Daten");
    ASSERT_TRUE(logic()->run(copy.string())) << dialogs.transcript();
    // The log names three changes for bringing the copy up to date.
    EXPECT_TRUE(test::containsLine(log(), "Datenbank auf den aktuellen Aufbau gebracht (3 Änderungen, siehe Protokoll)"));
    auto db = inst.open();
    EXPECT_TRUE(db->hasTable("SONDERFUNKTION"));
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM sqlite_master WHERE name = 'PERSON_iNameVornameAktiv'"), 1);
    // Only the 20 persons of the copy are there, not the 25 of the changed folder.
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM PERSON"), 20);
}

TEST_F(RestoreTest, CancelAtTheDataQuestionChangesNothing)
{
    // Cancel at the first question: no safety copy is made.
    dialogs.confirm(false, "enthält Daten");
    auto l = logic();
    EXPECT_FALSE(l->run(copy.string()));
    EXPECT_TRUE(test::containsLine(log(), "WARNUNG: Datenordnerübernahme wurde vom Benutzer abgebrochen."));
    EXPECT_FALSE(fs::exists(inst.root() / "DATEN_UPDATE_BACKUP"));
    expectPreviousInPlace();
}

TEST_F(RestoreTest, CopyOfAnotherDataVersionIsRefusedAndThePreviousFolderIsBack)
{
    // Each stand other than 5.0 is refused once the copy step has run.
    for (const char* stand : {"5.01", "4.00", "x"}) {
        SCOPED_TRACE(stand);
        {
            auto db = ds::Database::open(copy);
            ds::Transaction tx(*db);
            db->execute("UPDATE VERSION SET Stand = ?", {ds::Value{std::string(stand)}});
            tx.commit();
        }
        dialogs.reset();
        dialogs.confirm(true, "enthält Daten");
        // If a safety copy is already there, the overwrite question comes as well and is answered
        // OK.
        if (fs::exists(inst.root() / "DATEN_UPDATE_BACKUP")) dialogs.confirm(true, "existiert bereits");
        auto l = logic();
        EXPECT_FALSE(l->run(copy.string()));
        EXPECT_TRUE(test::containsLine(log(), "FEHLER: Version Datenordner nicht 5.0"));
        EXPECT_TRUE(test::containsLine(log(), "Der bisherige Datenordner wurde wiederhergestellt."));
        EXPECT_EQ(dialogs.informations().back(), "Datenübernahme nicht durchgeführt");
        // The copy step turns red and the previous folder is back in place.
        EXPECT_EQ(l->lights().light(DBOrdnerLogic::StepCopy), Light::Red);
        expectPreviousInPlace();
    }
}

TEST_F(RestoreTest, AFailureAtEachStepAfterTheSafetyCopyPutsThePreviousFolderBack)
{
    const fs::path data = inst.data();
    struct Case {
        const char* step;
        FileOp op;
        fs::path at;
        int skip;  // calls of the operation at that path that go through first
        DBOrdnerLogic::Step red;
    } cases[] = {
        {"empty the data folder", FileOp::Remove, data / "LUMO.db", 0, DBOrdnerLogic::StepEmpty},
        {"copy the listed files", FileOp::Copy, data / "LUMO.db", 0, DBOrdnerLogic::StepCopy},
        // the first opening is the emptiness test
        {"open the restored folder", FileOp::OpenDatabase, data, 1, DBOrdnerLogic::StepCopy},
        {"check the restored database", FileOp::CheckDatabase, data, 0, DBOrdnerLogic::StepUpdate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        dialogs.reset();
        dialogs.confirm(true, "enthält Daten");
        if (fs::exists(inst.root() / "DATEN_UPDATE_BACKUP")) dialogs.confirm(true, "existiert bereits");
        auto l = logic();
        int calls = 0;
        // The hook fails the chosen operation at the chosen path on the call numbered skip. calls
        // counts only matching calls, because && stops before calls++ for others. With skip 1 the
        // first matching open passes (0 == 1 is false) and the second fails.
        l->fkt().setFaultHook([&](FileOp op, const fs::path& p) { return op == c.op && p == c.at && calls++ == c.skip; });
        EXPECT_FALSE(l->run(copy.string()));
        // Guards against a case whose fault never fired; such a case would pass without testing
        // anything.
        EXPECT_GT(calls, c.skip) << "the fault was never reached";
        EXPECT_EQ(l->lights().light(c.red), Light::Red);
        EXPECT_EQ(l->lights().light(DBOrdnerLogic::StepEnd), Light::Red);
        EXPECT_EQ(dialogs.informations().back(), "Datenübernahme nicht durchgeführt");
        // Whichever step failed, the previous folder is back and the journal is gone.
        expectPreviousInPlace();
    }
}

TEST_F(RestoreTest, WhenPuttingBackFailsTheNextStartDoesIt)
{
    dialogs.confirm(true, "enthält Daten");
    auto l = logic();
    // Every copy into the data folder fails: the restore and the way back.
    l->fkt().setFaultHook([&](FileOp op, const fs::path& p) { return op == FileOp::Copy && p == inst.data() / "LUMO.db"; });
    EXPECT_FALSE(l->run(copy.string()));
    EXPECT_TRUE(test::containsLine(log(), "WIEDERHERSTELLEN des bisherigen Datenordners mit Fehlern beendet"));
    EXPECT_NE(dialogs.errors().back().find("Bitte spielen Sie eine Datensicherung ein!"), std::string::npos);
    ASSERT_TRUE(journal());
    // The journal stays in state SafetyCopied, and the next start must put the previous folder
    // back from the safety copy.
    ASSERT_EQ(maintenance::readRestoreJournal(inst.root())->state, RestoreJournal::State::SafetyCopied);

    frame::ScriptedDialogs startDialogs;
    // With working file operations, the start recovery brings back the previous folder and removes
    // the journal.
    auto r = maintenance::recoverInterruptedRestore(inst.root(), startDialogs, progress);
    EXPECT_EQ(r.outcome, StartRecovery::Outcome::PreviousRestored);
    EXPECT_NE(r.message.find("Der bisherige Datenordner wurde wiederhergestellt"), std::string::npos);
    expectPreviousInPlace();
}

TEST_F(RestoreTest, SourceWithUmlautsAndBlanks)
{
    const fs::path source = inst.root() / "Sicherung vom Frühjahr";
    fs::create_directories(source);
    // Only LUMO.db is placed in the source, whose path has blanks and non-ASCII letters.
    fs::copy_file(copy / "LUMO.db", source / "LUMO.db");
    dialogs.confirm(true, "enthält Daten");
    auto l = logic();
    ASSERT_TRUE(l->run(source.string())) << dialogs.transcript();
    EXPECT_EQ(test::dumpAllTables(inst.data()), copied);
}

TEST(RestoreIntoEmptyFolder, AsksNothingWhenGardensPersonsAndPostingsAreEmpty)
{
    // club gets three persons and is copied; fresh keeps its empty data folder.
    test::Installation club, fresh;
    club.addPersons(1, 3);
    frame::ScriptedDialogs dialogs;  // any question would fail the test
    frame::RecordingProgress progress;
    maintenance::DBOrdnerCopyLogic copy(club.root(), dialogs, progress);
    copy.prepare();
    ASSERT_TRUE(copy.run(copy.initialPath())) << dialogs.transcript();
    const std::string copied = test::dumpAllTables(copy.copyFolder());

    DBOrdnerLogic restore(fresh.root(), dialogs, progress);
    restore.prepare();
    ASSERT_TRUE(restore.run(copy.copyFolder().string())) << dialogs.transcript();
    // Restoring into the empty folder raises no question and no other dialog.
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
    EXPECT_EQ(test::dumpAllTables(fresh.data()), copied);
}
