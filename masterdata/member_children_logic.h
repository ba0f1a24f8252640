#pragma once
// MemberChildrenLogic: page "Kinder" of the member window. The children related to the current
// person (BEZIEHUNG -> KIND; PERSON.Kinder is true while a relation exists): assigning an
// existing child, creating one, editing one, removing a relation. A child whose last relation
// goes is deleted with it, so that no child is left unreachable.
//
// Relations are written at once inside the edit session, for a stored person only.

#include "frame/form_state.h"
#include "masterdata/member_detail_logic.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Table;
}

namespace lumo::masterdata {

class MemberRecords;

struct ChildRow {
    std::int64_t enr = 0;     // BEZIEHUNG.ENr: the handle for edit and remove
    std::int64_t kindNr = 0;
    std::string name, vorname, gebDat;
    std::string bezeichnung;  // the relation text
};

class MemberChildrenLogic {
public:
    explicit MemberChildrenLogic(MemberRecords& records) : m_records(records) {}

    std::vector<ChildRow> children();
    std::int64_t selectedChild() const { return m_selectedChild; }  // BEZIEHUNG.ENr, 0: none
    ChildChoice childChoice();
    ChildRelationText childRelationText();
    bool assignChild(std::int64_t kindNr, const std::string& relationText);  // OK of the choice
    NewChild newChildForm();  // call start() on it before showing it
    bool addNewChild(NewChild& form);  // OK of the new-child window
    ChildEdit childEditForm(std::int64_t relationEnr);
    bool saveChild(ChildEdit& form);   // OK of the child data window
    bool removeChild(std::int64_t relationEnr);  // "Aufheben"

    void fill(frame::FormState& s);
    std::optional<bool> choose(const std::string& widget, const std::string& key);

private:
    bool guardRelation();  // a change of a stored person's relations
    void insertRelation(std::int64_t kindNr, const std::string& text);
    static void writeChild(ds::Table& kids, const ChildData& d);

    MemberRecords& m_records;
    std::int64_t m_selectedChild = 0;  // BEZIEHUNG.ENr chosen in the children list
};

}  // namespace lumo::masterdata
