#pragma once
// Where an installation lies and what lies in it, the data version stamp, and the
// small text-file helpers shared by the start-up and the maintenance runs.

#include "datastore/database.h"

#include <filesystem>
#include <functional>
#include <string>

namespace lumo::ds {

class Table;

// The user's documents folder + "/LUMO50"; the working folder + "/LUMO50" when the
// system has no documents folder.
std::filesystem::path defaultInstallationFolder();

// Fixed names below the installation folder.
inline constexpr const char* kDefaultDataFolderName = "Daten";
inline constexpr const char* kDefaultProtocolFolderName = "Protokoll";
inline constexpr const char* kReportFolderName = "Reports";
inline constexpr const char* kPictureFolderName = "Images";
inline constexpr const char* kCheckFileName = "LUMODB50.chk";
inline constexpr const char* kEmptyTablesFolderName = "Tabellen_50";
inline constexpr const char* kCurrentStand = "5.00";
inline constexpr int kRequiredDataVersion = 500;

// The data version number of a stamp: digits at characters 1, 3 and 4 give
// 100*d1 + 10*d3 + d4 ("5.00" -> 500). -1 when one of them is not a digit or missing:
// such a folder counts as not current.
int dataVersionNumber(const std::string& stand);

// True when the data folder has a VERSION table with a record whose number is >= 500.
bool Update_OK(Database& db);

// PhysName of "Datenverzeichnis" / "Protokollverzeichnis" in VERZEICHNIS, read through the
// given handle with its filter switched off and restored afterwards. Empty when not found.
// When the table cannot be opened, *error receives "Fehler beim Öffnen der Tabelle VERZEICHNIS".
std::string GetDataFolderName(Table& verzeichnis, std::string* error = nullptr);
std::string GetProtocolFolderName(Table& verzeichnis, std::string* error = nullptr);

// Kind of a message for the user: 'i' information, 'w' warning, 'e' error.
using Notify = std::function<void(char kind, const std::string& text)>;

// Returns the installation folder given a working folder that may lie inside the data
// folder, and makes sure the data and protocol folders exist (creating the protocol folder).
// Empty result after a message when a folder is missing or cannot be created.
std::filesystem::path Programmverzeichnis_ermitteln(const std::filesystem::path& workingFolder,
                                                    const std::string& dataFolderName,
                                                    const std::string& protocolFolderName, const Notify& notify);

// First line of a small text file ("" when the file does not exist). On a failure the
// message ("Fehler beim Öffnen der Datei " + name, ...) goes to *error and the result is "".
std::string ReadFirstLine(const std::filesystem::path& file, std::string* error = nullptr);
// Replaces the file by one line; false with the message in *error on failure.
bool WriteSingleLine(const std::filesystem::path& file, const std::string& line, std::string* error = nullptr);

}  // namespace lumo::ds
