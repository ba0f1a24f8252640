#pragma once
// Lays out an installation: the folders, the empty data folder built from the schema
// declarations with the rows that ship with it, the check file, and the set of empty
// tables that a database update starts from.

#include <filesystem>
#include <string>

namespace lumo::ds {

class Database;

// Creates every declared table and index in db and writes the shipped rows and the
// version stamp (Stand "5.00", Datum = date "dd.MM.yyyy"). All or nothing.
void createSchema(Database& db);
void writeShippedRows(Database& db, const std::string& date);

// Creates a complete data folder (database file) in folder; refuses an existing one.
void createDataFolder(const std::filesystem::path& folder, const std::string& date);

// Lays out a complete installation below dir: "Daten" (the empty data folder),
// "Protokoll", "Reports" (the shipped layouts from reportSource, when it exists),
// "Images", the check file and "Tabellen_50". An existing data folder is kept.
void initInstallation(const std::filesystem::path& dir, const std::filesystem::path& reportSource = {});

// The file names a complete data folder holds (the lines of the check file).
std::string checkFileContent();

// Today's date as "dd.MM.yyyy".
std::string todayText();

}  // namespace lumo::ds
