/*
 * Reads, assigns and removes the current person's partnership through the shared MemberRecords
 * buffers, and fills the partner page from them. Every database step runs inside attempt(), so an
 * engine error is shown and becomes an empty result or false. Assigning and removing first pass
 * guardChange() and every check, and only then begin the edit session with startChange(). They
 * then touch the partner so OK recomputes her flags, set the Partner flag on both persons, and
 * finish through the save callback. fill() derives each control's visibility and enablement from
 * partner() and the change guards.
 */
#include "masterdata/member_partner_logic.h"

#include "frame/user_dialogs.h"
#include "masterdata/member_records.h"

namespace lumo::masterdata {

using ds::Value;

// Gives no value when there is no partnership or an engine error occurs. If the partner's PERSON
// row is not found, pnr, ehe and datum are still filled from the relation, while the name fields
// stay empty.
std::optional<PartnerInfo> MemberPartnerLogic::partner()
{
    std::optional<PartnerInfo> info;
    m_records.attempt([&] {
        const std::int64_t p2 = m_records.partnerPnr();
        if (p2 == 0) return true;
        // partnerPnr() has already positioned the partnership buffer on the current person's
        // relation, so the field reads below apply to it.
        ds::Table& partnership = m_records.partnership();
        ds::Table& other = m_records.other();
        info.emplace();
        info->pnr = p2;
        info->ehe = partnership.field("Ehe").asBool();
        info->datum = rawText(partnership, "Datum");
        // This moves the shared m_other buffer, which other look-ups also use.
        if (other.locate("PNr", Value{p2})) {
            info->name = rawText(other, "Name");
            info->vorname = rawText(other, "Vorname");
            info->gebDat = rawText(other, "GebDat");
        }
        return true;
    });
    return info;
}

// False in display mode, for a new person that is not yet posted, when a relation already exists,
// or on an engine error.
bool MemberPartnerLogic::canAssignPartner()
{
    if (m_records.displayMode() || !m_records.personPosted()) return false;
    return m_records.attempt([&] { return !m_records.positionPartnership(); });
}

PartnerChoice MemberPartnerLogic::partnerChoice()
{
    // Without a current person, an empty gender text is passed.
    return PartnerChoice(m_records.db(), m_records.currentPnr(),
                         m_records.hasPerson() ? rawText(m_records.persons(), "Geschlecht") : std::string());
}

bool MemberPartnerLogic::assignPartner(std::int64_t pnr2)
{
    MemberRecords& r = m_records;
    if (!r.guardChange() || !canAssignPartner()) return false;
    const std::int64_t pnr = r.currentPnr();
    const bool assigned = r.attempt([&] {
        const Value p2{pnr2};
        // The choice list offers only these; checked again because the list is the window's.
        if (pnr2 == pnr || !r.other().locate("PNr", p2) || r.other().field("Geloescht").asBool() ||
            r.db().queryInt("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? OR PNr2 = ?", {p2, p2}) > 0)
            return false;
        // The session begins, or continues, only after every check has passed, so a rejected
        // choice opens no session.
        if (!r.startChange()) return false;
        // startChange() touched only the current person, so the partner is added here for OK to
        // recompute her flags too.
        r.touch(pnr2);
        // A new relation always starts unmarried (Ehe 0), with the current person as PNr1.
        r.db().execute("INSERT INTO PARTNERSCHAFT (PNr1, PNr2, Ehe) VALUES (?, ?, 0)", {Value{pnr}, p2});
        r.setPersonFlag(pnr, "Partner", true);
        r.setPersonFlag(pnr2, "Partner", true);
        return true;
    });
    // The save callback runs only after the insert succeeded.
    return assigned && m_save();
}

bool MemberPartnerLogic::removePartner()
{
    MemberRecords& r = m_records;
    if (!r.guardChange()) return false;
    const bool removed = r.attempt([&] {
        const std::int64_t pnr = r.currentPnr();
        if (!r.positionPartnership()) return false;
        const std::int64_t p2 = r.partnerPnr();
        // personKey reads the current person from her pending buffer, so an unsaved change of her
        // contribution key already counts here.
        if (r.personKey(pnr) == "e") {
            r.dialogs().error("Die Beziehung kann nicht aufgehoben werden:\n\rDas Mitglied zahlt den Beitrag für Partner.");
            return false;
        }
        if (p2 != 0 && r.personKey(p2) == "e") {
            r.dialogs().error(
                "Die Beziehung kann nicht aufgehoben werden:\n\rDer Partner zahlt den Mitgliedsbeitrag für Partner.");
            return false;
        }
        // The question comes before the session begins, so Abbrechen leaves nothing started.
        if (!confirmDelete(r.dialogs(), "Die Informationen zur Beziehung werden gelöscht!") || !r.startChange())
            return false;
        if (p2 != 0) r.touch(p2);
        // A pending relation is cancelled first. positionPartnership() is then asked again to
        // locate the stored row, so a relation that was never stored is only cancelled.
        if (r.partnership().isPending()) r.partnership().cancel();
        if (r.positionPartnership()) r.partnership().remove();
        r.setPersonFlag(pnr, "Partner", false);
        if (p2 != 0) r.setPersonFlag(p2, "Partner", false);
        return true;
    });
    return removed && m_save();
}

bool MemberPartnerLogic::gotoPartner()
{
    // Refused while an edit session is active. moveTo may switch the list to "Alle Personen" to
    // reach the partner.
    if (m_records.editing()) return false;
    return m_records.attempt([&] {
        const std::int64_t p2 = m_records.partnerPnr();
        return p2 != 0 && m_records.moveTo(p2);
    });
}

void MemberPartnerLogic::fill(frame::FormState& s)
{
    const bool changeable = m_records.changeable();
    const auto p = partner();
    s.setVisible("LabelKeinPartner", !p);
    s.setVisible("PanelPartner", p.has_value());
    s.setText("EditPartnerName", p ? p->name : "");
    s.setText("EditPartnerVorname", p ? p->vorname : "");
    s.setText("EditPartnerGebDat", p ? p->gebDat : "");
    // The check box takes its state as the text "1" or "0".
    s.setText("CheckEhe", p && p->ehe ? "1" : "0");
    s.setEnabled("CheckEhe", changeable && p);
    s.setEnabled("ButtonPartnerZuordnen", changeable && canAssignPartner());
    s.setEnabled("ButtonPartnerAufheben", changeable && p);
    // Unlike the other buttons, this one ignores display mode, because it only moves the list.
    s.setEnabled("ButtonPartnerdaten", p && !m_records.editing());
}

}  // namespace lumo::masterdata
