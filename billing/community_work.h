#pragma once
// The community work of the billing year and the individual amounts of the members:
//
//   AbJahresArbeitLogic       TFAbJahresArbeit ("Jahresrechnung: " + VEREIN.TextGemArbeit):
//                             the share (Anteil) and credit (Geleistet, "Guthaben") of the
//                             selected member's ARBEIT row of the year, "Anteile zuweisen".
//   AbJahresIndividualLogic   TFAbJahresIndividual ("Jahresrechnung: Individualbeträge"): the
//                             five free items (text, amount) of the member's MITGLIED row.
//
// Both list the members that are not deleted in name order and follow the editing
// convention: the first change starts the transaction, "OK" stores (an empty amount is 0)
// and commits, "Abbrechen" rolls back, moving to another member with an unconfirmed change
// is refused with "Bitte erst Eingaben bestätigen!", closing stores a pending change and
// asks "Wollen Sie die Änderungen speichern?". In display mode (invoices of the year
// created) the amounts cannot be changed.
//
// Closing the community work window removes every ARBEIT row whose share and credit are
// both 0 (an empty value counts as 0: such a row means the same as none).
//
// "Anteile zuweisen" (assignShares): the share amount goes to every member of the chosen
// group, each in a transaction of its own: an existing row of the year gets the new share
// and keeps its credit, otherwise a row with credit 0 is inserted. A failure stops the run;
// the members before it keep their new share.

#include "billing/billing_year.h"
#include "billing/person_list.h"
#include "datastore/money.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/form_state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::billing {

inline constexpr const char* kConfirmInputsFirst = "Bitte erst Eingaben bestätigen!";

// The groups of "Anteile zuweisen" in radio order: "alle ", "aktiv", "fördernd", "Partner",
// "beitragsfrei"; the status key each selects ("" for all).
inline constexpr const char* kShareGroups[] = {"alle ", "aktiv", "fördernd", "Partner", "beitragsfrei"};
std::string shareGroupFilter(int group);

// The edits: "EditAnteil" and "EditGuthaben"; "EditText1".."EditText5" and "EditBetrag1".."EditBetrag5".
const std::vector<frame::FieldSpec>& workFields();
const std::vector<frame::FieldSpec>& individualFields();

// An amount input of these windows: empty is 0; a refused text shows its message.
std::optional<ds::Money> parseShareAmount(const std::string& text, frame::UserDialogs& dialogs);

class AbJahresArbeitLogic {
public:
    AbJahresArbeitLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~AbJahresArbeitLogic();

    // Reads the year, the name of the work and the members; shows the display-mode notice.
    bool open();
    std::string caption() const { return "Jahresrechnung: " + m_text; }
    const std::string& workName() const { return m_text; }
    int year() const { return m_year.year; }
    bool displayMode() const { return m_year.displayMode; }
    const PersonList& persons() const { return m_persons; }

    // The list moves; refused with "Bitte erst Eingaben bestätigen!" while a change is open.
    bool select(int index);
    int search(const std::string& name) const { return m_persons.nearest(name); }

    // Typed text of "EditAnteil" or "EditGuthaben"; starts the transaction.
    bool setField(const std::string& widget, const std::string& text);
    bool ok();
    void cancel();
    bool close();
    bool editing() const { return m_session.active(); }

    // The share dialog's amount to the group (index into kShareGroups). NobodySelected:
    // "Keine Mitglieder ausgewählt!", the dialog stays open; Stopped: a failure was reported.
    enum class ShareRun { Done, NobodySelected, Stopped };
    ShareRun assignShares(ds::Money amount, int group);

    // The selected member's stored row of the year (0 when none).
    ds::Money anteil() const { return m_anteil; }
    ds::Money geleistet() const { return m_geleistet; }

    frame::FormState state() const;

private:
    void readRow();
    bool store();
    void removeEmptyRows();

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::EditSession m_session;
    BillingYear m_year;
    std::string m_text;
    PersonList m_persons;
    std::int64_t m_enr = 0;  // the row shown; 0 when the member has none
    ds::Money m_anteil, m_geleistet;
    std::string m_status;
    std::optional<std::string> m_typedAnteil, m_typedGeleistet;
};

class AbJahresIndividualLogic {
public:
    static constexpr const char* kCaption = "Jahresrechnung: Individualbeträge";

    AbJahresIndividualLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~AbJahresIndividualLogic();

    bool open();
    int year() const { return m_year.year; }
    const PersonList& persons() const { return m_persons; }
    bool select(int index);
    int search(const std::string& name) const { return m_persons.nearest(name); }

    // Widgets "EditText1".."EditText5", "EditBetrag1".."EditBetrag5".
    bool setField(const std::string& widget, const std::string& text);
    bool ok();
    void cancel();
    bool close();
    bool editing() const { return m_session.active(); }
    // The navigator: stores a pending change (commits), then moves.
    bool navigate(int index);

    frame::FormState state() const;

private:
    void readRow();
    bool store(bool closing);

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::EditSession m_session;
    BillingYear m_year;
    PersonList m_persons;
    std::array<std::string, 5> m_text;
    std::array<ds::Money, 5> m_amount;
    std::array<std::optional<std::string>, 10> m_typed;  // texts 0-4, amounts 5-9
};

}  // namespace lumo::billing
