#pragma once
// The posting core: how a booking (BUCHUNG) reaches the accounts. Vouchers, invoice
// receivables, payments, opening balances and their reversals all charge accounts here, and
// only through the balance rule of balance.h.
//
// A booking names an account, a contra account, a gross amount and the side ("s"/"h") of the
// account; the contra account gets the other side. Kontenbuchen applies a booking:
//   - a booking against 9000, 9800 or 9801 (opening balance contra, carry-forward, group
//     sum) charges nothing and stays unposted;
//   - otherwise Kontobelasten charges the account on its side and the contra account on the
//     other, and the booking becomes Gebucht.
//
// Tax split (Kontobelasten). A booking with tax key k ("1"/"2" output tax, "3"/"4" input tax)
// splits tax off a side whose account's group has the matching tax kind ("m" for 1/2, "v"
// for 3/4), at the percentage captured with the booking (not today's rate of the key):
//     tax = gross * p / (100 + p), first in money precision (four decimals), then rounded to
//           cents, halves away from zero   (15,00 at 19 % -> 2,3950 -> 2,40)
// The tax account of k in the booking's year (tax_accounts.h) gets the tax on the same side.
// Under the balance-sheet form ("b") the account gets gross - tax; under the income-surplus
// form ("e") it keeps the gross amount, so the tax account holds a memo posting. The first
// split of a year marks its accounting form posted (it can no longer change). A key without
// a tax account in that year is a PostingError: nothing is charged to another account.
// At most one side of a booking may split tax; a booking whose two sides both could is
// refused (its tax fields could not say which side to take back).
//
// The booking records the split: Steuerkonto (IKNr), Steuerbetrag, Steuertyp (the side).
// Kontenentlasten is the exact inverse of Kontenbuchen: it takes every charge back from the
// booking's own fields, so posting and taking back leaves every account as it was.
//
// Nothing here starts or ends a transaction: the caller brackets a booking and both account
// updates in one, so that either all of them happen or none (posting_run.h does).

#include "accounts/balance.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/money.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace lumo::ds {
class Database;
class Table;
}
namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
}

namespace lumo::bookkeeping {

// A posting that cannot be made as asked (e.g. a tax key without its tax account).
class PostingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tax part of a gross amount at p percent (see above).
ds::Money taxShare(ds::Money gross, double percent);
// Whether key splits tax off an account whose group has tax kind steuerart.
bool taxSplitApplies(const std::string& key, const std::string& steuerart);
// "s" / "h".
const char* bookingSide(Side s);

// What one side of a booking did to the tax: the tax account, the tax and the side.
struct TaxPosting {
    std::int64_t taxAccount = 0;  // IKNr
    ds::Money tax;
    Side side = Side::Soll;
};

class Posting {
public:
    // Reports "BNr ... nicht gefunden" through dialogs.
    Posting(ds::Database& db, frame::UserDialogs& dialogs);
    ~Posting();
    Posting(const Posting&) = delete;
    Posting& operator=(const Posting&) = delete;

    // Applies booking bnr to account and contra account. A booking that does not exist:
    // information "BNr <bnr> nicht gefunden", bnr := 0, nothing changed. Throws (ds::DbError,
    // PostingError) when an account cannot be charged; the caller rolls back.
    void Kontenbuchen(std::int64_t& bnr);
    // Takes booking bnr back from its accounts and marks it not posted; false when it does
    // not exist or was never posted (nothing changed). Throws like Kontenbuchen.
    bool Kontenentlasten(std::int64_t bnr);

    // Charges one side of a booking of `year` to account iknr, with the tax split. Returns the
    // tax posting when tax was split off.
    std::optional<TaxPosting> Kontobelasten(int year, std::int64_t iknr, Side side, const std::string& key,
                                            double percent, ds::Money amount);

    // KNr of an account (0 when it does not exist).
    std::int64_t accountNumber(std::int64_t iknr);
    // Whether a booking against this contra account number leaves the accounts alone.
    static bool isMemoContra(std::int64_t knr);

private:
    struct AccountInfo {
        std::int64_t knr = 0;
        std::string steuerart;
    };
    // The balance rule on account iknr: sign +1 posts, -1 takes back.
    void charge(std::int64_t iknr, ds::Money amount, Side side, int sign);
    const AccountInfo& account(std::int64_t iknr);
    void markFormPosted(int year);
    const std::optional<TaxAccount>& taxAccountOf(const std::string& key, int year);
    const std::string& formOf(int year);

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::map<std::int64_t, AccountInfo> m_accounts;  // accounts never change group or number
    std::map<std::pair<std::string, int>, std::optional<TaxAccount>> m_taxAccounts;
    std::map<int, std::string> m_forms;
};

}  // namespace lumo::bookkeeping
