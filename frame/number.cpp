#include "frame/number.h"

#include "datastore/database.h"
#include "datastore/filter.h"
#include "datastore/schema.h"

#include <array>

namespace lumo::frame {

namespace {

struct Entry {
    const char* name;
    const char* table;
    const char* key;
};

constexpr std::array<Entry, 12> kNumbered{{
    {"Konto", "KONTO", "IKNr"},
    {"Rechnungsposten", "RECHNUNGSPOSTEN", "IPNr"},
    {"Umlage", "UMLAGE", "UNr"},
    {"Versicherung", "VERSICHERUNG", "VNr"},
    {"Staffelbeitrag", "STAFFELBEITRAG", "ENr"},
    {"Auszeichnung", "AUSZEICHNUNG", "Nr"},
    {"Sonderfunktion", "SONDERFUNKTION", "Nr"},
    {"Kind", "KIND", "KindNr"},
    {"Buchung", "BUCHUNG", "BNr"},
    {"Kontenblatt", "KONTENBLATT", "KBINr"},
    {"Sammelzahlung", "SAMMELZAHLUNG", "SZNr"},
    {"Hauptzaehler", "HAUPTZAEHLER", "IHZNr"},
}};

}  // namespace

NumberedTable numberedTable(const std::string& name)
{
    for (const auto& e : kNumbered)
        if (name == e.name) return {e.table, e.key};
    return {};
}

std::int64_t TFNumber::number_get_next(const std::string& name)
{
    const NumberedTable target = numberedTable(name);
    const ds::TableDef* def = target.table.empty() ? nullptr : ds::findTable(target.table);
    if (!def) return -1;
    // The last record in primary index order, as a cursor's last() would find it.
    std::string order;
    for (const auto& f : def->primaryKey) order += ds::quoteIdent(f) + " DESC,";
    const std::string sql = "SELECT " + ds::quoteIdent(target.keyField) + " FROM " + ds::quoteIdent(def->name) +
                            " ORDER BY " + order + "rowid DESC LIMIT 1";
    try {
        const auto rows = m_db.queryRows(sql);
        if (rows.empty() || ds::isNull(rows[0][0])) return 1;
        const auto* last = std::get_if<std::int64_t>(&rows[0][0]);
        return last ? *last + 1 : -1;
    } catch (const ds::DbError&) {
        return -1;
    }
}

}  // namespace lumo::frame
