#pragma once
// DefinitionLogic: the logic of the definition windows TFAbStammVersicherung ("Stammdaten
// Versicherungen") and TFAbStammUmlage ("Stammdaten Umlagen") - one class, the kind says
// which (definition_kind.h).
//
// The window shows the year's definitions in position order (Nummer 1..n without gaps) and
// the fields of the selected one. What the user types is held until "OK", which writes the
// whole definition in one unit of work; "Abbrechen" drops it. So a failing step leaves the
// grid as it was and no half definition behind.
//
//   create()     "Anlegen": refused with ten definitions; otherwise a new, empty entry
//                (rule "individuell") that "OK" stores in the smallest free account slot k
//                at position count + 1, with its income and expense accounts
//                (EKontoNr/AKontoNr of control row "v"/"u" + k - 1, created from the groups
//                of that row, so each on its natural side) and its invoice item
//                (Postennr + k - 1). An account or item of that slot that exists already in
//                the year is taken over.
//   ok()         a changed definition renames its accounts and item; a changed rule removes
//                the rates that no longer fit ("1" the graduated rates, "2" the uniform
//                rate, "3" both) after "Achtung: Die bisher gespeicherten Beitragssätze
//                werden gelöscht!"; a new rule "1"/"2" asks for the rate window
//                (wantsRateWindow()).
//   remove()     refused while the definition is assigned, or while any booking refers to
//                its income or expense account or either carries totals; otherwise (after the question) deletes its
//                rates, itself, its item and both accounts, and renumbers.
//   moveUp/Down  exchanges the position with the neighbour (a unit of its own).
//
// Display mode (invoices of the year created): everything is shown, nothing can be changed.

#include "billing/billing_year.h"
#include "billing/definition_kind.h"
#include "datastore/money.h"
#include "frame/form_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
}  // namespace lumo::frame

namespace lumo::billing {

struct Definition {
    std::int64_t key = 0;  // VNr / UNr; 0 for a new one
    std::int64_t nummer = 0;
    std::int64_t slot = 0;
    std::string name;
    std::string shortName;
    std::string rule = kRuleIndividual;  // insurances
    ds::Money amount;                    // insurances: the uniform rate; levies: the amount
    std::int64_t item = 0;               // RECHNUNGSPOSTEN.IPNr
};

// The year's definitions in position order.
std::vector<Definition> readDefinitions(ds::Database& db, DefinitionKind kind, int year);
std::optional<Definition> readDefinition(ds::Database& db, DefinitionKind kind, std::int64_t key);
// Number of assignments of one definition.
std::int64_t assignmentCount(ds::Database& db, DefinitionKind kind, std::int64_t key);
// Rule names from VERSICHERUNGSART ("einheitlich" ...).
std::string ruleText(ds::Database& db, const std::string& rule);

// AnzahlVersicherungen / AnzahlUmlagen: Nummer := 1, 2, ... in position order, in the
// caller's transaction; returns the count.
int renumber(ds::Database& db, DefinitionKind kind, int year);
// FreieVRNr / FreieURNr: the smallest positive slot not used in the year.
std::int64_t freeSlot(ds::Database& db, DefinitionKind kind, int year);

// The year of an assignment window, with its currency sign; false with "Es sind noch keine
// ...daten definiert!" when the year has no definition. Throws ds::DbError.
bool openAssignmentYear(ds::Database& db, frame::UserDialogs& dialogs, DefinitionKind kind, BillingYear& year);

class DefinitionLogic {
public:
    DefinitionLogic(ds::Database& db, frame::TFTabFunc& tf, frame::UserDialogs& dialogs, DefinitionKind kind);

    const KindTraits& traits() const { return m_t; }
    int year() const { return m_year.year; }
    bool displayMode() const { return m_year.displayMode; }

    // Reads the year, shows the display-mode notice, renumbers; false after an engine error.
    bool open();
    frame::FormState state() const;
    const std::vector<Definition>& definitions() const { return m_rows; }
    std::optional<Definition> current() const;

    // The grid's selection; refused ("Bitte zuerst Eingabe bestätigen.") while editing.
    bool select(std::int64_t key);
    bool create();
    bool setField(const frame::FieldSpec& spec, const std::string& text);
    bool leaveField(const frame::FieldSpec& spec);
    // Insurances: the rule; refused while the insurance is assigned.
    bool setRule(const std::string& rule);
    bool ok();
    void cancel();
    bool remove();
    bool moveUp() { return move(-1); }
    bool moveDown() { return move(+1); }
    // Closing the window drops an unsaved entry.
    void close() { cancel(); }
    bool editing() const { return m_draft.has_value(); }

    // After ok(): the rate window should open for the current insurance.
    bool wantsRateWindow() const { return m_wantsRates; }
    // After the rate window: a uniform rate of 0 or a graduated insurance without rates is
    // reset to "individuell", with its message.
    void rateWindowClosed();

private:
    void reload(std::int64_t selectKey);
    bool move(int direction);
    bool createNew(Definition& d);
    bool change(const Definition& before, const Definition& d);
    void dropRates(const Definition& d);
    bool readOnly() const { return m_year.displayMode; }

    ds::Database& m_db;
    frame::TFTabFunc& m_tf;
    frame::UserDialogs& m_dialogs;
    const KindTraits& m_t;
    BillingYear m_year;
    std::vector<Definition> m_rows;
    std::int64_t m_current = 0;
    std::optional<Definition> m_draft;  // the entry being edited (key 0: new)
    std::string m_amountText;           // levies: the amount as typed
    bool m_wantsRates = false;
};

}  // namespace lumo::billing
