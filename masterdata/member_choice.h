#pragma once
// The member choice list: wherever a member is picked (board holder, colony leader), the
// list holds the members that are not deleted, in name order, shown as "Name, Vorname" and
// stored by PNr.

#include "masterdata/member_detail_logic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::masterdata {

// Filter on PERSON (written exactly so, with two blanks before the second parenthesis).
inline constexpr const char* kMemberChoiceFilter = "(Mitglied = 'TRUE') and  (geloescht = 'FALSE')";

// The list in name order (index iNameVorname); key = PNr as text. Throws ds::DbError.
std::vector<ChoiceEntry> memberChoices(ds::Database& db);

// "Name, Vorname" of a person, "" for 0 or a person that does not exist. Throws ds::DbError.
std::string personDisplayName(ds::Database& db, std::int64_t pnr);

}  // namespace lumo::masterdata
