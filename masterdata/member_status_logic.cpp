/*
 * Implements the Status page of the member window on top of the shared MemberRecords: joining and
 * leaving, the contribution keys on offer, the special functions and the single award. Each
 * command first passes guardChange and a membership test. It calls startChange only after its own
 * refusals, so a refused command leaves no session begun. Rows of FUNKTIONSTRAEGER and
 * AUSZEICHNUNGSTRAEGER are written straight through the database, and the matching MITGLIED flag
 * is set in the member buffer in the same step. fill reads it all back into the form state and
 * keeps m_selectedFunction on an entry that is listed.
 */
#include "masterdata/member_status_logic.h"

#include "datastore/value_convert.h"
#include "frame/field_input.h"
#include "frame/user_dialogs.h"
#include "masterdata/member_records.h"

#include <algorithm>
#include <cstdlib>

namespace lumo::masterdata {

using ds::intOf;
using ds::TableState;
using ds::textOf;
using ds::Value;

bool MemberStatusLogic::isMember() { return m_records.isMember(); }

std::string MemberStatusLogic::contributionKeyFilter()
{
    // A non-member may take only 'b' or '-'. A member is never offered 'b', and is offered 'e'
    // only through the branch below.
    if (!isMember()) return "(Kennzeichen = 'b') or (Kennzeichen = '-')";
    // The partner contribution "e" needs a partner who pays a full contribution.
    const std::int64_t p2 = m_records.partnerPnr();
    // A PNr of 0 means there is no partner, so 'e' stays excluded. For example, a partner whose
    // key is '-' opens the wider filter, but a partner on 'b' or 'e' does not.
    if (p2 != 0) {
        const std::string k = m_records.personKey(p2);
        if (k != "e" && k != "b") return "(Kennzeichen <> 'b')";
    }
    return "(Kennzeichen <> 'b') and (Kennzeichen <> 'e')";
}

std::vector<ChoiceEntry> MemberStatusLogic::contributionKeyChoices()
{
    std::vector<ChoiceEntry> out;
    // The return value of attempt is ignored, and the vector is returned with whatever rows were
    // collected.
    m_records.attempt([&] {
        ds::Table keys(m_records.db(), "BEITRAGSSTATUS");
        // The iNummer index fixes the order in which the keys are listed.
        keys.setIndexName("iNummer");
        keys.setFilter(contributionKeyFilter());
        keys.setFiltered(true);
        keys.open();
        for (keys.first(); !keys.eof(); keys.next())
            out.push_back({rawText(keys, "Kennzeichen"), rawText(keys, "Bezeichnung")});
        return true;
    });
    return out;
}

bool MemberStatusLogic::acceptsContributionKey(const std::string& key)
{
    // The list is rebuilt on every call, so the answer follows the current partner's key rather
    // than an earlier one.
    const auto choices = contributionKeyChoices();
    return std::any_of(choices.begin(), choices.end(), [&](const ChoiceEntry& c) { return c.key == key; });
}

bool MemberStatusLogic::applicationFieldsVisible()
{
    // This reads the person buffer, so a key chosen but not yet posted already shows or hides the
    // group.
    return m_records.hasPerson() && rawText(m_records.persons(), "Beitragsschluessel") == "b";
}

bool MemberStatusLogic::join()
{
    MemberRecords& r = m_records;
    // Joining needs a posted person, because the new MITGLIED row takes the current PNr as MNr.
    if (!r.guardChange() || !r.personPosted() || isMember()) return false;
    if (!r.startChange()) return false;
    return r.attempt([&] {
        const Value p{r.currentPnr()};
        ds::Table& member = r.member();
        member.insert();
        member.field("MNr").setInteger(r.currentPnr());
        // Both flags are taken from the rows that already exist for this PNr instead of starting
        // as false.
        member.field("Sonderfunktion")
            .setBool(r.db().queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p}) > 0);
        member.field("Auszeichnung")
            .setBool(r.db().queryInt("SELECT count(*) FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ?", {p}) > 0);
        r.editPerson();
        r.persons().field("Beitragsschluessel").setString("-");
        r.persons().field("Mitglied").setBool(true);
        return true;
    });
}

bool MemberStatusLogic::leave()
{
    MemberRecords& r = m_records;
    if (!r.guardChange() || !isMember()) return false;
    return r.attempt([&] {
        const Value p{r.currentPnr()};
        const std::int64_t p2 = r.partnerPnr();
        // The partner's 'e' key depends on this membership, so leaving is refused while it is in
        // use.
        if (p2 != 0 && r.personKey(p2) == "e") {
            r.dialogs().error("Die Mitgliedschaft kann nicht beendet werden:\n\rDer Partner zahlt den Partnerbeitrag.");
            return false;
        }
        if (r.tenancyKey()) {
            r.dialogs().error("Dem Mitglied ist noch ein Garten zugeordnet.\r\nKein Vereinsaustritt möglich!");
            return false;
        }
        if (r.db().queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p}) > 0 &&
            !confirmDelete(r.dialogs(),
                           "Dem Mitglied sind noch Sonderfunktionen zugeordnet.\r\nSoll es trotzdem gelöscht werden?"))
            return false;
        // The session begins only after every refusal and the question above.
        if (!r.startChange()) return false;
        r.db().execute("DELETE FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p});
        ds::Table& member = r.member();
        // The Insert state means the membership was joined in this same session and never posted,
        // so cancelling the insert removes it without any delete.
        if (member.state() == TableState::Insert) {
            member.cancel();
        } else {
            // Pending edits are dropped first. locate then moves to the stored row, and remove
            // deletes it.
            if (member.isPending()) member.cancel();
            if (member.locate("MNr", p)) member.remove();
        }
        ds::Table& persons = r.persons();
        r.editPerson();
        persons.field("Beitragsschluessel").setString("-");
        persons.field("Mitglied").setBool(false);
        // Posted at once, as far as the names allow; OK commits it with the rest.
        if (!frame::isBlank(rawText(persons, "Name")) && !frame::isBlank(rawText(persons, "Vorname"))) persons.post();
        return true;
    });
}

// ------------------------------------------------------------------ special functions

std::vector<FunctionRow> MemberStatusLogic::functions()
{
    if (!m_records.hasPerson()) return {};
    // Because of the LEFT JOIN, a function number missing from SONDERFUNKTION still yields a row,
    // with its name read from a null column.
    return m_records.listOf<FunctionRow>(
        "SELECT f.ENr, f.Funktion, s.Bezeichnung FROM FUNKTIONSTRAEGER f "
        "LEFT JOIN SONDERFUNKTION s ON s.Nr = f.Funktion WHERE f.PNr = ? ORDER BY f.ENr",
        {Value{m_records.currentPnr()}},
        [](const auto& r) { return FunctionRow{intOf(r[0]), intOf(r[1]), textOf(r[2])}; });
}

std::string MemberStatusLogic::functionsText() { return functionsText(functions()); }

std::string MemberStatusLogic::functionsText(const std::vector<FunctionRow>& functions)
{
    // A non-empty list gives an empty text. fill uses the "Keine" text only for its placeholder
    // row.
    return functions.empty() ? "Keine" : "";
}

FunctionChoice MemberStatusLogic::functionChoice() { return FunctionChoice(m_records.db(), m_records.currentPnr()); }

bool MemberStatusLogic::assignFunction(std::int64_t nr)
{
    MemberRecords& r = m_records;
    if (!r.guardChange() || !isMember()) return false;
    return r.attempt([&] {
        const Value p{r.currentPnr()};
        // An unknown function number, or one the member already holds, is refused without a
        // message and without starting a change.
        if (r.db().queryInt("SELECT count(*) FROM SONDERFUNKTION WHERE Nr = ?", {Value{nr}}) == 0 ||
            r.db().queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ? AND Funktion = ?", {p, Value{nr}}) > 0)
            return false;
        if (!r.startChange()) return false;
        r.db().execute("INSERT INTO FUNKTIONSTRAEGER (PNr, Funktion, RNr) VALUES (?, ?, 0)", {p, Value{nr}});
        r.editMember();
        r.member().field("Sonderfunktion").setBool(true);
        return true;
    });
}

bool MemberStatusLogic::removeFunction(std::int64_t enr)
{
    MemberRecords& r = m_records;
    if (!r.guardChange() || !isMember()) return false;
    return r.attempt([&] {
        const Value p{r.currentPnr()};
        // The entry must belong to the current person, so an ENr from another person's list is
        // refused.
        if (r.db().queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE ENr = ? AND PNr = ?", {Value{enr}, p}) == 0)
            return false;
        if (!confirmDelete(r.dialogs(), "Wollen Sie den Eintrag wirklich löschen?") || !r.startChange()) return false;
        r.db().execute("DELETE FROM FUNKTIONSTRAEGER WHERE ENr = ? AND PNr = ?", {Value{enr}, p});
        r.editMember();
        // The flag is recounted after the delete, so it stays true while other functions remain.
        r.member()
            .field("Sonderfunktion")
            .setBool(r.db().queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p}) > 0);
        // fill then falls back to the first remaining entry.
        if (m_selectedFunction == enr) m_selectedFunction = 0;
        return true;
    });
}

// ------------------------------------------------------------------ award

std::vector<ChoiceEntry> MemberStatusLogic::awardChoices()
{
    return m_records.choiceList("SELECT Nr, Bezeichnung FROM AUSZEICHNUNG ORDER BY Nr");
}

std::optional<std::int64_t> MemberStatusLogic::award()
{
    if (!m_records.hasPerson()) return std::nullopt;
    std::optional<std::int64_t> nr;
    m_records.attempt([&] {
        // Only the row with the lowest ENr counts as the award.
        auto rows = m_records.db().queryRows(
            "SELECT Auszeichnung FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ? ORDER BY ENr LIMIT 1",
            {Value{m_records.currentPnr()}});
        if (!rows.empty()) nr = intOf(rows.front()[0]);
        return true;
    });
    return nr;
}

bool MemberStatusLogic::setAward(std::int64_t nr)
{
    MemberRecords& r = m_records;
    if (!r.guardChange() || !isMember()) return false;
    return r.attempt([&] {
        if (r.db().queryInt("SELECT count(*) FROM AUSZEICHNUNG WHERE Nr = ?", {Value{nr}}) == 0) return false;
        // Choosing the award already held succeeds without starting a change.
        if (award() == nr) return true;
        if (!r.startChange()) return false;
        const Value p{r.currentPnr()};
        // The existing award row is rewritten first, and a row is inserted only when no row was
        // updated. For example, award 3 becomes 5 in place, and a person with no row gets a new
        // one.
        if (r.db().execute("UPDATE AUSZEICHNUNGSTRAEGER SET Auszeichnung = ? WHERE PNr = ?", {Value{nr}, p}) == 0)
            r.db().execute("INSERT INTO AUSZEICHNUNGSTRAEGER (PNr, Auszeichnung) VALUES (?, ?)", {p, Value{nr}});
        r.editMember();
        r.member().field("Auszeichnung").setBool(true);
        return true;
    });
}

bool MemberStatusLogic::removeAward()
{
    MemberRecords& r = m_records;
    if (!r.guardChange() || !isMember()) return false;
    // With no award held, this shows information and begins no change.
    if (!award()) {
        r.dialogs().information("Dem Mitglied ist keine Auszeichnung zugeordnet.");
        return false;
    }
    if (!r.startChange()) return false;
    return r.attempt([&] {
        r.db().execute("DELETE FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ?", {Value{r.currentPnr()}});
        r.editMember();
        r.member().field("Auszeichnung").setBool(false);
        return true;
    });
}

// ------------------------------------------------------------------ what the page shows

std::optional<bool> MemberStatusLogic::choose(const std::string& widget, const std::string& key)
{
    // The comma operator stores the parsed ENr and returns true. atoll gives 0 for non-numeric
    // text, and no database access happens.
    if (widget == "ListSonderfunktionen") return m_selectedFunction = std::atoll(key.c_str()), true;
    if (widget == "ComboBoxAuszeichnung") return setAward(std::atoll(key.c_str()));
    return std::nullopt;
}

void MemberStatusLogic::fill(frame::FormState& s)
{
    const bool changeable = m_records.changeable();
    const bool member = m_records.hasPerson() && isMember();
    s.setText("LabelMitglied", !m_records.hasPerson() ? "" : member ? "Mitglied" : "kein Mitglied");
    s.lists["ComboBoxBeitragsschluessel"] = rowsOf(contributionKeyChoices());
    s.lists["ComboBoxAuszeichnung"] = rowsOf(awardChoices());
    const auto current = award();
    s.setText("ComboBoxAuszeichnung", current ? std::to_string(*current) : "");
    s.setVisible("GroupBewerbung", applicationFieldsVisible());

    std::vector<frame::ListRow> rows;
    bool selected = false;
    const auto held = functions();
    for (const auto& f : held) {
        rows.push_back({std::to_string(f.enr), {f.bezeichnung}});
        // This checks whether the remembered selection is still among the listed entries.
        selected = selected || f.enr == m_selectedFunction;
    }
    // A selection that vanished moves to the first entry. For example, entries 4 and 7 with a
    // remembered 9 select 4, and an empty list selects 0.
    if (!selected) m_selectedFunction = held.empty() ? 0 : held.front().enr;
    // With no functions, one keyless row shows "Keine".
    if (held.empty()) rows.push_back({"", {functionsText(held)}});
    s.lists["ListSonderfunktionen"] = std::move(rows);
    s.setText("ListSonderfunktionen", m_selectedFunction ? std::to_string(m_selectedFunction) : "");

    const bool posted = m_records.personPosted();
    // Joining also needs the person posted, which matches the test in join.
    s.setEnabled("ButtonEintreten", changeable && posted && !member);
    s.setEnabled("ButtonVerlassen", changeable && member);
    // The entry date follows membership alone and ignores changeable.
    s.setEnabled("EditEintrittsdatum", member);
    s.setEnabled("ComboBoxBeitragsschluessel", changeable);
    s.setEnabled("ButtonFunktionZuordnen", changeable && member);
    s.setEnabled("ButtonFunktionAufheben", changeable && member && m_selectedFunction != 0);
    s.setEnabled("ComboBoxAuszeichnung", changeable && member);
    s.setEnabled("ButtonAuszeichnungLoeschen", changeable && member);
}

}  // namespace lumo::masterdata
