#pragma once
// The key of a garden, derived from the number the user types, so that keys sort in number
// order ("9" before "12", "12" before "12a").
//
//   1. Blanks around the input are removed.
//   2. If the input ends in a letter (a character whose code is at least that of "A"), a run
//      of such trailing characters is cut to its first one ("12ab" -> "12a").
//   3. The designation is what remains. For the key, a designation that does not end in a
//      letter gets a blank, so that "12" sorts before "12a"; the result is left-padded with
//      "0" to 10 characters.
//
// "12" -> "000000012", "12a" and "12ab" -> "000000012a", "12A" -> "000000012A".
//
// The stored key carries no trailing blank: a digit-only designation gives a nine-character
// key. Older data may hold the same key with a blank in the tenth place; findGarden() accepts
// both spellings, so both windows that derive keys (gardens and members) meet the same rows.
//
// Refused (valid == false, error says why): an empty or blank input; an input without any
// digit ("abc" would become the key "000000000a" and sort before every number); a number
// whose key would need more than 10 characters with its blank (ten digits: "1234567890" would
// sort before "200000000").

#include "datastore/value.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::masterdata {

inline constexpr int kGardenKeyLength = 10;

enum class GardenKeyError { None, Empty, NoDigit, TooLong };

struct GardenKey {
    std::string designation;  // GBez, e.g. "12a"
    std::string key;          // GNr, e.g. "000000012a"; empty when refused
    bool valid = false;
    GardenKeyError error = GardenKeyError::Empty;
};

GardenKey deriveGardenKey(const std::string& input);

// The German message for a refused number ("Bitte Gartennummer eingeben!" for an empty one).
std::string gardenKeyMessage(GardenKeyError error);

// Positions gardens (a cursor on GARTEN) on the garden with this key, in either spelling
// (with or without the blank in the tenth place). False and unmoved when there is none.
bool findGarden(ds::Table& gardens, const std::string& key);

// A condition matching a garden key column (GNr of GARTEN or PAECHTER, `column` with its
// table alias) against both spellings of a key (without and with one blank after it), and its
// parameters. It names the column's sort key too: the key indexes lead with it, and a
// condition on the key alone reads every row of the table.
struct GardenKeyMatch {
    std::string sql;
    std::vector<ds::Value> params;
};
GardenKeyMatch matchGardenKey(ds::Database& db, const std::string& column, const std::string& key);

// GARTEN.Paechter ("let") follows PAECHTER: true exactly when a tenancy names the garden, in
// either spelling of its key. For one garden (key) or, without key, for every garden. The
// one place that writes the flag; the caller's transaction holds the write.
void refreshGardenLet(ds::Database& db, const std::optional<std::string>& key = std::nullopt);

}  // namespace lumo::masterdata
