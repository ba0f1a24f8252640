#pragma once
// MemberPartnerLogic: page "Partner" of the member window. The partner of the current person
// (PARTNERSCHAFT: PNr1 assigned PNr2; PERSON.Partner is true for both), assigning and
// removing one, and moving the list to the partner. The relation's own fields ("seit",
// "verheiratet") are edit fields (MemberFieldsLogic).
//
// Assignment and removal end with the window's OK themselves: the partner's record changes
// too, and the list must show both as they are stored.

#include "frame/form_state.h"
#include "masterdata/member_detail_logic.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lumo::masterdata {

class MemberRecords;

struct PartnerInfo {
    std::int64_t pnr = 0;
    std::string name, vorname, gebDat;
    bool ehe = false;   // "verheiratet"
    std::string datum;  // "seit"
};

class MemberPartnerLogic {
public:
    // save: the window's OK.
    MemberPartnerLogic(MemberRecords& records, std::function<bool()> save)
        : m_records(records), m_save(std::move(save))
    {
    }

    std::optional<PartnerInfo> partner();
    bool canAssignPartner();                // "Zuordnen": only without partner
    PartnerChoice partnerChoice();
    bool assignPartner(std::int64_t pnr2);  // OK of the partner choice; ends with OK
    bool removePartner();                   // "Aufheben"; ends with OK
    bool gotoPartner();                     // "Partnerdaten"

    void fill(frame::FormState& s);

private:
    MemberRecords& m_records;
    std::function<bool()> m_save;
};

}  // namespace lumo::masterdata
