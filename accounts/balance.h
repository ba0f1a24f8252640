#pragma once
// The balance rule: how one posting changes the totals and the balance of a year account.
// Every part of the program that posts (vouchers, invoices, payments, opening balances, their
// reversals) changes KONTO.Soll/Haben/Stand/Saldo/SaldoText only through these functions.
//
// Natural side. An account's balance is kept positive on its natural side, which its group's
// status decides: "Soll" (debit) for "va" (asset) and "ea" (expense), "Haben" (credit) for
// "vp" (liability) and "ee" (income). An account without a group counts as "Haben".
//
// Posting an amount A on side s (applyPosting), in this order:
//   1. A is added to Soll (s = debit) or to Haben (s = credit);
//   2. A is added to Stand when s is the natural side, subtracted otherwise;
//   3. Saldo := |Stand|;
//   4. SaldoText := the natural side when Stand >= 0, else the opposite side.
// Example: 10 credited to an asset account standing at 4 leaves Stand -6, Saldo 6, "Haben".
//
// Reversing (reversePosting) is the exact inverse: it subtracts A from the same total and
// undoes step 2, then recomputes steps 3 and 4. A posting followed by its reversal leaves
// Soll, Haben, Stand and Saldo exactly as they were, and SaldoText too unless it held the
// carry-forward marker "VORTR" (which the first posting of an account replaces for good).
//
// All amounts are ds::Money (integer ten-thousandths); nothing here touches floating point.
// A negative amount is allowed and behaves as the mirror posting (used by corrections).

#include "datastore/money.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::bookkeeping {

enum class Side { Soll, Haben };

// "va", "ea" -> Soll; everything else ("vp", "ee", empty) -> Haben.
Side naturalSide(std::string_view kontenstatus);
Side opposite(Side s);
// "Soll" / "Haben": the texts of SaldoText.
const char* sideText(Side s);
// "S" / "H": the opening-balance side marker EBWertKz.
const char* sideLetter(Side s);
// A booking side "s"/"h" (also "S"/"H", "Soll"/"Haben"); false when the text is none of them.
bool parseSide(std::string_view text, Side& side);

// The balance fields of one KONTO row.
struct AccountBalance {
    ds::Money soll;
    ds::Money haben;
    ds::Money stand;
    ds::Money saldo;
    std::string saldoText;

    bool operator==(const AccountBalance&) const = default;
};

// The balance of a new account: all zero, SaldoText = the natural side.
AccountBalance openingBalance(Side natural);

void applyPosting(AccountBalance& b, Side natural, ds::Money amount, Side side);
void reversePosting(AccountBalance& b, Side natural, ds::Money amount, Side side);

// The same on a KONTO row: reads the account's balance and the status of its group, applies
// the rule and writes the row back, in the caller's transaction. The account is found by its
// internal key IKNr. Throws ds::DbError when the account does not exist or the write fails.
void postToAccount(ds::Database& db, std::int64_t iknr, ds::Money amount, Side side);
void reverseOnAccount(ds::Database& db, std::int64_t iknr, ds::Money amount, Side side);

// The natural side of the account IKNr (through its group). Throws ds::DbError when the
// account does not exist.
Side naturalSideOfAccount(ds::Database& db, std::int64_t iknr);

}  // namespace lumo::bookkeeping
