/*
 * Carries bookkeeping and billing data from one year into the next, through two entry points. The
 * calendar change fills the closing control and copies the accounts for each year up to the
 * target, then runs the billing change to the year before it when billing lags. The billing change
 * fills invoice items and texts, copies levy and insurance definitions and then their member
 * assignments, then the billing periods, and last advances the program status. Every write step
 * runs through unit(), which wraps a transaction and reports a failure through markFailed into
 * m_fehler and the protocol. Step methods return true on failure.
 */
#include "yearend/wechsel.h"

#include "accounts/chart.h"
#include "billing/definition_kind.h"
#include "datastore/database.h"
#include "datastore/engine_errors.h"
#include "datastore/schema.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/program_status.h"
#include "frame/progress.h"
#include "frame/protocol.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "frame/year_accounts.h"
#include "frame/year_init.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace lumo::yearend {

using billing::DefinitionKind;
using billing::KindTraits;
using ds::Value;
using frame::Progress;
using frame::TabFuncResult;

namespace {

// Captions of the progress window, one per kind of step.
constexpr const char* kKalenderCaption = "Jahreswechsel durchführen";
constexpr const char* kRechnungCaption = "Datenübernahme";
constexpr const char* kRechnungsdatenCaption = "Rechnungsdaten übernehmen";
constexpr const char* kKontenCaption = "Konten übernehmen";

// Carry-forward accounts of a year, created in the group whose Abschlußposten is 9800.
constexpr std::int64_t kVortragKonten[] = {9800, 9801};
// The Abschlußposten value looked up on KONTENRAHMEN's iAbschlußposten index to find the group and
// name the carry-forward accounts are created with.
constexpr std::int64_t kVortragPosten = 9800;

// Wraps an integer as a ds::Value for query parameters, locate keys and ranges.
Value num(std::int64_t v) { return Value{v}; }

// Decimal text of a number, for messages and protocol lines.
std::string text(std::int64_t v) { return std::to_string(v); }

// Year filters are written as the other windows write them.
std::string yearFilter(int year) { return "Jahr = '" + std::to_string(year) + "'"; }

// A null field gives nullopt rather than 0, so a copied account without a group stays without one
// instead of landing in group 0.
std::optional<std::int64_t> optionalInt(ds::Table& t, const char* field)
{
    ds::Field f = t.field(field);
    if (f.isNull()) return std::nullopt;
    return f.asInteger();
}

// A step that works through n items advances the bar once per tenth of them; with fewer than
// five items a tenth would be 0, so then every item is a step.
int tenthOf(int n) { return std::max(1, (n + 5) / 10); }

// Counts loop items and steps the progress bar once every m_every of them; done() completes the
// bar. With m_every 3, items one and two only count, and the third steps the bar and resets the
// count.
class Stepper {
public:
    Stepper(Progress& p, const std::string& caption, const std::string& text, int n, int every)
        : m_p(p), m_every(every)
    {
        m_p.StartProgress(caption, text, n, every, 0);
    }
    void item()
    {
        // The count restarts at zero after each step, so steps come at items 3, 6, 9 and so on for
        // m_every 3.
        if (++m_count >= m_every) {
            m_count = 0;
            m_p.StepProgress();
        }
    }
    void done() { m_p.CompleteProgress(); }

private:
    Progress& m_p;
    int m_every;
    int m_count = 0;
};

// Finds the account by its internal key IKNr. A missing account throws DbError so that the
// caller's unit rolls back. The group is written only when one is given, so nullopt leaves the
// account's current group in place.
void renameAccount(ds::Database& db, std::int64_t iknr, std::optional<std::int64_t> group, const std::string& name)
{
    ds::Table t(db, "KONTO");
    t.open();
    if (!t.locate("IKNr", num(iknr))) throw ds::DbError("Konto " + text(iknr) + " nicht gefunden", "KONTO");
    t.edit();
    if (group) t.field("Kontengruppe").setInteger(*group);
    t.field("Bezeichnung").setString(name);
    t.post();
}

// RECHNUNGSPOSTEN.Bezeichnung is shorter than a levy's name; the item carries the name cut to
// fit instead of refusing to carry the levy at all.
std::string itemName(const std::string& name)
{
    // Sizes the name by RECHNUNGSPOSTEN's schema. When the table or field is not found, or the
    // field has no positive size, the name is returned uncut.
    const ds::TableDef* items = ds::findTable("RECHNUNGSPOSTEN");
    const ds::FieldDef* f = items ? items->field("Bezeichnung") : nullptr;
    return f && f->size > 0 ? ds::cutToCharacters(name, static_cast<size_t>(f->size)) : name;
}

// Levies and insurances are carried the same way, by billing's traits of their kind; only the
// words of this run's progress window and protocol are its own.
std::string carryCaption(const KindTraits& kind) { return std::string(kind.plural) + " übernehmen"; }
// Word for the assignments in protocol and failure texts; insurances and levies use different
// ones.
const char* assignmentsPlural(const KindTraits& kind)
{
    return kind.insurance() ? "Versicherungszuordnungen" : "Umlagenzuordnungen";
}

// One levy or insurance as read from a year. key is the row's own key (the kind's key field). slot
// is its position, from which the item number and account numbers follow. beitragsart is only read
// for insurances.
struct DefRow {
    std::int64_t key = 0;
    std::int64_t nummer = 0;
    std::int64_t slot = 0;
    std::string bezeichnung;
    std::string kurzbezeichnung;
    ds::Money betrag;
    std::string beitragsart;
};

// Reads all definitions of one year over the iJahrNummer index, filtered to that year. Engine
// errors are not caught here; the callers catch them and report the table as unreadable.
std::vector<DefRow> definitionsOfYear(ds::Database& db, const KindTraits& kind, int year)
{
    std::vector<DefRow> rows;
    ds::Table t(db, kind.table);
    t.setIndexName("iJahrNummer");
    t.setFilter(yearFilter(year));
    t.setFiltered(true);
    t.open();
    for (t.first(); !t.eof(); t.next()) {
        DefRow r;
        r.key = t.field(kind.key).asInteger();
        r.nummer = t.field("Nummer").asInteger();
        r.slot = t.field(kind.slot).asInteger();
        r.bezeichnung = t.field("Bezeichnung").asString();
        r.kurzbezeichnung = t.field("Kurzbezeichnung").asString();
        r.betrag = t.field(kind.amount.field).asMoney();
        if (kind.insurance()) r.beitragsart = t.field("Beitragsart").asString();
        rows.push_back(std::move(r));
    }
    return rows;
}

// One levy or insurance of the source year into jahr, inside the caller's transaction:
// nothing when jahr has the slot already; otherwise the slot's item and account pair afresh,
// then the definition (and an insurance's graduated rates). False when a factory refused
// (it has shown the engine error); engine errors of the direct reads and writes propagate.
bool copyDefinition(frame::TFTabFunc& tf, const KindTraits& kind, const DefRow& def, int jahr)
{
    ds::Database& db = tf.database();
    const std::int64_t k = def.slot;
    // A definition already in jahr's slot counts as success. A rerun of the year change therefore
    // creates no second copy.
    if (db.queryInt(std::string("SELECT count(*) FROM ") + kind.table + " WHERE Jahr = ? AND " + kind.slot + " = ?",
                    {num(jahr), num(k)}) > 0)
        return true;

    // The kind's invoice template gives the first item number and the first income and expense
    // account numbers. Without it nothing can be numbered, so the unit is rolled back by the
    // throw.
    const std::optional<frame::InvoiceTemplate> tpl = frame::readInvoiceTemplate(db, kind.letter);
    if (!tpl) throw ds::DbError(std::string("Rechnungssteuerung '") + kind.letter + "' fehlt", "RECHNUNGSSTEUERUNG");

    // A stale item of the slot makes room for the fresh one.
    const std::int64_t postenNr = tpl->postennr + k - 1;
    // The item number is the template's first number plus the slot minus one: postennr 400 and
    // slot 3 give item 402.
    db.execute("DELETE FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = ?", {num(jahr), num(postenNr)});

    // The slot's account pair. A stale account is replaced; one that already carries postings is
    // kept and renamed, since deleting it would leave its postings without an account.
    auto slotAccount = [&](std::int64_t first) -> std::optional<std::int64_t> {
        // Account number of this slot: a first account of 4100 and slot 2 give 4101.
        const std::int64_t knr = first + k - 1;
        // The new account joins the chart group that starts at the template's first account, or no
        // group when the chart has none.
        const auto chartGroup = bookkeeping::groupByFirstAccount(db, first);
        const std::optional<std::int64_t> group = chartGroup ? std::optional(chartGroup->kgr) : std::nullopt;
        if (auto existing = bookkeeping::accountOfYear(db, jahr, knr)) {
            if (bookkeeping::accountBooked(db, *existing)) {
                renameAccount(db, *existing, group, def.bezeichnung);
                return existing;
            }
            // An unbooked account of the same number is removed so that the fresh one takes its
            // number in jahr.
            db.execute("DELETE FROM KONTO WHERE IKNr = ?", {num(*existing)});
        }
        const TabFuncResult r = frame::createYearAccount(tf, group, knr, jahr, def.bezeichnung);
        // A refused account makes copyDefinition return false, and the unit of all definitions
        // rolls back.
        if (r.Fehler) return std::nullopt;
        return r.key;
    };
    const std::optional<std::int64_t> income = slotAccount(tpl->ekontonr);
    if (!income) return false;
    // When income and expense share one account number, the income account is reused. A second
    // slotAccount call would find the account just created, unbooked, and delete it under the
    // income key.
    const std::optional<std::int64_t> expense = tpl->akontonr == tpl->ekontonr ? income : slotAccount(tpl->akontonr);
    if (!expense) return false;

    frame::InvoiceItemData item;
    item.PostenNr = postenNr;
    item.Jahr = jahr;
    item.Bezeichnung = itemName(def.bezeichnung);
    item.Kurztext = def.kurzbezeichnung;
    item.Einnahmenkontonr = *income;
    item.Ausgabenkontonr = *expense;
    // The new item's key becomes the definition's Rechnungsposten below.
    const TabFuncResult ipnr = tf.Rechnungsposten_anlegen(item);
    if (ipnr.Fehler) return false;

    if (!kind.insurance()) {
        frame::LevyData u;
        u.Nummer = def.nummer;
        u.Jahr = jahr;
        u.Bezeichnung = def.bezeichnung;
        u.Kurzbezeichnung = def.kurzbezeichnung;
        u.Rechnungsposten = ipnr.key;
        u.Betrag = def.betrag;
        // The slot is written again as URNr, so next year's copy finds this levy in the same slot.
        u.URNr = k;
        return !tf.Umlage_anlegen(u).Fehler;
    }

    frame::InsuranceData v;
    v.Jahr = jahr;
    v.VRNr = k;
    v.Nummer = def.nummer;
    v.Bezeichnung = def.bezeichnung;
    v.Kurzbezeichnung = def.kurzbezeichnung;
    v.Rechnungsposten = ipnr.key;
    v.Beitragsart = def.beitragsart;
    v.Beitrag = def.betrag;
    const TabFuncResult vnr = tf.Versicherung_anlegen(v);
    if (vnr.Fehler) return false;
    // Only Beitragsart "2" carries graduated rates here; any other insurance is finished once
    // created.
    if (def.beitragsart != "2") return true;

    // The source rates are collected first and the table is closed before any rate is created. No
    // cursor over STAFFELBEITRAG is therefore open while the factory writes to it.
    std::vector<frame::GraduatedRateData> rates;
    {
        ds::Table t(db, "STAFFELBEITRAG");
        t.setIndexName("iVNrSNr");
        t.open();
        // The range on the index's first field selects the rates of the source insurance, def.key.
        // The copies are attached to the new insurance, vnr.key, and keep their SNr.
        t.setRange({num(def.key)}, {num(def.key)});
        for (t.first(); !t.eof(); t.next())
            rates.push_back({vnr.key, t.field("SNr").asInteger(), t.field("Bezeichnung").asString(),
                             t.field("Betrag").asMoney()});
    }
    for (const frame::GraduatedRateData& rate : rates)
        if (tf.Staffelbeitrag_anlegen(rate).Fehler) return false;
    return true;
}

}  // namespace

// Keeps references only. tabFunc's database and dialogs and the progress window must outlive this
// object.
TFWechsel::TFWechsel(frame::TFTabFunc& tabFunc, Progress& progress)
    : m_db(tabFunc.database()), m_tf(tabFunc), m_dialogs(tabFunc.dialogs()), m_progress(progress)
{
}

// ------------------------------------------------------------------------------ entry points

bool TFWechsel::JahreswechselKalender(int year)
{
    // Reset so that the result reports only this run. The result is true on failure, the reverse
    // of calendarYearChange's.
    m_fehler = false;
    try {
        ds::clearProtocol(m_db);
    } catch (const std::exception&) {
        // the protocol never stops a run
    }
    // The window stays open over the whole change. Steps report failures through m_fehler and
    // return rather than throw, so close is reached.
    m_progress.show();
    changeCalendarYear(year);
    m_progress.close();
    return m_fehler;
}

// Billing change alone, with the same reset, protocol clearing and failure-is-true result as the
// calendar change.
bool TFWechsel::JahreswechselRechnung(int year)
{
    m_fehler = false;
    try {
        ds::clearProtocol(m_db);
    } catch (const std::exception&) {
    }
    m_progress.show();
    changeBillingYear(year);
    m_progress.close();
    return m_fehler;
}

// Without a readable status row the change cannot know where the calendar stands, so it stops
// before writing anything.
bool TFWechsel::changeCalendarYear(int year)
{
    std::optional<frame::ProgramStatus> status;
    try {
        status = frame::readProgramStatus(m_db);
        if (!status) throw ds::DbError("kein Datensatz", "PROGRAMMSTATUS");
    } catch (const std::exception& e) {
        markFailed("Programmstatus nicht lesbar.", false, &e, "PROGRAMMSTATUS");
        return m_fehler;
    }

    // A calendar year without any start in it gets its closing control and accounts too;
    // otherwise the new year would copy from an empty year and lose the chart of accounts.
    const int k = status->Kalenderjahr;
    // Kalenderjahr 2021 and year 2024 give the years 2022, 2023 and 2024, each filled from the one
    // before. A value below 1900, or not below year, gives year alone.
    const int first = (k >= 1900 && k < year) ? k + 1 : year;
    for (int y = first; y <= year; ++y) {
        announce(kKalenderCaption, "Bitte warten ...");
        m_progress.setText("Abschlussverfahren");
        // The first failing step ends the loop. Later years are not filled from a year that is
        // incomplete.
        if (AbschlusssteuerungFuellen(y, y - 1)) return m_fehler;
        m_progress.setText("Konten übernehmen");
        if (Konten_uebernehmen(y)) return m_fehler;
    }

    // Read again, since the closing-control step may have moved Jahresabschluss.
    try {
        status = frame::readProgramStatus(m_db);
    } catch (const std::exception& e) {
        markFailed("Programmstatus nicht lesbar.", false, &e, "PROGRAMMSTATUS");
        return m_fehler;
    }
    // Once, straight to Y - 1: the years in between were never billed.
    if (status && status->Jahresrechnung < year - 1) changeBillingYear(year - 1);
    return m_fehler;
}

// Picks the year billing data is copied from. It is the last billed year when that lies further
// back than year - 1: Jahresrechnung 2021 and year 2023 give 2021 instead of the unbilled 2022. A
// missing status, Jahresrechnung 0 or an unreadable status give year - 1.
int TFWechsel::sourceYear(int year)
{
    try {
        auto status = frame::readProgramStatus(m_db);
        if (status && status->Jahresrechnung > 0 && status->Jahresrechnung < year - 1) return status->Jahresrechnung;
    } catch (const std::exception&) {
        // the status step reports an unreadable status itself
    }
    return year - 1;
}

bool TFWechsel::changeBillingYear(int year)
{
    // Every step below copies from von, so a catch-up takes all of its billing data from the same
    // last billed year.
    const int von = sourceYear(year);

    announce(kRechnungCaption, "Rechnungsdaten");
    // These step results are ignored, so each step runs and reports on its own. Definitions must
    // precede assignments, which map old keys onto the definitions already in year.
    RechnungspostenFuellen(year);
    RechnungstexteFuellen(year, von);
    announce(kRechnungCaption, "Umlagen ");
    UmlagenDef_uebernehmen(year, von);
    announce(kRechnungCaption, "Versicherungen");
    VersicherungenDef_uebernehmen(year, von);
    announce(kRechnungCaption, "Umlagen ");
    UmlagenZuordnung_uebernehmen(year, von);
    announce(kRechnungCaption, "Versicherungen ");
    VersicherungenZuordnung_uebernehmen(year, von);
    // Periods and program status are written only when every earlier step succeeded. A failed run
    // therefore leaves Jahresrechnung where it was, and the change can be repeated.
    if (m_fehler) return m_fehler;

    if (copyBillingPeriods(year)) return m_fehler;
    // Runs only after both billing periods were written; copyBillingPeriods returns true on
    // failure.
    setProgramStatus(year);
    return m_fehler;
}

// ------------------------------------------------------------------------- closing control

bool TFWechsel::AbschlusssteuerungFuellen(int jahr, int vorjahr)
{
    // Closing type for the new year. It is "b" unless the previous year's row names a non-empty
    // type.
    std::string typ = "b";
    const bool kept = unit({"Fehler bei der Übernahme der Abschlusssteuerung (Altjahr).", true}, "ABSCHLUSSSTEUERUNG",
                           [&](ds::Transaction&) {
        ds::Table t(m_db, "ABSCHLUSSSTEUERUNG");
        t.open();
        // A previous year without a closing-control row is left alone. The new year then gets the
        // default type.
        if (t.locate("Jahr", num(vorjahr))) {
            const std::string old = t.field("Abschlusstyp").asString();
            if (!old.empty()) typ = old;
            if (!t.field("Bestaetigt").asBool()) {
                // A form never confirmed means the year was never kept in the books: it is
                // not closed, the bookkeeping simply moves on.
                t.edit();
                t.field("Bestaetigt").setBool(true);
                t.post();
                auto status = frame::readProgramStatus(m_db);
                // Jahresabschluss moves on only when it pointed at the year just confirmed.
                if (status && status->Jahresabschluss == vorjahr) {
                    status->Jahresabschluss = jahr;
                    frame::writeProgramStatus(m_db, *status);
                }
            }
        }
        return true;
    });
    // When the previous year could not be handled, no row is created for jahr and the caller
    // stops.
    if (!kept) return true;

    // Inserts only when jahr has no row yet. A rerun keeps the existing row and its Bestaetigt and
    // Gebucht flags.
    return !unit({"Fehler bei der Übernahme der Abschlusssteuerung.", true}, "ABSCHLUSSSTEUERUNG", [&](ds::Transaction&) {
        ds::Table t(m_db, "ABSCHLUSSSTEUERUNG");
        t.open();
        if (!t.locate("Jahr", num(jahr))) {
            t.insert();
            t.field("Jahr").setInteger(jahr);
            t.field("Abschlusstyp").setString(typ);
            t.field("Bestaetigt").setBool(false);
            t.field("Gebucht").setBool(false);
            t.post();
        }
        return true;
    });
}

// -------------------------------------------------------------------------------- accounts

bool TFWechsel::Konten_uebernehmen(int jahr)
{
    // Chart group as far as the copy needs it: its usage key, which marks billing groups.
    struct Group {
        std::string usage;
    };
    // One account of the previous year with the fields the copy carries over.
    struct Source {
        std::int64_t knr = 0;
        std::optional<std::int64_t> group;
        std::string bezeichnung, steuerschluessel;
        bool automatisch = false;
    };
    std::map<std::int64_t, Group> groups;
    std::vector<Source> sources;
    std::set<std::int64_t> present;  // KNr of the accounts jahr has

    // Not const: the unit below replaces the text when a carry-forward account is refused, so that
    // the report names it.
    Failure failure{"Konten für " + text(jahr) + " nicht übernommen.", false};
    // First unit: reads the chart and creates the carry-forward accounts of jahr.
    const bool carried = unit(failure, "KONTO", [&](ds::Transaction&) {
        ds::Table chart(m_db, "KONTENRAHMEN");
        chart.open();
        for (chart.first(); !chart.eof(); chart.next())
            groups[chart.field("Kgr").asInteger()] = {chart.field("Nutzungsschluessel").asString()};

        std::optional<std::int64_t> vortragGruppe;
        std::string vortragName = "Vortrag";  // KONTO requires a name even without a group
        chart.setIndexName("iAbschlußposten");
        // Without a chart group of that Abschlußposten, the accounts are created without a group
        // and named "Vortrag".
        if (chart.locate("Abschlußposten", num(kVortragPosten))) {
            vortragGruppe = chart.field("Kgr").asInteger();
            vortragName = chart.field("Bezeichnung").asString();
        }

        for (std::int64_t knr : kVortragKonten) {
            // Carry-forward accounts jahr already has are skipped, so a rerun creates none twice.
            if (bookkeeping::accountOfYear(m_db, jahr, knr)) continue;
            // The group 9800 is an asset: its accounts start on "Soll", as the year change creates them.
            if (frame::createYearAccount(m_tf, vortragGruppe, knr, jahr, vortragName).Fehler) {
                failure.text = "Vortragskonto " + text(knr) + " für " + text(jahr) + " nicht angelegt.";
                return false;
            }
        }
        return true;
    });
    // A failed first unit stops the copy; the unit has already reported it.
    if (!carried) return true;

    try {
        ds::Table accounts(m_db, "KONTO");
        accounts.setIndexName("iJahrKNr");
        accounts.open();
        // One range scan over iJahrKNr reads both years. Rows of jahr only mark numbers as
        // present; rows of jahr - 1 become sources. The scan follows the first unit, so the new
        // carry-forward accounts are already present and are not copied again.
        accounts.setRange({num(jahr - 1)}, {num(jahr)});
        for (accounts.first(); !accounts.eof(); accounts.next()) {
            if (accounts.field("Jahr").asInteger() == jahr) {
                present.insert(accounts.field("KNr").asInteger());
                continue;
            }
            Source s;
            s.knr = accounts.field("KNr").asInteger();
            s.group = optionalInt(accounts, "Kontengruppe");
            s.bezeichnung = accounts.field("Bezeichnung").asString();
            s.steuerschluessel = accounts.field("Steuerschluessel").asString();
            s.automatisch = accounts.field("Automatisch").asBool();
            sources.push_back(std::move(s));
        }
    } catch (const std::exception& e) {
        markFailed("Konten für " + text(jahr) + " nicht übernommen.", false, &e, "KONTO");
        return true;
    }

    const int n = static_cast<int>(sources.size());
    // 37 accounts give tenthOf(37) = 42 / 10 = 4, a step every fourth account.
    Stepper progress(m_progress, kKontenCaption, "Konten", n, tenthOf(n));
    for (const Source& s : sources) {
        // Konto_kopieren: accounts of billing groups come with the invoice items instead.
        auto g = s.group ? groups.find(*s.group) : groups.end();
        const bool billingAccount = g != groups.end() && g->second.usage == bookkeeping::kUsageInvoice;
        if (!present.count(s.knr) && !billingAccount) {
            // One unit per account. The first refused account stops the loop and reports failure,
            // while accounts created before it stay committed.
            if (!unit({"Konto " + text(s.knr) + " nicht übernommen.", false}, "KONTO", [&](ds::Transaction&) {
                    return !frame::createYearAccount(m_tf, s.group, s.knr, jahr, s.bezeichnung, s.steuerschluessel, s.automatisch)
                                .Fehler;
                }))
                return true;
            // Guards against a number that occurs twice among the sources.
            present.insert(s.knr);
        }
        progress.item();
    }
    progress.done();
    return false;
}

// --------------------------------------------------------------------- invoice items, texts

bool TFWechsel::RechnungspostenFuellen(int jahr)
{
    // Every invoice control row's Kennzeichen gets an item in jahr.
    std::vector<std::string> kinds;
    try {
        ds::Table t(m_db, "RECHNUNGSSTEUERUNG");
        t.open();
        for (t.first(); !t.eof(); t.next()) kinds.push_back(t.field("Kennzeichen").asString());
    } catch (const std::exception& e) {
        markFailed("Rechnungssteuerung nicht lesbar.", false, &e, "RECHNUNGSSTEUERUNG");
        return true;
    }

    bool failed = false;
    Stepper progress(m_progress, kRechnungsdatenCaption, "Rechnungsposten", static_cast<int>(kinds.size()), 1);
    for (const std::string& kz : kinds) {
        // RPEintrag, one unit per item; a failure does not stop the other rows.
        Failure failure{"Fehler beim Anlegen Rechnungsposten " + kz, true};
        // The unit runs before "|| failed" is evaluated, so every kind is tried even after a
        // failure, and failed stays true once set.
        failed = !unit(failure, "RECHNUNGSPOSTEN", [&](ds::Transaction&) {
            const frame::RPResult r = frame::RPEintragErgebnis(m_tf, kz, jahr);
            // Writes into failure itself, so that a refusal is reported with the reason chosen
            // below.
            std::string& message = failure.text;
            switch (r.outcome) {
            case frame::RPOutcome::Created:
            case frame::RPOutcome::Skipped:
            // Created, skipped and already present items all count as success.
            case frame::RPOutcome::Exists: return true;
            case frame::RPOutcome::IncomeAccountMissing: message = "Einnahmenkonto nicht gefunden " + text(r.number); break;
            case frame::RPOutcome::ExpenseAccountMissing: message = "Ausgabenkonto nicht gefunden " + text(r.number); break;
            case frame::RPOutcome::IncomeAccountFailed: message = "Fehler beim Anlegen Einnahmenkonto " + text(r.number); break;
            case frame::RPOutcome::ExpenseAccountFailed: message = "Fehler beim Anlegen Ausgabenkonto " + text(r.number); break;
            case frame::RPOutcome::ItemFailed:
            case frame::RPOutcome::TemplateMissing: message = "Fehler beim Anlegen Rechnungsposten " + text(r.number); break;
            }
            return false;
        }) || failed;
        progress.item();
    }
    progress.done();
    return failed;
}

bool TFWechsel::RechnungstexteFuellen(int jahr, int vonJahr)
{
    // The bar is sized for four blocks. Only blocks that jahr has and that were copied step it.
    Stepper progress(m_progress, kRechnungsdatenCaption, "Rechnungstexte", 4, 1);

    Failure failure{"Fehler beim Initialisieren der Rechnungstexte ", true};
    const bool done = unit(failure, "RECHNUNGSTEXT", [&](ds::Transaction&) {
        // Creates jahr's text rows first; the copy below only overwrites lines of rows that exist.
        // The failure text is then switched, so that a report names the phase that failed.
        frame::insertInvoiceTextBlocks(m_db, jahr);
        failure.text = "Fehler beim Kopieren der Rechnungstexte ";
        struct Block {
            std::string kz;
            std::vector<std::string> lines;
        };
        std::vector<Block> blocks;
        {
            ds::Table src(m_db, "RECHNUNGSTEXT");
            src.setFilter(yearFilter(vonJahr));
            src.setFiltered(true);
            src.open();
            for (src.first(); !src.eof(); src.next()) {
                Block b{src.field("Kennzeichen").asString(), {}};
                // Zeile1 to Zeile10 are kept in order, so lines[i - 1] holds Zeile i.
                for (int i = 1; i <= 10; ++i) b.lines.push_back(src.field("Zeile" + std::to_string(i)).asString());
                blocks.push_back(std::move(b));
            }
        }
        ds::Table dst(m_db, "RECHNUNGSTEXT");
        dst.open();
        for (const Block& b : blocks) {
            // A source block without a row of the same Kennzeichen in jahr is skipped.
            if (!dst.locate("Jahr;Kennzeichen", {num(jahr), Value{b.kz}})) continue;
            dst.edit();
            for (int i = 1; i <= 10; ++i) dst.field("Zeile" + std::to_string(i)).setString(b.lines[i - 1]);
            dst.post();
            progress.item();
        }
        return true;
    });
    // On failure the bar is left as it is; the unit has already reported.
    if (!done) return true;
    progress.done();
    return false;
}

// --------------------------------------------------------------- levies and insurances

bool TFWechsel::UmlagenDef_uebernehmen(int jahr, int vonJahr)
{
    return takeOverDefinitions(DefinitionKind::Levy, jahr, vonJahr);
}

bool TFWechsel::VersicherungenDef_uebernehmen(int jahr, int vonJahr)
{
    return takeOverDefinitions(DefinitionKind::Insurance, jahr, vonJahr);
}

// Reads the source year's definitions of one kind and copies each into jahr through
// copyDefinition. A refused copy rolls the whole kind back, and the text then names the definition
// that failed.
bool TFWechsel::takeOverDefinitions(DefinitionKind which, int jahr, int vonJahr)
{
    const KindTraits& kind = billing::traitsOf(which);
    std::vector<DefRow> defs;
    try {
        defs = definitionsOfYear(m_db, kind, vonJahr);
    } catch (const std::exception& e) {
        markFailed(std::string(kind.plural) + " von " + text(vonJahr) + " nicht lesbar.", false, &e, kind.table);
        return true;
    }

    Stepper progress(m_progress, carryCaption(kind), "Definition", static_cast<int>(defs.size()), 1);
    // Suffix of every failure text: after a rollback jahr has none of this kind.
    const std::string none = std::string("; keine ") + kind.plural + " für " + text(jahr) + " angelegt.";
    // All definitions in one unit: a failure leaves none of them half created in jahr.
    Failure failure{std::string(kind.plural) + " nicht übernommen" + none, false};
    const bool done = unit(failure, kind.table, [&](ds::Transaction&) {
        for (const DefRow& def : defs) {
            // Names the definition being copied, so that a refusal or engine error reports it.
            failure.text = std::string(kind.singular) + " " + text(def.nummer) + " '" + def.bezeichnung + "'" +
                           " nicht übernommen" + none;
            if (!copyDefinition(m_tf, kind, def, jahr)) return false;
            progress.item();
        }
        // After the loop no single definition is to blame, so the text goes back to the kind.
        failure.text = std::string(kind.plural) + " nicht übernommen" + none;
        return true;
    });
    if (!done) return true;
    progress.done();
    return false;
}

bool TFWechsel::UmlagenZuordnung_uebernehmen(int jahr, int vonJahr)
{
    return takeOverAssignments(DefinitionKind::Levy, jahr, vonJahr);
}

bool TFWechsel::VersicherungenZuordnung_uebernehmen(int jahr, int vonJahr)
{
    return takeOverAssignments(DefinitionKind::Insurance, jahr, vonJahr);
}

// Assigns members to jahr's definitions by the slot of their old ones: old key → slot → new key
// and Nummer. An insurance rate follows its position: old ENr → SNr → new ENr. For example, a
// member on old rate 57, which is SNr 2 of the old insurance, gets rate 133 when SNr 2 of the new
// insurance has ENr 133.
bool TFWechsel::takeOverAssignments(DefinitionKind which, int jahr, int vonJahr)
{
    const KindTraits& kind = billing::traitsOf(which);
    struct Assignment {
        std::int64_t mnr = 0, key = 0, staffelNr = 0;
        ds::Money betrag;
    };
    std::map<std::int64_t, std::int64_t> slotOfOld;                         // old key -> slot
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> newOf;   // slot -> new key, Nummer
    std::map<std::int64_t, std::int64_t> snrOfOldRate;                      // old ENr -> SNr
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> newRate;  // new key, SNr -> ENr
    std::set<std::pair<std::int64_t, std::int64_t>> present;                // MNr, new key
    std::vector<Assignment> old;

    try {
        for (const DefRow& d : definitionsOfYear(m_db, kind, vonJahr)) slotOfOld[d.key] = d.slot;
        // Keyed by slot, so that an old definition finds its copy. Of two rows of jahr with one
        // slot, the later one read wins.
        for (const DefRow& d : definitionsOfYear(m_db, kind, jahr)) newOf[d.slot] = {d.key, d.nummer};
        if (kind.insurance()) {
            std::set<std::int64_t> newKeys;
            for (const auto& entry : newOf) newKeys.insert(entry.second.first);
            ds::Table rates(m_db, "STAFFELBEITRAG");
            rates.open();
            // One pass over all rates fills both rate maps: rates of source-year insurances map
            // ENr to SNr, and rates of jahr's insurances map key and SNr to ENr.
            for (rates.first(); !rates.eof(); rates.next()) {
                const std::int64_t vnr = rates.field("VNr").asInteger();
                const std::int64_t snr = rates.field("SNr").asInteger();
                const std::int64_t enr = rates.field("ENr").asInteger();
                if (slotOfOld.count(vnr)) snrOfOldRate[enr] = snr;
                if (newKeys.count(vnr)) newRate.emplace(std::make_pair(vnr, snr), enr);
            }
        }

        ds::Table t(m_db, kind.assignments);
        // Reads both years in one scan. Rows of jahr only mark which member and definition pairs
        // already exist.
        t.setFilter(yearFilter(vonJahr) + " or " + yearFilter(jahr));
        t.setFiltered(true);
        t.open();
        for (t.first(); !t.eof(); t.next()) {
            const std::int64_t mnr = t.field("MNr").asInteger();
            const std::int64_t key = t.field(kind.key).asInteger();
            if (t.field("Jahr").asInteger() == jahr) {
                present.insert({mnr, key});
                continue;
            }
            // Levy assignments carry no rate and no amount of their own.
            Assignment a{mnr, key, 0, {}};
            if (kind.insurance()) {
                a.staffelNr = t.field("StaffelNr").asInteger();
                a.betrag = t.field("Betrag").asMoney();
            }
            old.push_back(a);
        }
    } catch (const std::exception& e) {
        markFailed(std::string(assignmentsPlural(kind)) + " von " + text(vonJahr) + " nicht lesbar.", false, &e,
                  kind.assignments);
        return true;
    }

    const int n = static_cast<int>(old.size());
    Stepper progress(m_progress, carryCaption(kind), "Zuordnungen", n, tenthOf(n));
    int withoutTarget = 0;
    // Opened lazily inside the first unit and kept open across the units that follow.
    ds::Table ins(m_db, kind.assignments);
    for (const Assignment& a : old) {
        // Stepped before any skip, so that every old assignment moves the bar.
        progress.item();
        auto slot = slotOfOld.find(a.key);
        auto target = slot == slotOfOld.end() ? newOf.end() : newOf.find(slot->second);
        if (target == newOf.end()) {
            ++withoutTarget;  // the definition is not in jahr (its copy failed or it was dropped)
            continue;
        }
        const std::int64_t newKey = target->second.first;
        const std::int64_t nummer = target->second.second;
        // A pair already present is skipped. This keeps a rerun, or a member assigned twice to one
        // old definition, from creating duplicates.
        if (!present.insert({a.mnr, newKey}).second) continue;

        const bool assigned = unit({std::string(kind.singular) + " für Mitglied " + text(a.mnr) + " nicht zugeordnet.", false},
                                   kind.assignments, [&](ds::Transaction&) {
            if (!ins.isOpen()) ins.open();
            ins.insert();
            ins.field("MNr").setInteger(a.mnr);
            ins.field(kind.key).setInteger(newKey);
            ins.field("Jahr").setInteger(jahr);
            // RNr takes the Nummer of the definition in jahr.
            ins.field("RNr").setInteger(nummer);
            if (kind.insurance()) {
                // The member keeps the rate at the same position of the insurance's graduation.
                std::int64_t staffelNr = 0;
                // A member without a rate, or whose rate position the new insurance lacks, gets
                // StaffelNr 0.
                if (a.staffelNr != 0) {
                    auto snr = snrOfOldRate.find(a.staffelNr);
                    if (snr != snrOfOldRate.end()) {
                        auto rate = newRate.find({newKey, snr->second});
                        if (rate != newRate.end()) staffelNr = rate->second;
                    }
                }
                ins.field("StaffelNr").setInteger(staffelNr);
                ins.field("Betrag").setMoney(a.betrag);
            }
            ins.post();
            return true;
        });
        if (!assigned) {
            // A refused or failed insert is cancelled, so that the shared table is not left in
            // insert state. The loop then stops, and earlier assignments stay committed.
            if (ins.state() == ds::TableState::Insert) ins.cancel();
            return true;
        }
    }
    progress.done();
    // Assignments whose definition has no copy in jahr are only counted. They end as one warning
    // line rather than a failure.
    if (withoutTarget > 0)
        protocolLine("W: " + text(withoutTarget) + " " + assignmentsPlural(kind) + " von " + text(vonJahr) + " ohne " +
                  kind.singular + " in " + text(jahr) + " nicht übernommen.");
    return false;
}

// ------------------------------------------------------------------- periods and status

bool TFWechsel::copyBillingPeriods(int jahr)
{
    // Water first; the electricity period is not tried when water fails.
    if (copyPeriod("WZEITRAUM", "Fehler bei Übernahme Abrechnungszeitraum Wasser).", jahr)) return true;
    return copyPeriod("SZEITRAUM", "Fehler bei Übernahme Abrechnungszeitraum Strom).", jahr);
}

// Writes jahr's period row of table from the latest earlier one. The message is shown in a box and
// protocolled when it fails.
bool TFWechsel::copyPeriod(const char* table, const char* message, int jahr)
{
    return !unit({message, true}, table, [&](ds::Transaction&) {
        // Normally the period of jahr - 1; after a catch-up the latest one before jahr, moved on
        // by the years between. Without any period nothing is written: the consumption windows
        // create the period of their year when they first need it.
        const auto rows = m_db.queryRows(std::string("SELECT AbrJahr, Zaehler1, Zaehler2 FROM ") + table +
                                             " WHERE AbrJahr < ? ORDER BY AbrJahr DESC LIMIT 1",
                                         {num(jahr)});
        if (rows.empty()) return true;
        auto asInt = [](const Value& v) -> std::optional<std::int64_t> {
            if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
            return std::nullopt;
        };
        // The counters move on by the years between: a latest AbrJahr of 2021, jahr 2024 and
        // Zaehler1 5 give shift 3 and Zaehler1 8. A non-integer AbrJahr counts as jahr - 1, which
        // gives shift 1.
        const std::int64_t shift = jahr - asInt(rows[0][0]).value_or(jahr - 1);
        const auto z1 = asInt(rows[0][1]);
        const auto z2 = asInt(rows[0][2]);
        // An existing row of jahr is replaced, so a rerun ends with a single row.
        m_db.execute(std::string("DELETE FROM ") + table + " WHERE AbrJahr = ?", {num(jahr)});
        ds::Table t(m_db, table);
        t.open();
        t.insert();
        t.field("AbrJahr").setInteger(jahr);
        // A null counter stays unset in the new row.
        if (z1) t.field("Zaehler1").setInteger(*z1 + shift);
        if (z2) t.field("Zaehler2").setInteger(*z2 + shift);
        t.post();
        return true;
    });
}

bool TFWechsel::setProgramStatus(int jahr)
{
    // Records jahr as the billed year and jahr - 1 as JErstellung. A missing status row throws, so
    // the unit reports it and writes nothing.
    return !unit({"Programmstatus setzen ist fehlgeschlagen!", true}, "PROGRAMMSTATUS", [&](ds::Transaction&) {
        auto status = frame::readProgramStatus(m_db);
        if (!status) throw ds::DbError("kein Datensatz", "PROGRAMMSTATUS");
        status->Jahresrechnung = jahr;
        status->JErstellung = jahr - 1;
        frame::writeProgramStatus(m_db, *status);
        return true;
    });
}

// ----------------------------------------------------------------------------- reporting

void TFWechsel::announce(const std::string& caption, const std::string& text)
{
    // For steps that do not count items: a progress with no items, whose bar is hidden so that
    // only caption and text show.
    m_progress.StartProgress(caption, text, 0, 1, 0);
    m_progress.HideProgressBar();
}

// Any failure marks the run failed and is protocolled with its table and, when given, the engine
// error. The box is shown only on request.
void TFWechsel::markFailed(const std::string& text, bool showBox, const std::exception* cause,
                          const std::string& table)
{
    m_fehler = true;
    if (showBox) m_dialogs.error(text);
    frame::protocolFailure(m_db, text, cause, table);
}

// Runs work through runUnitFor. An exception is reported with its cause through onFailure; a
// refusal is reported after the rollback, without a cause. True only when the unit finished.
bool TFWechsel::unit(const Failure& failure, const std::string& table, const std::function<bool(ds::Transaction&)>& work)
{
    const frame::UnitResult r = frame::runUnitFor(
        m_db, {.onFailure = [&](const std::exception& e) { markFailed(failure.text, failure.showBox, &e, table); }}, work);
    // A refusal names itself through failure, written after the rollback so that it stays.
    if (r == frame::UnitResult::Refused) markFailed(failure.text, failure.showBox);
    return r == frame::UnitResult::Done;
}

// Appends a line to the protocol and ignores any error.
void TFWechsel::protocolLine(const std::string& line)
{
    try {
        ds::appendProtocolLine(m_db, line);
    } catch (const std::exception&) {
        // the protocol never stops a run
    }
}

// Runs the whole calendar change and returns true on success, the reverse of
// JahreswechselKalender's result.
bool calendarYearChange(frame::TFTabFunc& tabFunc, Progress& progress, int year)
{
    TFWechsel wechsel(tabFunc, progress);
    const bool ok = !wechsel.JahreswechselKalender(year);
    // Like every long run, the change ends with its protocol when it wrote one.
    frame::TFProtDruck(tabFunc.database(), tabFunc.dialogs()).previewIfNotEmpty();
    return ok;
}

}  // namespace lumo::yearend
