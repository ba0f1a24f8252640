#pragma once
// The chart-of-accounts template (KONTENRAHMEN) and the year accounts (KONTO) as the rest of
// the program reads them: account groups, the group an account number belongs to, the
// account of a number in a year. Read-only; datastore only, so that the first-year
// initialisation, the year change and the bookkeeping windows use the same lookups.
//
// A group is a range Anfangskonto..Endkonto. A fixed group (Pflegbar false) has exactly one
// account, numbered Anfangskonto; a maintainable group (Pflegbar true) takes any number of
// accounts inside its range. The group's status decides the natural side (balance.h).

#include "accounts/balance.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::bookkeeping {

// Usage keys (Nutzungsschluessel).
inline constexpr const char* kUsageFree = "f";
inline constexpr const char* kUsageText = "t";     // fixed account whose name may be adapted
inline constexpr const char* kUsageTax = "s";      // tax account
inline constexpr const char* kUsageInvoice = "j";  // annual-invoice account

// Fixed account numbers.
inline constexpr std::int64_t kOpeningContraAccount = 9000;
inline constexpr std::int64_t kCarryForwardAccount = 9800;
inline constexpr std::int64_t kGroupSumAccount = 9801;
inline constexpr std::int64_t kFirstPaymentAccount = 1000;
inline constexpr std::int64_t kLastPaymentAccount = 1299;

struct AccountGroup {
    std::int64_t kgr = 0;
    std::int64_t anfangskonto = 0;
    std::int64_t endkonto = 0;
    std::string bezeichnung;
    std::string kontenart;           // "g" result account, else balance account
    std::string kontenstatus;        // "va", "vp", "ea", "ee"
    std::string steuerart;           // "-", "m", "v"
    std::string nutzungsschluessel;  // "f", "t", "s", "j"
    bool pflegbar = false;
    std::int64_t abschlussposten = 0;
    std::string steuerschluessel;    // tax key of tax accounts created from the group

    Side natural() const { return naturalSide(kontenstatus); }
    bool isResultGroup() const { return kontenart == "g"; }
    bool allowsTax() const { return !steuerart.empty() && steuerart != "-"; }
    bool contains(std::int64_t knr) const { return knr >= anfangskonto && knr <= endkonto; }
};

// The group row the cursor stands on.
AccountGroup readGroup(ds::Table& kontenrahmen);

std::optional<AccountGroup> groupByKgr(ds::Database& db, std::int64_t kgr);
// The group whose Anfangskonto is knr (the group of a fixed account, or the first of a range).
std::optional<AccountGroup> groupByFirstAccount(ds::Database& db, std::int64_t anfangskonto);
// Every group, by Anfangskonto.
std::vector<AccountGroup> allGroups(ds::Database& db);

// IKNr of the account knr of year, if there is one.
std::optional<std::int64_t> accountOfYear(ds::Database& db, int year, std::int64_t knr);

// An account number as typed: digits only (blanks around are ignored), at most nine.
// False for an empty text and for anything else.
bool parseAccountNumber(const std::string& text, std::int64_t& knr);

// Whether any booking refers to the account IKNr (as account, contra account or tax account).
bool hasBookings(ds::Database& db, std::int64_t iknr);
// Whether the account IKNr carries totals (Soll, Haben or Stand not zero). Opening balances
// change the totals without a booking row, so a deletion asks this beside hasBookings.
bool hasTotals(ds::Database& db, std::int64_t iknr);
// Whether the account IKNr has been posted to (Soll or Haben not zero) or is named by a
// booking: the year change keeps such an account instead of replacing it.
bool accountBooked(ds::Database& db, std::int64_t iknr);

}  // namespace lumo::bookkeeping
