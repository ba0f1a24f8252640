#pragma once
// BuchStammKPlanAbschlussLogic: the window "Abschlußsteuerung" (TFBuchStammKPlanAbschluss), in which
// the accounting form of a bookkeeping year is chosen and confirmed.
//
// Per year ABSCHLUSSSTEUERUNG holds the form ("b" Bilanz, "e" EAÜ), whether the user has
// confirmed it (Bestaetigt) and whether a posting has split tax in that year (Gebucht). The
// main window opens the bookkeeping windows only for a confirmed year.
//
// Years offered: the closing year J (PROGRAMMSTATUS.Jahresabschluss), and J + 1 while J is
// before the calendar year. Showing a year whose tax has not been posted makes sure the tax
// accounts of its form exist; a posted year is shown read-only with the error
// "Steuerkonten bereits bebucht, nur Anzeige möglich!".
//
// ok() confirms the shown year. When the form was switched, the four tax accounts of the new
// form are created for that year and each tax account of the old form is deleted, unless the
// new form uses the same number or a booking refers to it: a tax account with bookings is
// kept, since deleting it would leave those bookings without their account. Only the closing
// year writes the tax keys' account numbers (see tax_accounts.h). Everything of ok() is one
// transaction; a failure rolls it back and shows "Fehler Konto anlegen!".

#include "frame/form_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}
namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
}

namespace lumo::bookkeeping {

struct TaxAccountChoice {
    std::string bezeichnung;  // STEUERKONTO.Bezeichnung
    std::int64_t konto = 0;   // its account number
};

struct AccountingFormState {
    std::vector<int> years;
    int year = 0;
    std::string form;          // "b" / "e" as chosen (not yet stored before ok())
    bool confirmed = false;
    bool posted = false;       // Gebucht: the form can no longer change
    bool formEditable = false;
    std::vector<TaxAccountChoice> taxAccounts;  // of the chosen form
};

class BuchStammKPlanAbschlussLogic {
public:
    BuchStammKPlanAbschlussLogic(frame::TFTabFunc& tf);

    // Reads the status and shows `preferredYear` when it is offered, else J. False when the
    // data cannot be read (the message has been shown).
    bool open(int preferredYear = 0);
    bool selectYear(int year);
    void chooseForm(const std::string& form);
    // Confirms the shown year with the chosen form. False when it failed (message shown).
    bool ok();

    const AccountingFormState& data() const { return m_state; }
    // Widgets: ComboBoxJahr, RadioBilanz, RadioEAUE (disabled while posted), GridSteuerkonten.
    frame::FormState state() const;

private:
    bool show(int year);
    void loadTaxAccounts();

    frame::TFTabFunc& m_tf;
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    AccountingFormState m_state;
    std::string m_storedForm;
    int m_closingYear = 0;
};

}  // namespace lumo::bookkeeping
