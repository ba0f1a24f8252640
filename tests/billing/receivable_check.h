#pragma once
// What the books must show after annual invoices were posted as receivables: every posted
// invoice has one booking per detail row, once, and the accounts moved by exactly the
// amounts of the posted detail rows since `before`.

#include "datastore/database.h"
#include "datastore/money.h"

#include <cstdint>
#include <map>
#include <string>

namespace lumo::test {

struct AccountTotals {
    ds::Money soll, haben, stand;
    bool operator==(const AccountTotals&) const = default;
};
using Books = std::map<std::int64_t, AccountTotals>;  // IKNr -> totals

// Soll, Haben and Stand of every account of the year.
Books booksOf(ds::Database& db, int year);

// Checks (gtest expectations) that
//   - each invoice of the year is posted whole (Sollstellung, one SOLLSTELLUNG row and one
//     posted booking per detail row, type and amount by the row's sign) or not at all;
//   - no booking of an invoice exists twice or without its SOLLSTELLUNG row;
//   - every account moved from `before` by exactly the posted detail rows: the receivables
//     account by the posted invoice totals (Soll), each income account by its rows (Haben).
void expectReceivablesBalance(ds::Database& db, int year, const Books& before);

}  // namespace lumo::test
