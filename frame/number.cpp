/*
 * Maps each numbering name to its table and key field, and reads the next key with one statement
 * per name. The statements are built on first use from kNumbered and the schema, then kept for the
 * program's life. number_get_next borrows the statement from the database, steps it once and adds
 * 1 to the integer key it finds. Every failure returns -1 instead of throwing.
 */
#include "frame/number.h"

#include "datastore/database.h"
#include "datastore/filter.h"
#include "datastore/schema.h"

#include <sqlite3.h>

#include <array>
#include <map>

namespace lumo::frame {

namespace {

struct Entry {
    const char* name;
    const char* table;
    const char* key;
};

// Names must stay unique: numberedTable takes the first entry that matches, and the statement map
// keeps the last.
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

namespace {
// The statement that reads the last key of each numbered table, built once from the
// declarations: the factories draw a key for every record they create.
const std::string* lastKeySql(const std::string& name)
{
    // Built once, on the first call. A table the schema does not know gets no statement, so
    // numberedTable still names it but number_get_next returns -1.
    static const std::map<std::string, std::string> statements = [] {
        std::map<std::string, std::string> out;
        for (const auto& e : kNumbered) {
            const ds::TableDef* def = ds::findTable(e.table);
            if (!def) continue;
            // The last record in primary index order, as a cursor's last() would find it.
            std::string order;
            // Each primary key field descending, then rowid as the final tie-breaker, which also
            // absorbs the trailing comma.
            for (const auto& f : def->primaryKey) order += ds::quoteIdent(f) + " DESC,";
            out[e.name] = "SELECT " + ds::quoteIdent(e.key) + " FROM " + ds::quoteIdent(def->name) + " ORDER BY " + order +
                          "rowid DESC LIMIT 1";
        }
        return out;
    }();
    const auto it = statements.find(name);
    return it == statements.end() ? nullptr : &it->second;
}
}  // namespace

std::int64_t TFNumber::number_get_next(const std::string& name)
{
    const std::string* sql = lastKeySql(name);
    if (!sql) return -1;
    try {
        ds::StatementLease st = m_db.borrow(*sql);
        const int rc = sqlite3_step(st.get());
        // No row: the table is empty, so the first key is 1.
        if (rc == SQLITE_DONE) return 1;
        if (rc != SQLITE_ROW) return -1;
        switch (sqlite3_column_type(st.get(), 0)) {
        // A last record without a key counts like an empty table.
        case SQLITE_NULL: return 1;
        // Last key 41 gives 42.
        case SQLITE_INTEGER: return sqlite3_column_int64(st.get(), 0) + 1;
        // A text or real key cannot be counted on, so the result is -1.
        default: return -1;
        }
    } catch (const ds::DbError&) {
        return -1;
    }
}

}  // namespace lumo::frame
