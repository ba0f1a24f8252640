#pragma once
// BuchStammKPlanLogic: the chart-of-accounts window "Kontenplan" (TFBuchStammKPlan): the accounts of one
// year, their details, search, delete, change and the alignment of a name with the template.
//
// Years: the closing year J (PROGRAMMSTATUS.Jahresabschluss) with J - 1 and J + 1; J is shown
// first. The account cursor accounts() shows "Jahr = " + year in the order Jahr;KNr; the
// window's list and the dialogs (chart_account_logic.h) work on its current row.
//
// Rules of the current account (its group decides):
//   maintainable group: "Ändern" on, "Abgleich Kontenrahmen" off; fixed group: the reverse;
//   usage "t" or "s": "Ändern" on in any case.
//   Delete: refused while a booking refers to the account (as account, contra account or tax
//   account) or it carries totals, for annual-invoice accounts ("j"), for tax accounts ("s")
//   and, in every year, for a number the payment set-up names (the message names the roles);
//   otherwise after a Yes/No question, in one transaction.
//   Change: refused while bookings refer to it and for "j"; a maintainable account opens the
//   full change dialog, a fixed one the name-only dialog after a warning (OK/Cancel).
//   Align: a fixed account takes the group's name after an OK/Cancel question; "j" needs none.
// Every refusal shows its message and changes nothing.
//
// Widgets: ComboBoxJahr, GridKonten (the account cursor), EditSuche; LabelKontoNr, LabelJahr,
// LabelBezeichnung, LabelKontenart, LabelKontenstatus, LabelSteuerart, LabelNutzung,
// LabelProzent, LabelSteuerschluessel, LabelAutomatisch, LabelPostenArt, LabelPosten;
// ButtonHinzufuegen, ButtonAendern, ButtonLoeschen, ButtonAbgleich (and the menu entries of
// the same actions).

#include "accounts/chart.h"
#include "frame/form_state.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
}
namespace lumo::frame {
class UserDialogs;
}

namespace lumo::bookkeeping {

enum class ChangeDialog { None, Full, NameOnly };

class BuchStammKPlanLogic {
public:
    BuchStammKPlanLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~BuchStammKPlanLogic();

    bool open();
    const std::vector<int>& years() const { return m_years; }
    int year() const { return m_year; }
    bool setYear(int year);

    ds::Table& accounts() { return *m_accounts; }
    bool hasAccount() const;
    std::int64_t currentIknr() const;
    std::int64_t currentKnr() const;
    // The group of the current account (nullopt without account or group).
    std::optional<AccountGroup> currentGroup() const;
    // Re-reads the cursor, staying on the account IKNr when it still exists.
    void refresh(std::int64_t iknr = 0);

    // Search field: returns the text the field keeps ("" when it is not a whole number) and
    // positions the list on the nearest account of the shown year.
    std::string search(const std::string& text);

    // Year list, the details of the current account (right-hand side) and the buttons.
    frame::FormState state() const;

    bool remove();
    // Checks of "Ändern"; which dialog the window opens.
    ChangeDialog change();
    bool align();

private:
    void applyYear();

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_accounts;
    std::vector<int> m_years;
    int m_year = 0;
};

}  // namespace lumo::bookkeeping
