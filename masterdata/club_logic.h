#pragma once
// StammVereinPflegenLogic: the logic of the club window TFStammVereinPflegen
// ("Stammdaten Verein"): the one club record VEREIN with its address, bank connection and
// invoice print settings.
//
// The first change starts the window's transaction; "OK" posts and commits, "Abbrechen"
// cancels and rolls back; closing otherwise asks "Wollen Sie die Änderungen speichern?"
// (Nein discards every change since the window opened). A data folder without a club record
// gets one with the first change.
//
// Checks as the text is typed: lengths of the fields (the bank name at most 27 characters,
// as the bank's forms take it), postcode up to 5 digits, bank code up to 8 digits, account
// number up to 10 digits.

#include "datastore/table.h"
#include "masterdata/window_transaction.h"

#include <memory>
#include <string>
#include <vector>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

struct ClubField {
    const char* field;   // VEREIN field
    const char* label;   // label in the window
    const char* group;   // "Anschrift", "Bankverbindung", "Rechnungsdruck"
    int maxLength;       // characters the window takes
    bool digitsOnly;
    const char* hint;    // tooltip, or nullptr
};

class StammVereinPflegenLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Verein";
    // The text fields in the window's order; "Jahresrechnungskopf" is the check box.
    static const std::vector<ClubField>& fields();

    StammVereinPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs);
    StammVereinPflegenLogic(const StammVereinPflegenLogic&) = delete;
    StammVereinPflegenLogic& operator=(const StammVereinPflegenLogic&) = delete;

    bool open();
    std::string field(const std::string& name);
    bool flag();  // Jahresrechnungskopf
    bool setField(const std::string& name, const std::string& text);
    bool setFlag(bool on);
    bool editing() const { return m_edit.editing(); }

    bool ok() { return m_edit.ok(); }
    void cancel() { m_edit.cancel(); }
    bool close() { return m_edit.close(); }  // true: the window may close

private:
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_club;
    RecordEdit m_edit;
};

}  // namespace lumo::masterdata
