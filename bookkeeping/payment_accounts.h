#pragma once
// BuchStammKPlanZKontenLogic: the window "Zahlungskonten für die Jahresrechnungen"
// (TFBuchStammKPlanZKonten), and BuchStammKPlanZKJRLogic: its dialog TFBuchStammKPlanZKJR.
//
// Four payment roles (ZAHLUNGSSTEUERUNG): "1" Bank 1, "2" Bank 2, "5" Kasse 1, "6" Kasse 2.
// Each holds the number of an account of the calendar year in the payment range 1000-1299;
// 20000 marks a role not yet set up. Invoice payments are posted to these accounts.
//
// Opening: the selectable accounts are those of the calendar year in 1000-1299; without any,
// the information "Bitte Konten im Zahlungskontenbereich ... einrichten!" is shown. While Bank 1
// is not set up, open annual invoices of earlier years are offered for closing first (the
// stale-invoice dialog, through the callback). Otherwise roles outside the range are cleared
// with an error.
//
// ok() checks the four numbers (Bank 1, Bank 2, Kasse 1, Kasse 2; the first one not among the
// selectable accounts is named by the error) and writes them in one transaction; nothing is
// written when a number fails.

#include "frame/form_state.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
}
namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
}

namespace lumo::bookkeeping {

inline constexpr std::int64_t kPaymentRoleNotSetUp = 20000;

struct PaymentRole {
    std::string kennzeichen;  // "1", "2", "5", "6"
    std::string bezeichnung;  // "Bank 1", ...
    std::string number;       // the field text ("" when cleared)
};

struct SelectableAccount {
    std::int64_t knr = 0;
    std::string bezeichnung;
};

class BuchStammKPlanZKontenLogic {
public:
    explicit BuchStammKPlanZKontenLogic(frame::TFTabFunc& tf);

    // staleInvoices is called when Bank 1 is not set up and earlier years have open invoices
    // (it shows the stale-invoice dialog). False when the data cannot be read.
    bool open(const std::function<void(int calendarYear)>& staleInvoices);

    int calendarYear() const { return m_year; }
    const std::array<PaymentRole, 4>& roles() const { return m_roles; }
    const std::vector<SelectableAccount>& selectable() const { return m_selectable; }
    // Name of the selectable account with that number text, "" when none.
    std::string accountName(const std::string& number) const;
    // The selectable accounts as a cursor in number order, for the choice dialog "Zahlungskonto
    // auswählen". Throws ds::DbError.
    std::unique_ptr<ds::Table> selectableAccounts() const;
    // The account the choice dialog's cursor stands on becomes the role's number.
    void chooseAccount(int role, ds::Table& accounts);

    void setNumber(int role, const std::string& number);
    // Leaving the number field of a role: an empty field shows the information, a number that
    // is not selectable the error. True when the number is selectable.
    bool leaveNumber(int role);
    // Leaving the panel: the four roles in order; the first one not selectable is named.
    // Returns the index of that role, or -1 when all are selectable.
    int checkAll();
    // "Voreinstellung": accounts 1000 and 1200 of the calendar year (created from their groups
    // when missing), then Bank 1 = Bank 2 = 1200, Kasse 1 = Kasse 2 = 1000 (not yet stored).
    bool preset();
    // "OK": checks and writes the four roles.
    bool ok();

    // Widgets per role (Bank 1, Bank 2, Kasse 1, Kasse 2): the number field, the account's
    // name and the search button.
    static const char* numberWidget(int role);
    static const char* nameWidget(int role);
    static const char* searchWidget(int role);
    frame::FormState state() const;

private:
    bool selectableNumber(const std::string& number) const;
    void loadSelectable();

    frame::TFTabFunc& m_tf;
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    int m_year = 0;
    std::array<PaymentRole, 4> m_roles;
    std::vector<SelectableAccount> m_selectable;
};

struct StaleYear {
    int year = 0;
    std::int64_t open = 0;  // invoices with a remainder
    std::string text;       // the check box text
    bool enabled = false;   // a year without open invoices cannot be ticked
};

class BuchStammKPlanZKJRLogic {
public:
    BuchStammKPlanZKJRLogic(ds::Database& db, frame::UserDialogs& dialogs, int calendarYear);

    // The years C-1 ... C-5 with their open invoices.
    const std::vector<StaleYear>& years() const { return m_years; }
    // "OK": the open invoices of the ticked years get remainder 0 (one transaction); for C-1 the
    // information "Bitte EB-Wert für das Konto 1401 prüfen!" follows.
    bool ok(const std::set<int>& ticked);

private:
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    int m_calendarYear;
    std::vector<StaleYear> m_years;
};

// The names of the payment roles ("Bank 1", ...) set up with account number knr, in role order;
// empty when no role names it.
std::vector<std::string> paymentRolesOfAccount(ds::Database& db, std::int64_t knr);
// "Das Konto 1200 ist als Zahlungskonto „Bank 1“ eingetragen und kann nicht gelöscht werden."
// (several roles: „Bank 1“ und „Bank 2“).
std::string paymentAccountNoDeleteMessage(std::int64_t knr, const std::vector<std::string>& roles);

// Open annual invoices of the years before `year` (the stale-invoice dialog is offered when
// there are any).
std::int64_t openInvoicesBefore(ds::Database& db, int year);

}  // namespace lumo::bookkeeping
