// The start and close of the main window without widgets: menu gating for every outcome,
// the one-time upgrades, the background picture setting, Menuetext, the closing-form check
// and the backup question at close.
#include "frame/start_sequence.h"

#include "datastore/database.h"
#include "datastore/folders.h"
#include "datastore/installation.h"
#include "datastore/schema_upgrade.h"
#include "datastore/table.h"
#include "fixture.h"
#include "frame/number.h"
#include "frame/program_status.h"
#include "frame/protocol.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
#include "frame/year_init.h"
#include "yearend/wechsel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;
using namespace lumo;
using namespace lumo::frame;
using lumo::ds::Value;

namespace {

// Every fixture starts with this clock, 15 March 2024 at 10:00. The year questions therefore name
// 2024, and backup ages count back from 10:00, so a backup at 09:29 is 31 minutes old.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 0, 0));

// Each test or table case builds its own Start, so no database, dialog script or clock setting
// carries from one case into the next. Members initialise in declaration order, so dir exists
// before inst is derived from its path.
struct Start {
    test::TempDir dir;
    fs::path inst = dir.path() / "LUMO50";
    std::unique_ptr<ds::Database> db;
    ScriptedDialogs dialogs;
    RecordingProgress progress;
    QDateTime now = kNow;

    // The installation must be laid out before the database can be opened in its default data
    // folder below it.
    Start()
    {
        ds::initInstallation(inst);
        db = ds::Database::open(inst / ds::kDefaultDataFolderName);
        // A picture was chosen before; most tests are not about it.
        ds::WriteSingleLine(inst / kPictureSettingFile, kDefaultPicture);
    }

    // Inserts one PROGRAMMSTATUS row in column order: k is Kalenderjahr, r is Jahresrechnung, e is
    // JErstellung and a is Jahresabschluss. An empty resText is written as a default Value, not as
    // an empty string. That is how OneTimeUpgrades marks its upgrades as still due.
    void status(int k, int r, int e, int a, const std::string& resText = "3.2")
    {
        db->execute("INSERT INTO PROGRAMMSTATUS (Kalenderjahr, Jahresrechnung, JErstellung, Jahresabschluss, ResText) "
                    "VALUES (?, ?, ?, ?, ?)",
                    {Value{std::int64_t{k}}, Value{std::int64_t{r}}, Value{std::int64_t{e}}, Value{std::int64_t{a}},
                     resText.empty() ? Value{} : Value{resText}});
    }

    // The progress hook is always replaced by the fixture's recorder. The clock lambda reads now
    // at each call, so a test may move now between two runs of the same fixture.
    std::unique_ptr<StartSequence> sequence(StartHooks hooks = {})
    {
        hooks.progress = &progress;
        // The program's own year change unless a test replaces it.
        if (!hooks.jahreswechselKalender) hooks.jahreswechselKalender = yearend::calendarYearChange;
        // The lambda captures this, so a returned sequence must not outlive its Start.
        return std::make_unique<StartSequence>(*db, dialogs, inst, std::move(hooks), [this] { return now; });
    }

    // Builds a new sequence for every call. Tests that need menuText, closingFormCheck or
    // backupQuestion after the run keep the pointer from sequence() instead.
    StartResult run(StartHooks hooks = {}) { return sequence(std::move(hooks))->run(); }

    std::int64_t value(const std::string& sql) { return db->queryInt(sql); }
    // Returns an empty string both when there is no row and when the first column is not a string,
    // for example NULL. A NULL column and an empty text therefore compare the same here.
    std::string text(const std::string& sql)
    {
        auto rows = db->queryRows(sql);
        if (rows.empty() || !std::holds_alternative<std::string>(rows[0][0])) return {};
        return std::get<std::string>(rows[0][0]);
    }

    // Matches the whole dialog text exactly, so expected messages must include trailing spaces and
    // line breaks as the sequence writes them.
    bool said(const std::string& text) const
    {
        const auto& c = dialogs.calls();
        return std::any_of(c.begin(), c.end(), [&](const DialogCall& d) { return d.text == text; });
    }
};

// Writes the five menu flags as 0 or 1 in the order Stammdaten, Abrechnung, Buchhaltung, Listen,
// Datenbank. For example, only Datenbank enabled gives "00001".
std::string gateText(const MenuGate& g)
{
    std::string s;
    for (bool on : {g.stammdaten, g.abrechnung, g.buchhaltung, g.listen, g.datenbank}) s += on ? '1' : '0';
    return s;
}

// One row of the gating table. setup changes the fresh fixture before the run. answers are
// scripted in order as (answer, text) pairs. An empty message skips the check that it was said.
struct GateCase {
    const char* name;
    std::function<void(Start&)> setup;
    std::vector<std::pair<bool, std::string>> answers;
    std::function<bool(Start&, int)> init;    // replaces DatenbankInit when set
    std::function<bool(Start&, int)> change;  // replaces the calendar-year change when set
    StartOutcome outcome;
    const char* gate;  // Stammdaten Abrechnung Buchhaltung Listen Datenbank
    std::string message;
};

// An ASSERT in a void helper returns only from this helper, so the calling test goes on after a
// failed initialisation and fails on its later checks.
void initialisedFor(Start& s, int year)
{
    TFNumber number(*s.db);
    TFTabFunc tf(*s.db, number, s.dialogs);
    ASSERT_FALSE(DatenbankInit(tf, year));
}

}  // namespace

// Runs every outcome of the start through the same checks: the script is used exactly, the outcome
// and gate match, the gate agrees with gateFor, and no transaction is left open.
TEST(StartSequence, MenuGatingForEveryOutcome)
{
    // With the clock in 2024 and a status row for 2023, the year-change question names 2024.
    // Declining it enables only Listen and Datenbank ("00011"). A calendar year of 2025 is ahead
    // of the clock, so no question is asked and all menus open.
    const std::vector<GateCase> cases = {
        {"new data folder, year confirmed", {}, {{true, "Jahr 2024 korrekt?"}}, {}, {}, StartOutcome::Normal, "11111",
         "Programminitialisierung"},
        {"data version 4.00", [](Start& s) { s.db->execute("UPDATE VERSION SET Stand = '4.00'"); }, {}, {}, {},
         StartOutcome::VersionNotCurrent, "00000", "Bitte führen Sie zuerst die Updateprozedur durch! "},
        {"VERSION empty", [](Start& s) { s.db->execute("DELETE FROM VERSION"); }, {}, {}, {},
         StartOutcome::VersionNotCurrent, "00000", "Bitte führen Sie zuerst die Updateprozedur durch! "},
        {"VERSION missing", [](Start& s) { s.db->execute("DROP TABLE VERSION"); }, {}, {}, {},
         StartOutcome::VersionNotCurrent, "00000", "Bitte führen Sie zuerst die Updateprozedur durch! "},
        {"data folder name missing",
         [](Start& s) { s.db->execute("DELETE FROM VERZEICHNIS WHERE LogName = 'Datenverzeichnis'"); }, {}, {}, {},
         StartOutcome::DataFolderNameMissing, "00000", "LUMO-Datenvererzeichnis ungültig!"},
        {"new data folder, year not confirmed", {}, {{false, "Jahr 2024 korrekt?"}}, {}, {},
         StartOutcome::YearNotConfirmed, "00001",
         "Bitte stellen Sie das Rechnerdatum korrekt ein  und starten anschließend den Rechner und das Programm neu!"},
        {"new data folder, initialisation failed", {}, {{true, "Jahr 2024 korrekt?"}},
         [](Start&, int) { return false; }, {}, StartOutcome::InitFailed, "00000", "Initialisierung ist fehlgeschlagen!"},
        {"year change declined", [](Start& s) { s.status(2023, 2023, 2022, 2023); },
         {{false, "Jahreswechsel auf 2024 durchführen?\r\n Falls die letzte Datensicherung nicht mehr aktuell ist,\r\n"
                  " bitte abbrechen und zuerst Datensicherung durchführen!"}},
         {}, {}, StartOutcome::YearChangeDeclined, "00011",
         "Bitte führen sie eine Datensicherung durch \r\nund erlauben den Jahreswechsel beim nächsten Start!"},
        {"year change failed", [](Start& s) { s.status(2023, 2023, 2022, 2023); }, {{true, "Jahreswechsel auf 2024"}},
         {}, [](Start&, int) { return false; }, StartOutcome::YearChangeFailed, "00000",
         "Fehler bei Datenübernahme für Jahreswechsel!"},
        {"status update after the year change failed", [](Start& s) { s.status(2023, 2023, 2022, 2023); },
         {{true, "Jahreswechsel auf 2024"}}, {},
         [](Start& s, int) {
             // Deleting the only status row while reporting success leaves the later status update
             // with no row to write. That yields YearChangeFailed with the status message, not the
             // data-transfer message.
             s.db->execute("DELETE FROM PROGRAMMSTATUS");
             return true;
         },
         StartOutcome::YearChangeFailed, "00000", "Programmstatus setzen ist fehlgeschlagen!"},
        {"year change done", [](Start& s) { initialisedFor(s, 2023); }, {{true, "Jahreswechsel auf 2024"}}, {}, {},
         StartOutcome::Normal, "11111", "Für 2023 wurden keine Jahresrechnungen erstellt!"},
        {"calendar year ahead of the computer", [](Start& s) { s.status(2025, 2025, 2024, 2025); }, {}, {}, {},
         StartOutcome::Normal, "11111", ""},
        // The restore stays reachable: the one way out of a broken data folder.
        {"a table cannot be read", [](Start& s) { s.db->execute("DROP TABLE ZAHLUNG"); }, {}, {}, {},
         StartOutcome::DataError, "00001", ""},
    };
    // A new Start per case keeps one case's dropped tables or status rows out of the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start s;
        if (c.setup) c.setup(s);
        for (const auto& [answer, text] : c.answers) s.dialogs.confirm(answer, text);
        StartHooks hooks;
        // The hooks capture s and c by reference. This holds because run finishes within the same
        // iteration, before s is destroyed.
        if (c.init) hooks.datenbankInit = [&](int y) { return c.init(s, y); };
        if (c.change) hooks.jahreswechselKalender = [&](TFTabFunc&, Progress&, int y) { return c.change(s, y); };
        StartResult r = s.run(std::move(hooks));
        // Together these two checks fail a case on any extra question and on any scripted answer
        // that was never asked for.
        EXPECT_TRUE(s.dialogs.unscripted().empty()) << s.dialogs.transcript();
        EXPECT_TRUE(s.dialogs.allAnswersUsed()) << s.dialogs.transcript();
        EXPECT_EQ(r.outcome, c.outcome) << s.dialogs.transcript();
        EXPECT_EQ(gateText(r.menus), c.gate);
        EXPECT_EQ(r.menus, gateFor(c.outcome));
        // Only DataError restricts the Datenbank menu to rescue, so the restore stays the one
        // reachable action.
        EXPECT_EQ(r.menus.datenbankRescueOnly, c.outcome == StartOutcome::DataError);
        if (!c.message.empty()) {
            EXPECT_TRUE(s.said(c.message)) << s.dialogs.transcript();
        }
        EXPECT_FALSE(s.db->inTransaction());
    }
}

TEST(StartSequence, AnEarlierLayoutIsBroughtUpToDateBeforeTheTablesOpen)
{
    {
        Start s;
        s.status(2024, 2024, 2023, 2024);
        // Dropping an index and setting user_version back to 0 makes the database look like an
        // earlier layout. The upgrade must recreate the index and record the current version.
        s.db->execute("DROP INDEX PERSON_iNameVornameAktiv");
        s.db->execute("PRAGMA user_version = 0");
        StartResult r = s.run();
        EXPECT_EQ(r.outcome, StartOutcome::Normal) << s.dialogs.transcript();
        // The message ends with the name of the folder that keeps the data as it was before the
        // upgrade, and that folder must exist afterwards.
        EXPECT_TRUE(s.said(std::string(kSchemaUpgradedText) + "DATEN_VOR_UMSTELLUNG.")) << s.dialogs.transcript();
        EXPECT_EQ(s.value("SELECT count(*) FROM sqlite_master WHERE name = 'PERSON_iNameVornameAktiv'"), 1);
        EXPECT_EQ(ds::schemaVersion(*s.db), ds::kSchemaVersion);
        EXPECT_TRUE(fs::is_directory(s.inst / "DATEN_VOR_UMSTELLUNG"));
    }
    {
        // An upgrade that fails leaves the folder as it was and the restore reachable.
        Start s;
        s.status(2024, 2024, 2023, 2024);
        s.db->execute("DROP INDEX RECHNUNGSPOSTEN_iJahrPostenNr");
        // Rows 901 and 902 share Jahr 2020 and PostenNr 7, the pair the dropped index covers. With
        // them in place, the upgrade fails and the start ends in DataError.
        s.db->execute("INSERT INTO RECHNUNGSPOSTEN (IPNr, PostenNr, Jahr, Bezeichnung, Kurztext, Einnahmenkontonr, "
                      "Ausgabenkontonr) VALUES (901, 7, 2020, 'A', 'A', 1, 1), (902, 7, 2020, 'B', 'B', 1, 1)");
        s.db->execute("PRAGMA user_version = 0");
        StartResult r = s.run();
        EXPECT_EQ(r.outcome, StartOutcome::DataError);
        EXPECT_EQ(r.menus, MenuGate::rescue());
        EXPECT_FALSE(s.dialogs.errors().empty());
        // The version stays 0, so the next start tries the upgrade again.
        EXPECT_EQ(ds::schemaVersion(*s.db), 0);
        EXPECT_FALSE(s.db->inTransaction());
    }
}

// A confirmed year Y gives Kalenderjahr, Jahresrechnung and Jahresabschluss Y and JErstellung Y-1.
// For 2024 that is 2024, 2024, 2023, 2024, the same state as "not started" in the creation-run
// cases.
TEST(StartSequence, NewDataFolderIsInitialisedForTheConfirmedYear)
{
    Start s;
    s.dialogs.confirm(true, "Jahr 2024 korrekt?");
    ASSERT_EQ(s.run().outcome, StartOutcome::Normal) << s.dialogs.transcript();
    auto st = readProgramStatus(*s.db);
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->Kalenderjahr, 2024);
    EXPECT_EQ(st->Jahresrechnung, 2024);
    EXPECT_EQ(st->JErstellung, 2023);
    EXPECT_EQ(st->Jahresabschluss, 2024);
    EXPECT_EQ(st->ResText, "3.2");
    // The protocol folder exists and the club record was created.
    EXPECT_TRUE(fs::is_directory(s.inst / "Protokoll"));
    EXPECT_EQ(s.value("SELECT count(*) FROM VEREIN"), 1);
}

TEST(StartSequence, ProtocolFolderThatCannotBeCreatedWarnsAndTheStartGoesOn)
{
    Start s;
    initialisedFor(s, 2024);
    // A file where the folder should be: the folder cannot be created (also as root).
    fs::remove_all(s.inst / "Protokoll");
    std::ofstream(s.inst / "Protokoll") << "kein Ordner";
    EXPECT_EQ(s.run().outcome, StartOutcome::Normal) << s.dialogs.transcript();
    // The expected text joins the prefix and the folder name without a space, and said() compares
    // it exactly.
    EXPECT_TRUE(s.said("Fehler beim Anlegen des Protokollverzeichnisses:Protokoll")) << s.dialogs.transcript();
}

TEST(StartSequence, ACreationRunThatDidNotEndIsNamed)
{
    // Invoices of the billing year 2024 as a run left them: created flag (JErstellung), posted flags.
    const struct {
        const char* name;
        int jErstellung;
        std::vector<bool> posted;
        bool named;
    } cases[] = {
        {"killed while creating", 2023, {false, false}, true},
        {"killed while posting", 2024, {true, false}, true},
        {"completed", 2024, {true, true}, false},
        {"not started", 2023, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start s;
        initialisedFor(s, 2024);
        s.db->execute("UPDATE PROGRAMMSTATUS SET JErstellung = ?", {Value{std::int64_t{c.jErstellung}}});
        // The increment happens before the braced list's elements are read in order, so the first
        // invoice is 20241 for PNr 1, the second 20242 for PNr 2.
        std::int64_t pnr = 0;
        for (bool posted : c.posted)
            s.db->execute("INSERT INTO JAHRESRECHNUNG (Rechnungsnr, PNr, Rechnungsjahr, Rechnungsdatum, Rechnungsbetrag, "
                          "Restbetrag, Sollstellung, Gedruckt) VALUES (?, ?, '2024', '01.03.2024', 0, 0, ?, 0)",
                          {Value{20240 + ++pnr}, Value{pnr}, Value{std::int64_t{posted ? 1 : 0}}});
        // Clears the dialogs recorded by the initialisation, so the warnings compared next come
        // only from the start.
        s.dialogs.reset();
        EXPECT_EQ(s.run().outcome, StartOutcome::Normal) << s.dialogs.transcript();
        // Exactly one warning, the unfinished-run text, is expected when the run is named.
        // Otherwise the warnings must differ from that single-entry list.
        EXPECT_EQ(s.dialogs.warnings() == std::vector<std::string>{kUnfinishedRunText}, c.named) << s.dialogs.transcript();
        const auto status = readProgramStatus(*s.db);
        EXPECT_EQ(status->unfinishedRun, c.named);
        // Display mode is on both for a named run and for a creation that was recorded and
        // completed.
        EXPECT_EQ(status->displayMode(), c.named || c.jErstellung == 2024);
    }
}

TEST(StartSequence, YearChangeMovesTheStatusAndAsksAgainWhenDeclined)
{
    Start s;
    initialisedFor(s, 2022);
    // Declined: nothing moves, and the next start asks again.
    s.now = QDateTime(QDate(2024, 1, 5), QTime(9, 0));
    s.dialogs.confirm(false, "Jahreswechsel auf 2024");
    EXPECT_EQ(s.run().outcome, StartOutcome::YearChangeDeclined);
    EXPECT_EQ(s.value("SELECT Kalenderjahr FROM PROGRAMMSTATUS"), 2022);

    s.dialogs.reset();
    s.dialogs.confirm(true, "Jahreswechsel auf 2024");
    StartResult r = s.run();
    EXPECT_EQ(r.outcome, StartOutcome::Normal) << s.dialogs.transcript();
    EXPECT_EQ(s.value("SELECT Kalenderjahr FROM PROGRAMMSTATUS"), 2024);
    // Checks only a lower bound: after the change the closing year is at least the year before the
    // new calendar year.
    EXPECT_GE(s.value("SELECT Jahresabschluss FROM PROGRAMMSTATUS"), 2023);
}

TEST(StartSequence, AFailedYearChangeShowsItsProtocol)
{
    Start s;
    initialisedFor(s, 2023);
    int previews = 0;
    // Every protocol preview increments the counter, so the test can count how often a protocol is
    // shown.
    setProtocolOutput({[&](ds::Database&) { ++previews; }, {}});
    // A change without any failure writes no protocol and shows none.
    s.now = QDateTime(QDate(2024, 1, 5), QTime(9, 0));
    s.dialogs.confirm(true, "Jahreswechsel auf 2024");
    EXPECT_EQ(s.run().outcome, StartOutcome::Normal) << s.dialogs.transcript();
    EXPECT_EQ(previews, 0);

    // The accounts cannot be carried into 2025: the change fails, says why in its protocol,
    // and the protocol is shown.
    s.db->execute("DROP TABLE KONTO");
    s.dialogs.reset();
    s.now = QDateTime(QDate(2025, 1, 5), QTime(9, 0));
    s.dialogs.confirm(true, "Jahreswechsel auf 2025");
    EXPECT_NE(s.run().outcome, StartOutcome::Normal);
    EXPECT_GT(s.value("SELECT count(*) FROM PROTOKOLL"), 0);
    EXPECT_EQ(previews, 1);
    // Restores the empty output, so later tests cannot reach a callback that holds a reference to
    // this test's local counter.
    setProtocolOutput({});
}

TEST(StartSequence, OneTimeUpgrades)
{
    Start s;
    // Status with an empty ResText marks the one-time upgrades as due. After a successful run
    // ResText reads "3.2".
    s.status(2024, 2024, 2023, 2024, "");
    // Payments: the first without marker, one with its own marker.
    for (int i = 1; i <= 60; ++i)
        s.db->execute("INSERT INTO ZAHLUNG (RNr, ResString) VALUES (?, ?)",
                      {Value{std::int64_t{i}}, i == 7 ? Value{std::string("L")} : Value{}});
    // Persons 1..3: 1 and 2 are partners; 3 carries a stale flag; 4 is deleted but partnered.
    for (int p = 1; p <= 4; ++p)
        s.db->execute("INSERT INTO PERSON (PNr, Name, Partner, Geloescht) VALUES (?, 'N', ?, ?)",
                      {Value{std::int64_t{p}}, Value{std::int64_t{p == 3}}, Value{std::int64_t{p == 4}}});
    // Only 1 and 2 are partnered with each other. 4 is partnered with 99, which has no PERSON row,
    // and still ends with Partner 1, as the checks below show.
    s.db->execute("INSERT INTO PARTNERSCHAFT (PNr1, PNr2) VALUES (1, 2)");
    s.db->execute("INSERT INTO PARTNERSCHAFT (PNr1, PNr2) VALUES (4, 99)");
    s.db->execute("UPDATE KONTENRAHMEN SET Bezeichnung = 'alt' WHERE Anfangskonto IN (480, 2110, 8622)");

    // Expected result: 59 payments get the marker 'ALT' and RNr 7 keeps its own 'L'. Partner flags
    // follow PARTNERSCHAFT, so 1, 2 and 4 are set and 3's stale flag is cleared. The three chart
    // labels set to 'alt' are rewritten.
    StartResult r = s.run();
    ASSERT_EQ(r.outcome, StartOutcome::Normal) << s.dialogs.transcript();
    EXPECT_TRUE(r.upgradesDone);
    EXPECT_TRUE(s.dialogs.errors().empty()) << s.dialogs.transcript();

    EXPECT_EQ(s.value("SELECT count(*) FROM VEREIN"), 1);
    EXPECT_EQ(s.text("SELECT TextGemArbeit FROM VEREIN"), "Gemeinschaftsarbeit");
    EXPECT_EQ(s.text("SELECT KurztextGemArbeit FROM VEREIN"), "GemArb.");
    EXPECT_EQ(s.value("SELECT count(*) FROM ZAHLUNG WHERE ResString = 'ALT'"), 59);
    EXPECT_EQ(s.text("SELECT ResString FROM ZAHLUNG WHERE RNr = 7"), "L");
    for (auto [pnr, partner] : {std::pair{1, 1}, {2, 1}, {3, 0}, {4, 1}})
        EXPECT_EQ(s.value("SELECT Partner FROM PERSON WHERE PNr = " + std::to_string(pnr)), partner) << pnr;
    EXPECT_EQ(s.text("SELECT Bezeichnung FROM KONTENRAHMEN WHERE Anfangskonto = 480"),
              "Geringwertige Wirtschaftsgüter bis 410 Euro");
    EXPECT_EQ(s.text("SELECT Bezeichnung FROM KONTENRAHMEN WHERE Anfangskonto = 2110"),
              "Echte Mitgliedsbeiträge bis 256 Euro");
    EXPECT_EQ(s.text("SELECT Bezeichnung FROM KONTENRAHMEN WHERE Anfangskonto = 8622"),
              "Geringwertige Wirtschaftsgüter bis 410 Euro");
    EXPECT_EQ(s.text("SELECT ResText FROM PROGRAMMSTATUS"), "3.2");

    // Once done, the partner and chart upgrades do not run again; club texts a user set stay.
    s.db->execute("UPDATE PERSON SET Partner = 0 WHERE PNr = 1");
    s.db->execute("UPDATE VEREIN SET TextGemArbeit = 'Arbeitsstunden'");
    s.db->execute("UPDATE ZAHLUNG SET ResString = NULL WHERE RNr = 2");  // not the first record
    s.dialogs.reset();
    // A second run with ResText already "3.2" reports no upgrades and leaves the hand-made changes
    // in place.
    r = s.run();
    EXPECT_FALSE(r.upgradesDone);
    EXPECT_EQ(s.value("SELECT Partner FROM PERSON WHERE PNr = 1"), 0);
    EXPECT_EQ(s.text("SELECT TextGemArbeit FROM VEREIN"), "Arbeitsstunden");
    // text() gives "" for NULL, so this confirms RNr 2 stayed NULL and the payment marker was not
    // applied again.
    EXPECT_EQ(s.text("SELECT ResString FROM ZAHLUNG WHERE RNr = 2"), "");
    EXPECT_EQ(r.captions.gemArbeit, "Arbeitsstunden");
}

TEST(StartSequence, FailedUpgradeIsRolledBackReportedAndRetried)
{
    Start s;
    s.status(2024, 2024, 2023, 2024, "");
    s.db->execute("INSERT INTO PERSON (PNr, Name) VALUES (1, 'A')");
    s.db->execute("INSERT INTO PARTNERSCHAFT (PNr1, PNr2) VALUES (1, 2)");
    // A chart the upgrade cannot write.
    s.db->execute("CREATE TRIGGER refuse BEFORE UPDATE ON KONTENRAHMEN BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    StartResult r = s.run();
    EXPECT_EQ(r.outcome, StartOutcome::Normal);
    EXPECT_FALSE(r.upgradesDone);
    EXPECT_FALSE(s.dialogs.errors().empty());
    // ResText stays empty after the failure, and that is what makes the next start retry the
    // upgrades.
    EXPECT_EQ(s.text("SELECT ResText FROM PROGRAMMSTATUS"), "");
    EXPECT_FALSE(s.db->inTransaction());
    // The partner flags were their own unit and stay.
    EXPECT_EQ(s.value("SELECT Partner FROM PERSON WHERE PNr = 1"), 1);

    s.db->execute("DROP TRIGGER refuse");
    s.dialogs.reset();
    // With the trigger gone, the same fixture completes the upgrades on the next start and ResText
    // becomes "3.2".
    EXPECT_TRUE(s.run().upgradesDone);
    EXPECT_EQ(s.text("SELECT ResText FROM PROGRAMMSTATUS"), "3.2");
}

TEST(StartSequence, BackgroundPictureSetting)
{
    struct Case {
        const char* name;
        std::optional<std::string> fileContent;  // nullopt: no file
        std::vector<bool> answers;               // crest question
        std::string chosen;                      // what the picture choice returns
        bool pictureExists;
        std::string expectedPicture;
        std::string expectedFile;                // the setting afterwards
        std::string expectedError;
    };
    // The crest question is asked only when there is no usable setting (no file, or an empty first
    // line). A "yes" takes the picture choice's return value, and a "no" keeps the default. A
    // setting naming a missing picture is kept and reported as one error.
    const std::vector<Case> cases = {
        {"no file, no crest", std::nullopt, {false}, "", false, kDefaultPicture, kDefaultPicture, ""},
        {"empty first line asks again", std::string("\n"), {true}, kAlternativePicture, true, kAlternativePicture,
         kAlternativePicture, ""},
        {"setting names a missing picture", std::string("fehlt.bmp\n"), {}, "", false, "fehlt.bmp", "fehlt.bmp",
         "Fehler beim Laden der Bilddatei fehlt.bmp"},
        {"setting written with CRLF", std::string("vezodoz.bmp\r\n"), {}, "", true, kAlternativePicture,
         kAlternativePicture, ""},
        {"default needs no file", std::string("LUMOsbg.bmp\n"), {}, "", false, kDefaultPicture, kDefaultPicture, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start s;
        s.status(2024, 2024, 2023, 2024);
        // Removes the setting the fixture wrote, so each case sees only its own file content or no
        // file.
        fs::remove(s.inst / kPictureSettingFile);
        if (c.fileContent) std::ofstream(s.inst / kPictureSettingFile) << *c.fileContent;
        if (c.pictureExists) std::ofstream(s.inst / "Images" / kAlternativePicture) << "BM";
        for (bool a : c.answers) s.dialogs.confirm(a, "Soll ein Landesbundwappen eingeblendet werden?");
        StartHooks hooks;
        hooks.choosePicture = [&] { return c.chosen; };
        StartResult r = s.run(std::move(hooks));
        EXPECT_EQ(r.outcome, StartOutcome::Normal) << s.dialogs.transcript();
        EXPECT_TRUE(s.dialogs.allAnswersUsed()) << s.dialogs.transcript();
        EXPECT_TRUE(s.dialogs.unscripted().empty()) << s.dialogs.transcript();
        EXPECT_EQ(r.picture, c.expectedPicture);
        // The setting file afterwards holds what was chosen or kept. The CRLF case reads back
        // without the carriage return.
        EXPECT_EQ(ds::ReadFirstLine(s.inst / kPictureSettingFile), c.expectedFile);
        if (c.expectedError.empty()) {
            EXPECT_TRUE(s.dialogs.errors().empty()) << s.dialogs.transcript();
        } else {
            EXPECT_EQ(s.dialogs.errors(), std::vector<std::string>{c.expectedError});
            // A failed load still returns the named picture, but it is marked as not loaded.
            EXPECT_FALSE(r.pictureLoaded);
        }
    }
}

TEST(StartSequence, MenuTextFollowsTheAccountingFormAndTheClub)
{
    Start s;
    s.status(2024, 2024, 2023, 2023);
    // The form is taken from the ABSCHLUSSSTEUERUNG row whose Jahr equals Jahresabschluss. 'e'
    // gives the income-surplus captions and 'b' the balance-sheet captions.
    s.db->execute("INSERT INTO ABSCHLUSSSTEUERUNG (Jahr, Abschlusstyp) VALUES (2023, 'e')");
    s.db->execute("INSERT INTO ABSCHLUSSSTEUERUNG (Jahr, Abschlusstyp) VALUES (2024, 'b')");
    auto seq = s.sequence();
    StartResult r = seq->run();
    ASSERT_EQ(r.outcome, StartOutcome::Normal);
    EXPECT_EQ(r.captions.guv, "Aufbau Einnahmen-Ausgaben-Überschußrechnung");
    EXPECT_EQ(r.captions.bilanz, "Aufbau Vermögensübersicht");
    EXPECT_EQ(r.captions.gemArbeit, "Gemeinschaftsarbeit");

    s.db->execute("UPDATE PROGRAMMSTATUS SET Jahresabschluss = 2024");
    s.db->execute("UPDATE VEREIN SET TextGemArbeit = 'Arbeitseinsatz'");
    // menuText reads the status and club again on each call, so the same sequence returns new
    // captions after the database changes.
    MenuCaptions c = seq->menuText();
    EXPECT_EQ(c.guv, "Aufbau Gewinn- und Verlustrechnung");
    EXPECT_EQ(c.bilanz, "Aufbau Bilanz");
    EXPECT_EQ(c.gemArbeit, "Arbeitseinsatz");

    // No closing-control record for the year: the balance-sheet form.
    s.db->execute("UPDATE PROGRAMMSTATUS SET Jahresabschluss = 2030");
    // A closing year with no control row falls back to the balance-sheet captions.
    EXPECT_EQ(seq->menuText().guv, "Aufbau Gewinn- und Verlustrechnung");
}

TEST(StartSequence, ClosingFormCheck)
{
    Start s;
    s.status(2024, 2024, 2023, 2024);
    s.db->execute("INSERT INTO ABSCHLUSSSTEUERUNG (Jahr, Abschlusstyp, Bestaetigt) VALUES (2024, 'b', 0)");
    s.db->execute("INSERT INTO ABSCHLUSSSTEUERUNG (Jahr, Abschlusstyp, Bestaetigt) VALUES (2023, 'b', 1)");
    auto seq = s.sequence();
    ASSERT_EQ(seq->run().outcome, StartOutcome::Normal);
    s.dialogs.reset();

    int opened = 0;
    // A confirmed year opens at once.
    EXPECT_TRUE(seq->closingFormCheck(2023, [&](int) { ++opened; }));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(s.dialogs.calls().empty());
    // Not confirmed, and the user leaves the closing-control window without confirming.
    EXPECT_FALSE(seq->closingFormCheck(0, [&](int year) {
        ++opened;
        EXPECT_EQ(year, 2024);
    }));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(s.dialogs.informations(), std::vector<std::string>{"Bitte erst Buchhaltungsform festlegen!"});
    // Confirmed in the closing-control window: the target opens.
    EXPECT_TRUE(seq->closingFormCheck(2024, [&](int) {
        ++opened;
        s.db->execute("UPDATE ABSCHLUSSSTEUERUNG SET Bestaetigt = 1 WHERE Jahr = 2024");
    }));
    EXPECT_EQ(opened, 2);
    // Before the voucher window asked, the year checked is the calendar year its question
    // pre-fills, not the closing year.
    s.db->execute("UPDATE PROGRAMMSTATUS SET Kalenderjahr = 2025");
    int checked = 0;
    // With Kalenderjahr moved to 2025 and no control row for it, year 0 now resolves to 2025, and
    // the check fails.
    EXPECT_FALSE(seq->closingFormCheck(0, [&](int year) { checked = year; }));
    EXPECT_EQ(checked, 2025);
}

TEST(StartSequence, MenuPreconditions)
{
    Start s;
    s.status(2024, 2024, 2023, 2024);
    auto seq = s.sequence();
    ASSERT_EQ(seq->run().outcome, StartOutcome::Normal);
    s.dialogs.reset();

    // Both checks inform the user when they refuse. With no colonies and no members, the two
    // messages come in call order.
    EXPECT_FALSE(seq->coloniesMayOpen());
    EXPECT_FALSE(seq->invoicePreviewMayOpen());
    EXPECT_EQ(s.dialogs.informations(),
              (std::vector<std::string>{"Es sind noch keine Gärten eingerichtet!", "Es liegen noch keine Daten vor!"}));

    s.db->execute("INSERT INTO KOLONIE (KolonieNr, Text) VALUES (1, 'Ost')");
    EXPECT_TRUE(seq->coloniesMayOpen());
    s.db->execute("INSERT INTO GARTEN (GNr, Kolonie, Flaeche) VALUES ('0001', 1, 300)");
    // A deleted member does not count for the preview.
    s.db->execute("INSERT INTO PERSON (PNr, Beitragsschluessel, Geloescht) VALUES (1, 'a', 1)");
    s.dialogs.reset();
    // The only member is deleted, so the preview stays closed even though a colony and a garden
    // exist.
    EXPECT_FALSE(seq->invoicePreviewMayOpen());
    s.db->execute("INSERT INTO PERSON (PNr, Beitragsschluessel, Geloescht) VALUES (2, 'a', 0)");
    s.db->execute("UPDATE PROGRAMMSTATUS SET JErstellung = 2024");
    s.dialogs.reset();
    // Once there is a member who is not deleted, the preview opens. A recorded creation for 2024
    // only adds an information and does not block.
    EXPECT_TRUE(seq->invoicePreviewMayOpen());
    EXPECT_EQ(s.dialogs.informations(),
              std::vector<std::string>{"Jahresrechnungen erstellt, aber noch nicht abgeschlossen. "});
}

TEST(StartSequence, BackupQuestionAtClose)
{
    struct Case {
        const char* name;
        const char* sDatum;  // ISO or empty
        const char* sZeit;
        std::optional<bool> answer;  // nullopt: no question expected
        bool warning;
        const char* question;
    };
    // Ages are measured from kNow, 10:00. No backup, or one from an earlier day, asks with a
    // warning icon. On the same day, up to 30 minutes asks nothing, and 31 minutes asks without
    // the warning.
    const std::vector<Case> cases = {
        {"never backed up", "", "", true, true, "Sicherung veraltet: Datenordner sichern?"},
        {"backup of yesterday", "2024-03-14", "09:55:00", false, true, "Sicherung veraltet: Datenordner sichern?"},
        {"same day, 20 minutes ago", "2024-03-15", "09:40:00", std::nullopt, false, ""},
        {"same day, exactly 30 minutes ago", "2024-03-15", "09:30:00", std::nullopt, false, ""},
        {"same day, 31 minutes ago", "2024-03-15", "09:29:00", true, false, "Datenordner sichern?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start s;
        s.status(2024, 2024, 2023, 2024);
        // An empty ISO text is stored as a default Value, so "never backed up" has no date and no
        // time at all.
        s.db->execute("UPDATE PROGRAMMSTATUS SET SDatum = ?, SZeit = ?",
                      {*c.sDatum ? Value{std::string(c.sDatum)} : Value{}, *c.sZeit ? Value{std::string(c.sZeit)} : Value{}});
        auto seq = s.sequence();
        ASSERT_EQ(seq->run().outcome, StartOutcome::Normal);
        s.dialogs.reset();
        if (c.answer) s.dialogs.confirm(*c.answer, c.question);
        // The transaction stands for one a window left open. The question and release must end
        // with none open.
        s.db->startTransaction();  // something left open by a window
        CloseResult r = seq->backupQuestion();
        seq->release();
        EXPECT_TRUE(s.dialogs.unscripted().empty()) << s.dialogs.transcript();
        EXPECT_EQ(r.asked, c.answer.has_value());
        // No question counts as no backup request. Otherwise the request follows the scripted
        // answer.
        EXPECT_EQ(r.backupRequested, c.answer.value_or(false));
        if (c.answer) {
            ASSERT_EQ(s.dialogs.calls().size(), 1u);
            EXPECT_EQ(s.dialogs.calls()[0].text, c.question);
            EXPECT_EQ(s.dialogs.calls()[0].warningIcon, c.warning);
        }
        EXPECT_FALSE(s.db->inTransaction());
    }
}

TEST(StartSequence, NoBackupQuestionWhenTheDataIsNotCurrent)
{
    Start s;
    s.db->execute("UPDATE VERSION SET Stand = '4.00'");
    auto seq = s.sequence();
    EXPECT_EQ(seq->run().outcome, StartOutcome::VersionNotCurrent);
    s.dialogs.reset();
    // After VersionNotCurrent the close asks nothing about a backup, and no dialog appears.
    EXPECT_FALSE(seq->backupQuestion().asked);
    EXPECT_TRUE(s.dialogs.calls().empty());
}
