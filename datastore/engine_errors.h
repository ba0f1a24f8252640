#pragma once
// The run protocol table PROTOKOLL and the writing of engine errors into it.

#include "datastore/db_error.h"

#include <functional>
#include <string>

namespace lumo::ds {

class Database;

// PROTOKOLL.Text holds at most this many characters; longer lines are cut at a
// character boundary so that a protocol line is never lost.
inline constexpr size_t kProtocolLineLength = 100;

void appendProtocolLine(Database& db, const std::string& text);
void clearProtocol(Database& db);

// One line "BDEFehler: " + table + " " + entry per entry of the error.
void BDE_Fehler_schreiben(Database& db, const DbError& error, const std::string& table);

// The variant of the database update for its text log: per entry, when recordNo >= 0,
// "  BDEFehler: Datensatz Nr.:" + number, then "  BDEFehler: " + entry.
void BDE_Fehler_schreiben(const std::function<void(const std::string&)>& writeLine, const DbError& error,
                          long recordNo);

// Cuts a UTF-8 text to at most n characters.
std::string cutToCharacters(const std::string& text, size_t n);

}  // namespace lumo::ds
