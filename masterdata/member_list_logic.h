#pragma once
// MemberListLogic: the list side of the member window. The person list with its selection box,
// count and search, and the buttons below it: "Anlegen", "Löschen", "Stammblatt". The list is
// locked while editing.
//
// "Anlegen" starts the edit session with a new person (an applicant, key "b"); Abbrechen
// gives the list back to the person shown before. "Löschen" never removes a person: it marks
// her Geloescht in a unit of its own, after the checks that keep open amounts and offices
// reachable.

#include "datastore/table.h"
#include "frame/form_state.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lumo::masterdata {

class MemberRecords;

class MemberListLogic {
public:
    explicit MemberListLogic(MemberRecords& records) : m_records(records) {}

    // Whether the window can show the member sheet ("Stammblatt" is enabled only then).
    void setSheetAvailable(bool on) { m_sheetAvailable = on; }

    ds::Table& persons();
    int filterIndex() const;
    bool setFilter(int index);          // refused while editing
    std::int64_t personCount();         // persons passing the filter
    std::string countText();            // "1 Person", "12 Personen"
    static std::string countText(std::int64_t persons);
    bool search(const std::string& surname);  // moves to the nearest surname; refused while editing

    bool canCreate() const;  // "Anlegen"
    bool canDelete() const;  // "Löschen"
    bool canPrintSheet() const { return canDelete(); }  // "Stammblatt"
    bool newPerson();
    bool deletePerson();
    // "Stammblatt": marks the person with RNr = 1, runs preview (the member sheet of the list
    // print module), then sets RNr back to 0.
    bool memberSheet(const std::function<void()>& preview);
    // After Abbrechen: a dropped new person gives the list back to the person shown before.
    void restoreAfterCancel(bool droppedNewPerson);

    void fill(frame::FormState& s);
    std::optional<bool> choose(const std::string& widget, const std::string& key);

private:
    std::int64_t nextPnr();

    MemberRecords& m_records;
    bool m_sheetAvailable = false;
    std::int64_t m_returnPnr = 0;  // shown before "Anlegen"; Abbrechen returns to it
};

}  // namespace lumo::masterdata
