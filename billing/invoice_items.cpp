#include "billing/invoice_items.h"

#include "billing/values.h"
#include "datastore/database.h"

namespace lumo::billing {

namespace {

using ds::Value;

std::string itemName(const std::string& k, int jahr, int offset)
{
    std::string s = "Rechnungsposten \"" + k + "\"";
    if (offset != 0) s += " Nr. " + std::to_string(offset + 1);
    return s + " des Jahres " + std::to_string(jahr);
}

ItemLookup lookup(ds::Database& db, const std::string& k, int jahr, int offset, const char* column)
{
    ItemLookup r;
    const ControlRow c = readControlRow(db, k);
    if (!c.ok) {
        r.error = "Die Rechnungssteuerung hat keinen Eintrag \"" + k + "\".";
        return r;
    }
    auto rows = db.queryRows(std::string("SELECT ") + column + " FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = ?",
                             {Value{std::int64_t{jahr}}, Value{c.postennr + offset}});
    if (rows.empty() || !std::holds_alternative<std::int64_t>(rows[0][0])) {
        r.error = "Der " + itemName(k, jahr, offset) + " fehlt.";
        return r;
    }
    r.value = std::get<std::int64_t>(rows[0][0]);
    return r;
}


}  // namespace

ControlRow readControlRow(ds::Database& db, const std::string& kennzeichen)
{
    ControlRow c;
    auto rows = db.queryRows("SELECT Bezeichnung, Kurztext, Postennr, EKontoNr, AKontoNr, EKgr, AKgr FROM "
                             "RECHNUNGSSTEUERUNG WHERE Kennzeichen = ?",
                             {Value{kennzeichen}});
    if (rows.empty()) return c;
    const auto& r = rows[0];
    c.ok = true;
    c.bezeichnung = textOf(r[0]);
    c.kurztext = textOf(r[1]);
    c.postennr = intOf(r[2]);
    c.ekontonr = intOf(r[3]);
    c.akontonr = intOf(r[4]);
    c.ekgr = intOf(r[5]);
    c.akgr = intOf(r[6]);
    return c;
}

ItemLookup GetIPNr(ds::Database& db, const std::string& kennzeichen, int jahr, int offset)
{
    return lookup(db, kennzeichen, jahr, offset, "IPNr");
}

ItemLookup GetEIKNr(ds::Database& db, const std::string& kennzeichen, int jahr, int offset)
{
    return lookup(db, kennzeichen, jahr, offset, "Einnahmenkontonr");
}

}  // namespace lumo::billing
