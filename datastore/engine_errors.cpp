/*
 * Writes lines into the PROTOKOLL table, each cut to kProtocolLineLength characters, and turns
 * each entry of a DbError into protocol lines, either as table rows through the database or
 * through a line writer the caller passes in.
 */
#include "datastore/engine_errors.h"

#include "datastore/database.h"

namespace lumo::ds {

std::string cutToCharacters(const std::string& text, size_t n)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) start no character, so the cut falls where character
        // n would begin and never splits one: "äb" (bytes C3 A4 62) with n = 1 returns "ä".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == n) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

void appendProtocolLine(Database& db, const std::string& text)
{
    db.execute("INSERT INTO PROTOKOLL (Text) VALUES (?)", {Value{cutToCharacters(text, kProtocolLineLength)}});
}

void clearProtocol(Database& db)
{
    db.execute("DELETE FROM PROTOKOLL");
}

void BDE_Fehler_schreiben(Database& db, const DbError& error, const std::string& table)
{
    for (const auto& entry : error.entries()) appendProtocolLine(db, "BDEFehler: " + table + " " + entry);
}

void BDE_Fehler_schreiben(const std::function<void(const std::string&)>& writeLine, const DbError& error, long recordNo)
{
    for (const auto& entry : error.entries()) {
        if (recordNo >= 0) writeLine("  BDEFehler: Datensatz Nr.:" + std::to_string(recordNo));
        writeLine("  BDEFehler: " + entry);
    }
}

}  // namespace lumo::ds
