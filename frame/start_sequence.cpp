/*
 * Runs the program start against one database and reports an outcome, a menu gate, menu captions
 * and a background picture. run() wraps runSteps in one catch, so any exception becomes a
 * rollback, an error dialog and DataError. runSteps goes through a fixed order: update check,
 * schema upgrade, opening the main window's table handles, date and data-folder checks, first
 * initialisation, year change, then protocol folder, picture and data upgrades. The later checks
 * (menuText, closingFormCheck, coloniesMayOpen, invoicePreviewMayOpen) reuse the handles from
 * openTables. They return a neutral value when no handles exist. backupQuestion serves the close,
 * and release drops the handles and rolls back open work.
 */
#include "frame/start_sequence.h"

#include "datastore/transaction.h"
#include "frame/unit_of_work.h"

#include "frame/protocol.h"

#include "datastore/database.h"
#include "datastore/folders.h"
#include "datastore/schema_upgrade.h"
#include "datastore/table.h"
#include "datastore/value_convert.h"
#include "frame/number.h"
#include "frame/program_status.h"
#include "frame/tab_func.h"
#include "frame/year_init.h"

#include <QDate>
#include <QTime>

#include <set>

namespace fs = std::filesystem;
using lumo::ds::DbError;
using lumo::ds::Table;
using lumo::ds::Value;

namespace lumo::frame {

// Each entry pairs an Anfangskonto with the Bezeichnung that upgradeChartNames writes into the
// KONTENRAHMEN record found for it.
const ChartRename kChartRenames[15] = {
    {480, "Geringwertige Wirtschaftsgüter bis 410 Euro"},
    {543, "Ablösezahlungen für unbezahlten Sportler bis 2556 Euro"},
    {544, "Ablösezahlungen für unbezahlten Sportler über 2556 Euro"},
    {2110, "Echte Mitgliedsbeiträge bis 256 Euro"},
    {2120, "Echte Mitgliedsbeiträge 256 bis 1023 Euro"},
    {2150, "Aufnahmegebühren bis 256 Euro"},
    {2160, "Aufnahmegebühren 256 bis 1534 Euro"},
    {2501, "Geringwertige Anlagegüter bis 410 Euro"},
    {3652, "Geschenke nicht abzugsfähig"},
    {3862, "Geschenke nicht abzugsfähig"},
    {8606, "Geschenke abzugsfähig"},
    {8611, "Reisekosten Arbeitnehmer Verpflegungsmehraufwand"},
    {8612, "Reisekosten Arbeitnehmer"},
    {8613, "Km-Geld-Erstattung"},
    {8622, "Geringwertige Wirtschaftsgüter bis 410 Euro"},
};

std::string mainWindowCaption()
{
    return std::string("Parzellenwerk LUMO ") + kProgramVersion;
}

// YearNotConfirmed keeps only the last of the five gate flags on and YearChangeDeclined the last
// two. The four failure outcomes listed without a return fall through to allOff, and DataError
// gets the rescue gate.
MenuGate gateFor(StartOutcome outcome)
{
    switch (outcome) {
    case StartOutcome::Normal: return MenuGate::allOn();
    case StartOutcome::YearNotConfirmed: return {false, false, false, false, true};
    case StartOutcome::YearChangeDeclined: return {false, false, false, true, true};
    case StartOutcome::VersionNotCurrent:
    case StartOutcome::DataFolderNameMissing:
    case StartOutcome::InitFailed:
    case StartOutcome::YearChangeFailed: break;
    case StartOutcome::DataError: return MenuGate::rescue();
    }
    return MenuGate::allOff();
}

// The main window's own handles (OpenDBTables). PERSON carries the main window's filter.
struct StartSequence::Tables {
    // The filter is set before open, so the first open of PERSON already applies it; every handle
    // is opened once here.
    explicit Tables(ds::Database& db)
        : status(db, "PROGRAMMSTATUS"), verzeichnis(db, "VERZEICHNIS"), verein(db, "VEREIN"), zahlung(db, "ZAHLUNG"),
          person(db, "PERSON"), partnerschaft(db, "PARTNERSCHAFT"), kontenrahmen(db, "KONTENRAHMEN"),
          abschluss(db, "ABSCHLUSSSTEUERUNG"), garten(db, "GARTEN"), kolonie(db, "KOLONIE")
    {
        person.setFilter(kMainPersonFilter);
        person.setFiltered(true);
        for (Table* t : all()) t->open();
    }
    // Returns the handles in a fixed order; upgrades passes this list as the buffers of each unit.
    std::vector<Table*> all()
    {
        return {&status, &verzeichnis, &verein, &zahlung, &person, &partnerschaft, &kontenrahmen, &abschluss, &garten,
                &kolonie};
    }
    Table status, verzeichnis, verein, zahlung, person, partnerschaft, kontenrahmen, abschluss, garten, kolonie;
};

// Without an injected clock the current time is used. The default init hook reports success when
// DatenbankInit returns false. m_number is built first because TFTabFunc takes it by reference.
StartSequence::StartSequence(ds::Database& db, UserDialogs& dialogs, fs::path installation, StartHooks hooks,
                             Clock now)
    : m_db(db), m_dialogs(dialogs), m_installation(std::move(installation)), m_hooks(std::move(hooks)),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); }))
{
    m_number = std::make_unique<TFNumber>(m_db);
    m_tabFunc = std::make_unique<TFTabFunc>(m_db, *m_number, m_dialogs);
    if (!m_hooks.datenbankInit)
        m_hooks.datenbankInit = [this](int year) { return !DatenbankInit(*m_tabFunc, year); };
}

StartSequence::~StartSequence() = default;

void StartSequence::reportFailure(const std::exception& e)
{
    m_dialogs.error(e.what());
}

// The old handles are destroyed before new ones open on the same database, so a second run never
// holds two sets.
void StartSequence::openTables()
{
    m_t.reset();
    m_t = std::make_unique<Tables>(m_db);
    m_t->status.refresh();
}

// The menu gate is chosen after the catch, so a thrown step still yields the rescue gate.
StartResult StartSequence::run()
{
    StartResult result;
    try {
        result.outcome = runSteps(result);
    } catch (const std::exception& e) {
        // A data folder that cannot be read is no basis for any work, and a failed start
        // leaves none open.
        m_db.rollbackIfOpen();
        reportFailure(e);
        result.outcome = StartOutcome::DataError;
    }
    // A failure while reading the captions is only reported: the outcome stays Normal and the
    // captions keep whatever m_captions held.
    result.menus = gateFor(result.outcome);
    if (result.outcome == StartOutcome::Normal) {
        try {
            result.captions = menuText();
        } catch (const std::exception& e) {
            reportFailure(e);
        }
    }
    return result;
}

StartOutcome StartSequence::runSteps(StartResult& result)
{
    // The start asks for it: whatever the connection still holds open is not kept.
    m_db.rollbackIfOpen();

    // An outdated data folder stops the start before any upgrade or table access.
    if (!ds::Update_OK(m_db)) {
        m_dialogs.information("Bitte führen Sie zuerst die Updateprozedur durch! ");
        return StartOutcome::VersionNotCurrent;
    }

    // A data folder made by an earlier build gets the current layout before any table opens;
    // a failure leaves it unchanged and ends the start as a data error.
    if (const ds::SchemaUpgrade upgrade = ds::upgradeSchema(m_db); upgrade.changed()) {
        m_dialogs.information(kSchemaUpgradedText + (ds::kSchemaSafetyFolderName + std::string(".")));
        // The protocol of the upgrade is previewed right after the notice.
        TFProtDruck(m_db, m_dialogs).previewIfNotEmpty();
    }

    openTables();

    const QDate today = m_now().date();
    // Formatting with two-digit day and month and a four-digit year gives 10 characters. A shorter
    // string, such as the empty one an invalid date gives, triggers the warning.
    if (today.toString(QStringLiteral("dd.MM.yyyy")).size() < 10)
        m_dialogs.warning("Bitte stellen Sie folgendes Datumsformat ein: TT.MM.JJJJ! Datumserfassung sonst fehlerhaft!");

    std::string error;
    // A reader error is shown first, then the general message; both end the start.
    if (ds::GetDataFolderName(m_t->verzeichnis, &error).empty()) {
        if (!error.empty()) m_dialogs.error(error);
        m_dialogs.error("LUMO-Datenvererzeichnis ungültig!");
        return StartOutcome::DataFolderNameMissing;
    }

    // The year comes from the clock, so tests can fix it.
    const int year = today.year();
    // An empty status table means the data folder was never initialised.
    if (m_t->status.isEmpty()) {
        m_dialogs.information("Programminitialisierung");
        if (!m_dialogs.confirmYesNo("Jahr " + std::to_string(year) + " korrekt?")) {
            m_dialogs.information("Bitte stellen Sie das Rechnerdatum korrekt ein  und starten anschließend den Rechner "
                                  "und das Programm neu!");
            return StartOutcome::YearNotConfirmed;
        }
        bool ok = false;
        try {
            // A missing hook counts as failure. An exception is caught here, so a failed
            // initialisation ends as InitFailed and not as DataError.
            ok = m_hooks.datenbankInit && m_hooks.datenbankInit(year);
        } catch (const std::exception&) {
            ok = false;
        }
        // The initialisation is its own unit: nothing is left open either way.
        if (!ok) {
            m_dialogs.error("Initialisierung ist fehlgeschlagen!");
            return StartOutcome::InitFailed;
        }
        // Refreshing makes the record written by the initialisation visible to the year check
        // below.
        m_t->status.refresh();
        m_t->status.first();
    }

    m_t->status.first();
    // A stored Kalenderjahr below the clock's year triggers the year change; an equal or later one
    // skips it.
    if (m_t->status.field("Kalenderjahr").asInteger() < year) {
        const std::string question = "Jahreswechsel auf " + std::to_string(year) +
                                     " durchführen?\r\n Falls die letzte Datensicherung nicht mehr aktuell ist,\r\n"
                                     " bitte abbrechen und zuerst Datensicherung durchführen!";
        if (!m_dialogs.confirmOkCancel(question)) {
            m_dialogs.information(
                "Bitte führen sie eine Datensicherung durch \r\nund erlauben den Jahreswechsel beim nächsten Start!");
            return StartOutcome::YearChangeDeclined;
        }
        if (!yearChange(year)) return StartOutcome::YearChangeFailed;
    }

    // A creation run that did not end (killed, power cut) is named at once: its year is to be
    // completed or taken back before the billing goes on.
    if (const auto status = readProgramStatus(m_db); status && status->unfinishedRun) m_dialogs.warning(kUnfinishedRunText);

    // These steps run only on the Normal path, after the year is settled.
    setCurrencySign("€");
    ensureProtocolFolder();
    backgroundPicture(result);
    upgrades(result);
    return StartOutcome::Normal;
}

// Before the change, Jahresrechnung is compared with JErstellung, and a lower JErstellung is
// reported as years without invoices.
bool StartSequence::yearChange(int year)
{
    Table& st = m_t->status;
    st.refresh();
    st.first();
    const auto r = st.field("Jahresrechnung").asInteger();
    if (st.field("JErstellung").asInteger() < r)
        m_dialogs.information("Für " + std::to_string(r) + " wurden keine Jahresrechnungen erstellt!");

    // The year change asks for it: open work is committed before it, its own after it, and
    // rolled back when it fails.
    m_db.commitIfOpen();
    bool ok = false;
    try {
        // Both hooks must be present; a missing one is treated like a failed change and rolled
        // back.
        ok = m_hooks.jahreswechselKalender && m_hooks.progress &&
             m_hooks.jahreswechselKalender(*m_tabFunc, *m_hooks.progress, year);
        if (ok) m_db.commitIfOpen();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        m_db.rollbackIfOpen();
        m_dialogs.error("Fehler bei Datenübernahme für Jahreswechsel!");
        return false;
    }

    // runUnit's result becomes the return value; a failure while writing the status is reported
    // through onFailure.
    return runUnit(m_db,
                   {.buffers = {&st},
                    .onFailure = [this](const std::exception&) { m_dialogs.error("Programmstatus setzen ist fehlgeschlagen!"); }},
                   [&](ds::Transaction&) {
                       st.refresh();
                       st.first();
                       st.edit();
                       st.field("Kalenderjahr").setInteger(year);
                       // Jahresabschluss is raised to at least the previous year. For a current
                       // year Y, a value of Y-3 becomes Y-1, and Y-1 or later is left as it is.
                       if (st.field("Jahresabschluss").asInteger() < year - 1)
                           st.field("Jahresabschluss").setInteger(year - 1);
                       st.post();
                       return true;
                   });
}

// A reader error stops the step after the dialog. An empty name means no folder is wanted, and an
// existing directory needs nothing.
void StartSequence::ensureProtocolFolder()
{
    std::string error;
    const std::string name = ds::GetProtocolFolderName(m_t->verzeichnis, &error);
    if (!error.empty()) {
        m_dialogs.error(error);
        return;
    }
    if (name.empty()) return;
    std::error_code ec;
    const fs::path folder = m_installation / name;
    if (fs::is_directory(folder, ec)) return;
    // Creation counts as failed on a false return or a set error code, and the result is only a
    // warning.
    if (!fs::create_directories(folder, ec) || ec)
        m_dialogs.warning("Fehler beim Anlegen des Protokollverzeichnisses:" + name);
}

// The picture name is read from the settings file in the installation folder. An empty name is
// resolved once and written back, so the question is asked only on starts that find no name.
void StartSequence::backgroundPicture(StartResult& result)
{
    const fs::path settings = m_installation / kPictureSettingFile;
    std::string error;
    std::string name = ds::ReadFirstLine(settings, &error);
    if (!error.empty()) m_dialogs.error(error);
    // A setting written on another system may end in a carriage return.
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();

    if (name.empty()) {
        name = kDefaultPicture;
        // choosePicture is consulted only after a Yes and when the hook exists; an empty choice
        // falls back to the default.
        if (m_dialogs.confirmYesNo("Soll ein Landesbundwappen eingeblendet werden?") && m_hooks.choosePicture)
            name = m_hooks.choosePicture();
        if (name.empty()) name = kDefaultPicture;
        // Clearing the error makes the message after the write refer to the write, not to the
        // earlier read.
        error.clear();
        if (!ds::WriteSingleLine(settings, name, &error)) m_dialogs.error(error);
    }

    result.picture = name;
    result.pictureLoaded = false;
    // The default picture is never loaded, so pictureLoaded stays false for it.
    if (name == kDefaultPicture) return;

    const fs::path file = m_installation / ds::kPictureFolderName / name;
    bool loaded = false;
    try {
        if (m_hooks.loadPicture) {
            loaded = m_hooks.loadPicture(file);
        } else {
            std::error_code ec;
            // Without a hook, a picture counts as loaded when it is a regular, non-empty file.
            loaded = fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0 && !ec;
        }
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) m_dialogs.error("Fehler beim Laden der Bilddatei " + name);
    result.pictureLoaded = loaded;
}

// Inserts a record with default field values only when the table is empty, so repeated starts add
// nothing.
void StartSequence::ensureClubRecord()
{
    // The empty data folder ships without a club record; the club window and the
    // captions need one.
    Table& v = m_t->verein;
    v.refresh();
    if (!v.isEmpty()) return;
    v.insert();
    v.post();
}

// The club texts and ResString markers run on every start. Partner flags and chart names run only
// while the status ResText is empty. The chart unit sets ResText, so together they run once.
// upgradesDone is true only when the chart unit succeeds.
void StartSequence::upgrades(StartResult& result)
{
    // Each upgrade is its own unit: a failure is reported, rolled back and retried next start.
    const UnitReport report{.buffers = m_t->all(), .onFailure = [this](const std::exception& e) {
                                m_dialogs.error(std::string("Fehler bei der Datenanpassung: ") + e.what());
                            }};
    // The body always returns true, so the unit's result depends only on whether runUnit reports
    // success.
    auto unit = [&](auto&& body) {
        return runUnit(m_db, report, [&](ds::Transaction& t) {
            body(t);
            return true;
        });
    };

    unit([&](ds::Transaction&) {
        ensureClubRecord();
        upgradeClubTexts();
    });
    unit([&](ds::Transaction& t) { upgradeZahlung(t); });

    Table& st = m_t->status;
    st.refresh();
    st.first();
    if (!st.hasRecord() || !st.field("ResText").asString().empty()) return;
    // A failed partner upgrade leaves ResText empty and skips the chart names, so both are tried
    // again next start.
    if (!unit([&](ds::Transaction& t) { upgradePartnerFlags(t); })) return;
    result.upgradesDone = unit([&](ds::Transaction&) { upgradeChartNames(); });
}

void StartSequence::upgradeClubTexts()
{
    Table& v = m_t->verein;
    v.refresh();
    v.first();
    const bool text = v.field("TextGemArbeit").asString().empty();
    const bool kurz = v.field("KurztextGemArbeit").asString().empty();
    if (!text && !kurz) return;
    v.edit();
    if (text) v.field("TextGemArbeit").setString("Gemeinschaftsarbeit");
    if (kurz) v.field("KurztextGemArbeit").setString("GemArb.");
    v.post();
}

void StartSequence::upgradeZahlung(ds::Transaction& t)
{
    Table& z = m_t->zahlung;
    z.refresh();
    z.first();
    // A non-empty ResString on the first record marks the table as already upgraded, and the loop
    // is skipped entirely.
    if (z.isEmpty() || !z.field("ResString").asString().empty()) return;
    int changed = 0;
    for (z.first(); !z.eof(); z.next()) {
        if (!z.field("ResString").asString().empty()) continue;
        z.edit();
        z.field("ResString").setString("ALT");
        z.post();
        // After more than kUpgradeBatch edits the transaction is restarted and counting begins
        // again, which splits a large table into several commits.
        if (++changed > kUpgradeBatch) {
            t.restart();
            changed = 0;
        }
    }
}

// Collects every PNr that appears on either side of a partnership; values that are not integers
// are ignored.
bool StartSequence::upgradePartnerFlags(ds::Transaction& t)
{
    std::set<std::int64_t> partnered;
    for (const auto& row : m_db.queryRows("SELECT PNr1 FROM PARTNERSCHAFT UNION SELECT PNr2 FROM PARTNERSCHAFT"))
        if (std::holds_alternative<std::int64_t>(row[0])) partnered.insert(std::get<std::int64_t>(row[0]));

    // Every person, not only those of the main window's filter.
    Table p(m_db, "PERSON");
    p.open();
    int changed = 0;
    for (p.first(); !p.eof(); p.next()) {
        // Partner is set exactly when the person is in that set, so stale true flags are cleared
        // as well.
        const bool want = partnered.count(p.field("PNr").asInteger()) > 0;
        if (p.field("Partner").asBool() == want) continue;
        p.edit();
        p.field("Partner").setBool(want);
        p.post();
        if (++changed > kUpgradeBatch) {
            t.restart();
            changed = 0;
        }
    }
    // The main window's filtered handle is refreshed so it shows the flags written through the
    // separate handle.
    m_t->person.refresh();
    return true;
}

void StartSequence::upgradeChartNames()
{
    Table& k = m_t->kontenrahmen;
    Table& st = m_t->status;
    k.refresh();
    for (const auto& r : kChartRenames) {
        // Account numbers with no record are skipped without error.
        if (!k.locate("Anfangskonto", Value{std::int64_t{r.anfangskonto}})) continue;
        k.edit();
        k.field("Bezeichnung").setString(r.bezeichnung);
        k.post();
    }
    st.refresh();
    st.first();
    st.edit();
    // Writing ResText marks the one-time upgrades as done for later starts.
    st.field("ResText").setString("3.2");
    st.post();
}

// Returns the previous captions unchanged when the tables are not open or the status is empty.
MenuCaptions StartSequence::menuText()
{
    if (!m_t) return m_captions;
    Table& a = m_t->abschluss;
    // Closing and reopening makes records written elsewhere since the start visible to locate.
    a.close();
    a.open();
    Table& st = m_t->status;
    st.refresh();
    if (st.isEmpty()) return m_captions;
    st.first();
    // A year without closing-control record keeps the balance-sheet form.
    const bool einnahmen =
        a.locate("Jahr", Value{st.field("Jahresabschluss").asInteger()}) && a.field("Abschlusstyp").asString() == "e";
    m_captions.guv = einnahmen ? "Aufbau Einnahmen-Ausgaben-Überschußrechnung" : "Aufbau Gewinn- und Verlustrechnung";
    m_captions.bilanz = einnahmen ? "Aufbau Vermögensübersicht" : "Aufbau Bilanz";
    Table& v = m_t->verein;
    v.refresh();
    v.first();
    const std::string text = v.hasRecord() ? v.field("TextGemArbeit").asString() : std::string();
    // A club that cleared the text still needs a visible menu entry.
    m_captions.gemArbeit = text.empty() ? kDefaultGemArbeitCaption : text;
    return m_captions;
}

// A bookYear of 0 means the calendar year from the status, or 0 when there is no status record.
bool StartSequence::closingFormCheck(int bookYear, const std::function<void(int year)>& openClosingControl)
{
    if (!m_t) return false;
    Table& st = m_t->status;
    st.refresh();
    st.first();
    // Before the voucher window has asked, the bookkeeping year is the one its question
    // pre-fills: the calendar year.
    const std::int64_t year = bookYear != 0 ? bookYear : (st.hasRecord() ? st.field("Kalenderjahr").asInteger() : 0);
    Table& a = m_t->abschluss;
    auto confirmed = [&] {
        a.close();
        a.open();
        return a.locate("Jahr", Value{year}) && a.field("Bestaetigt").asBool();
    };
    // After the dialog the caller may open the closing control. The check is repeated, and its
    // result is what the caller gets.
    if (confirmed()) return true;
    m_dialogs.information("Bitte erst Buchhaltungsform festlegen!");
    if (openClosingControl) openClosingControl(static_cast<int>(year));
    return confirmed();
}

bool StartSequence::coloniesMayOpen()
{
    if (!m_t) return false;
    m_t->garten.refresh();
    m_t->kolonie.refresh();
    // Only when both tables are empty does the check refuse; one non-empty table is enough.
    if (m_t->garten.isEmpty() && m_t->kolonie.isEmpty()) {
        m_dialogs.information("Es sind noch keine Gärten eingerichtet!");
        return false;
    }
    return true;
}

bool StartSequence::invoicePreviewMayOpen()
{
    if (!m_t) return false;
    Table& st = m_t->status;
    st.refresh();
    m_t->person.refresh();
    m_t->garten.refresh();
    if (m_t->person.isEmpty() || m_t->garten.isEmpty()) {
        m_dialogs.information("Es liegen noch keine Daten vor!");
        return false;
    }
    st.first();
    // Equal Jahresrechnung and JErstellung only produce a notice; the preview still may open.
    if (st.hasRecord() && st.field("Jahresrechnung").asInteger() == st.field("JErstellung").asInteger())
        m_dialogs.information(kRechnungenErstelltText);
    return true;
}

// The backup prompt depends on the last backup date and time in the first status record. A date
// that is invalid or not today gives the question with the warning icon. Otherwise a time that is
// invalid or more than 1800 seconds old gives the plain question: last backup 10:00, now 10:31
// gives 1860 seconds and asks. A time later than now gives a negative difference and no question.
// Any exception is reported, and the default result is returned.
CloseResult StartSequence::backupQuestion()
{
    CloseResult result;
    try {
        if (ds::Update_OK(m_db)) {
            auto rows = m_db.queryRows("SELECT SDatum, SZeit FROM PROGRAMMSTATUS ORDER BY Nr LIMIT 1");
            // A data folder that was never initialised holds nothing to back up.
            if (!rows.empty()) {
                auto text = [](const Value& v) { return QString::fromStdString(ds::textOf(v)); };
                const QDate sDatum = QDate::fromString(text(rows[0][0]), Qt::ISODate);
                const QTime sZeit = QTime::fromString(text(rows[0][1]), Qt::ISODate);
                const QDateTime now = m_now();
                if (!sDatum.isValid() || sDatum != now.date()) {
                    result.asked = true;
                    result.backupRequested = m_dialogs.confirmYesNo("Sicherung veraltet: Datenordner sichern?", true);
                } else if (!sZeit.isValid() || sZeit.secsTo(now.time()) > 30 * 60) {
                    result.asked = true;
                    result.backupRequested = m_dialogs.confirmYesNo("Datenordner sichern?");
                }
            }
        }
    } catch (const std::exception& e) {
        reportFailure(e);
    }
    return result;
}

// The handles are dropped before the rollback, so nothing uses them afterwards; later gate checks
// return false until a new start.
void StartSequence::release()
{
    m_t.reset();
    // The close asks for it: what a window left open is not kept.
    m_db.rollbackIfOpen();
}

}  // namespace lumo::frame
