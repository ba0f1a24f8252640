#pragma once
// TFNumber: hands out the next key of the tables whose integer key the program assigns itself.
//
// Rule: the key of the last record in the order of the table's primary index, plus 1.
// An empty table yields 1. A table that cannot be opened or read, and a name that is not
// one of the twelve below, yield -1.
//
// Every call reads the last key afresh through one cached statement (no cursor of its own),
// so records posted through any cursor are seen. Keys are never reused while a higher key
// exists; deleting the record with the highest key makes that key available again. No lock
// is taken: the program is single-user and posts the record right after drawing its key.
//
//   name              table           key field
//   "Konto"           KONTO           IKNr
//   "Rechnungsposten" RECHNUNGSPOSTEN IPNr
//   "Umlage"          UMLAGE          UNr
//   "Versicherung"    VERSICHERUNG    VNr
//   "Staffelbeitrag"  STAFFELBEITRAG  ENr
//   "Auszeichnung"    AUSZEICHNUNG    Nr
//   "Sonderfunktion"  SONDERFUNKTION  Nr
//   "Kind"            KIND            KindNr
//   "Buchung"         BUCHUNG         BNr
//   "Kontenblatt"     KONTENBLATT     KBINr
//   "Sammelzahlung"   SAMMELZAHLUNG   SZNr
//   "Hauptzaehler"    HAUPTZAEHLER    IHZNr

#include <cstdint>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {

// Table and key field of a numbering name; both empty for an unknown name.
struct NumberedTable {
    std::string table;
    std::string keyField;
};
NumberedTable numberedTable(const std::string& name);  // exact, case-sensitive names

class TFNumber {
public:
    explicit TFNumber(ds::Database& db) : m_db(db) {}

    // The next key of the named table, or -1 (unknown name, table missing or unreadable).
    std::int64_t number_get_next(const std::string& name);

    ds::Database& database() { return m_db; }

private:
    ds::Database& m_db;
};

}  // namespace lumo::frame
