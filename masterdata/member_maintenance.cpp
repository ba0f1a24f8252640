/*
 * Keeps the member window's data on a set of tables of its own: the filtered person list, the
 * membership, the partnership, a second PERSON table for other persons, tenancy, gardens and
 * awards. An edit starts with beginChange, which opens a transaction and turns on edit mode;
 * changes then collect in pending buffers and in SQL run inside that transaction. ok validates,
 * posts membership and partnership, recomputes the derived flags of every touched person, posts
 * the person and commits; cancel drops every buffer and rolls back. Deletion and the member sheet
 * run in short transactions of their own outside edit mode, and engine errors are caught in each
 * method and shown through reportError.
 */
#include "masterdata/member_maintenance.h"

#include "frame/number.h"
#include "frame/program_status.h"
#include "frame/user_dialogs.h"
#include "frame/field_input.h"
#include "masterdata/garden_key.h"

#include <algorithm>

namespace lumo::masterdata {

using frame::checkBankCode;
using frame::checkPastDate;
using frame::fitsField;
using frame::today;
using frame::tooLongMessage;
using frame::writeText;

namespace {

using ds::TableState;
using ds::Value;

// Each entry pairs the text of the selection box with a filter expression on PERSON; index 0 is
// the default that open, newPerson and gotoPartner return to, and every expression excludes
// persons marked Geloescht.
const std::vector<PersonFilter> kFilters = {
    {"Alle Personen", "(Geloescht = 'FALSE')"},
    {"Mitglieder", "(Geloescht = 'FALSE') and (Mitglied = 'TRUE')"},
    {"Aktive Mitglieder", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'a')"},
    {"Fördermitglieder", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'f')"},
    {"Beitragsfreie Mitglieder", "(Geloescht = 'FALSE') and (Beitragsschluessel = '-') and (Mitglied = 'TRUE')"},
    {"Partner", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'e')"},
    {"Bewerber", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'b')"},
};

// Fields the pages may change. Flags and keys are the window's own business.
const std::set<std::string> kPersonFields = {
    "Name", "Vorname", "Strasse", "AdrZusatz", "LKZ", "PLZ", "Ort", "TelNrP", "TelNrG", "TelHandy1",
    "TelFax1", "EMail1", "GebDat", "Beruf", "Geschlecht", "Bankname", "BLZ", "Kontonr",
    "Zahlungsartschluessel", "Beitragsschluessel", "Mitgliedsnummer", "Text", "BDatum", "Bemerkung",
};
// Fields of the membership record the pages may write; setField refuses any other name for that
// record.
const std::set<std::string> kMemberFields = {
    "Eintrittsdatum", "TextInd1", "TextInd2", "TextInd3", "TextInd4", "TextInd5",
    "BetragInd1", "BetragInd2", "BetragInd3", "BetragInd4", "BetragInd5",
};

const char* const kLockedLine1 = "Keine Änderungen möglich!";
const char* const kLockedLine2 = "Kein Mitglied oder Jahresrechnung bereits erstellt.";

// Strings pass through and integers become decimal text; any other alternative, doubles included,
// gives an empty string.
std::string text(const Value& v)
{
    if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    if (std::holds_alternative<std::int64_t>(v)) return std::to_string(std::get<std::int64_t>(v));
    return {};
}

// Doubles are truncated toward zero, so 2.9 gives 2; any other alternative, text included, gives
// 0.
std::int64_t integer(const Value& v)
{
    if (std::holds_alternative<std::int64_t>(v)) return std::get<std::int64_t>(v);
    if (std::holds_alternative<double>(v)) return static_cast<std::int64_t>(std::get<double>(v));
    return 0;
}

std::string rawText(ds::Table& t, const std::string& field) { return text(t.field(field).value()); }

std::string rtrimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Edit and Insert both count as a change not yet posted.
bool isPending(const ds::Table& t) { return t.state() == TableState::Edit || t.state() == TableState::Insert; }

}  // namespace

const std::vector<PersonFilter>& personFilters() { return kFilters; }

// Two separate PERSON tables: m_persons follows the list and its filter, while m_other looks up
// partners and other persons without moving the list's current row. m_today is taken once here, so
// every date check uses the day the window was built.
MemberMaintenance::MemberMaintenance(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db),
      m_dialogs(dialogs),
      m_today(today()),
      m_persons(std::make_unique<ds::Table>(db, "PERSON")),
      m_member(std::make_unique<ds::Table>(db, "MITGLIED")),
      m_partnership(std::make_unique<ds::Table>(db, "PARTNERSCHAFT")),
      m_other(std::make_unique<ds::Table>(db, "PERSON")),
      m_tenancy(std::make_unique<ds::Table>(db, "PAECHTER")),
      m_gardens(std::make_unique<ds::Table>(db, "GARTEN")),
      m_awards(std::make_unique<ds::Table>(db, "AUSZEICHNUNGSTRAEGER"))
{
}

MemberMaintenance::~MemberMaintenance()
{
    // A window that goes away without OK leaves nothing half-written.
    if (m_editing) {
        // Errors are swallowed because a destructor must not throw; the pending buffers are
        // cancelled before the rollback.
        try {
            for (auto* t : {m_member.get(), m_partnership.get(), m_persons.get()})
                if (t->isOpen() && isPending(*t)) t->cancel();
            m_db.rollback();
        } catch (const ds::DbError&) {
        }
    }
}

// Joins the error's entries one per line and falls back to what() only when there are none. It
// always returns false, so callers can return it directly.
bool MemberMaintenance::reportError(const ds::DbError& e)
{
    std::string msg;
    for (const auto& entry : e.entries()) msg += (msg.empty() ? "" : "\n") + entry;
    m_dialogs.error(msg.empty() ? std::string(e.what()) : msg);
    return false;
}

// ------------------------------------------------------------------ opening

bool MemberMaintenance::open()
{
    try {
        // commitIfOpen ends any transaction still open, so the reset of RNr and the flag repair
        // commit on their own. The three key forms in the repair let a tenancy match a garden
        // whether either side is stored with or without one trailing blank.
        m_db.commitIfOpen();
        m_db.startTransaction();
        // Print selections of an earlier run must not leak into the next printout.
        m_db.execute("UPDATE PERSON SET RNr = 0 WHERE RNr <> 0");
        // The tenancy flag is derived data; older data folders may disagree with PAECHTER.
        m_db.execute(
            "UPDATE GARTEN SET Paechter = CASE WHEN EXISTS (SELECT 1 FROM PAECHTER p WHERE p.GNr IN "
            "(GARTEN.GNr, rtrim(GARTEN.GNr), rtrim(GARTEN.GNr) || ' ')) THEN 1 ELSE 0 END");
        m_db.commit();
    } catch (const ds::DbError& e) {
        // Rolled back only when the failure left the transaction open.
        if (m_db.inTransaction()) m_db.rollback();
        return reportError(e);
    }

    try {
        auto status = frame::readProgramStatus(m_db);
        // Without a stored program status, both years fall back to the current year and display
        // mode stays off.
        m_calendarYear = status ? status->Kalenderjahr : m_today.year;
        m_billingYear = status ? status->Jahresrechnung : m_today.year;
        m_displayMode = status && status->displayMode();

        m_filterIndex = 0;
        m_persons->setIndexName("iNameVorname");
        m_persons->setFilter(kFilters[0].expression);
        m_persons->setFiltered(true);
        // Index and filter are set before the table is opened, so the first row shown is the first
        // by that index among persons not marked Geloescht.
        if (!m_persons->isOpen()) m_persons->open();
        m_persons->first();
        for (auto* t : {m_member.get(), m_partnership.get(), m_other.get(), m_tenancy.get(), m_gardens.get(),
                        m_awards.get()})
            if (!t->isOpen()) t->open();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    // Display mode is announced once on opening; open still succeeds, so the window can show the
    // data.
    if (m_displayMode) m_dialogs.information(frame::kAnzeigemodusText);
    return true;
}

// ------------------------------------------------------------------ person list

bool MemberMaintenance::hasPerson() const
{
    // A row being inserted also counts as the current person, so the pages work on a new person
    // before it is posted.
    return m_persons->isOpen() && (m_persons->hasRecord() || m_persons->state() == TableState::Insert);
}

std::int64_t MemberMaintenance::currentPnr() const
{
    // 0 means no person; PNr values handed out by nextPnr start at 1.
    return hasPerson() ? m_persons->field("PNr").asInteger() : 0;
}

bool MemberMaintenance::setFilter(int index)
{
    // Refused while editing, so the list cannot move away from the record being changed;
    // m_filterIndex changes only after the table accepted the filter.
    if (m_editing || index < 0 || index >= static_cast<int>(kFilters.size())) return false;
    try {
        m_persons->setFilter(kFilters[static_cast<size_t>(index)].expression);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    m_filterIndex = index;
    return true;
}

std::int64_t MemberMaintenance::personCount()
{
    try {
        return m_persons->isOpen() ? m_persons->recordCount() : 0;
    } catch (const ds::DbError& e) {
        reportError(e);
        return 0;
    }
}

std::string MemberMaintenance::countText()
{
    const std::int64_t n = personCount();
    // Singular only for exactly one person: 1 gives "1 Person", 0 gives "0 Personen".
    return std::to_string(n) + (n == 1 ? " Person" : " Personen");
}

bool MemberMaintenance::search(const std::string& surname)
{
    if (m_editing || !m_persons->isOpen()) return false;
    try {
        if (surname.empty()) m_persons->first();
        else m_persons->findNearest({Value{surname}});
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return m_persons->hasRecord();
}

// ------------------------------------------------------------------ edit mode

bool MemberMaintenance::refuseInDisplayMode()
{
    // Shows the display-mode notice each time it refuses, so callers need no message of their own.
    if (!m_displayMode) return false;
    m_dialogs.information(frame::kAnzeigemodusText);
    return true;
}

// True only outside display mode and with a current person.
bool MemberMaintenance::guardChange() { return !refuseInDisplayMode() && hasPerson(); }

// A call while editing keeps the open transaction and the touched set. The first call resets
// m_touched to the current person, so ok later recomputes that person's flags.
bool MemberMaintenance::beginChange()
{
    if (m_editing) return true;
    try {
        m_db.commitIfOpen();
        m_db.startTransaction();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    m_editing = true;
    m_touched.clear();
    if (hasPerson()) m_touched.insert(currentPnr());
    return true;
}

bool MemberMaintenance::editPerson()
{
    // A buffer already in Edit or Insert is left as it is; edit() is called only on a browsed row.
    if (isPending(*m_persons)) return true;
    if (!m_persons->hasRecord()) return false;
    m_persons->edit();
    return true;
}

// Positions m_member on the current person's membership; a person still being inserted cannot have
// one yet.
bool MemberMaintenance::positionMember()
{
    if (!hasPerson()) return false;
    // A pending membership belongs to the current person: the list cannot move while editing.
    if (isPending(*m_member)) return true;
    if (m_persons->state() == TableState::Insert) return false;
    return m_member->locate("MNr", Value{currentPnr()});
}

bool MemberMaintenance::editMember()
{
    if (!positionMember()) return false;
    if (!isPending(*m_member)) m_member->edit();
    return true;
}

bool MemberMaintenance::positionPartnership()
{
    if (!hasPerson()) return false;
    if (isPending(*m_partnership)) return true;
    if (m_persons->state() == TableState::Insert) return false;
    const Value pnr{currentPnr()};
    // Tries PNr1 first, then PNr2, because the current person may be stored on either side of the
    // pair.
    return m_partnership->locate("PNr1", pnr) || m_partnership->locate("PNr2", pnr);
}

std::int64_t MemberMaintenance::partnerPnr()
{
    if (!positionPartnership()) return 0;
    const std::int64_t p1 = m_partnership->field("PNr1").asInteger();
    const std::int64_t p2 = m_partnership->field("PNr2").asInteger();
    // Whichever side is not the current person is the partner: with PNr1 7 and PNr2 12, current
    // person 12 gets 7 and current person 7 gets 12.
    return p1 == currentPnr() ? p2 : p1;
}

// The contribution key as it stands now: the pending buffer for the current person.
std::string MemberMaintenance::personKey(std::int64_t pnr)
{
    // For the current person the m_persons buffer is read, so a key changed but not yet posted
    // already counts; an unknown PNr gives an empty text.
    if (pnr == currentPnr()) return rawText(*m_persons, "Beitragsschluessel");
    if (!m_other->locate("PNr", Value{pnr})) return {};
    return rawText(*m_other, "Beitragsschluessel");
}

std::string MemberMaintenance::personName(std::int64_t pnr)
{
    // Same lookup as personKey: the buffer for the current person, m_other for anyone else, empty
    // when not found.
    if (pnr == currentPnr()) return rawText(*m_persons, "Name");
    if (!m_other->locate("PNr", Value{pnr})) return {};
    return rawText(*m_other, "Name");
}

bool MemberMaintenance::setPersonFlag(std::int64_t pnr, const std::string& field, bool value)
{
    // For the current person the flag goes into the pending person buffer and is posted by ok; for
    // anyone else m_other is edited and posted at once, inside the open transaction. An unchanged
    // value writes nothing.
    if (pnr == currentPnr()) {
        if (m_persons->field(field).asBool() == value) return true;
        editPerson();
        m_persons->field(field).setBool(value);
        return true;
    }
    if (!m_other->locate("PNr", Value{pnr})) return false;
    if (m_other->field(field).asBool() == value) return true;
    m_other->edit();
    m_other->field(field).setBool(value);
    m_other->post();
    return true;
}

// Brings the flags of every touched person in line with the records that exist now.
void MemberMaintenance::recomputeFlags()
{
    for (std::int64_t pnr : m_touched) {
        const Value p{pnr};
        // The flags follow the rows that exist in this transaction, so the membership and
        // partnership that ok posts beforehand already count.
        const bool member = m_db.queryInt("SELECT count(*) FROM MITGLIED WHERE MNr = ?", {p}) > 0;
        const bool partner =
            m_db.queryInt("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? OR PNr2 = ?", {p, p}) > 0;
        const bool children = m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ?", {p}) > 0;
        setPersonFlag(pnr, "Mitglied", member);
        setPersonFlag(pnr, "Partner", partner);
        setPersonFlag(pnr, "Kinder", children);
        // Sonderfunktion and Auszeichnung are recomputed in SQL directly on MITGLIED; a person
        // without membership makes the UPDATE match no row.
        m_db.execute(
            "UPDATE MITGLIED SET "
            "Sonderfunktion = EXISTS (SELECT 1 FROM FUNKTIONSTRAEGER WHERE PNr = MITGLIED.MNr), "
            "Auszeichnung = EXISTS (SELECT 1 FROM AUSZEICHNUNGSTRAEGER WHERE PNr = MITGLIED.MNr) "
            "WHERE MNr = ?",
            {p});
    }
}

// Only an exactly empty text is refused; the name is checked before the first name, so at most one
// message appears.
bool MemberMaintenance::checkNames()
{
    if (rawText(*m_persons, "Name").empty()) {
        m_dialogs.error("Bitte Namen eingeben!");
        return false;
    }
    if (rawText(*m_persons, "Vorname").empty()) {
        m_dialogs.error("Bitte Vornamen eingeben!");
        return false;
    }
    return true;
}

bool MemberMaintenance::validateAll()
{
    // Only records with a pending buffer are checked; the first failure stops the rest, so one
    // problem is shown at a time.
    if (isPending(*m_persons)) {
        if (!checkNames()) return false;
        // leaveField both checks and normalises these fields, so a valid date or bank code is
        // written back in its normal form before posting.
        for (const char* f : {"GebDat", "BDatum", "BLZ"})
            if (!leaveField(MemberRecord::Person, f)) return false;
    }
    if (isPending(*m_member) && !leaveField(MemberRecord::Member, "Eintrittsdatum")) return false;
    if (isPending(*m_partnership) && !leaveField(MemberRecord::Partnership, "Datum")) return false;
    return true;
}

// Outside edit mode there is nothing to save. Order matters: membership and partnership are posted
// first so recomputeFlags sees them, and the person goes last because recomputeFlags may just have
// set its flags in the buffer. On an engine error edit mode stays on and nothing is committed.
bool MemberMaintenance::ok()
{
    if (!m_editing) return true;
    if (!validateAll()) return false;
    try {
        if (isPending(*m_member)) m_member->post();
        if (isPending(*m_partnership)) m_partnership->post();
        recomputeFlags();
        if (isPending(*m_persons)) m_persons->post();
        m_db.commit();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    m_editing = false;
    m_touched.clear();
    return true;
}

void MemberMaintenance::cancel()
{
    if (!m_editing) return;
    try {
        // Read before the cancels, which end the Insert state.
        const bool wasNew = m_persons->state() == TableState::Insert;
        for (auto* t : {m_member.get(), m_partnership.get(), m_other.get(), m_persons.get()})
            if (isPending(*t)) t->cancel();
        m_db.rollback();
        m_editing = false;
        m_touched.clear();
        // A dropped new person gives the list back to the person shown before "Anlegen".
        if (!(wasNew && m_returnPnr != 0 && m_persons->locate("PNr", Value{m_returnPnr}))) m_persons->refresh();
    } catch (const ds::DbError& e) {
        // After a failure, edit mode stays on exactly while the transaction is still open, so a
        // later cancel can try again.
        m_editing = m_db.inTransaction();
        reportError(e);
    }
}

bool MemberMaintenance::close()
{
    if (!m_editing) return true;
    // Yes saves through ok, whose false keeps the window open; No drops the changes and lets it
    // close.
    if (m_dialogs.confirmYesNo("Wollen Sie die Änderungen speichern?")) return ok();
    cancel();
    return true;
}

// ------------------------------------------------------------------ buttons

bool MemberMaintenance::canDelete() const { return !m_displayMode && !m_editing && hasPerson(); }

// An empty table gives 1; an engine error gives -1, which newPerson turns into its own message.
std::int64_t MemberMaintenance::nextPnr()
{
    try {
        ds::Table t(m_db, "PERSON");
        t.open();
        t.last();
        return t.hasRecord() ? t.field("PNr").asInteger() + 1 : 1;
    } catch (const ds::DbError&) {
        return -1;
    }
}

bool MemberMaintenance::newPerson()
{
    if (refuseInDisplayMode() || m_editing || !m_persons->isOpen()) return false;
    // The number is drawn before any transaction starts, so a failure here leaves nothing to undo.
    const std::int64_t pnr = nextPnr();
    if (pnr < 1) {
        m_dialogs.error("Fehler in den Personendaten: Anlegen nicht möglich!");
        return false;
    }
    try {
        m_db.commitIfOpen();
        m_db.startTransaction();
        m_editing = true;
        // Only the new PNr is touched; the person shown before is not being changed.
        m_touched = {pnr};
        // Read before the filter reset and the insert move the current row; cancel returns to this
        // person.
        m_returnPnr = currentPnr();
        // The first filter shows the new applicant whatever filter was chosen before.
        if (m_filterIndex != 0) {
            m_filterIndex = 0;
            m_persons->setFilter(kFilters[0].expression);
        }
        m_persons->insert();
        m_persons->field("PNr").setInteger(pnr);
        m_persons->field("Geschlecht").setString("m");  // "Herr"
        // A new person is an applicant until joining.
        m_persons->field("Beitragsschluessel").setString("b");
        // RNr 0 keeps the new row out of the print selection that memberSheet marks with 1.
        m_persons->field("RNr").setInteger(0);
    } catch (const ds::DbError& e) {
        // Undone in reverse order: the insert buffer, then the transaction, then edit mode.
        if (isPending(*m_persons)) m_persons->cancel();
        if (m_db.inTransaction()) m_db.rollback();
        m_editing = false;
        m_dialogs.error("Fehler in den Personendaten: Anlegen nicht möglich!");
        (void)e;
        return false;
    }
    return true;
}

bool MemberMaintenance::deletePerson()
{
    if (refuseInDisplayMode() || m_editing || !hasPerson()) return false;
    const std::int64_t pnr = currentPnr();
    const Value p{pnr};
    // Each refusal rolls back the transaction opened for the checks before showing its message.
    auto refuse = [&](const std::string& msg) {
        m_db.rollback();
        m_dialogs.error(msg);
        return false;
    };
    try {
        m_db.commitIfOpen();
        m_db.startTransaction();
        // Open amounts of the calendar year and of every earlier year: a marked person is
        // hidden everywhere, so an open receivable of hers could no longer be settled.
        if (m_db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr = ? AND "
                          "CAST(Rechnungsjahr AS INTEGER) <= ? AND Restbetrag > 0",
                          {p, Value{std::int64_t{m_calendarYear}}}) > 0)
            return refuse("Es sind noch unbezahlte Rechnungen vorhanden!");
        if (m_db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr = ? AND "
                          "CAST(Rechnungsjahr AS INTEGER) = ? AND Restbetrag > 0",
                          {p, Value{std::int64_t{m_billingYear}}}) > 0)
            return refuse("Es ist bereits eine Jahresrechnung für nächstes Jahr vorhanden!");
        // Only the lowest colony number is fetched, which is enough for the message.
        auto colonies = m_db.queryRows("SELECT KolonieNr FROM KOLONIE WHERE MNr = ? ORDER BY KolonieNr LIMIT 1", {p});
        if (!colonies.empty())
            return refuse("Löschen nicht möglich: Obmann der Kolonie " + text(colonies.front()[0]) + " !");
        if (m_db.queryInt("SELECT count(*) FROM VORSTAND WHERE MNr = ?", {p}) > 0)
            return refuse("Löschen nicht möglich: Vorstandsmitglied");
        // The Partner flag and a real PARTNERSCHAFT row each refuse on their own.
        if (m_persons->field("Partner").asBool() ||
            m_db.queryInt("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? OR PNr2 = ?", {p, p}) > 0)
            return refuse("Löschen nicht möglich: Der Person ist ein Partner zugeordnet.");
        // Nothing has been written yet, so a No just ends the transaction.
        if (!m_dialogs.confirmYesNo("Soll die Person wirklich gelöscht werden?")) {
            m_db.rollback();
            return false;
        }
        // The garden is freed with its tenancy.
        auto gardens = m_db.queryRows("SELECT GNr FROM PAECHTER WHERE MNr = ?", {p});
        m_db.execute("DELETE FROM PAECHTER WHERE MNr = ?", {p});
        // For each freed key, the flag is cleared only on gardens stored as the bare key or with
        // one blank, and only when no tenancy still matches them in any of the three forms.
        for (const auto& g : gardens) {
            const std::string k = rtrimmed(text(g[0]));
            m_db.execute("UPDATE GARTEN SET Paechter = 0 WHERE GNr IN (?, ?) AND NOT EXISTS (SELECT 1 FROM PAECHTER q "
                         "WHERE q.GNr IN (GARTEN.GNr, rtrim(GARTEN.GNr), rtrim(GARTEN.GNr) || ' '))",
                         {Value{k}, Value{k + " "}});
        }
        m_db.execute("DELETE FROM MITGLIED_VERSICHERUNG WHERE MNr = ?", {p});
        m_db.execute("DELETE FROM MITGLIED_UMLAGE WHERE MNr = ?", {p});
        m_persons->edit();
        m_persons->field("Geloescht").setBool(true);
        m_persons->post();
        m_db.commit();
        // Refreshed after the commit, so the marked person drops out of the filtered list.
        m_persons->refresh();
    } catch (const ds::DbError& e) {
        if (isPending(*m_persons)) m_persons->cancel();
        if (m_db.inTransaction()) m_db.rollback();
        // The list is refreshed after a failure as well, so it shows the stored state again.
        m_persons->refresh();
        return reportError(e);
    }
    return true;
}

// RNr 1 is committed before preview runs and reset to 0 in a second transaction after it, so the
// mark is set only while the sheet is built.
bool MemberMaintenance::memberSheet(const std::function<void()>& preview)
{
    if (refuseInDisplayMode() || m_editing || !hasPerson()) return false;
    const std::int64_t pnr = currentPnr();
    const Value p{pnr};
    try {
        m_db.commitIfOpen();
        m_db.startTransaction();
        m_db.execute("UPDATE PERSON SET RNr = 1 WHERE PNr = ?", {p});
        m_db.commit();
    } catch (const ds::DbError& e) {
        if (m_db.inTransaction()) m_db.rollback();
        return reportError(e);
    }
    if (preview) preview();
    bool found = false;
    try {
        // Located before the reset so the list is back on the person; a missing person is reported
        // only after RNr is 0 again.
        found = m_persons->locate("PNr", p);
        m_db.commitIfOpen();
        m_db.startTransaction();
        m_db.execute("UPDATE PERSON SET RNr = 0 WHERE PNr = ?", {p});
        m_db.commit();
        m_persons->refresh();
    } catch (const ds::DbError& e) {
        if (m_db.inTransaction()) m_db.rollback();
        return reportError(e);
    }
    if (!found) {
        m_dialogs.error("Datensatz nicht gefunden.");
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ pages

bool MemberMaintenance::pageEnabled(MemberPage page) const
{
    // Adresse is always open, even with no person; Status and Garten need the person posted; every
    // other page needs just a person.
    if (page == MemberPage::Adresse) return true;
    if (!hasPerson()) return false;
    // Status and garden need the person posted first.
    if (page == MemberPage::Status || page == MemberPage::Garten)
        return m_persons->state() != TableState::Insert;
    return true;
}

// Outside edit mode any enabled page may be chosen. During an edit the page never changes: leaving
// Adresse first checks the names and shows their message, and otherwise the user is asked to
// confirm the input first.
bool MemberMaintenance::changePage(MemberPage from, MemberPage to)
{
    if (from == to) return true;
    if (!pageEnabled(to)) return false;
    if (!m_editing) return true;
    if (from == MemberPage::Adresse && !checkNames()) return false;
    m_dialogs.information("Bitte zuerst Eingaben bestätigen!");
    return false;
}

// ------------------------------------------------------------------ fields

std::string MemberMaintenance::field(MemberRecord record, const std::string& name)
{
    // Each record is positioned first; a record that does not exist gives an empty text, and so
    // does an engine error after its message.
    try {
        switch (record) {
        case MemberRecord::Person:
            return hasPerson() ? m_persons->field(name).asString() : std::string();
        case MemberRecord::Member:
            return positionMember() ? m_member->field(name).asString() : std::string();
        case MemberRecord::Partnership:
            return positionPartnership() ? m_partnership->field(name).asString() : std::string();
        }
    } catch (const ds::DbError& e) {
        reportError(e);
    }
    return {};
}

bool MemberMaintenance::flag(MemberRecord record, const std::string& name)
{
    try {
        switch (record) {
        case MemberRecord::Person:
            return hasPerson() && m_persons->field(name).asBool();
        case MemberRecord::Member:
            return positionMember() && m_member->field(name).asBool();
        case MemberRecord::Partnership:
            return positionPartnership() && m_partnership->field(name).asBool();
        }
    } catch (const ds::DbError& e) {
        reportError(e);
    }
    return false;
}

// Only the listed fields are written; Beitragsschluessel must also be among the keys that
// contributionKeyChoices offers at this moment.
bool MemberMaintenance::setField(MemberRecord record, const std::string& name, const std::string& value)
{
    if (!guardChange()) return false;
    try {
        ds::Table* t = nullptr;
        switch (record) {
        case MemberRecord::Person:
            if (!kPersonFields.count(name)) return false;
            if (name == "Beitragsschluessel") {
                auto choices = contributionKeyChoices();
                if (std::none_of(choices.begin(), choices.end(), [&](const ChoiceEntry& c) { return c.key == value; }))
                    return false;
            }
            t = m_persons.get();
            break;
        case MemberRecord::Member:
            if (!kMemberFields.count(name) || !positionMember()) return false;
            t = m_member.get();
            break;
        case MemberRecord::Partnership:
            if (name != "Datum" || !positionPartnership()) return false;
            t = m_partnership.get();
            break;
        }
        // An equal value writes nothing and starts no edit: the raw text is compared first, and
        // for fields that are neither String nor Memo the formatted text too, so typing "5" into a
        // number field holding 5 changes nothing.
        if (rawText(*t, name) == value || (t->field(name).type() != ds::FieldType::String &&
                                           t->field(name).type() != ds::FieldType::Memo &&
                                           t->field(name).asString() == value))
            return true;
        // Edit mode begins only with a real change.
        if (!beginChange()) return false;
        if (!isPending(*t)) t->edit();
        // writeText checks the length and writes; its false, given with its own message, is passed
        // on.
        return writeText(*t, name, value, m_dialogs);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
}

bool MemberMaintenance::setFlag(MemberRecord record, const std::string& name, bool value)
{
    // Ehe of the partnership is the only flag a page can set here; every other record and name is
    // refused.
    if (record != MemberRecord::Partnership || name != "Ehe") return false;
    if (!guardChange() || !positionPartnership()) return false;
    try {
        if (m_partnership->field(name).asBool() == value) return true;
        if (!beginChange()) return false;
        if (!isPending(*m_partnership)) m_partnership->edit();
        m_partnership->field(name).setBool(value);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

// These three dates must not lie in the future; the partnership Datum is only checked as a date.
bool MemberMaintenance::memberFieldDate(const std::string& name) const
{
    return name == "GebDat" || name == "BDatum" || name == "Eintrittsdatum";
}

// No person, or no membership or partnership to check, counts as a valid leave, so the focus is
// not held on a missing record. The checks may rewrite value; it is stored back only when it
// changed, edit mode is on and the record is pending.
bool MemberMaintenance::leaveField(MemberRecord record, const std::string& name)
{
    if (!hasPerson()) return true;
    try {
        ds::Table* t = nullptr;
        switch (record) {
        case MemberRecord::Person:
            t = m_persons.get();
            break;
        case MemberRecord::Member:
            if (!positionMember()) return true;
            t = m_member.get();
            break;
        case MemberRecord::Partnership:
            if (!positionPartnership()) return true;
            t = m_partnership.get();
            break;
        }
        std::string value = rawText(*t, name);
        const std::string before = value;
        bool valid = true;
        // A required field left empty is refused at once, before any other check.
        if (record == MemberRecord::Person && name == "Name" && value.empty()) {
            m_dialogs.error("Bitte Namen eingeben!");
            return false;
        } else if (record == MemberRecord::Person && name == "Vorname" && value.empty()) {
            m_dialogs.error("Bitte Vornamen eingeben!");
            return false;
        } else if (record == MemberRecord::Member && name == "Eintrittsdatum" && value.empty()) {
            m_dialogs.error("Bitte zuerst Eintrittsdatum erfassen.");
            return false;
        } else if (record != MemberRecord::Partnership && memberFieldDate(name)) {
            // checkPastDate compares with m_today, the day the window was built.
            valid = checkPastDate(value, m_today, m_dialogs);
        } else if (record == MemberRecord::Partnership && name == "Datum") {
            valid = frame::CheckDateText(value, m_dialogs);
        } else if (record == MemberRecord::Person && name == "BLZ") {
            valid = checkBankCode(value, m_dialogs);
        }
        // The normalised text goes back into the field (only into a record being changed).
        if (value != before && m_editing && isPending(*t)) t->field(name).setString(value);
        return valid;
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
}

// Runs one query and maps each row with make; an engine error is shown and does not reach the
// caller.
template <class Row, class Make>
std::vector<Row> MemberMaintenance::listOf(const std::string& sql, const std::vector<Value>& params, Make make)
{
    std::vector<Row> out;
    try {
        for (const auto& r : m_db.queryRows(sql, params)) out.push_back(make(r));
    } catch (const ds::DbError& e) {
        reportError(e);
    }
    return out;
}

std::vector<ChoiceEntry> MemberMaintenance::choiceList(const std::string& sql)
{
    // Column 0 is the key and column 1 the label.
    return listOf<ChoiceEntry>(sql, {}, [](const auto& r) { return ChoiceEntry{text(r[0]), text(r[1])}; });
}

std::vector<ChoiceEntry> MemberMaintenance::paymentMethods()
{
    return choiceList("SELECT Kennzeichen, Bezeichnung FROM ZAHLUNGSART ORDER BY Kennzeichen");
}

// ------------------------------------------------------------------ status page

bool MemberMaintenance::isMember()
{
    // Membership means positionMember finds a record; an engine error shows its message and counts
    // as not a member.
    try {
        return positionMember();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
}

// A non-member may only take applicant "b" or contribution-free "-". A member may take any key
// except "b"; the partner key "e" is added only when a partner exists whose own key is neither "e"
// nor "b".
std::string MemberMaintenance::contributionKeyFilter()
{
    if (!isMember()) return "(Kennzeichen = 'b') or (Kennzeichen = '-')";
    // The partner contribution "e" needs a partner who pays a full contribution.
    const std::int64_t p2 = partnerPnr();
    if (p2 != 0) {
        const std::string k = personKey(p2);
        if (k != "e" && k != "b") return "(Kennzeichen <> 'b')";
    }
    return "(Kennzeichen <> 'b') and (Kennzeichen <> 'e')";
}

std::vector<ChoiceEntry> MemberMaintenance::contributionKeyChoices()
{
    // Keys come in the order of the table's index; an error gives an empty list, so setField then
    // refuses every key.
    std::vector<ChoiceEntry> out;
    try {
        ds::Table keys(m_db, "BEITRAGSSTATUS");
        keys.setIndexName("iNummer");
        keys.setFilter(contributionKeyFilter());
        keys.setFiltered(true);
        keys.open();
        for (keys.first(); !keys.eof(); keys.next())
            out.push_back({rawText(keys, "Kennzeichen"), rawText(keys, "Bezeichnung")});
    } catch (const ds::DbError& e) {
        reportError(e);
    }
    return out;
}

bool MemberMaintenance::applicationFieldsVisible()
{
    return hasPerson() && rawText(*m_persons, "Beitragsschluessel") == "b";
}

// Refused for a person not yet posted or already a member. Inserts a membership buffer for the
// current person with both derived flags taken from the existing tables, and sets the person to
// "-" with Mitglied; all of it waits for ok.
bool MemberMaintenance::join()
{
    if (!guardChange() || !pageEnabled(MemberPage::Status) || isMember()) return false;
    if (!beginChange()) return false;
    try {
        const std::int64_t pnr = currentPnr();
        const Value p{pnr};
        m_member->insert();
        m_member->field("MNr").setInteger(pnr);
        m_member->field("Sonderfunktion")
            .setBool(m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p}) > 0);
        m_member->field("Auszeichnung")
            .setBool(m_db.queryInt("SELECT count(*) FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ?", {p}) > 0);
        editPerson();
        m_persons->field("Beitragsschluessel").setString("-");
        m_persons->field("Mitglied").setBool(true);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

std::optional<std::string> MemberMaintenance::tenancyKey()
{
    // A person still being inserted has no tenancy; the key comes back as stored, padding
    // included.
    if (!hasPerson() || m_persons->state() == TableState::Insert) return std::nullopt;
    if (!m_tenancy->locate("MNr", Value{currentPnr()})) return std::nullopt;
    return rawText(*m_tenancy, "GNr");
}

// Refused while the partner pays the partner contribution "e" or a garden is still leased;
// existing functions ask for OK first. The edit begins only after every check and the question.
bool MemberMaintenance::leave()
{
    if (!guardChange() || !isMember()) return false;
    try {
        const std::int64_t pnr = currentPnr();
        const Value p{pnr};
        const std::int64_t p2 = partnerPnr();
        if (p2 != 0 && personKey(p2) == "e") {
            m_dialogs.error("Die Mitgliedschaft kann nicht beendet werden:\n\rDer Partner zahlt den Partnerbeitrag.");
            return false;
        }
        if (tenancyKey()) {
            m_dialogs.error("Dem Mitglied ist noch ein Garten zugeordnet.\r\nKein Vereinsaustritt möglich!");
            return false;
        }
        if (m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p}) > 0 &&
            !m_dialogs.confirmOkCancel(
                "Dem Mitglied sind noch Sonderfunktionen zugeordnet.\r\nSoll es trotzdem gelöscht werden?"))
            return false;
        if (!beginChange()) return false;
        m_db.execute("DELETE FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p});
        // A membership inserted during this edit exists only in the buffer, so cancelling it is
        // enough.
        if (m_member->state() == TableState::Insert) {
            m_member->cancel();
        } else {
            if (isPending(*m_member)) m_member->cancel();
            // After the pending buffer is cancelled, locate finds the stored row to remove.
            if (m_member->locate("MNr", p)) m_member->remove();
        }
        editPerson();
        m_persons->field("Beitragsschluessel").setString("-");
        m_persons->field("Mitglied").setBool(false);
        // Posted at once, as far as the names allow; OK commits it with the rest.
        if (!rawText(*m_persons, "Name").empty() && !rawText(*m_persons, "Vorname").empty()) m_persons->post();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

// Ordered by entry number; a function number missing from SONDERFUNKTION keeps its row, with an
// empty label, through the LEFT JOIN.
std::vector<FunctionRow> MemberMaintenance::functions()
{
    if (!hasPerson()) return {};
    return listOf<FunctionRow>(
        "SELECT f.ENr, f.Funktion, s.Bezeichnung FROM FUNKTIONSTRAEGER f "
        "LEFT JOIN SONDERFUNKTION s ON s.Nr = f.Funktion WHERE f.PNr = ? ORDER BY f.ENr",
        {Value{currentPnr()}}, [](const auto& r) { return FunctionRow{integer(r[0]), integer(r[1]), text(r[2])}; });
}

std::string MemberMaintenance::functionsText() { return functionsText(functions()); }

std::string MemberMaintenance::functionsText(const std::vector<FunctionRow>& functions)
{
    return functions.empty() ? "Keine" : "";
}

FunctionChoice MemberMaintenance::functionChoice() { return FunctionChoice(m_db, currentPnr()); }

// Refuses an unknown function number and a function the person already holds; the new row is
// posted at once and the flag is set in the membership buffer.
bool MemberMaintenance::assignFunction(std::int64_t nr)
{
    if (!guardChange() || !isMember()) return false;
    try {
        const Value p{currentPnr()};
        if (m_db.queryInt("SELECT count(*) FROM SONDERFUNKTION WHERE Nr = ?", {Value{nr}}) == 0 ||
            m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ? AND Funktion = ?", {p, Value{nr}}) > 0)
            return false;
        if (!beginChange()) return false;
        ds::Table holders(m_db, "FUNKTIONSTRAEGER");
        holders.open();
        holders.insert();
        holders.field("PNr").setInteger(currentPnr());
        holders.field("Funktion").setInteger(nr);
        holders.field("RNr").setInteger(0);
        holders.post();
        editMember();
        m_member->field("Sonderfunktion").setBool(true);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

// The entry must belong to the current person; afterwards the flag is recomputed from the rows
// left, so it stays true while other functions remain.
bool MemberMaintenance::removeFunction(std::int64_t enr)
{
    if (!guardChange() || !isMember()) return false;
    try {
        const Value p{currentPnr()};
        if (m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE ENr = ? AND PNr = ?", {Value{enr}, p}) == 0)
            return false;
        if (!m_dialogs.confirmOkCancel("Wollen Sie den Eintrag wirklich löschen?")) return false;
        if (!beginChange()) return false;
        m_db.execute("DELETE FROM FUNKTIONSTRAEGER WHERE ENr = ? AND PNr = ?", {Value{enr}, p});
        editMember();
        m_member->field("Sonderfunktion")
            .setBool(m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p}) > 0);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

std::vector<ChoiceEntry> MemberMaintenance::awardChoices()
{
    return choiceList("SELECT Nr, Bezeichnung FROM AUSZEICHNUNG ORDER BY Nr");
}

// Only the award with the lowest ENr counts as the person's award.
std::optional<std::int64_t> MemberMaintenance::award()
{
    if (!hasPerson()) return std::nullopt;
    try {
        auto rows = m_db.queryRows("SELECT Auszeichnung FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ? ORDER BY ENr LIMIT 1",
                                   {Value{currentPnr()}});
        if (!rows.empty()) return integer(rows.front()[0]);
    } catch (const ds::DbError& e) {
        reportError(e);
    }
    return std::nullopt;
}

// An unknown award number is refused and the same award again writes nothing. A row found for the
// person is changed instead of a second one being added.
bool MemberMaintenance::setAward(std::int64_t nr)
{
    if (!guardChange() || !isMember()) return false;
    try {
        if (m_db.queryInt("SELECT count(*) FROM AUSZEICHNUNG WHERE Nr = ?", {Value{nr}}) == 0) return false;
        if (award() == nr) return true;
        if (!beginChange()) return false;
        const std::int64_t pnr = currentPnr();
        if (m_awards->locate("PNr", Value{pnr})) {
            m_awards->edit();
        } else {
            m_awards->insert();
            m_awards->field("PNr").setInteger(pnr);
        }
        m_awards->field("Auszeichnung").setInteger(nr);
        m_awards->post();
        editMember();
        m_member->field("Auszeichnung").setBool(true);
    } catch (const ds::DbError& e) {
        // A failed post leaves the award buffer pending, so it is cancelled before the message.
        if (isPending(*m_awards)) m_awards->cancel();
        return reportError(e);
    }
    return true;
}

// Reports when there is nothing to remove; otherwise deletes every award row of the person and
// clears the flag in the membership buffer.
bool MemberMaintenance::removeAward()
{
    if (!guardChange() || !isMember()) return false;
    if (!award()) {
        m_dialogs.information("Dem Mitglied ist keine Auszeichnung zugeordnet.");
        return false;
    }
    if (!beginChange()) return false;
    try {
        m_db.execute("DELETE FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ?", {Value{currentPnr()}});
        editMember();
        m_member->field("Auszeichnung").setBool(false);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

// ------------------------------------------------------------------ partner page

std::optional<PartnerInfo> MemberMaintenance::partner()
{
    // partnerPnr leaves m_partnership on the pair, so Ehe and Datum are read from it; the
    // partner's names stay empty when m_other does not find him or her.
    try {
        const std::int64_t p2 = partnerPnr();
        if (p2 == 0) return std::nullopt;
        PartnerInfo info;
        info.pnr = p2;
        info.ehe = m_partnership->field("Ehe").asBool();
        info.datum = rawText(*m_partnership, "Datum");
        if (m_other->locate("PNr", Value{p2})) {
            info.name = rawText(*m_other, "Name");
            info.vorname = rawText(*m_other, "Vorname");
            info.gebDat = rawText(*m_other, "GebDat");
        }
        return info;
    } catch (const ds::DbError& e) {
        reportError(e);
        return std::nullopt;
    }
}

// Only a posted person outside display mode and without any partnership may be given a partner.
bool MemberMaintenance::canAssignPartner()
{
    if (m_displayMode || !hasPerson() || m_persons->state() == TableState::Insert) return false;
    try {
        return !positionPartnership();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
}

PartnerChoice MemberMaintenance::partnerChoice()
{
    return PartnerChoice(m_db, currentPnr(), hasPerson() ? rawText(*m_persons, "Geschlecht") : std::string());
}

// The pair is stored with the current person as PNr1 and posted, both flags are set, and then ok
// commits the whole edit, so an assignment also saves every other pending change.
bool MemberMaintenance::assignPartner(std::int64_t pnr2)
{
    if (!guardChange() || !canAssignPartner()) return false;
    const std::int64_t pnr = currentPnr();
    try {
        const Value p2{pnr2};
        // The choice list offers only these; checked again because the list is the window's.
        if (pnr2 == pnr || !m_other->locate("PNr", p2) || m_other->field("Geloescht").asBool() ||
            m_db.queryInt("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? OR PNr2 = ?", {p2, p2}) > 0)
            return false;
        if (!beginChange()) return false;
        // The partner joins the touched set so ok recomputes that person's flags too.
        m_touched.insert(pnr2);
        m_partnership->insert();
        m_partnership->field("PNr1").setInteger(pnr);
        m_partnership->field("PNr2").setInteger(pnr2);
        m_partnership->post();
        setPersonFlag(pnr, "Partner", true);
        setPersonFlag(pnr2, "Partner", true);
    } catch (const ds::DbError& e) {
        if (isPending(*m_partnership)) m_partnership->cancel();
        return reportError(e);
    }
    return ok();
}

// Refused while either side pays the partner key "e". The pair is removed, both flags are cleared
// and ok commits at once.
bool MemberMaintenance::removePartner()
{
    if (!guardChange()) return false;
    try {
        const std::int64_t pnr = currentPnr();
        if (!positionPartnership()) return false;
        const std::int64_t p2 = partnerPnr();
        if (personKey(pnr) == "e") {
            m_dialogs.error("Die Beziehung kann nicht aufgehoben werden:\n\rDas Mitglied zahlt den Beitrag für Partner.");
            return false;
        }
        if (p2 != 0 && personKey(p2) == "e") {
            m_dialogs.error(
                "Die Beziehung kann nicht aufgehoben werden:\n\rDer Partner zahlt den Mitgliedsbeitrag für Partner.");
            return false;
        }
        if (!m_dialogs.confirmOkCancel("Die Informationen zur Beziehung werden gelöscht!")) return false;
        if (!beginChange()) return false;
        if (p2 != 0) m_touched.insert(p2);
        // A pending buffer is cancelled first, so remove acts on the stored row that
        // positionPartnership finds again.
        if (isPending(*m_partnership)) m_partnership->cancel();
        if (positionPartnership()) m_partnership->remove();
        setPersonFlag(pnr, "Partner", false);
        if (p2 != 0) setPersonFlag(p2, "Partner", false);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return ok();
}

// Only outside edit mode; when the filter hides the partner, the list switches to the first filter
// and tries again.
bool MemberMaintenance::gotoPartner()
{
    if (m_editing) return false;
    try {
        const std::int64_t p2 = partnerPnr();
        if (p2 == 0) return false;
        if (m_persons->locate("PNr", Value{p2})) return true;
        // The partner may not pass the current filter.
        if (!setFilter(0)) return false;
        return m_persons->locate("PNr", Value{p2});
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
}

// ------------------------------------------------------------------ children page

std::vector<ChildRow> MemberMaintenance::children()
{
    // Sorted by the child's name, then by entry number; a relation whose child is missing still
    // appears, with empty name fields.
    if (!hasPerson()) return {};
    return listOf<ChildRow>(
        "SELECT b.ENr, b.KindNr, k.Name, k.Vorname, k.GebDat, b.Bezeichnung FROM BEZIEHUNG b "
        "LEFT JOIN KIND k ON k.KindNr = b.KindNr WHERE b.PNr = ? ORDER BY k.Name, k.Vorname, b.ENr",
        {Value{currentPnr()}}, [](const auto& r) {
            return ChildRow{integer(r[0]), integer(r[1]), text(r[2]), text(r[3]), text(r[4]), text(r[5])};
        });
}

ChildChoice MemberMaintenance::childChoice() { return ChildChoice(m_db, currentPnr()); }

ChildRelationText MemberMaintenance::childRelationText()
{
    // The text is first name, a blank, then name; with no person it is empty.
    return ChildRelationText(hasPerson() ? rawText(*m_persons, "Vorname") + " " + rawText(*m_persons, "Name")
                                         : std::string());
}

// A relation text too long for the BEZIEHUNG field is refused before anything else, with a message
// stating 30 as the limit. An unknown child, or one already related to this person, is refused
// without a message.
bool MemberMaintenance::assignChild(std::int64_t kindNr, const std::string& relationText)
{
    if (!guardChange() || m_persons->state() == TableState::Insert) return false;
    if (!fitsField("BEZIEHUNG", "Bezeichnung", relationText)) {
        m_dialogs.error(tooLongMessage("Beziehung", 30));
        return false;
    }
    try {
        const Value p{currentPnr()}, k{kindNr};
        if (m_db.queryInt("SELECT count(*) FROM KIND WHERE KindNr = ?", {k}) == 0 ||
            m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ? AND KindNr = ?", {p, k}) > 0)
            return false;
        if (!beginChange()) return false;
        ds::Table relations(m_db, "BEZIEHUNG");
        relations.open();
        relations.insert();
        relations.field("PNr").setInteger(currentPnr());
        relations.field("KindNr").setInteger(kindNr);
        relations.field("Bezeichnung").setString(relationText);
        relations.post();
        setPersonFlag(currentPnr(), "Kinder", true);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

NewChild MemberMaintenance::newChildForm() { return NewChild(m_db, m_dialogs); }

bool MemberMaintenance::addNewChild(NewChild& form)
{
    if (!guardChange() || m_persons->state() == TableState::Insert) return false;
    if (!form.validate()) return false;
    try {
        std::int64_t kindNr = form.data().kindNr;
        // The number drawn when the form opened may have been taken since.
        if (kindNr <= 0 || m_db.queryInt("SELECT count(*) FROM KIND WHERE KindNr = ?", {Value{kindNr}}) > 0)
            kindNr = frame::TFNumber(m_db).number_get_next("Kind");
        // A number of 0 or below, from the form or from the generator, ends here with a message
        // before the edit begins.
        if (kindNr <= 0) {
            m_dialogs.error("Fehler: Neueingabe nicht möglich!");
            return false;
        }
        if (!beginChange()) return false;
        // Child and relation are posted at once inside the edit transaction; ok or cancel decides
        // whether they stay.
        const ChildData& d = form.data();
        ds::Table kids(m_db, "KIND");
        kids.open();
        kids.insert();
        kids.field("KindNr").setInteger(kindNr);
        kids.field("Name").setString(d.name);
        kids.field("Vorname").setString(d.vorname);
        kids.field("GebDat").setString(d.gebDat);
        kids.field("Geschlecht").setString(d.geschlecht);
        kids.field("Text").setString(d.text);
        kids.field("RNr").setInteger(0);
        kids.post();
        ds::Table relations(m_db, "BEZIEHUNG");
        relations.open();
        relations.insert();
        relations.field("PNr").setInteger(currentPnr());
        relations.field("KindNr").setInteger(kindNr);
        relations.field("Bezeichnung").setString(d.bezeichnung);
        relations.post();
        setPersonFlag(currentPnr(), "Kinder", true);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

ChildEdit MemberMaintenance::childEditForm(std::int64_t relationEnr) { return ChildEdit(m_db, m_dialogs, relationEnr); }

// The relation must exist and belong to the current person, and the child must exist; otherwise
// nothing is written and edit mode does not begin.
bool MemberMaintenance::saveChild(ChildEdit& form)
{
    if (!guardChange() || !form.loaded()) return false;
    if (!form.validate()) return false;
    try {
        const ChildData& d = form.data();
        ds::Table kids(m_db, "KIND");
        kids.open();
        ds::Table relations(m_db, "BEZIEHUNG");
        relations.open();
        if (!relations.locate("ENr", Value{form.relationEnr()}) ||
            relations.field("PNr").asInteger() != currentPnr() || !kids.locate("KindNr", Value{d.kindNr}))
            return false;
        if (!beginChange()) return false;
        kids.edit();
        kids.field("Name").setString(d.name);
        kids.field("Vorname").setString(d.vorname);
        kids.field("GebDat").setString(d.gebDat);
        kids.field("Geschlecht").setString(d.geschlecht);
        kids.field("Text").setString(d.text);
        kids.post();
        relations.edit();
        relations.field("Bezeichnung").setString(d.bezeichnung);
        relations.post();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

bool MemberMaintenance::removeChild(std::int64_t relationEnr)
{
    if (!guardChange()) return false;
    try {
        const Value p{currentPnr()}, e{relationEnr};
        auto rows = m_db.queryRows("SELECT KindNr FROM BEZIEHUNG WHERE ENr = ? AND PNr = ?", {e, p});
        if (rows.empty()) return false;
        const Value k{integer(rows.front()[0])};
        // shared tells whether another relation keeps the child reachable, which picks the
        // question and whether the child is deleted too.
        const bool shared = m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE KindNr = ? AND ENr <> ?", {k, e}) > 0;
        if (!m_dialogs.confirmOkCancel(shared ? "Wollen Sie die Zuordnung wirklich löschen?"
                                              : "Achtung: Wollen Sie die Daten des Kindes wirklich löschen?"))
            return false;
        if (!beginChange()) return false;
        m_db.execute("DELETE FROM BEZIEHUNG WHERE ENr = ?", {e});
        // A child without any relation would be unreachable: it goes with its last one.
        if (!shared) m_db.execute("DELETE FROM KIND WHERE KindNr = ?", {k});
        // Kinder is cleared only when the person has no relation left.
        if (m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ?", {p}) == 0)
            setPersonFlag(currentPnr(), "Kinder", false);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

// ------------------------------------------------------------------ garden page

bool MemberMaintenance::gardenEditable() { return !m_displayMode && pageEnabled(MemberPage::Garten) && isMember(); }

// The locked lines appear exactly when the garden cannot be changed: display mode, a person not
// yet posted, or no membership.
std::vector<std::string> MemberMaintenance::gardenLockedLines()
{
    if (gardenEditable()) return {};
    return {kLockedLine1, kLockedLine2};
}

// findGarden positions m_gardens, from which key, designation and colony are read; a colony leader
// whose number matches no person leaves the leader text empty.
std::optional<GardenInfo> MemberMaintenance::garden()
{
    try {
        auto key = tenancyKey();
        if (!key || !findGarden(*m_gardens, *key)) return std::nullopt;
        GardenInfo g;
        g.key = rawText(*m_gardens, "GNr");
        g.designation = rawText(*m_gardens, "GBez");
        g.colony = m_gardens->field("Kolonie").asInteger();
        auto rows = m_db.queryRows(
            "SELECT k.Text, p.Name, p.Vorname FROM KOLONIE k LEFT JOIN PERSON p ON p.PNr = k.MNr WHERE k.KolonieNr = ?",
            {Value{g.colony}});
        if (!rows.empty()) {
            g.colonyText = text(rows.front()[0]);
            const std::string name = text(rows.front()[1]), first = text(rows.front()[2]);
            if (!name.empty() || !first.empty()) g.leader = name + ", " + first;
        }
        return g;
    } catch (const ds::DbError& e) {
        reportError(e);
        return std::nullopt;
    }
}

// The occupancy check matches the bare key and the key with one trailing blank, and counts a
// tenancy row without MNr as taken.
bool MemberMaintenance::changeGarden(const std::string& newKey)
{
    const std::int64_t pnr = currentPnr();
    const std::string bare = rtrimmed(newKey);
    auto others = m_db.queryRows("SELECT MNr FROM PAECHTER WHERE GNr IN (?, ?) AND (MNr IS NULL OR MNr <> ?) LIMIT 1",
                                 {Value{bare}, Value{bare + " "}, Value{pnr}});
    if (!others.empty()) {
        m_dialogs.error("Garten bereits an Paechter " + personName(integer(others.front()[0])) + " vergeben!");
        return false;
    }
    if (!beginChange()) return false;
    // The old key, if any, is collected before GNr is overwritten, so the flags of both gardens
    // are recomputed afterwards.
    std::vector<std::string> affected = {bare};
    if (m_tenancy->locate("MNr", Value{pnr})) {
        affected.push_back(rtrimmed(rawText(*m_tenancy, "GNr")));
        m_tenancy->edit();
    } else {
        m_tenancy->insert();
        m_tenancy->field("MNr").setInteger(pnr);
    }
    m_tenancy->field("GNr").setString(newKey);
    m_tenancy->post();
    // Old garden freed, new garden let: both follow from PAECHTER as it stands now.
    for (const auto& k : affected)
        m_db.execute(
            "UPDATE GARTEN SET Paechter = CASE WHEN EXISTS (SELECT 1 FROM PAECHTER p WHERE p.GNr IN "
            "(GARTEN.GNr, rtrim(GARTEN.GNr), rtrim(GARTEN.GNr) || ' ')) THEN 1 ELSE 0 END WHERE GNr IN (?, ?)",
            {Value{k}, Value{k + " "}});
    return true;
}

bool MemberMaintenance::setGardenNumber(const std::string& input)
{
    if (!guardChange() || !gardenEditable()) return false;
    try {
        const GardenKey k = deriveGardenKey(input);
        if (k.key.empty() && k.designation.empty()) return removeGarden();
        auto current = tenancyKey();
        // A valid key equal to the trimmed current key is left as it is, without a message.
        if (current && k.valid && rtrimmed(*current) == k.key) return true;  // unchanged
        // An invalid key and a key with no garden get the same message.
        if (!k.valid || !findGarden(*m_gardens, k.key)) {
            m_dialogs.error("Gartennummer existiert nicht!");
            return false;
        }
        return changeGarden(rawText(*m_gardens, "GNr"));
    } catch (const ds::DbError& e) {
        // An error inside changeGarden may leave the tenancy buffer pending; it is cancelled so
        // the next attempt starts from the stored row.
        if (isPending(*m_tenancy)) m_tenancy->cancel();
        return reportError(e);
    }
}

// Returns false without a message when there is no tenancy. Deletes every tenancy row of the
// person and recomputes the flag of each garden they named.
bool MemberMaintenance::removeGarden()
{
    if (!guardChange() || !gardenEditable()) return false;
    try {
        auto current = tenancyKey();
        if (!current) return false;
        if (!m_dialogs.confirmOkCancel("Soll die Gartenzuordnung wirklich gelöscht werden?")) return false;
        if (!beginChange()) return false;
        const Value p{currentPnr()};
        auto gardens = m_db.queryRows("SELECT GNr FROM PAECHTER WHERE MNr = ?", {p});
        m_db.execute("DELETE FROM PAECHTER WHERE MNr = ?", {p});
        for (const auto& g : gardens) {
            const std::string k = rtrimmed(text(g[0]));
            m_db.execute(
                "UPDATE GARTEN SET Paechter = CASE WHEN EXISTS (SELECT 1 FROM PAECHTER p WHERE p.GNr IN "
                "(GARTEN.GNr, rtrim(GARTEN.GNr), rtrim(GARTEN.GNr) || ' ')) THEN 1 ELSE 0 END WHERE GNr IN (?, ?)",
                {Value{k}, Value{k + " "}});
        }
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

// nullopt when the change is refused, when open fails, or on an engine error.
std::optional<FreeGardens> MemberMaintenance::freeGardens()
{
    if (!guardChange() || !gardenEditable()) return std::nullopt;
    try {
        std::optional<FreeGardens> list;
        list.emplace(m_db, tenancyKey().value_or(std::string()));
        if (!list->open(m_dialogs)) return std::nullopt;
        return list;
    } catch (const ds::DbError& e) {
        reportError(e);
        return std::nullopt;
    }
}

bool MemberMaintenance::assignGarden(const std::string& key)
{
    if (!guardChange() || !gardenEditable()) return false;
    try {
        auto current = tenancyKey();
        // Compared after trimming both sides, so a key from the list that differs only in padding
        // changes nothing.
        if (current && rtrimmed(*current) == rtrimmed(key)) return true;
        if (!findGarden(*m_gardens, key)) {
            m_dialogs.error("Gartennummer existiert nicht!");
            return false;
        }
        return changeGarden(rawText(*m_gardens, "GNr"));
    } catch (const ds::DbError& e) {
        if (isPending(*m_tenancy)) m_tenancy->cancel();
        return reportError(e);
    }
}

}  // namespace lumo::masterdata
