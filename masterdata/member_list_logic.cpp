/*
 * Drives the list side of the member window on the person table that MemberRecords owns: filter,
 * count, search and the three buttons below the list. Table access runs inside m_records.attempt,
 * and filter, search and the button actions are refused while an edit is open. newPerson begins
 * the edit session and inserts a blank applicant, keeping the person shown before in m_returnPnr
 * for restoreAfterCancel. deletePerson and memberSheet write in units of their own through
 * frame::runUnit and refresh the list afterwards.
 */
#include "masterdata/member_list_logic.h"

#include "datastore/transaction.h"
#include "datastore/value_convert.h"
#include "frame/edit_session.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "masterdata/garden_key.h"
#include "masterdata/member_records.h"

#include <cstdlib>

namespace lumo::masterdata {

using ds::TableState;
using ds::textOf;
using ds::Value;
using frame::UserDialogs;

ds::Table& MemberListLogic::persons() { return m_records.persons(); }

int MemberListLogic::filterIndex() const { return m_records.filterIndex(); }

bool MemberListLogic::setFilter(int index)
{
    // The index is checked against personFilters() before applyFilter runs, so an out-of-range
    // value from the selection box is refused without touching the table.
    if (m_records.editing() || index < 0 || index >= static_cast<int>(personFilters().size())) return false;
    return m_records.attempt([&] {
        m_records.applyFilter(index);
        return true;
    });
}

std::int64_t MemberListLogic::personCount()
{
    std::int64_t n = 0;
    m_records.attempt([&] {
        // A closed table counts as zero persons rather than as an error.
        n = persons().isOpen() ? persons().recordCount() : 0;
        return true;
    });
    return n;
}

std::string MemberListLogic::countText() { return countText(personCount()); }

std::string MemberListLogic::countText(std::int64_t n)
{
    // Singular only for exactly one: 0 gives "0 Personen", 1 gives "1 Person", 12 gives "12
    // Personen".
    return std::to_string(n) + (n == 1 ? " Person" : " Personen");
}

bool MemberListLogic::search(const std::string& surname)
{
    if (m_records.editing() || !persons().isOpen()) return false;
    return m_records.attempt([&] {
        // An empty surname goes to the first row; otherwise findNearest positions on the closest
        // match. The result tells whether any row is current afterwards.
        if (surname.empty()) persons().first();
        else persons().findNearest({Value{surname}});
        return persons().hasRecord();
    });
}

// ------------------------------------------------------------------ buttons

bool MemberListLogic::canCreate() const { return !m_records.displayMode() && !m_records.editing(); }

bool MemberListLogic::canDelete() const
{
    return !m_records.displayMode() && !m_records.editing() && m_records.hasPerson();
}

// The highest number so far plus one; throws ds::DbError when PERSON cannot be read.
std::int64_t MemberListLogic::nextPnr()
{
    // A table of its own, so the list's filter and current row are untouched; the last row's PNr
    // plus one is the next number, and an empty table gives 1.
    ds::Table t(m_records.db(), "PERSON");
    t.open();
    t.last();
    return t.hasRecord() ? t.field("PNr").asInteger() + 1 : 1;
}

bool MemberListLogic::newPerson()
{
    MemberRecords& r = m_records;
    if (r.refuseInDisplayMode() || r.editing() || !persons().isOpen()) return false;
    const auto refuse = [&] {
        r.dialogs().error("Fehler in den Personendaten: Anlegen nicht möglich!");
        return false;
    };
    // Any engine error on the way is the same refusal, with nothing left of the attempt.
    try {
        const std::int64_t pnr = nextPnr();
        // A PNr below 1 or a refused session begin ends here, before any touched set or buffer is
        // changed.
        if (pnr < 1 || !r.session().begin()) return refuse();
        r.clearTouched();
        r.touch(pnr);
        // Taken before the filter reset and the insert, both of which move the current row;
        // Abbrechen returns to this person.
        m_returnPnr = r.currentPnr();
        // Switched to the first filter so that the new applicant is not hidden by a narrower
        // filter while being entered.
        if (r.filterIndex() != 0) r.applyFilter(0);
        ds::Table& p = persons();
        p.insert();
        p.field("PNr").setInteger(pnr);
        p.field("Geschlecht").setString("m");  // "Herr"
        // A new person is an applicant until joining.
        p.field("Beitragsschluessel").setString("b");
        // RNr 0 keeps the new row out of the print selection that memberSheet marks with 1.
        p.field("RNr").setInteger(0);
    } catch (const ds::DbError&) {
        r.session().rollback();
        return refuse();
    }
    return true;
}

bool MemberListLogic::deletePerson()
{
    MemberRecords& r = m_records;
    if (r.refuseInDisplayMode() || r.editing() || !r.hasPerson()) return false;
    ds::Database& db = r.db();
    const Value p{r.currentPnr()};
    auto refuse = [&](const std::string& msg) {
        r.dialogs().error(msg);
        return false;
    };
    // runUnit runs the checks and the writes in one unit with persons() as a buffer; every
    // refusal, and a No to the question, returns false from the lambda before any DELETE has run.
    const bool done = frame::runUnit(db, {.dialogs = &r.dialogs(), .buffers = {&persons()}}, [&](ds::Transaction&) {
        // Open amounts of the calendar year and of every earlier year: a marked person is
        // hidden everywhere, so an open receivable of hers could no longer be settled.
        if (db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr = ? AND "
                        "CAST(Rechnungsjahr AS INTEGER) <= ? AND Restbetrag > 0",
                        {p, Value{std::int64_t{r.calendarYear()}}}) > 0)
            return refuse("Es sind noch unbezahlte Rechnungen vorhanden!");
        // This check asks only about the billing year, which may lie after the calendar year
        // covered by the check above.
        if (db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr = ? AND "
                        "CAST(Rechnungsjahr AS INTEGER) = ? AND Restbetrag > 0",
                        {p, Value{std::int64_t{r.billingYear()}}}) > 0)
            return refuse("Es ist bereits eine Jahresrechnung für nächstes Jahr vorhanden!");
        // Only the lowest colony number is fetched, which is enough for the message.
        auto colonies = db.queryRows("SELECT KolonieNr FROM KOLONIE WHERE MNr = ? ORDER BY KolonieNr LIMIT 1", {p});
        if (!colonies.empty()) return refuse("Löschen nicht möglich: Obmann der Kolonie " + textOf(colonies.front()[0]) + " !");
        if (db.queryInt("SELECT count(*) FROM VORSTAND WHERE MNr = ?", {p}) > 0)
            return refuse("Löschen nicht möglich: Vorstandsmitglied");
        // The Partner flag and an actual PARTNERSCHAFT row each refuse on their own, so a flag out
        // of step with the table still blocks deletion.
        if (persons().field("Partner").asBool() ||
            db.queryInt("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? OR PNr2 = ?", {p, p}) > 0)
            return refuse("Löschen nicht möglich: Der Person ist ein Partner zugeordnet.");
        // The question comes after every refusal, so it is asked only when deletion can go ahead.
        if (!r.dialogs().confirmDestructive("Soll die Person wirklich gelöscht werden?", UserDialogs::Buttons::YesNo))
            return false;
        // The garden is freed with its tenancy.
        auto gardens = db.queryRows("SELECT GNr FROM PAECHTER WHERE MNr = ?", {p});
        // The GNr values were read before this DELETE, so each freed garden's let flag can be
        // recomputed once its tenancy is gone.
        db.execute("DELETE FROM PAECHTER WHERE MNr = ?", {p});
        for (const auto& g : gardens) refreshGardenLet(db, textOf(g[0]));
        db.execute("DELETE FROM MITGLIED_VERSICHERUNG WHERE MNr = ?", {p});
        db.execute("DELETE FROM MITGLIED_UMLAGE WHERE MNr = ?", {p});
        // The person row stays; only Geloescht is set, and every expression in the filter list
        // excludes such rows.
        persons().edit();
        persons().field("Geloescht").setBool(true);
        persons().post();
        return true;
    });
    // Refreshed whether or not the unit succeeded, so a marked person leaves the grid and a
    // refused one shows current data.
    r.attempt([&] {
        persons().refresh();
        return true;
    });
    return done;
}

// Marks the one person the sheet prints with RNr 1, committed in its own unit before preview runs,
// and resets it to 0 in a second unit after it.
bool MemberListLogic::memberSheet(const std::function<void()>& preview)
{
    MemberRecords& r = m_records;
    if (r.refuseInDisplayMode() || r.editing() || !r.hasPerson()) return false;
    const Value p{r.currentPnr()};
    auto mark = [&](std::int64_t rnr) {
        return frame::runUnit(r.db(), {.dialogs = &r.dialogs()}, [&](ds::Transaction&) {
            r.db().execute("UPDATE PERSON SET RNr = ? WHERE PNr = ?", {Value{rnr}, p});
            return true;
        });
    };
    if (!mark(1)) return false;
    if (preview) preview();
    bool found = false;
    // The comma expression stores whether locate found the person and still returns true, so a
    // vanished person does not skip the reset of RNr to 0.
    if (!r.attempt([&] { return found = persons().locate("PNr", p), true; }) || !mark(0)) return false;
    r.attempt([&] {
        persons().refresh();
        return true;
    });
    // Reported only after RNr is back at 0 and the list refreshed.
    if (!found) {
        r.dialogs().error("Datensatz nicht gefunden.");
        return false;
    }
    return true;
}

// Returns to m_returnPnr only after a dropped new person, and only when that number is set and
// still found; in every other case the list is refreshed in place.
void MemberListLogic::restoreAfterCancel(bool droppedNewPerson)
{
    m_records.attempt([&] {
        if (!(droppedNewPerson && m_returnPnr != 0 && persons().locate("PNr", Value{m_returnPnr}))) persons().refresh();
        return true;
    });
}

// ------------------------------------------------------------------ what the list side shows

std::optional<bool> MemberListLogic::choose(const std::string& widget, const std::string& key)
{
    // Only the filter box is handled here; nullopt lets another handler take any other widget.
    if (widget != "ComboBoxFilter") return std::nullopt;
    // atoi gives 0 for a key that is not a number, which selects the first filter.
    return setFilter(std::atoi(key.c_str()));
}

// While editing, the list controls are disabled and the three buttons hidden; their enabled state
// is computed either way.
void MemberListLogic::fill(frame::FormState& s)
{
    const bool edit = m_records.editing();
    s.setText("ComboBoxFilter", std::to_string(filterIndex()));
    for (const char* w : {"ComboBoxFilter", "EditSuche", "DBGridPerson"}) s.setEnabled(w, !edit);
    for (const char* w : {"ButtonAnlegen", "ButtonLoeschen", "ButtonStammblatt"}) s.setVisible(w, !edit);
    s.setEnabled("ButtonAnlegen", canCreate());
    s.setEnabled("ButtonLoeschen", canDelete());
    // Needs both the window's support for the sheet and the same conditions as deletion.
    s.setEnabled("ButtonStammblatt", m_sheetAvailable && canPrintSheet());
}

}  // namespace lumo::masterdata
