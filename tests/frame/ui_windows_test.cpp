// The frame's windows, offscreen: the main menu and its gating, the background picture, the
// grid model, the progress window, the year questions, the small info windows and the
// message boxes.
#include "datastore/database.h"
#include "datastore/folders.h"
#include "datastore/installation.h"
#include "datastore/table.h"
#include "fixture.h"
#include "frame/scripted_dialogs.h"
#include "frame/ui/background.h"
#include "frame/ui/table_model.h"
#include "frame/ui/tf_abfrage_jahr.h"
#include "frame/ui/tf_bildauswahl.h"
#include "frame/ui/tf_dbinfo.h"
#include "frame/ui/tf_info.h"
#include "frame/ui/tf_main.h"
#include "frame/ui/tf_meldung.h"
#include "frame/ui/tf_verzeichnis.h"
#include "frame/ui/widget_dialogs.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace lumo;
using namespace lumo::frame;
using namespace lumo::frame::ui;
using lumo::ds::Value;

namespace {

const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 0, 0));

// An installation whose data folder is initialised for 2024 and whose picture is chosen.
struct Installation {
    test::TempDir dir;
    // The installation lives in a subfolder of the temporary folder, so removing the temporary
    // folder removes all of it.
    fs::path inst = dir.path() / "LUMO50";
    // Every window built by window() points at this object, so a test queues its answers and reads
    // the recorded messages through inst.dialogs.
    ScriptedDialogs dialogs;

    // The default year 2024 matches kNow, so the start finds no year change; passing 2023 makes
    // the start ask about changing to 2024.
    explicit Installation(int kalenderjahr = 2024, const std::string& picture = kDefaultPicture)
    {
        // The installation layout has to exist before its default data folder can be opened to
        // write the status row.
        ds::initInstallation(inst);
        auto db = ds::Database::open(inst / ds::kDefaultDataFolderName);
        // Writes one status row. Kalenderjahr, Jahresrechnung and Jahresabschluss get the given
        // year and JErstellung the year before; for 2024 that is 2024, 2024, 2023, 2024.
        db->execute("INSERT INTO PROGRAMMSTATUS (Kalenderjahr, Jahresrechnung, JErstellung, Jahresabschluss, ResText) "
                    "VALUES (?, ?, ?, ?, '3.2')",
                    {Value{std::int64_t{kalenderjahr}}, Value{std::int64_t{kalenderjahr}},
                     Value{std::int64_t{kalenderjahr - 1}}, Value{std::int64_t{kalenderjahr}}});
        // The picture name is the single line of the setting file; a name with no file under
        // Images makes the start report a load error, as BackgroundPicture checks.
        ds::WriteSingleLine(inst / kPictureSettingFile, picture);
    }

    // With the default empty registry, only the entries the window wires itself can be enabled; a
    // test adds openers to enable more.
    std::unique_ptr<TFMain> window(MenuRegistry registry = {})
    {
        MainOptions o;
        o.installation = inst;
        // The window keeps only a pointer to the scripted dialogs, so it must be destroyed before
        // this Installation; each test declares the window after inst, which ensures that.
        o.dialogs = &dialogs;
        // A fixed clock makes the start's year comparison independent of the real date.
        o.clock = [] { return kNow; };
        // Showing the window does not start it; tests call runStart themselves, which is why
        // Screenshot can show first and start afterwards.
        o.startOnShow = false;
        return std::make_unique<TFMain>(std::move(o), std::move(registry));
    }
};

// An entry's object name paired with the caption it must show once the '&' Alt markers are
// removed.
struct MenuEntry {
    const char* name;
    const char* caption;
};

// Every entry of the main menu with its caption, in menu order.
const std::vector<MenuEntry> kEntries = {
    {"Verein1", "Verein"}, {"Gaerten1", "Gärten"}, {"Mitglieder1", "Mitglieder"}, {"Kolonien1", "Kolonien"},
    {"Obleute1", "Obleute"}, {"Vorstand1", "Vorstand"}, {"Sonderfunktionen1", "Sonderfunktionen"},
    {"Auszeichnungen1", "Auszeichnungen"}, {"Programmbeenden1", "Programm beenden"},
    {"Pacht1", "Pacht"}, {"Mitgliedsbeitraege1", "Beiträge"}, {"Versicherung1", "Versicherungen"},
    {"Umlagen1", "Umlagen"}, {"Rechnungstexte1", "Rechnungstexte"}, {"Wasserabrechnung1", "Wasserabrechnung"},
    {"Stromabrechnung1", "Stromabrechnung"}, {"Versicherungen1", "Versicherungen"}, {"Umlagen2", "Umlagen"},
    {"GemArbeit1", "Gemeinschaftsarbeit"}, {"Individualbetraege1", "Individualbeträge"},
    {"Einzelansicht1", "Vorschau"}, {"Erstellung1", "Erstellung"},
    {"Kontenplan1", "Kontenplan"}, {"AufbauGewinnundVerlustrechnung1", "Aufbau Gewinn- und Verlustrechnung"},
    {"AufbauBilanz1", "Aufbau Bilanz"}, {"Steuersaetze1", "Steuersätze"},
    {"ZahlungJahresrechnung1", "Zahlung Jahresrechnung"}, {"Vorlauf1", "Belege"}, {"EBWerte1", "EB-Werte"},
    {"Kontenstand1", "Kontenstand"}, {"Kontenblaetter1", "Kontenblätter"}, {"Journal1", "Journal"},
    {"SummenundSaldenliste1", "Summen- und Saldenliste"}, {"OffeneJahresrechnungen", "Offene Jahresrechnungen"},
    {"BezahlteRechnungen", "Bezahlte Jahresrechnungen"}, {"Jahresabschlu1", "Jahresabschluss"},
    {"Standard1", "Standard"}, {"Mitglieder", "Mitglieder"}, {"Vorstand2", "Vorstand"}, {"Obleute2", "Obleute"},
    {"Paechter1", "Pächter"}, {"Sonderfunktionsinhaber1", "Sonderfunktionsinhaber"}, {"Versicherte1", "Versicherte"},
    {"Auszeichnungstraeger1", "Auszeichnungsträger"}, {"Jubilaeen1", "Geburtstage und Jubiläen"},
    {"Kinder1", "Kinder"},
    {"Datenloeschen1", "Daten loeschen"}, {"Datenordneruebernehmen1", "Datenordner 4.0 übernehmen"},
    {"Datenordnerkopieren1", "Datenordner kopieren"}, {"Datenordnereinspielen1", "Datenordner 5.0 einspielen"},
    {"Verzeichnisse1", "Verzeichnisse"}, {"Info1", "Info"},
};

// The path of captions from the menu bar to an action ("Abrechnung > Jahresrechnung > Vorschau").
std::string pathOf(QMenuBar* bar, QAction* target)
{
    // Depth-first search through nested menus; it is a std::function so the lambda can call
    // itself, and an empty result means "not below this menu, keep looking".
    std::function<std::string(QMenu*, const std::string&)> find = [&](QMenu* m, const std::string& prefix) {
        for (QAction* a : m->actions()) {
            // Each level appends " > " and the caption without '&', so the full path is built on
            // the way down.
            const std::string here = prefix + " > " + a->text().remove('&').toStdString();
            if (a == target) return here;
            if (a->menu()) {
                std::string sub = find(a->menu(), here);
                if (!sub.empty()) return sub;
            }
        }
        return std::string();
    };
    // Actions sitting directly on the bar get no prefix, so Info1 yields just "Info".
    for (QAction* a : bar->actions()) {
        if (a == target) return a->text().remove('&').toStdString();
        if (a->menu()) {
            std::string p = find(a->menu(), a->text().remove('&').toStdString());
            if (!p.empty()) return p;
        }
    }
    // An action that no menu reaches yields an empty string.
    return {};
}

// Gives one character per top menu in kTopMenus order, '1' for enabled and '0' for disabled, so a
// gating state can be compared as one string such as "00011".
std::string enabledTopMenus(TFMain& w)
{
    std::string s;
    // The menu's menuAction is what the bar shows enabled or greyed out, so that is the flag read
    // here.
    for (const char* name : TFMain::kTopMenus) s += w.topMenu(name)->menuAction()->isEnabled() ? '1' : '0';
    return s;
}

}  // namespace

TEST(MainWindow, MenuNamesCaptionsAndUnbuiltEntries)
{
    Installation inst;
    auto w = inst.window();
    EXPECT_EQ(w->windowTitle(), "Parzellenwerk LUMO 5.0");
    // Before the start has looked at the data nothing can be used.
    EXPECT_EQ(enabledTopMenus(*w), "00000");

    w->runStart();
    // On failure the transcript shows which questions and messages the start produced.
    ASSERT_EQ(w->startResult().outcome, StartOutcome::Normal) << inst.dialogs.transcript();
    EXPECT_EQ(enabledTopMenus(*w), "11111");

    const std::vector<std::pair<const char*, const char*>> tops = {{"Stammdaten1", "Stammdaten"},
                                                                    {"Abrechnung1", "Abrechnung"},
                                                                    {"Buchhaltung1", "Buchhaltung"},
                                                                    {"Listen1", "Listen"},
                                                                    {"Datenbank1", "Datenbank"}};
    for (const auto& [name, caption] : tops) {
        ASSERT_NE(w->topMenu(name), nullptr) << name;
        EXPECT_EQ(w->topMenu(name)->title().remove('&').toStdString(), caption);  // '&' marks the Alt key
    }
    // With an empty registry these are the only entries with windows of their own, so the loop
    // expects exactly these three to be enabled and every other entry disabled.
    const std::set<std::string> wired = {"Info1", "Programmbeenden1", "Verzeichnisse1"};
    for (const auto& e : kEntries) {
        SCOPED_TRACE(e.name);
        QAction* a = w->item(e.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text().remove('&').toStdString(), e.caption);
        EXPECT_EQ(a->isEnabled(), wired.count(e.name) > 0);
    }
    // The paths check nesting as well as captions; Pacht1 sits in a Stammdaten submenu under
    // Abrechnung, not under the top menu Stammdaten.
    EXPECT_EQ(pathOf(w->menuBar(), w->item("Einzelansicht1")), "Abrechnung > Jahresrechnung > Vorschau");
    EXPECT_EQ(pathOf(w->menuBar(), w->item("EBWerte1")), "Buchhaltung > Buchen > EB-Werte");
    EXPECT_EQ(pathOf(w->menuBar(), w->item("Jahresabschlu1")), "Buchhaltung > Abschlüsse > Jahresabschluss");
    EXPECT_EQ(pathOf(w->menuBar(), w->item("Pacht1")), "Abrechnung > Stammdaten > Pacht");
    EXPECT_EQ(pathOf(w->menuBar(), w->item("Info1")), "Info");
}

TEST(MainWindow, RegisteredEntryOpensWithItsPrecondition)
{
    Installation inst;
    MenuRegistry registry;
    int gaerten = 0, kolonien = 0;
    // Providing an opener enables its entry after the start; the opener receives a context holding
    // the open database and the start's result.
    registry.provide("Gaerten1", [&](MenuContext& c) {
        EXPECT_NE(c.db, nullptr);
        EXPECT_NE(c.start, nullptr);
        ++gaerten;
        return true;
    });
    registry.provide("Kolonien1", [&](MenuContext&) { ++kolonien; return true; });
    auto w = inst.window(std::move(registry));
    w->runStart();
    ASSERT_TRUE(w->item("Gaerten1")->isEnabled());
    // Mitglieder1 has no opener, so it stays disabled even after a normal start.
    EXPECT_FALSE(w->item("Mitglieder1")->isEnabled());

    // Triggering the QAction itself runs the opener; Gärten has no precondition that blocks it on
    // empty data.
    w->item("Gaerten1")->trigger();
    EXPECT_EQ(gaerten, 1);
    // No gardens and no colonies: the colony window does not open.
    inst.dialogs.reset();
    // The window's trigger checks the entry's precondition first; with neither gardens nor
    // colonies it shows an information and never calls the opener.
    w->trigger("Kolonien1");
    EXPECT_EQ(kolonien, 0);
    EXPECT_EQ(inst.dialogs.informations(), std::vector<std::string>{"Es sind noch keine Gärten eingerichtet!"});
    // One colony row is enough to satisfy the precondition, so the second trigger reaches the
    // opener.
    w->database()->execute("INSERT INTO KOLONIE (KolonieNr, Text) VALUES (1, 'Nord')");
    w->trigger("Kolonien1");
    EXPECT_EQ(kolonien, 1);
    // No busy cursor is left behind after an entry has opened.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(MainWindow, GatingAndCaptionsAfterTheStart)
{
    {
        Installation inst(2023);
        auto w = inst.window();
        // Declining the queued year-change question makes the start end as YearChangeDeclined, and
        // only the last two top menus stay enabled.
        inst.dialogs.confirm(false, "Jahreswechsel auf 2024");
        w->runStart();
        EXPECT_EQ(w->startResult().outcome, StartOutcome::YearChangeDeclined);
        EXPECT_EQ(enabledTopMenus(*w), "00011");
        // Info stays usable whatever the start found.
        EXPECT_TRUE(w->item("Info1")->isEnabled());
    }
    {
        Installation inst;
        {
            // The inner block closes this connection before the window opens the same database.
            auto db = ds::Database::open(inst.inst / ds::kDefaultDataFolderName);
            // The Gemeinschaftsarbeit entry takes its caption from VEREIN.TextGemArbeit, and
            // closing type 'e' for 2024 switches both structure entries to the captions checked
            // below.
            db->execute("INSERT INTO VEREIN (TextGemArbeit) VALUES ('Arbeitsstunden')");
            db->execute("INSERT INTO ABSCHLUSSSTEUERUNG (Jahr, Abschlusstyp) VALUES (2024, 'e')");
        }
        auto w = inst.window();
        w->runStart();
        EXPECT_EQ(w->item("GemArbeit1")->text().remove('&'), "Arbeitsstunden");
        EXPECT_EQ(w->item("AufbauGewinnundVerlustrechnung1")->text().remove('&'),
                  "Aufbau Einnahmen-Ausgaben-Überschußrechnung");
        EXPECT_EQ(w->item("AufbauBilanz1")->text().remove('&'), "Aufbau Vermögensübersicht");
        // Renamed entries keep an Alt key.
        EXPECT_TRUE(w->item("GemArbeit1")->text().contains('&'));
    }
}

TEST(MainWindow, ABrokenDataFolderKeepsTheRestoreAndTheFolderInformationReachable)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> breakIt;
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& data) {
             for (const char* side : {"-wal", "-shm"}) fs::remove(data / (std::string(ds::kDatabaseFileName) + side));
             // 8192 bytes of 'x' replace the database file, so the folder still exists but holds
             // no readable database.
             std::ofstream(data / ds::kDatabaseFileName, std::ios::trunc) << std::string(8192, 'x');
         }},
        {"database file missing", [](const fs::path& data) { fs::remove(data / ds::kDatabaseFileName); }},
        {"a table cannot be read",
         [](const fs::path& data) { ds::Database::open(data)->execute("DROP TABLE PROGRAMMSTATUS"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        // Each case damages the folder before the window is built, so the start meets the damage.
        c.breakIt(inst.inst / ds::kDefaultDataFolderName);
        int restores = 0;
        MenuRegistry registry;
        // The restore opener only counts calls; returning false keeps the test free of anything it
        // would open.
        registry.provide("Datenordnereinspielen1", [&](MenuContext&) { ++restores; return false; });
        // Any of these openers running on a broken folder fails the test directly, beyond their
        // entries being checked as disabled below.
        for (const char* other : {"Datenordnerkopieren1", "Datenloeschen1", "Datenordneruebernehmen1", "Mitglieder1"})
            registry.provide(other, [](MenuContext&) { ADD_FAILURE() << "opened on a broken data folder"; return false; });
        auto w = inst.window(std::move(registry));
        w->runStart();
        EXPECT_EQ(w->startResult().outcome, StartOutcome::DataError);
        EXPECT_FALSE(inst.dialogs.errors().empty());
        // Only the last top menu stays enabled, holding the restore entry and the folder
        // information.
        EXPECT_EQ(enabledTopMenus(*w), "00001");
        EXPECT_TRUE(w->item("Datenordnereinspielen1")->isEnabled());
        EXPECT_TRUE(w->item("Verzeichnisse1")->isEnabled());
        for (const char* off : {"Datenordnerkopieren1", "Datenloeschen1", "Datenordneruebernehmen1"})
            EXPECT_FALSE(w->item(off)->isEnabled()) << off;
        w->trigger("Datenordnereinspielen1");
        EXPECT_EQ(restores, 1);
    }
}

TEST(MainWindow, EveryMenuEntryHasItsOwnAltKeyAndEmptySubmenusAreDisabled)
{
    Installation inst;
    auto w = inst.window();
    w->runStart();
    std::function<void(QMenu*)> check = [&](QMenu* menu) {
        // Alt keys only need to differ among siblings, so each menu level collects its own set.
        QSet<QChar> keys;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            const QString text = a->text();
            SCOPED_TRACE(text.toStdString());
            // The first '&' marks the Alt key, and the character after it must exist.
            const int amp = text.indexOf('&');
            ASSERT_GE(amp, 0);
            ASSERT_LT(amp + 1, text.size());
            // Lower-casing makes 'A' and 'a' count as the same key.
            const QChar key = text[amp + 1].toLower();
            EXPECT_FALSE(keys.contains(key)) << "twice in " << menu->title().toStdString();
            keys.insert(key);
            if (QMenu* sub = a->menu()) {
                bool any = false;
                // A submenu must be enabled exactly when at least one of its non-separator entries
                // is enabled.
                for (QAction* e : sub->actions()) any = any || (!e->isSeparator() && e->isEnabled());
                EXPECT_EQ(a->isEnabled(), any);
                check(sub);
            }
        }
    };
    for (const char* name : TFMain::kTopMenus) check(w->topMenu(name));
    // Without windows behind its entries, a submenu does not open onto nothing.
    auto* sub = w->findChild<QMenu*>(QStringLiteral("AbrechnungStammdaten1"));
    ASSERT_NE(sub, nullptr);
    bool any = false;
    for (QAction* e : sub->actions()) any = any || e->isEnabled();
    if (!any) {
        EXPECT_FALSE(sub->menuAction()->isEnabled());
    }
}

TEST(MainWindow, BackgroundPicture)
{
    {
        // The setting names a picture that is not there: a message, the default picture, no crash.
        Installation inst(2024, "verloren.bmp");
        auto w = inst.window();
        w->runStart();
        // Exactly one error names the missing file, and the start still ends with every top menu
        // enabled.
        EXPECT_EQ(inst.dialogs.errors(), std::vector<std::string>{"Fehler beim Laden der Bilddatei verloren.bmp"});
        EXPECT_TRUE(w->background()->showsDefault());
        EXPECT_EQ(enabledTopMenus(*w), "11111");
        // Grabbing after a resize proves the default picture can be painted at a new size.
        w->resize(400, 300);
        EXPECT_FALSE(w->grab().isNull());
    }
    {
        // A file that is no picture at all.
        Installation inst(2024, "kaputt.bmp");
        // A text file under the expected name exists but cannot be loaded as a picture.
        std::ofstream(inst.inst / "Images" / "kaputt.bmp") << "kein Bild";
        auto w = inst.window();
        w->runStart();
        EXPECT_EQ(inst.dialogs.errors(), std::vector<std::string>{"Fehler beim Laden der Bilddatei kaputt.bmp"});
    }
    {
        Installation inst(2024, kAlternativePicture);
        // The picture files must be in place before the window starts, so the alternative picture
        // loads without error.
        ASSERT_TRUE(installPictures(inst.inst));
        auto w = inst.window();
        w->runStart();
        EXPECT_TRUE(inst.dialogs.errors().empty()) << inst.dialogs.transcript();
        EXPECT_FALSE(w->background()->showsDefault());
    }
}

TEST(MainWindow, CloseAsksForABackupAndReleasesTheConnection)
{
    Installation inst;
    auto w = inst.window();
    w->runStart();
    inst.dialogs.reset();
    // One queued "yes" answers the backup question the close asks.
    inst.dialogs.confirm(true, "Sicherung veraltet: Datenordner sichern?");
    // The window is shown so that close runs its close handling.
    w->show();
    w->close();
    // Every queued answer was used, so the close asked the backup question.
    EXPECT_TRUE(inst.dialogs.allAnswersUsed()) << inst.dialogs.transcript();
    EXPECT_TRUE(w->closeResult().backupRequested);
    // After closing, the window holds no database connection.
    EXPECT_EQ(w->database(), nullptr);
}

TEST(MainWindow, Screenshot)
{
    // LUMO_SCREENSHOT=<file> ctest -R frame_ui_tests   writes the main window after a fresh start.
    const QString target = qEnvironmentVariable("LUMO_SCREENSHOT");
    // Runs only when a target file is named in the environment.
    if (target.isEmpty()) GTEST_SKIP() << "LUMO_SCREENSHOT not set";
    Installation inst;
    auto w = inst.window();
    w->resize(960, 640);
    w->show();
    // The start runs after showing, since showing alone does not start it.
    w->runStart();
    // Pending paint events are handled so the grab shows the started window.
    QApplication::processEvents();
    ASSERT_TRUE(w->grab().save(target));
}

TEST(TableModel, ReadsOnlyWhatTheViewShowsAndKeepsTheCursor)
{
    test::DataFolder data;
    constexpr int n = 1000;
    // One transaction around the 1000 inserts; each row's Name is "Name" plus 10000+i, so names
    // sort like PNr (i=1 gives Name10001, i=1000 gives Name11000), and Mitglied is i%2.
    data.db->startTransaction();
    for (int i = 1; i <= n; ++i)
        data.db->execute("INSERT INTO PERSON (PNr, Name, Vorname, Mitglied) VALUES (?, ?, ?, ?)",
                         {Value{std::int64_t{i}}, Value{"Name" + std::to_string(10000 + i)}, Value{std::string("V")},
                          Value{std::int64_t{i % 2}}});
    data.db->commit();

    ds::Table person(*data.db, "PERSON");
    // In iName order, row r holds PNr r+1, so locating PNr 500 puts the table at row 499.
    person.setIndexName("iName");
    person.open();
    ASSERT_TRUE(person.locate("PNr", Value{std::int64_t{500}}));
    // The table's current record; the model must read its rows without moving this cursor.
    const auto home = person.rowId();

    TableModel model(person, {{"Name", "Name"}, {"Vorname", "Vorname"}, {"Mitglied", "Mitglied"}});
    // The tester aborts on any inconsistency in the model's counts, indexes or signals while the
    // test runs.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.totalCount(), n);
    // rowCount reports every row even though only some are cached.
    EXPECT_EQ(model.rowCount(), n);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");

    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    // Lets the view lay out and ask for its visible rows.
    QApplication::processEvents();
    // The view got its first rows without the whole table being read.
    EXPECT_GT(model.cachedRows(), 0);
    EXPECT_LT(model.cachedRows(), n);
    EXPECT_EQ(person.rowId(), home);

    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Name10001");
    EXPECT_EQ(model.data(model.index(n - 1, 0)).toString(), "Name11000");
    // Mitglied is shown as a check box: the display role has no value, and the check state follows
    // i%2, so row 0 (PNr 1) is checked and row 1 (PNr 2) is not.
    EXPECT_FALSE(model.data(model.index(1, 2)).isValid());
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(person.rowId(), home);
    EXPECT_EQ(model.currentRow(), 499);  // found without reading the rows before it

    // Moving the model to row 9 moves the table to that record, PNr 10.
    ASSERT_TRUE(model.setCurrentRow(9));
    EXPECT_EQ(person.field("PNr").asInteger(), 10);
    data.db->startTransaction();
    person.edit();
    person.field("Vorname").setString("Geändert");
    person.post();
    data.db->commit();
    // Re-reads only the current row, so the posted change appears without a full reload.
    model.refreshCurrent();
    EXPECT_EQ(model.data(model.index(9, 1)).toString(), "Geändert");

    // Reading while the window edits a record leaves the pending change alone.
    person.edit();
    person.field("Vorname").setString("Offen");
    model.reload();
    // The model shows the stored value, not the unposted one, and leaves the table in edit with
    // its pending value.
    EXPECT_EQ(model.data(model.index(9, 1)).toString(), "Geändert");
    EXPECT_EQ(person.state(), ds::TableState::Edit);
    EXPECT_EQ(person.field("Vorname").asString(), "Offen");
    person.cancel();

    // A filtered, empty view.
    person.setFilter("Name = 'niemand'");
    person.setFiltered(true);
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentRow(), -1);
}

TEST(Windows, ProgressWindow)
{
    TFMeldung m;
    // The progress window stays above other windows.
    EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);
    m.show();
    // Maximum 10, step 3, minimum 0; two steps give 6, and a third and fourth would give 9 and 12,
    // the latter clamped to 10.
    m.StartProgress("Jahreswechsel", "Konten", 10, 3, 0);
    EXPECT_EQ(m.windowTitle(), "Jahreswechsel");
    EXPECT_EQ(m.textLabel()->text(), "Konten");
    EXPECT_TRUE(m.bar()->isVisible());
    EXPECT_EQ(m.bar()->value(), 0);
    m.StepProgress();
    m.StepProgress();
    EXPECT_EQ(m.bar()->value(), 6);
    m.StepProgress();
    m.StepProgress();  // never beyond the maximum
    EXPECT_EQ(m.bar()->value(), 10);
    m.setText("Ende");
    EXPECT_EQ(m.textLabel()->text(), "Ende");
    m.HideProgressBar();
    EXPECT_FALSE(m.bar()->isVisible());
    // Minimum 2, maximum 5, step 1; completing jumps straight to the maximum, 5, and keeps the
    // minimum.
    m.StartProgress("Lauf", "", 5, 1, 2);
    m.CompleteProgress();
    EXPECT_EQ(m.bar()->minimum(), 2);
    EXPECT_EQ(m.bar()->value(), 5);
    m.close();
    EXPECT_FALSE(m.isVisible());
}

TEST(Windows, ProgressWindowIsPaintedDuringARunAndGivesWayToItsMessages)
{
    // Counts paint events and returns false, so the window still receives them.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    TFMeldung m;
    m.installEventFilter(&counter);
    m.show();
    m.StartProgress("Jahresrechnungen", "Erstellen für 3 Personen", 3, 1);

    // The run never returns to the event loop: the window's own events (mapping, exposure,
    // a move) get through at the steps, at least once per interval.
    int delivered = 0;
    for (int i = 1; i <= 3; ++i) {
        // A queued call posted before each step; the count rising to i shows the step handled
        // pending events.
        QMetaObject::invokeMethod(qApp, [&delivered] { ++delivered; }, Qt::QueuedConnection);
        // Waiting longer than kEventInterval makes the next step due to process events.
        std::this_thread::sleep_for(std::chrono::milliseconds(TFMeldung::kEventInterval + 10));
        const int paintsBefore = counter.paints;
        m.StepProgress();
        EXPECT_EQ(delivered, i);
        EXPECT_GT(counter.paints, paintsBefore);
    }

    // A message of the run: the progress window is gone when the box opens, and comes back
    // with the run's next part.
    WidgetDialogs dialogs;
    bool boxSeen = false, progressShown = true;
    // A zero timer fires inside the message box's own event loop, records whether the box and the
    // progress window are visible, then closes the box with Ok.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxSeen = box != nullptr;
        progressShown = m.isVisible();
        if (box) box->button(QMessageBox::Ok)->click();
    });
    // Blocks until the timer clicks Ok.
    dialogs.error("Fehler bei der Erstellung der Jahresrechnungen!");
    EXPECT_TRUE(boxSeen);
    EXPECT_FALSE(progressShown);
    // The run's next StartProgress shows the hidden progress window again.
    m.StartProgress("Jahresrechnungen zurücknehmen", "Rücknahme für 3 Personen", 3, 1);
    EXPECT_TRUE(m.isVisible());

    // After the run no message brings it back.
    m.close();
    // After the window has been closed, the box opens with the progress window hidden, and a later
    // StartProgress leaves it hidden.
    QTimer::singleShot(0, [&] {
        progressShown = m.isVisible();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Ok)->click();
    });
    dialogs.information("Fertig");
    m.StartProgress("Anderes", "", 1, 1);
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(m.isVisible());
}

TEST(Windows, YearQuestion)
{
    ScriptedDialogs dialogs;
    // The field starts with the given year, 2024.
    TFAbfrageJahr q(dialogs, 2024, "Übersicht für das Jahr:");
    EXPECT_EQ(q.windowTitle(), "Jahr");
    EXPECT_EQ(q.findChild<QLabel*>("LabelFrage")->text(), "Übersicht für das Jahr:");
    EXPECT_EQ(q.yearField()->text(), "2024");
    struct Case {
        const char* text;
        bool accepted;
        int year;
    };
    // Years from 1900 to 2200 are accepted, both limits included; 1899, 2201 and text that is not
    // a number each give one error and year 0.
    for (const Case& c : {Case{"1899", false, 0}, Case{"2201", false, 0}, Case{"1900", true, 1900},
                          Case{"2200", true, 2200}, Case{"20 1", false, 0}}) {
        SCOPED_TRACE(c.text);
        dialogs.reset();
        // Resets the result so an Accepted from the previous case cannot carry over.
        q.setResult(QDialog::Rejected);
        q.yearField()->setText(c.text);
        q.okButton()->click();
        EXPECT_EQ(q.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(q.chosenYear(), c.year);
        EXPECT_EQ(dialogs.errors().size(), c.accepted ? 0u : 1u);
        if (!c.accepted && !dialogs.errors().empty()) {
            EXPECT_EQ(dialogs.errors()[0], kJahrFehlerText);
        }
    }

    // The first listed year is preselected, and firstChosen reports whether index 0 is current.
    TFAbfrageJahrListe list({2019, 2020, 2021}, 2024);
    EXPECT_EQ(list.windowTitle(), "Jahr");
    EXPECT_EQ(list.list()->count(), 3);
    EXPECT_EQ(list.chosenYear(), 2019);
    EXPECT_TRUE(list.firstChosen());
    list.list()->setCurrentIndex(2);
    EXPECT_EQ(list.chosenYear(), 2021);
    EXPECT_FALSE(list.firstChosen());
    // An empty list falls back to a single entry holding the default year.
    TFAbfrageJahrListe none({}, 2024);
    EXPECT_EQ(none.list()->count(), 1);
    EXPECT_EQ(none.chosenYear(), 2024);
}

TEST(Windows, SmallWindows)
{
    TFBildauswahl pic;
    EXPECT_EQ(pic.windowTitle(), "Hintergrundbild");
    ASSERT_EQ(pic.list()->count(), 2);
    EXPECT_EQ(pic.list()->item(0)->text(), "Standard");
    EXPECT_EQ(pic.list()->item(1)->text(), "Rarezudazo Vovozav");
    // Row 0 stands for the default picture and row 1 for the alternative one.
    EXPECT_EQ(pic.pictureName(), kDefaultPicture);
    pic.list()->setCurrentRow(1);
    EXPECT_EQ(pic.pictureName(), kAlternativePicture);

    TFInfo info;
    EXPECT_EQ(info.windowTitle(), "Info zu LUMO");
    EXPECT_EQ(info.findChild<QLabel*>("LabelVersion")->text(), "LUMO  5.0");
    EXPECT_EQ(info.findChild<QLabel*>("LabelBuild")->text(), "10.07.2012 WIN7");

    // The labels are looked up exactly as the window writes them, trailing colons and spaces
    // included, and paths come back with native separators; the current folder is read, not passed
    // in.
    TFDBInfo dbinfo({"/inst/Daten", "/inst", "/inst/Protokoll"});
    EXPECT_EQ(dbinfo.windowTitle(), "Verzeichnisse");
    EXPECT_EQ(dbinfo.valueOf("Datenbankverzeichnis: "), QDir::toNativeSeparators("/inst/Daten"));
    EXPECT_EQ(dbinfo.valueOf("Protokollverzeichnis:"), QDir::toNativeSeparators("/inst/Protokoll"));
    EXPECT_EQ(dbinfo.valueOf("Aktuelles Verzeichnis"), QDir::toNativeSeparators(QDir::currentPath()));

    // The folder chooser stores its folder and leaves the working folder as it found it.
    test::TempDir tmp;
    const QString before = QDir::currentPath();
    TFVerzeichnis chooser;
    EXPECT_EQ(chooser.windowTitle(), "Dateiliste: Verzeichnis auswählen");
    chooser.show();
    // The working folder is changed after choosing, yet accepting restores the folder that was
    // current before the chooser was made, while the chosen folder is kept.
    chooser.selectFolder(QString::fromStdString(tmp.path().string()));
    QDir::setCurrent(QString::fromStdString(tmp.path().string()));
    chooser.accept();
    EXPECT_EQ(QDir(TFVerzeichnis::chosenFolder()).canonicalPath(),
              QDir(QString::fromStdString(tmp.path().string())).canonicalPath());
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(Windows, MessageBoxesSpeakGerman)
{
    WidgetDialogs dialogs;
    QStringList seen;
    // Call this before each dialog: the zero timer fires inside the box's modal loop, collects the
    // button captions without '&' and the message text, then clicks the given button.
    auto answer = [&](QMessageBox::StandardButton which) {
        QTimer::singleShot(0, [&seen, which] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons()) seen << b->text().remove('&');
            seen << box->text();
            box->button(which)->click();
        });
    };
    answer(QMessageBox::No);
    EXPECT_FALSE(dialogs.confirmYesNo("Jahr 2024 korrekt?"));
    answer(QMessageBox::Yes);
    EXPECT_TRUE(dialogs.confirmYesNo("Sicherung veraltet: Datenordner sichern?", true));
    answer(QMessageBox::Cancel);
    // The "\n\r" in the text comes out as a plain "\n" in the box, as the last check shows.
    EXPECT_FALSE(dialogs.confirmOkCancel("Zeile eins\n\rZeile zwei"));
    EXPECT_TRUE(seen.contains("Ja"));
    EXPECT_TRUE(seen.contains("Nein"));
    EXPECT_TRUE(seen.contains("OK"));
    EXPECT_TRUE(seen.contains("Abbrechen"));
    EXPECT_TRUE(seen.contains("Zeile eins\nZeile zwei"));
}
