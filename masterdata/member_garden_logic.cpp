/*
 * Runs page "Garten" against the PAECHTER tenancy of the current member, entirely through
 * MemberRecords. garden() reads the leased garden with its colony and leader; setGardenNumber,
 * assignGarden and removeGarden write the tenancy at once and then recompute the let flag of every
 * garden the write touched. Each write passes guardGarden first and runs inside m_records.attempt,
 * and changeGarden is the one path that inserts or updates a tenancy. Typed text is only held in
 * m_typed by typeNumber and applied by leaveNumber, and fill shows it in place of the stored
 * designation until then.
 */
#include "masterdata/member_garden_logic.h"

#include "datastore/value_convert.h"
#include "frame/user_dialogs.h"
#include "masterdata/garden_key.h"
#include "masterdata/member_records.h"

namespace lumo::masterdata {

using ds::intOf;
using ds::textOf;
using ds::Value;

namespace {

const char* const kLockedLine1 = "Keine Änderungen möglich!";
const char* const kLockedLine2 = "Kein Mitglied oder Jahresrechnung bereits erstellt.";

// Strips trailing blanks only, so a key stored with a padding blank compares equal to the bare
// key; leading blanks stay.
std::string rtrimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Declared as a field spec so typeNumber can run the shared length check on it; the check kind is
// None, so leaving it runs no field check, and the number ends up in PAECHTER, not in a person
// field.
const frame::FieldSpec kGardenNumberField{"GARTEN", "GBez", "EditGNr", "&Gartennummer:", frame::FieldCheck::None,
                                          nullptr, nullptr, "Gartennummer eingeben, z. B. 12 oder 12a"};

// Editable only outside display mode, for a person that is already posted and is a member; any one
// of the three missing locks the page.
bool MemberGardenLogic::gardenEditable()
{
    return !m_records.displayMode() && m_records.personPosted() && m_records.isMember();
}

std::vector<std::string> MemberGardenLogic::gardenLockedLines()
{
    if (gardenEditable()) return {};
    return {kLockedLine1, kLockedLine2};
}

// The change guard runs first; only when it passes is the editable test made, so a refused change
// never gets as far as the membership lookup.
bool MemberGardenLogic::guardGarden() { return m_records.guardChange() && gardenEditable(); }

// Gives nullopt when the member has no tenancy or findGarden does not find its key; the lambda
// returns true on every path and the result travels out through g.
std::optional<GardenInfo> MemberGardenLogic::garden()
{
    std::optional<GardenInfo> g;
    m_records.attempt([&] {
        ds::Table& gardens = m_records.gardens();
        auto key = m_records.tenancyKey();
        // findGarden leaves the gardens table on the matched row, which is where the rawText reads
        // below take their values.
        if (!key || !findGarden(gardens, *key)) return true;
        g.emplace();
        g->key = rawText(gardens, "GNr");
        g->designation = rawText(gardens, "GBez");
        g->colony = gardens.field("Kolonie").asInteger();
        // The LEFT JOIN keeps the colony text even when the leader number matches no person; name
        // and first name then come back empty.
        auto rows = m_records.db().queryRows(
            "SELECT k.Text, p.Name, p.Vorname FROM KOLONIE k LEFT JOIN PERSON p ON p.PNr = k.MNr WHERE k.KolonieNr = ?",
            {Value{g->colony}});
        if (!rows.empty()) {
            g->colonyText = textOf(rows.front()[0]);
            const std::string name = textOf(rows.front()[1]), first = textOf(rows.front()[2]);
            // The leader is set only when at least one part is present, so "Name, " or ", Vorname"
            // can occur, but never a bare ", ".
            if (!name.empty() || !first.empty()) g->leader = name + ", " + first;
        }
        return true;
    });
    return g;
}

// Refuses when another tenancy already holds the key; otherwise starts the change, updates or
// inserts the member's PAECHTER row, and recomputes the let flag of the new garden and then of the
// old one.
bool MemberGardenLogic::changeGarden(const std::string& newKey)
{
    MemberRecords& r = m_records;
    const std::int64_t pnr = r.currentPnr();
    const std::string bare = rtrimmed(newKey);
    // matchGardenKey yields the condition and its parameters for the key; the member's PNr is
    // appended last because it fills the final placeholder of the query below.
    GardenKeyMatch tenancy = matchGardenKey(r.db(), "GNr", bare);
    tenancy.params.push_back(Value{pnr});
    auto others = r.db().queryRows(
        "SELECT MNr FROM PAECHTER WHERE " + tenancy.sql + " AND (MNr IS NULL OR MNr <> ?) LIMIT 1", tenancy.params);
    if (!others.empty()) {
        r.dialogs().error("Garten bereits an Paechter " + r.personName(intOf(others.front()[0])) + " vergeben!");
        return false;
    }
    // The change starts only after the occupancy check, so a garden that is already let starts no
    // change.
    if (!r.startChange()) return false;
    // Read before the write: it decides between UPDATE and INSERT and names the garden that has to
    // be freed afterwards.
    const std::optional<std::string> old = r.tenancyKey();
    // newKey is stored as given, padding included, while the trimmed form bare is used for
    // matching and for the flag refresh.
    if (old) r.db().execute("UPDATE PAECHTER SET GNr = ? WHERE MNr = ?", {Value{newKey}, Value{pnr}});
    else r.db().execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (?, ?)", {Value{pnr}, Value{newKey}});
    // Old garden freed, new garden let: both follow from PAECHTER as it stands now.
    refreshGardenLet(r.db(), bare);
    // Refreshed after the new garden, so each flag reflects PAECHTER once both writes are in.
    if (old) refreshGardenLet(r.db(), *old);
    return true;
}

// The garden with this key becomes the member's; the same garden again changes nothing.
bool MemberGardenLogic::assignExisting(const std::string& key)
{
    // Compared after trimming trailing blanks on both sides, so "12a " and "12a" count as the same
    // garden and change nothing.
    auto current = m_records.tenancyKey();
    if (current && rtrimmed(*current) == rtrimmed(key)) return true;
    if (!findGarden(m_records.gardens(), key)) {
        m_records.dialogs().error("Gartennummer existiert nicht!");
        return false;
    }
    // Passes GNr as stored in GARTEN on the row findGarden matched, not the form of the key that
    // came in.
    return changeGarden(rawText(m_records.gardens(), "GNr"));
}

// deriveGardenKey splits the input; a result with neither key nor designation means the field was
// emptied, which becomes a removal with its own confirmation. An invalid key gets the same message
// as a key with no garden.
bool MemberGardenLogic::setGardenNumber(const std::string& input)
{
    if (!guardGarden()) return false;
    return m_records.attempt([&] {
        const GardenKey k = deriveGardenKey(input);
        if (k.key.empty() && k.designation.empty()) return removeGarden();
        if (!k.valid) {
            m_records.dialogs().error("Gartennummer existiert nicht!");
            return false;
        }
        return assignExisting(k.key);
    });
}

// The key comes from the free-garden list and takes the same assignExisting path as a typed
// number.
bool MemberGardenLogic::assignGarden(const std::string& key)
{
    if (!guardGarden()) return false;
    return m_records.attempt([&] { return assignExisting(key); });
}

// Returns false without a message when the member holds no garden; otherwise asks first, then
// deletes the member's PAECHTER row and recomputes the flag of the garden it named.
bool MemberGardenLogic::removeGarden()
{
    if (!guardGarden()) return false;
    return m_records.attempt([&] {
        auto current = m_records.tenancyKey();
        if (!current) return false;
        if (!confirmDelete(m_records.dialogs(), "Soll die Gartenzuordnung wirklich gelöscht werden?") ||
            !m_records.startChange())
            return false;
        m_records.db().execute("DELETE FROM PAECHTER WHERE MNr = ?", {Value{m_records.currentPnr()}});
        refreshGardenLet(m_records.db(), *current);
        return true;
    });
}

// nullopt both when the change is refused and when FreeGardens::open fails; the list is built with
// the current key, or an empty text when there is none.
std::optional<FreeGardens> MemberGardenLogic::freeGardens()
{
    if (!guardGarden()) return std::nullopt;
    std::optional<FreeGardens> list;
    m_records.attempt([&] {
        list.emplace(m_records.db(), m_records.tenancyKey().value_or(std::string()));
        if (!list->open(m_records.dialogs())) list.reset();
        return true;
    });
    return list;
}

// Only the length is checked here, against kGardenNumberField; the text is neither validated nor
// written until leaveNumber.
bool MemberGardenLogic::typeNumber(const std::string& text)
{
    if (!m_records.guardChange() || !frame::acceptLength(kGardenNumberField, text, m_records.dialogs())) return false;
    m_typed = text;
    return true;
}

// Nothing typed means nothing to apply and the leave succeeds. m_typed is cleared before applying,
// so a refused number is not applied again on the next leave and fill falls back to the stored
// designation.
bool MemberGardenLogic::leaveNumber()
{
    if (!m_typed) return true;
    const std::string input = *m_typed;
    m_typed.reset();
    return setGardenNumber(input);
}

// Shows either the garden panel or the locked lines. garden() is read only while the page is
// editable, so a locked page shows empty colony and leader labels.
void MemberGardenLogic::fill(frame::FormState& s)
{
    const bool editable = gardenEditable();
    s.setVisible("PanelGarten", editable);
    s.setVisible("LabelKeineAenderung", !editable);
    std::string locked;
    for (const auto& l : gardenLockedLines()) locked += (locked.empty() ? "" : "\n") + l;
    s.setText("LabelKeineAenderung", locked);
    const auto g = editable ? garden() : std::nullopt;
    // Typed text still pending wins over the stored designation, so the field keeps what was typed
    // until it is left.
    s.setText(kGardenNumberField.widget, m_typed ? *m_typed : g ? g->designation : "");
    // With no garden the colony label stays empty rather than showing 0.
    s.setText("LabelKolonie", g ? std::to_string(g->colony) : "");
    s.setText("LabelObmann", g ? g->leader : "");
    s.setText("LabelKolonieText", g ? g->colonyText : "");
    s.setReadOnly(kGardenNumberField.widget, !editable);
    s.setEnabled("ButtonFreieGaerten", editable);
    // Removal is offered only when a garden is actually assigned.
    s.setEnabled("ButtonGartenLoeschen", editable && g.has_value());
}

}  // namespace lumo::masterdata
