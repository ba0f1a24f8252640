#pragma once
// The runs that rewrite many assignments at once. Each commits in batches of a tenth of its
// rows (at least one row per batch, so that small runs commit too), reports its progress,
// and on an error rolls back only the open batch: the batches committed before it stay.
//
//   propagateRate         a changed insurance rate reaches the assignments that use it:
//                         all of a uniform insurance (StaffelNr 0), or those of one graduated
//                         rate (StaffelNr = ENr). Reports "Es wurden keine Beitragssätze
//                         geändert." or "Es wurden die Beitragssätze für N Personen geändert.".
//   refreshInsuranceRates   every insurance of the year: uniform ones get their rate,
//                         graduated ones the rate of each assignment's StaffelNr; individual
//                         amounts stay. With setOrder (the invoice creation run) RNr := Nummer.
//   refreshAssignmentOrder       RNr := Nummer on every assignment of the year.

#include "billing/definition_kind.h"
#include "datastore/money.h"

#include <cstdint>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {
class UserDialogs;
class Progress;
}  // namespace lumo::frame

namespace lumo::billing {

// Rows per commit: a tenth of the count, at least one.
std::int64_t batchSize(std::int64_t count);

// Number of assignments changed, -1 after an error (shown).
std::int64_t propagateRate(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress, std::int64_t vnr,
                           std::int64_t staffelNr, ds::Money rate);

// true on success; "Die Beitragsätze konnten nicht vollständig aktualisiert werden!" otherwise.
bool refreshInsuranceRates(ds::Database& db, frame::UserDialogs& dialogs, int year, bool setOrder = false);

// true on success; "Die Sortierung konnte nicht vollständig aktualisiert werden!" otherwise.
bool refreshAssignmentOrder(ds::Database& db, frame::UserDialogs& dialogs, DefinitionKind kind, int year);

}  // namespace lumo::billing
