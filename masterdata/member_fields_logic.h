#pragma once
// MemberFieldsLogic: the edit fields of the member window, declared once in a field table
// (table, widget, label, check). Pages "Adresse" and "Zahlungsverkehr" consist of nothing
// else; the other pages hold a few (the date of joining and the contribution key on "Status",
// the relation's "seit" and "verheiratet" on "Partner").
//
// A change starts edit mode and goes into the pending buffer of its record. Overlong text is
// refused with a message naming the field, never cut. Leaving a field checks it: names
// required (blanks only count as empty), dates through CheckDateText and not in the future,
// the bank code; the check may rewrite the field (normalised date, blanks removed).

#include "frame/field_input.h"
#include "frame/form_state.h"
#include "masterdata/member_detail_logic.h"
#include "masterdata/member_records.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo::masterdata {

class MemberStatusLogic;

// The edit fields of the window, declared once: table, widget, label, check.
const std::vector<frame::FieldSpec>& memberFields();
// The declaration of one field; nullptr when the window has no such field.
const frame::FieldSpec* memberField(MemberRecord record, const std::string& name);

class MemberFieldsLogic {
public:
    // status: the contribution keys a person may take.
    MemberFieldsLogic(MemberRecords& records, MemberStatusLogic& status) : m_records(records), m_status(status) {}

    std::string field(MemberRecord record, const std::string& name);
    bool flag(MemberRecord record, const std::string& name);
    bool setField(MemberRecord record, const std::string& name, const std::string& text);
    bool setField(const frame::FieldSpec& spec, const std::string& text);
    bool setFlag(MemberRecord record, const std::string& name, bool value);
    // False: the focus goes back into the field.
    bool leaveField(MemberRecord record, const std::string& name);
    bool leaveField(const frame::FieldSpec& spec);
    // The checks of every pending record, as if each checked field were left (OK).
    bool validateAll();

    std::vector<ChoiceEntry> paymentMethods();  // ZAHLUNGSART

    void fill(frame::FormState& s);
    std::optional<bool> choose(const std::string& widget, const std::string& key);

private:
    MemberRecords& m_records;
    MemberStatusLogic& m_status;
};

}  // namespace lumo::masterdata
