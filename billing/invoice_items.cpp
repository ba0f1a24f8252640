/*
 * Resolves a year's invoice item by kind letter and offset: lookup reads the control row's
 * Postennr, adds the offset and reads one column of the RECHNUNGSPOSTEN row with that year and
 * number. GetIPNr and GetEIKNr differ only in the column they ask for.
 */
#include "billing/invoice_items.h"

#include "billing/values.h"
#include "datastore/database.h"
#include "frame/year_accounts.h"

namespace lumo::billing {

namespace {

using ds::Value;

// Offset 0 adds no number; offset 2 reads "Nr. 3", the slot k = offset + 1.
std::string itemName(const std::string& k, int jahr, int offset)
{
    std::string s = "Rechnungsposten \"" + k + "\"";
    if (offset != 0) s += " Nr. " + std::to_string(offset + 1);
    return s + " des Jahres " + std::to_string(jahr);
}

ItemLookup lookup(ds::Database& db, const std::string& k, int jahr, int offset, const char* column)
{
    ItemLookup r;
    const auto c = frame::readInvoiceTemplate(db, k);
    if (!c) {
        r.error = "Die Rechnungssteuerung hat keinen Eintrag \"" + k + "\".";
        return r;
    }
    auto rows = db.queryRows(std::string("SELECT ") + column + " FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = ?",
                             {Value{std::int64_t{jahr}}, Value{c->postennr + offset}});
    // No row, or a NULL or non-integer column, both count as a missing item, and value stays 0.
    if (rows.empty() || !std::holds_alternative<std::int64_t>(rows[0][0])) {
        r.error = "Der " + itemName(k, jahr, offset) + " fehlt.";
        return r;
    }
    r.value = std::get<std::int64_t>(rows[0][0]);
    return r;
}


}  // namespace

ItemLookup GetIPNr(ds::Database& db, const std::string& kennzeichen, int jahr, int offset)
{
    return lookup(db, kennzeichen, jahr, offset, "IPNr");
}

ItemLookup GetEIKNr(ds::Database& db, const std::string& kennzeichen, int jahr, int offset)
{
    return lookup(db, kennzeichen, jahr, offset, "Einnahmenkontonr");
}

}  // namespace lumo::billing
