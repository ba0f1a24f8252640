#pragma once
// AssignmentLogic: the assignment windows TFAbJahresVersicherung ("Jahresrechnung:
// Versicherungen zuordnen") and TFAbJahresUmlage ("Jahresrechnung: Umlagen zuordnen") with
// their selection dialogs TFAbJahresVersicherungAuswahl / TFAbJahresUmlageAuswahl and the
// amount dialog TFAbJahresVersicherungBeitragInd ("Individualbeitrag").
//
// The person list holds the members that are not deleted, optionally of one status key
// ("a", "f", "-"), in name order; the assignment list the selected person's definitions of
// the billing year in RNr order.
//
// assign(person, definition) by rule: uniform -> the rate, StaffelNr 0; graduated -> the
// rate the user picks (cancelled: nothing); individual -> the amount the user enters
// (greater than 0; cancelled: nothing). Levies carry no amount. Each is one unit of work.

#include "billing/billing_year.h"
#include "billing/definition_kind.h"
#include "datastore/money.h"
#include "frame/form_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::billing {

// How the window asks for what an assignment needs.
struct AssignmentQuestions {
    // Graduated insurance: the ENr of the chosen rate ("Staffelbeitrag"); nullopt = cancelled.
    std::function<std::optional<std::int64_t>(std::int64_t vnr)> chooseRate;
    // Individual insurance: the amount for the person ("Individualbeitrag"); nullopt = cancelled.
    std::function<std::optional<ds::Money>(std::int64_t vnr, std::int64_t pnr)> individualAmount;
};

// The check of "Individualbeitrag": an amount greater than 0.
std::optional<ds::Money> checkIndividualAmount(const std::string& text, frame::UserDialogs& dialogs);

// Rows of the rate choice "Staffelbeitrag": key ENr; cells SNr, Bezeichnung, Betrag.
std::vector<frame::ListRow> graduatedRateRows(ds::Database& db, std::int64_t vnr);

// What "Individualbeitrag" shows: the insurance's name and the person as "Name, Vorname"
// (each empty when not found).
struct IndividualAmountLabels {
    std::string insurance, person;
};
IndividualAmountLabels individualAmountLabels(ds::Database& db, std::int64_t vnr, std::int64_t pnr);

// The person filter of the assignment windows: members that are not deleted, of one status
// key when statusKey is not empty.
std::string memberFilter(const std::string& statusKey);

class AssignmentLogic {
public:
    AssignmentLogic(ds::Database& db, frame::UserDialogs& dialogs, DefinitionKind kind);
    ~AssignmentLogic();

    const KindTraits& traits() const { return m_t; }
    int year() const { return m_year.year; }
    bool displayMode() const { return m_year.displayMode; }

    // Reads the year; refuses ("Es sind noch keine ...daten definiert!", "Es sind noch keine
    // Mitgliederdaten definiert!") when there is nothing to assign.
    bool open();
    ds::Table& persons() { return *m_persons; }
    // "" all members, or "a", "f", "-".
    void setStatusFilter(const std::string& key);
    const std::string& statusFilter() const { return m_status; }
    // The name search of the person lists (seekNearestName); false when the list is empty.
    bool search(const std::string& name);
    std::int64_t person() const;

    frame::FormState state() const;
    std::vector<frame::ListRow> assignmentRows() const;  // key ZNr

    // The selection dialog: definitions not yet assigned to the person (ResInt marks).
    // Empty with the message "Der Person wurden bereits alle möglichen ... zugeordnet".
    std::vector<frame::ListRow> offers();
    bool assign(std::int64_t definition, const AssignmentQuestions& questions);
    bool remove(std::int64_t znr);  // znr 0: "Bitte erst eine Zuordnung auswählen!"

    bool refreshAmounts();  // "Beiträge" -> "aktualisieren"
    bool refreshOrder();    // "Sortierung" -> "aktualisieren"

private:
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    const KindTraits& m_t;
    BillingYear m_year;
    std::unique_ptr<ds::Table> m_persons;
    std::string m_status;
};

}  // namespace lumo::billing
