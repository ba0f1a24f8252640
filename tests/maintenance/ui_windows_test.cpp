// The data folder windows offscreen: their widgets, a copy and a restore through the buttons,
// and the way a new user meets them: change a person, quit, answer "Ja" to the backup
// question, then restore the copy from the menu.
#include "tests/maintenance/maintenance_fixture.h"

#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "frame/ui/tf_main.h"
#include "maintenance/ui/tf_dbordner.h"
#include "maintenance/ui/tf_dbordner_copy.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace lumo;
using maintenance::ui::DataFolderWindow;
using maintenance::ui::TFDBOrdner;
using maintenance::ui::TFDBOrdnerCopy;

namespace {

// A fixed clock for the copy window, so the copy folder's name is predictable: the expected folder
// DATCOPY_LUMO_20261213_091500 carries this date and time as digits.
const QDateTime kAt(QDate(2026, 12, 13), QTime(9, 15, 0));

// LUMO_SCREENSHOT_DIR=<dir> writes the pictures of the windows for the documentation.
void screenshot(QWidget& w, const char* name)
{
    // Without the variable nothing is shown or grabbed, so ordinary runs stay offscreen and write
    // no files.
    const QString dir = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w.show();
    // The widget is painted only once its show events are processed, and grab() would otherwise
    // capture an unpainted window.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(dir + "/" + name));
}

// Reads the first n lights in index order, so the result can be compared with a vector of n equal
// colour names.
std::vector<QString> colours(DataFolderWindow& w, int n)
{
    std::vector<QString> c;
    for (int i = 0; i < n; ++i) c.push_back(w.lightColour(i));
    return c;
}

// Runs f on the modal window that opens next (a window's exec() blocks the test).
void whenModal(std::function<void(QWidget*)> f)
{
    // A zero timeout only posts the call to the event loop, and that loop runs inside the modal
    // window's exec(). If no modal widget is active yet, the call posts itself again instead of
    // recursing on the stack. It keeps polling as long as events are processed.
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            whenModal(f);
            return;
        }
        f(w);
    });
}

// The main window gets its menu actions from this registry. The copy action reports success only
// when its window is accepted; the restore action reports success however its window closed.
frame::ui::MenuRegistry registry()
{
    frame::ui::MenuRegistry r;
    r.provide("Datenordnerkopieren1", [](frame::ui::MenuContext& c) {
        // The fixed clock here is what lets the later test predict the copy folder's name.
        TFDBOrdnerCopy w(c.installation, c.dialogs, c.progress, c.parent, [] { return kAt; });
        return w.exec() == QDialog::Accepted;
    });
    r.provide("Datenordnereinspielen1", [](frame::ui::MenuContext& c) {
        TFDBOrdner w(c.installation, c.dialogs, c.progress, c.parent);
        w.exec();
        return true;
    });
    return r;
}

}  // namespace

TEST(DataFolderWindows, CopyWindowRunsOnceAndShowsItsLights)
{
    test::Installation inst;
    inst.addPersons(1, 3);
    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;
    TFDBOrdnerCopy w(inst.root(), dialogs, progress, nullptr, [] { return kAt; });
    EXPECT_EQ(w.objectName(), "FDBOrdnerCopy");
    EXPECT_EQ(w.windowTitle(), "LUMO Version 5.0");
    EXPECT_EQ(w.headingLabel()->text(), "Datenordner 5.0 kopieren");
    EXPECT_EQ(w.lightLabel(1), "Zielverzeichnis suchen");
    EXPECT_EQ(colours(w, 5), std::vector<QString>(5, "grey"));
    EXPECT_EQ(w.pathField()->objectName(), "EditDatenordner");
    EXPECT_EQ(w.pathField()->toolTip(), "Pfad zum zu importierenden Datenordner");
    EXPECT_EQ(w.pathField()->text().toStdString(), (inst.root() / "COPY").string());
    EXPECT_FALSE(w.closeButton()->isVisibleTo(&w));
    screenshot(w, "datenordner-kopieren.png");

    // The non-ASCII folder name checks that paths with umlauts survive the round trip between
    // QString and std::filesystem.
    const fs::path target = inst.root() / "Sicherung Ära";
    fs::create_directories(target);
    // The chooser replaces the folder dialog. The check inside shows that browsing starts from the
    // path already in the field.
    w.setFolderChooser([&](const QString& start) {
        EXPECT_EQ(start.toStdString(), (inst.root() / "COPY").string());
        return QString::fromStdString(target.string());
    });
    w.browseButton()->click();
    EXPECT_EQ(w.pathField()->text().toStdString(), target.string());
    // The copy runs synchronously inside the click. Afterwards all five lights are green, OK and
    // Cancel are disabled, and only the previously hidden Close button is left.
    w.okButton()->click();
    EXPECT_TRUE(fs::exists(target / "DATCOPY_LUMO_20261213_091500" / "LUMO.db")) << dialogs.transcript();
    EXPECT_EQ(colours(w, 5), std::vector<QString>(5, "green"));
    EXPECT_FALSE(w.okButton()->isEnabled());
    EXPECT_FALSE(w.cancelButton()->isEnabled());
    EXPECT_TRUE(w.closeButton()->isVisibleTo(&w));
    screenshot(w, "datenordner-kopieren-fertig.png");
    w.closeButton()->click();
    // Close, not OK, is what accepts the window.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST(DataFolderWindows, RestoreWindowTellsThatTheProgramEndsHoweverItCloses)
{
    test::Installation inst;
    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;
    {
        TFDBOrdner w(inst.root(), dialogs, progress);
        EXPECT_EQ(w.objectName(), "FDBOrdner");
        EXPECT_EQ(w.headingLabel()->text(), "Datenordner Version 5.0 einspielen");
        EXPECT_EQ(w.lightLabel(5), "Datenbankupdate");
        EXPECT_EQ(colours(w, 7), std::vector<QString>(7, "grey"));
        screenshot(w, "datenordner-einspielen.png");
        // Cancelling rejects the window, yet the information below is still shown by the time the
        // window is gone.
        w.cancelButton()->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(dialogs.informations(),
              std::vector<std::string>{"Nach dem Einspielen eines neuen Ordners wird LUMO beendet.\n\rBitte starten Sie erneut."});
}

TEST(DataFolderWindows, NewUserChangesAPersonQuitsWithBackupAndRestoresIt)
{
    test::Installation inst;
    inst.addPersons(1, 5);
    inst.renamePerson(2, "Gärtner");  // the change of the day
    std::string atQuit;

    frame::ScriptedDialogs dialogs;
    frame::ui::MainOptions o;
    o.installation = inst.root();
    o.dialogs = &dialogs;
    o.clock = [] { return kAt; };
    o.startOnShow = false;
    {
        frame::ui::TFMain main(o, registry());
        // runStart is called by hand because startOnShow is false.
        main.runStart();
        ASSERT_TRUE(main.item("Datenordnerkopieren1")->isEnabled());
        ASSERT_TRUE(main.item("Datenordnereinspielen1")->isEnabled());
        EXPECT_FALSE(main.item("Datenordneruebernehmen1")->isEnabled());
        // reset drops what the start recorded, so the transcript and the answer check below cover
        // only the quit.
        dialogs.reset();
        dialogs.confirm(true, "Sicherung veraltet: Datenordner sichern?");
        // The tables are dumped before OK is clicked, so atQuit holds the data exactly as it was
        // when the copy was taken.
        whenModal([&](QWidget* w) {
            auto* copy = qobject_cast<TFDBOrdnerCopy*>(w);
            ASSERT_NE(copy, nullptr);
            atQuit = test::dumpAllTables(inst.data());
            copy->okButton()->click();
            copy->closeButton()->click();
        });
        main.show();
        // Closing the main window asks the scripted backup question. The yes answer opens the copy
        // window through the registry, and that modal window is handled by the callback above.
        main.close();
        // Checks that the backup question was really asked and consumed.
        EXPECT_TRUE(dialogs.allAnswersUsed()) << dialogs.transcript();
    }
    const fs::path copy = inst.root() / "COPY" / "DATCOPY_LUMO_20261213_091500";
    ASSERT_TRUE(fs::exists(copy / "LUMO.db")) << dialogs.transcript();
    EXPECT_NE(atQuit.find("Gärtner"), std::string::npos);
    EXPECT_TRUE(test::dumpAllTables(copy) == atQuit);
    auto log = test::fileLines(inst.protocol() / "DBOrdnerCopy_50.txt");
    ASSERT_FALSE(log.empty());
    // rfind with position 0 tests whether the last log line starts with the success text.
    EXPECT_EQ(log.back().rfind("Datenordnerkopie ohne Fehler beendet: ", 0), 0u);

    // Next day: more changes, then the copy is brought back from the menu.
    inst.renamePerson(3, "Versehen");
    {
        frame::ui::TFMain main(o, registry());
        main.runStart();
        dialogs.reset();
        // The scripted yes answers the restore's question about a target that already contains
        // data.
        dialogs.confirm(true, "enthält Daten");
        whenModal([&](QWidget* w) {
            auto* restore = qobject_cast<TFDBOrdner*>(w);
            ASSERT_NE(restore, nullptr);
            restore->setFolderChooser([&](const QString&) { return QString::fromStdString(copy.string()); });
            restore->browseButton()->click();
            restore->okButton()->click();
            EXPECT_EQ(restore->headingLabel()->text(), "Datenordner Version 5.0 einspielen erfolgreich beendet!");
            screenshot(*restore, "datenordner-einspielen-fertig.png");
            restore->closeButton()->click();
        });
        main.show();
        // The restore window opens modally inside trigger and is driven by the callback above.
        // Afterwards the main window must have closed itself.
        main.trigger("Datenordnereinspielen1");
        QApplication::processEvents();
        EXPECT_FALSE(main.isVisible()) << "the program ends after a restore";
        EXPECT_FALSE(main.closeResult().asked) << "no backup question about the data just brought back";
    }
    EXPECT_EQ(dialogs.informations().back(),
              "Nach dem Einspielen eines neuen Ordners wird LUMO beendet.\n\rBitte starten Sie erneut.");
    // The copy was taken before the backup date was recorded: the data is that of the quit.
    EXPECT_TRUE(test::dumpAllTables(inst.data()) == atQuit);
}
