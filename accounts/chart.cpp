/*
 * Reads the chart template and the year accounts through ds::Table cursors and counting queries.
 * Each group lookup opens its own cursor on KONTENRAHMEN, positions it with locate or first/next,
 * and converts the current row with readGroup. Account lookups use the Jahr;KNr index of KONTO,
 * and the booked checks count matching rows. parseAccountNumber is a plain text check with no
 * database access.
 */
#include "accounts/chart.h"

#include "datastore/database.h"
#include "datastore/table.h"

namespace lumo::bookkeeping {

using ds::Value;

AccountGroup readGroup(ds::Table& t)
{
    AccountGroup g;
    // Reads whichever row the cursor stands on, so the caller must have positioned it first. The
    // field names, "Abschlußposten" with its ß included, must match the columns exactly.
    g.kgr = t.field("Kgr").asInteger();
    g.anfangskonto = t.field("Anfangskonto").asInteger();
    g.endkonto = t.field("Endkonto").asInteger();
    g.bezeichnung = t.field("Bezeichnung").asString();
    g.kontenart = t.field("Kontenart").asString();
    g.kontenstatus = t.field("Kontenstatus").asString();
    g.steuerart = t.field("Steuerart").asString();
    g.nutzungsschluessel = t.field("Nutzungsschluessel").asString();
    g.pflegbar = t.field("Pflegbar").asBool();
    g.abschlussposten = t.field("Abschlußposten").asInteger();
    g.steuerschluessel = t.field("Steuerschluessel").asString();
    return g;
}

std::optional<AccountGroup> groupByKgr(ds::Database& db, std::int64_t kgr)
{
    ds::Table t(db, "KONTENRAHMEN");
    t.open();
    if (!t.locate("Kgr", Value{kgr})) return std::nullopt;
    return readGroup(t);
}

std::optional<AccountGroup> groupByFirstAccount(ds::Database& db, std::int64_t anfangskonto)
{
    ds::Table t(db, "KONTENRAHMEN");
    // The index is chosen before open, so the cursor runs in Anfangskonto order.
    t.setIndexName("iAnfangskonto");
    t.open();
    if (!t.locate("Anfangskonto", Value{anfangskonto})) return std::nullopt;
    return readGroup(t);
}

std::vector<AccountGroup> allGroups(ds::Database& db)
{
    std::vector<AccountGroup> groups;
    ds::Table t(db, "KONTENRAHMEN");
    t.setIndexName("iAnfangskonto");
    t.open();
    // Stops at the end and also when the cursor has no current record, so an empty table gives an
    // empty vector.
    for (t.first(); !t.eof() && t.hasRecord(); t.next()) groups.push_back(readGroup(t));
    return groups;
}

std::optional<std::int64_t> accountOfYear(ds::Database& db, int year, std::int64_t knr)
{
    ds::Table t(db, "KONTO");
    t.setIndexName("iJahrKNr");
    t.open();
    // The compound key takes its values in the order the field list names them; year is widened to
    // 64 bits to match.
    if (!t.locate("Jahr;KNr", {Value{std::int64_t{year}}, Value{knr}})) return std::nullopt;
    return t.field("IKNr").asInteger();
}

bool hasBookings(ds::Database& db, std::int64_t iknr)
{
    // The same IKNr is bound three times, once for each column that can name an account.
    return db.queryInt("SELECT count(*) FROM BUCHUNG WHERE Konto = ? OR Gegenkonto = ? OR Steuerkonto = ?",
                       {Value{iknr}, Value{iknr}, Value{iknr}}) > 0;
}

bool hasTotals(ds::Database& db, std::int64_t iknr)
{
    return db.queryInt("SELECT count(*) FROM KONTO WHERE IKNr = ? AND "
                       "(coalesce(Soll, 0) <> 0 OR coalesce(Haben, 0) <> 0 OR coalesce(Stand, 0) <> 0)",
                       {Value{iknr}}) > 0;
}

bool accountBooked(ds::Database& db, std::int64_t iknr)
{
    // Unlike hasTotals this ignores Stand. The booking count runs only when the totals query finds
    // nothing, because || stops at the first true result.
    return db.queryInt("SELECT count(*) FROM KONTO WHERE IKNr = ? AND (coalesce(Soll, 0) <> 0 OR coalesce(Haben, 0) <> 0)",
                       {Value{iknr}}) > 0 ||
           hasBookings(db, iknr);
}

}  // namespace lumo::bookkeeping

namespace lumo::bookkeeping {

bool parseAccountNumber(const std::string& text, std::int64_t& knr)
{
    // Leading and trailing blanks are cut off. Example: " 4711 " becomes "4711" and then 4711,
    // while "47 11" fails on its inner blank. At most nine digits keeps the value at or below
    // 999999999. On false, knr may already hold a partial value.
    const size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return false;
    const std::string digits = text.substr(from, text.find_last_not_of(' ') - from + 1);
    if (digits.size() > 9) return false;
    knr = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        knr = knr * 10 + (c - '0');
    }
    return true;
}

}  // namespace lumo::bookkeeping
