// The copy run: a dated, verified copy of the data folder, its log and the backup date in
// PROGRAMMSTATUS; the refusals with their messages.
#include "tests/maintenance/maintenance_fixture.h"

#include "frame/program_status.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "frame/start_sequence.h"
#include "maintenance/dbordner_copy_logic.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace lumo;
using maintenance::DBOrdnerCopyLogic;
using maintenance::Light;

namespace {

// The fixed clock every logic() reads. 2012-07-10 14:30:05 becomes the folder name
// DATCOPY_LUMO_20120710_143005, SDatum "2012-07-10" and SZeit "14:30:05" in the tests below.
const QDateTime kAt(QDate(2012, 7, 10), QTime(14, 30, 5));

// Each test gets a fresh installation with persons 1 to 20, scripted dialogs that record every
// call, and a progress recorder. Every logic() built in that test shares the dialogs and the
// progress recorder.
struct CopyTest : ::testing::Test {
    test::Installation inst;
    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;

    void SetUp() override { inst.addPersons(1, 20); }
    std::unique_ptr<DBOrdnerCopyLogic> logic()
    {
        // The lambda replaces the wall clock, so every copy in a test gets the same name.
        // prepare() runs here, before any test reads initialPath() or state(). After it the COPY
        // folder exists.
        auto l = std::make_unique<DBOrdnerCopyLogic>(inst.root(), dialogs, progress, [] { return kAt; });
        l->prepare();
        return l;
    }
    // The log file is read anew on each call, so line counts taken at two moments can be compared.
    std::vector<std::string> log() { return test::fileLines(inst.protocol() / "DBOrdnerCopy_50.txt"); }
    std::vector<Light> lights(DBOrdnerCopyLogic& l)
    {
        std::vector<Light> v;
        // Collects the light of every step in step order, so a whole row compares at once.
        for (int i = 0; i < l.lights().count(); ++i) v.push_back(l.lights().light(i));
        return v;
    }
};

}  // namespace

TEST_F(CopyTest, MakesAVerifiedDatedCopyAndRecordsIt)
{
    const std::string before = test::dumpAllTables(inst.data());
    auto l = logic();
    // The path field starts at the COPY folder below the installation root, and prepare() has
    // already created that folder.
    EXPECT_EQ(l->initialPath(), (inst.root() / "COPY").string());
    EXPECT_TRUE(fs::is_directory(inst.root() / "COPY"));
    EXPECT_EQ(l->state().text("LabelUeberschrift"), "Datenordner 5.0 kopieren");
    // Before the run the finish button is hidden. After a successful run OK and Cancel are
    // disabled and the finish button is shown.
    EXPECT_FALSE(l->state().visible("ButtonBeenden"));
    ASSERT_TRUE(l->run(l->initialPath())) << dialogs.transcript();
    EXPECT_FALSE(l->state().enabled("ButtonOK"));
    EXPECT_FALSE(l->state().enabled("ButtonAbbrechen"));
    EXPECT_TRUE(l->state().visible("ButtonBeenden"));
    // A second run on the same logic object must leave the log unchanged; this count is compared
    // after that run.
    const size_t logged = log().size();
    l->run(l->initialPath());
    EXPECT_EQ(log().size(), logged) << "one run per window";

    const fs::path copy = inst.root() / "COPY" / "DATCOPY_LUMO_20120710_143005";
    EXPECT_EQ(l->copyFolder(), copy);
    // The copy holds every row the data folder held before the run. LUMO.db is its only entry, so
    // no -wal or -shm file lies beside it.
    EXPECT_EQ(test::dumpAllTables(copy), before);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(copy), {}), std::vector<fs::path>{copy / "LUMO.db"});
    // All five step lights turn green and no dialog is shown.
    EXPECT_EQ(lights(*l), std::vector<Light>(5, Light::Green));
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();

    auto status = frame::readProgramStatus(*inst.open());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->SDatum, "2012-07-10");
    EXPECT_EQ(status->SZeit, "14:30:05");
    // The recorded folder is the copy's name with a leading slash, not its full path.
    EXPECT_EQ(status->SOrdner, "/DATCOPY_LUMO_20120710_143005");

    auto lines = log();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], " ------------------------------------------------ ");
    // rfind(prefix, 0) == 0 tests only that the line starts with the prefix; the rest of the line
    // is free.
    EXPECT_EQ(lines[1].rfind("**** Datenordnerkopie Version 5.0  ", 0), 0u) << lines[1];
    EXPECT_TRUE(test::containsLine(lines, "Kopierverzeichnis: " + copy.string()));
    EXPECT_EQ(lines.back().rfind("Datenordnerkopie ohne Fehler beendet: ", 0), 0u) << lines.back();

    // Within half an hour of the copy the close of the program asks nothing.
    auto db = inst.open();
    frame::ScriptedDialogs closeDialogs;
    // The second start sequence's clock is kAt plus 1200 seconds, and it must not raise the backup
    // question.
    frame::StartSequence start(*db, closeDialogs, inst.root(), {}, [] { return kAt.addSecs(20 * 60); });
    EXPECT_FALSE(start.backupQuestion().asked) << closeDialogs.transcript();
}

TEST_F(CopyTest, ExistingCopyFolderIsKeptOnCancelAndReplacedOnOk)
{
    // The folder the copy would get from kAt already exists and holds a foreign file.
    const fs::path copy = inst.root() / "COPY" / "DATCOPY_LUMO_20120710_143005";
    fs::create_directories(copy);
    std::ofstream(copy / "alt.txt") << "old";

    // The overwrite question is answered with Cancel. The run must then fail, inform the user, log
    // a warning, turn the copy step red, and keep the old folder and the empty backup date.
    dialogs.confirm(false, "Das Sicherungsverzeichnis existiert bereits.\n\rSoll es überschrieben werden?");
    auto l = logic();
    EXPECT_FALSE(l->run(l->initialPath()));
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Datenkopie nicht durchgeführt"});
    EXPECT_TRUE(test::containsLine(log(), "WARNUNG: Datenordnerkopie wurde vom Benutzer abgebrochen."));
    EXPECT_EQ(l->lights().light(DBOrdnerCopyLogic::StepCopy), Light::Red);
    EXPECT_TRUE(fs::exists(copy / "alt.txt"));
    // An empty SDatum means no backup date was written for the cancelled run.
    EXPECT_TRUE(frame::readProgramStatus(*inst.open())->SDatum.empty());

    // reset() drops earlier answers and calls. The new answer names only part of the question
    // text.
    dialogs.reset();
    dialogs.confirm(true, "Soll es überschrieben werden?");
    const std::string before = test::dumpAllTables(inst.data());
    auto again = logic();
    EXPECT_TRUE(again->run(again->initialPath())) << dialogs.transcript();
    // OK replaces the old folder entirely: the foreign file is gone and the copy equals the data.
    EXPECT_FALSE(fs::exists(copy / "alt.txt"));
    EXPECT_EQ(test::dumpAllTables(copy), before);
}

TEST_F(CopyTest, RefusesWithTheRightMessages)
{
    // ro is a folder nothing can be created in; when the process runs as root it is /proc.
    test::TempDir scratch;
    const fs::path ro = test::unwritableFolder(scratch);
    struct Case {
        const char* what;
        std::function<std::string()> target;  // also prepares the case
        DBOrdnerCopyLogic::Step redStep;
        std::string error;
    } cases[] = {
        {"missing target", [&] { return (inst.root() / "fehlt").string(); }, DBOrdnerCopyLogic::StepTarget,
         "Verzeichnis\n\r" + (inst.root() / "fehlt").string() + "\n\rnicht vorhanden."},
        {"inside the data folder",
         [&] {
             // A target below the data folder. The case checks no exact text (empty error), only
             // that some error appears.
             fs::create_directories(inst.data() / "sub");
             return (inst.data() / "sub").string();
         },
         DBOrdnerCopyLogic::StepTarget, ""},
        {"inside the safety copy",
         [&] {
             fs::create_directories(inst.root() / "DATEN_UPDATE_BACKUP");
             return (inst.root() / "DATEN_UPDATE_BACKUP").string();
         },
         DBOrdnerCopyLogic::StepTarget, ""},
        {"read-only target", [&] { return ro.string(); }, DBOrdnerCopyLogic::StepCopy,
         "Das Sicherungsverzeichnis " + (ro / "DATCOPY_LUMO_20120710_143005").string() + " kann nicht angelegt werden."},
        {"incomplete data folder",
         [&] {
             // Moves LUMO.db out of the data folder, so this case has to stay last: any case after
             // it would meet the incomplete folder too.
             fs::rename(inst.data() / "LUMO.db", inst.root() / "LUMO.db.weg");
             return (inst.root() / "COPY").string();
         },
         DBOrdnerCopyLogic::StepCheck, "Datendateien nicht vollständig vorhanden!"},
    };
    // The cases share one installation and one log file. Folders a case creates stay there for the
    // cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.reset();
        auto l = logic();
        EXPECT_FALSE(l->run(c.target()));
        // Each refusal turns its own step and the end step red.
        EXPECT_EQ(l->lights().light(c.redStep), Light::Red);
        EXPECT_EQ(l->lights().light(DBOrdnerCopyLogic::StepEnd), Light::Red);
        ASSERT_FALSE(dialogs.errors().empty()) << dialogs.transcript();
        // An empty expected text skips the exact comparison.
        if (!c.error.empty()) {
            EXPECT_EQ(dialogs.errors().front(), c.error);
        }
        EXPECT_EQ(log().back().rfind("Datenordnerkopie nicht durchgeführt: ", 0), 0u);
        // No dated copy folder is left in COPY for any case.
        EXPECT_FALSE(fs::exists(inst.root() / "COPY" / "DATCOPY_LUMO_20120710_143005"));
    }
    // Checked once after the loop against the whole log. The last case's missing database is named
    // there and in the folder check's own protocol file.
    EXPECT_TRUE(test::containsLine(log(), "FEHLER: LUMO.db nicht gefunden"));
    EXPECT_TRUE(test::containsLine(test::fileLines(inst.protocol() / "DBCheckFiles.prt"), "FEHLER: LUMO.db nicht gefunden"));
}

TEST_F(CopyTest, TargetWithUmlautsAndBlanks)
{
    // The target path has blanks and non-ASCII letters; the dated copy is made inside it with
    // equal data.
    const fs::path target = inst.root() / "Sicherung Jürgen Müßig";
    fs::create_directories(target);
    const std::string before = test::dumpAllTables(inst.data());
    auto l = logic();
    ASSERT_TRUE(l->run(target.string())) << dialogs.transcript();
    EXPECT_EQ(test::dumpAllTables(target / "DATCOPY_LUMO_20120710_143005"), before);
}
