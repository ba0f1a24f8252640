#pragma once
// StammVereinPflegenLogic: the logic of the club window TFStammVereinPflegen
// ("Stammdaten Verein"): the one club record VEREIN with its address, bank connection and
// invoice print settings.
//
// The first change begins the window's edit session; "OK" posts and commits, "Abbrechen"
// cancels and rolls back; closing otherwise asks "Wollen Sie die Änderungen speichern?"
// (Nein discards every change since the window opened). A data folder without a club record
// gets one with the first change.
//
// Checks as the text is typed: lengths (the bank name at most 27 characters, as the bank's
// forms take it), postcode up to 5 digits, bank code up to 8, account number up to 10.

#include "datastore/table.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/form_state.h"

#include <memory>
#include <string>
#include <vector>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

struct ClubField {
    frame::FieldSpec spec;
    const char* group;  // "Anschrift", "Bankverbindung", "Rechnungsdruck"
    int maxLength;      // characters the window takes
};

class StammVereinPflegenLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Verein";
    static constexpr const char* kHeadingFlag = "CheckJahresrechnungskopf";  // "Vereinsname als Seitenkopf"
    // The text fields in the window's order.
    static const std::vector<ClubField>& fields();

    StammVereinPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs);
    StammVereinPflegenLogic(const StammVereinPflegenLogic&) = delete;
    StammVereinPflegenLogic& operator=(const StammVereinPflegenLogic&) = delete;

    bool open();
    frame::FormState state();
    std::string field(const std::string& name);
    bool flag();  // Jahresrechnungskopf
    // By table field or widget name.
    bool setField(const std::string& name, const std::string& text);
    bool setFlag(bool on);
    bool editing() const { return m_session.active(); }

    bool ok() { return m_session.commit(); }
    void cancel() { m_session.rollback(); }
    bool close() { return m_session.close({}); }  // true: the window may close

private:
    bool hasRecord() const;  // a record to show (stored or pending)
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_club;
    frame::EditSession m_session;
};

}  // namespace lumo::masterdata
