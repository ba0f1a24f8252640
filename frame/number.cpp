#include "frame/number.h"

#include "datastore/database.h"
#include "datastore/table.h"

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
    if (target.table.empty()) return -1;
    try {
        // A cursor of its own in primary index order, so that records posted through other
        // cursors count.
        ds::Table t(m_db, target.table);
        t.open();
        t.last();
        const std::int64_t last = t.hasRecord() ? t.field(target.keyField).asInteger() : 0;
        t.close();
        return last + 1;
    } catch (const ds::DbError&) {
        return -1;
    }
}

}  // namespace lumo::frame
