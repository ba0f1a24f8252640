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
#include "frame/unit_of_work.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::billing {

// The groups of "Anteile zuweisen" in radio order: "alle ", "aktiv", "fördernd", "Partner",
// "beitragsfrei"; the status key each selects ("" for all).
inline constexpr const char* kShareGroups[] = {"alle ", "aktiv", "fördernd", "Partner", "beitragsfrei"};
std::string shareGroupFilter(int group);

// The edits: "EditAnteil" and "EditGuthaben"; "EditText1".."EditText5" and "EditBetrag1".."EditBetrag5".
const std::vector<frame::FieldSpec>& workFields();
const std::vector<frame::FieldSpec>& individualFields();

// An amount input of these windows: empty is 0; a refused text shows its message.
std::optional<ds::Money> parseShareAmount(const std::string& text, frame::UserDialogs& dialogs);

// What both member windows share: the member list, the edit session, and the moves of the
// list, refused with "Bitte erst Eingaben bestätigen!" while a change is open (the list goes
// back to the member shown). Engine errors are reported with the window's context.
class MemberWindowLogic {
public:
    PersonList& persons() { return m_persons; }
    // The grid moved the list's cursor: the member is taken and read, or the move refused.
    bool moved();
    // The name search and a member by PNr; false when refused (or, select, not listed).
    bool search(const std::string& name);
    bool select(std::int64_t pnr);
    bool editing() const { return m_session.active(); }

protected:
    MemberWindowLogic(ds::Database& db, frame::UserDialogs& dialogs, const char* context);
    virtual ~MemberWindowLogic();
    // The shown member's data read again (typed inputs dropped). Throws ds::DbError.
    virtual void readRow() = 0;
    template <class Move>
    bool move(Move move);
    // Engine errors as the window's context names them, one box per entry, then `message`.
    frame::UnitReport report(std::string message = {}) const;

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::EditSession m_session;
    PersonList m_persons;
    const char* m_context;
};

class AbJahresArbeitLogic : public MemberWindowLogic {
public:
    AbJahresArbeitLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~AbJahresArbeitLogic() override;

    // Reads the year, the name of the work and the members; shows the display-mode notice.
    bool open();
    std::string caption() const { return "Jahresrechnung: " + m_text; }
    const std::string& workName() const { return m_text; }
    int year() const { return m_year.year; }
    bool displayMode() const { return m_year.displayMode; }

    // Typed text of "EditAnteil" or "EditGuthaben"; starts the transaction.
    bool setField(const std::string& widget, const std::string& text);
    bool ok();
    void cancel();
    bool close();

    // The share dialog's amount to the group (index into kShareGroups). NobodySelected:
    // "Keine Mitglieder ausgewählt!", the dialog stays open; Stopped: a failure was reported.
    enum class ShareRun { Done, NobodySelected, Stopped };
    ShareRun assignShares(ds::Money amount, int group);

    // The selected member's stored row of the year (0 when none).
    ds::Money anteil() const { return m_anteil; }
    ds::Money geleistet() const { return m_geleistet; }

    frame::FormState state() const;

private:
    void readRow() override;
    bool store();
    void removeEmptyRows();

    BillingYear m_year;
    std::string m_text;
    std::int64_t m_enr = 0;  // the row shown; 0 when the member has none
    ds::Money m_anteil, m_geleistet;
    std::string m_status;
    std::optional<std::string> m_typedAnteil, m_typedGeleistet;
};

class AbJahresIndividualLogic : public MemberWindowLogic {
public:
    static constexpr const char* kCaption = "Jahresrechnung: Individualbeträge";

    AbJahresIndividualLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~AbJahresIndividualLogic() override;

    bool open();
    int year() const { return m_year.year; }

    // Widgets "EditText1".."EditText5", "EditBetrag1".."EditBetrag5".
    bool setField(const std::string& widget, const std::string& text);
    bool ok();
    void cancel();
    bool close();
    // The navigator: stores a pending change (commits), then moves.
    bool navigate(PersonList::Step step);

    frame::FormState state() const;

private:
    void readRow() override;
    bool store(bool closing);

    BillingYear m_year;
    std::array<std::string, 5> m_text;
    std::array<ds::Money, 5> m_amount;
    std::array<std::optional<std::string>, 10> m_typed;  // texts 0-4, amounts 5-9
};

}  // namespace lumo::billing
