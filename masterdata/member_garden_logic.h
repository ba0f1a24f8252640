#pragma once
// MemberGardenLogic: page "Garten" of the member window. The garden the current member
// leases (PAECHTER: at most one garden per member, one tenant per garden; GARTEN.Paechter is
// true while a tenant exists). The garden number is typed, chosen from the free gardens, or
// removed; the tenancy is written at once inside the edit session. Only a stored member
// outside display mode can change it; the page shows two lines saying so otherwise.

#include "frame/field_input.h"
#include "frame/form_state.h"
#include "masterdata/member_detail_logic.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::masterdata {

class MemberRecords;

// The garden number of page "Garten" (not a field of a person record).
extern const frame::FieldSpec kGardenNumberField;

struct GardenInfo {
    std::string key;          // GARTEN.GNr
    std::string designation;  // GBez
    std::int64_t colony = 0;  // Kolonie
    std::string leader;       // the colony leader "Name, Vorname"
    std::string colonyText;   // KOLONIE.Text
};

class MemberGardenLogic {
public:
    explicit MemberGardenLogic(MemberRecords& records) : m_records(records) {}

    bool gardenEditable();
    // The two lines the page shows instead of the garden when it cannot be changed.
    std::vector<std::string> gardenLockedLines();
    std::optional<GardenInfo> garden();
    // The garden number field was changed; empty input asks to remove the assignment.
    bool setGardenNumber(const std::string& input);
    bool removeGarden();  // "Zuordnung löschen"
    std::optional<FreeGardens> freeGardens();  // search button; nullopt with its message
    bool assignGarden(const std::string& key);  // OK of the free-garden list

    // Typing into the garden number changes nothing; leaving the field applies it.
    bool typeNumber(const std::string& text);
    bool leaveNumber();
    void dropTypedNumber() { m_typed.reset(); }  // OK or Abbrechen ended the edit

    void fill(frame::FormState& s);

private:
    bool guardGarden();  // a change of an editable garden
    bool changeGarden(const std::string& newKey);
    bool assignExisting(const std::string& key);

    MemberRecords& m_records;
    std::optional<std::string> m_typed;  // typed into the garden number, applied when left
};

}  // namespace lumo::masterdata
