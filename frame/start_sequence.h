#pragma once
// The start and the close of the main window, without widgets.
//
// run() walks the start in order and stops at the first step that makes the data
// unusable; the result says which of the five top-level menus stay usable:
//
//   outcome                                   Stamm Abr  Buch Listen Datenbank
//   Normal                                    on    on   on   on     on
//   VersionNotCurrent (VERSION old/missing)   off   off  off  off    off
//   DataFolderNameMissing                     off   off  off  off    off
//   YearNotConfirmed (new data folder)        off   off  off  off    on
//   InitFailed (new data folder)              off   off  off  off    off
//   YearChangeDeclined                        off   off  off  on     on
//   YearChangeFailed (change or status write) off   off  off  off    off
//   DataError (cannot be opened or read)      off   off  off  off    rescue
//
// "rescue": of the Datenbank menu only the restore of a data folder copy and the folder
// information stay usable, the one way out for a user whose data folder is broken.
//
// Every question and message goes through UserDialogs; the two long runs of the start
// (initialising a new data folder, the calendar-year change) and the picture handling
// are hooks, so that tests can make them fail; the year change lives above the frame
// (yearend/), and the program sets its hook.
// Data upgrades that fail are rolled back, reported and tried again at the next start;
// they never block the menus. A data folder of an earlier layout of this program gets the
// current one first (datastore/schema_upgrade.h); when that fails the start ends as DataError.

#include "frame/user_dialogs.h"

#include <QDateTime>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lumo::ds {
class Database;
class Table;
class Transaction;
}  // namespace lumo::ds

namespace lumo::frame {

// Fixed values of the program.
inline constexpr const char* kProgramVersion = "5.0";
inline constexpr const char* kPreviousVersion = "4.0";
inline constexpr const char* kBuildLabel = "10.07.2012 WIN7";
inline constexpr const char* kDefaultPicture = "LUMOsbg.bmp";
inline constexpr const char* kAlternativePicture = "vezodoz.bmp";
inline constexpr const char* kPictureSettingFile = "LUMOP.chk";
inline constexpr const char* kRestoreCaption = "Datenordner 5.0 einspielen";
inline constexpr const char* kTakeOverCaption = "Datenordner 4.0 übernehmen";
inline constexpr const char* kDefaultGemArbeitCaption = "Gemeinschaftsarbeit";
// After the tables of an older data folder were brought to the current layout; the name of
// the folder of the safety copy follows.
inline constexpr const char* kSchemaUpgradedText =
    "Der Datenordner wurde auf den aktuellen Stand des Programms gebracht; das Protokoll nennt die Änderungen.\n"
    "Eine Sicherungskopie von vorher liegt im Verzeichnis ";
// The filter of the main window's person handle (the persons an invoice preview can show).
inline constexpr const char* kMainPersonFilter =
    "(Beitragsschluessel = 'a' or Beitragsschluessel = 'f' or Beitragsschluessel = '-') and geloescht = 'FALSE'";

std::string mainWindowCaption();  // "Parzellenwerk LUMO 5.0"

struct MenuGate {
    bool stammdaten = true;
    bool abrechnung = true;
    bool buchhaltung = true;
    bool listen = true;
    bool datenbank = true;
    // Only the restore and the folder information of the Datenbank menu (rescueEntries).
    bool datenbankRescueOnly = false;

    static MenuGate allOn() { return {}; }
    static MenuGate allOff() { return {false, false, false, false, false}; }
    static MenuGate rescue() { return {false, false, false, false, true, true}; }
    bool operator==(const MenuGate&) const = default;
};

enum class StartOutcome {
    Normal,
    VersionNotCurrent,
    DataFolderNameMissing,
    YearNotConfirmed,
    InitFailed,
    YearChangeDeclined,
    YearChangeFailed,
    DataError,
};

MenuGate gateFor(StartOutcome outcome);

// The entries of the Datenbank menu that a rescue gate keeps usable.
inline constexpr const char* kRescueEntries[] = {"Datenordnereinspielen1", "Verzeichnisse1"};

// Captions that depend on the data (Menuetext).
struct MenuCaptions {
    std::string guv = "Aufbau Gewinn- und Verlustrechnung";   // AufbauGewinnundVerlustrechnung1
    std::string bilanz = "Aufbau Bilanz";                      // AufbauBilanz1
    std::string gemArbeit = kDefaultGemArbeitCaption;          // GemArbeit1
    bool operator==(const MenuCaptions&) const = default;
};

struct StartResult {
    StartOutcome outcome = StartOutcome::Normal;
    MenuGate menus;
    // The picture to show behind the menu: kDefaultPicture means the built-in one;
    // another name was loaded from the picture folder (pictureLoaded) or failed to load.
    std::string picture = kDefaultPicture;
    bool pictureLoaded = false;
    MenuCaptions captions;
    bool upgradesDone = false;  // the one-time upgrades ran (ResText was empty)
};

struct CloseResult {
    bool asked = false;            // a backup question was shown
    bool backupRequested = false;  // the user answered "Ja"
};

class Progress;
class TFTabFunc;

struct StartHooks {
    // Initialises a new data folder for the confirmed year; false on error.
    // Missing: DatenbankInit.
    std::function<bool(int year)> datenbankInit;
    // The calendar-year change to year, on the start's record factories and reporting to
    // progress; false on error. Runs with no transaction open. The change lives above the
    // frame (yearend/), so the program sets this hook. Missing, or without progress: the
    // change fails.
    std::function<bool(TFTabFunc& tabFunc, Progress& progress, int year)> jahreswechselKalender;
    Progress* progress = nullptr;
    // Background picture choice (the "Hintergrundbild" window); returns the picture name.
    // Missing: the default picture.
    std::function<std::string()> choosePicture;
    // Loads a picture file into the window's background; false when it cannot be read.
    // Missing: the file must exist and not be empty.
    std::function<bool(const std::filesystem::path& file)> loadPicture;
};

class TFNumber;

class StartSequence {
public:
    using Clock = std::function<QDateTime()>;

    // installation: the installation folder, which is the working folder of the program.
    // now: the computer's date and time (tests pass a fixed one).
    StartSequence(ds::Database& db, UserDialogs& dialogs, std::filesystem::path installation, StartHooks hooks = {},
                  Clock now = {});
    ~StartSequence();
    StartSequence(const StartSequence&) = delete;
    StartSequence& operator=(const StartSequence&) = delete;

    // The whole start; never throws.
    StartResult run();

    // OpenDBTables: (re)opens the main window's table handles. Throws ds::DbError.
    void openTables();

    // Menuetext: the captions of the GuV and balance entries and of GemArbeit1.
    MenuCaptions menuText();

    // Closing-form check before the six bookkeeping entries. bookYear is the year chosen in
    // the voucher window; 0 (none chosen yet in this run) means the year that window's year
    // question will pre-fill, the calendar year of the status. openClosingControl opens the
    // closing-control window modally on the checked year. True when the target window may open.
    bool closingFormCheck(int bookYear, const std::function<void(int year)>& openClosingControl);

    // Preconditions of menu entries that look at data.
    bool coloniesMayOpen();         // Kolonien1
    bool invoicePreviewMayOpen();   // Einzelansicht1

    // The close of the main window, first step: the backup question. On "Ja" the caller
    // opens the data folder copy window before release().
    CloseResult backupQuestion();
    // Second step: closes the main window's tables and rolls back an open transaction.
    void release();

    ds::Database& database() { return m_db; }
    const std::filesystem::path& installation() const { return m_installation; }
    // The numbering and record-factory modules, alive as long as the start sequence.
    TFNumber& numbering() { return *m_number; }
    TFTabFunc& tabFunc() { return *m_tabFunc; }

private:
    struct Tables;
    StartOutcome runSteps(StartResult& result);
    bool yearChange(int year);
    void ensureProtocolFolder();
    void backgroundPicture(StartResult& result);
    void ensureClubRecord();
    void upgrades(StartResult& result);
    void upgradeClubTexts();
    void upgradeZahlung(ds::Transaction& t);
    bool upgradePartnerFlags(ds::Transaction& t);
    void upgradeChartNames();
    void reportFailure(const std::exception& e);

    ds::Database& m_db;
    UserDialogs& m_dialogs;
    std::filesystem::path m_installation;
    StartHooks m_hooks;
    Clock m_now;
    std::unique_ptr<TFNumber> m_number;
    std::unique_ptr<TFTabFunc> m_tabFunc;
    std::unique_ptr<Tables> m_t;
    MenuCaptions m_captions;
};

// The one-time renames of account groups, by Anfangskonto.
struct ChartRename {
    int anfangskonto;
    const char* bezeichnung;
};
extern const ChartRename kChartRenames[15];

// Records changed in a loop before the transaction is committed and restarted.
inline constexpr int kUpgradeBatch = 50;

}  // namespace lumo::frame
