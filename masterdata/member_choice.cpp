/*
 * Builds the member choice list by reading PERSON through the iNameVorname index under
 * kMemberChoiceFilter. It also turns a single PNr into its "Name, Vorname" text with a
 * parameterised query.
 */
#include "masterdata/member_choice.h"

#include "datastore/table.h"
#include "datastore/value_convert.h"

#include <limits>

namespace lumo::masterdata {

std::vector<ChoiceEntry> memberChoices(ds::Database& db)
{
    // Through the index, so that the order is the one every name list of the program has.
    ds::Table persons(db, "PERSON");
    persons.setIndexName("iNameVorname");
    persons.setFilter(kMemberChoiceFilter);
    persons.setFiltered(true);
    persons.open();
    std::vector<ChoiceEntry> out;
    const int pnr = persons.fieldIndex("PNr");
    const int name = persons.fieldIndex("Name");
    const int vorname = persons.fieldIndex("Vorname");
    // Reads the whole filtered cursor from position 0 in index order. Each key is PNr as text, so
    // PNr 42 gives key "42".
    persons.readWindow(0, std::numeric_limits<int>::max(), [&](std::int64_t, const std::vector<ds::Value>& v) {
        out.push_back({std::to_string(ds::intOf(v[pnr])), ds::textOf(v[name]) + ", " + ds::textOf(v[vorname])});
    });
    return out;
}

std::string personDisplayName(ds::Database& db, std::int64_t pnr)
{
    // A PNr of 0 returns empty text without running a query.
    if (pnr == 0) return {};
    const auto rows = db.queryRows("SELECT Name, Vorname FROM PERSON WHERE PNr = ?", {ds::Value{pnr}});
    if (rows.empty()) return {};
    return ds::textOf(rows[0][0]) + ", " + ds::textOf(rows[0][1]);
}

}  // namespace lumo::masterdata
