#pragma once
// PERSON.RNr, the print order of the person lists: the list print module prints the persons
// with RNr > 0 in ascending RNr. A list run clears every mark and then numbers the persons it
// chose; the marks stay until the next run of any list.

#include "datastore/value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::lists {

// Clears RNr on every person, then numbers the persons whose PNr the query `selection`
// returns 1, 2, 3, ... in German name order (Name, Vorname; PNr between equal names).
// Returns how many were numbered. Runs in the caller's transaction; throws ds::DbError.
std::int64_t numberInNameOrder(ds::Database& db, const std::string& selection, const std::vector<ds::Value>& params = {});

}  // namespace lumo::lists
