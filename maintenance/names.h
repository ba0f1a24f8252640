#pragma once
// Fixed names of the data folder maintenance: files, folders and the texts that several
// runs share.

namespace lumo::maintenance {

inline constexpr const char* kCheckFile50 = "LUMODB50.chk";          // in the installation folder
inline constexpr const char* kCheckProtocolFile = "DBCheckFiles.prt"; // in the protocol folder
inline constexpr const char* kCopyLogFile = "DBOrdnerCopy_50.txt";
inline constexpr const char* kRestoreLogFile = "DBOrdnerGet_50.txt";
inline constexpr const char* kSafetyCopyFolder = "DATEN_UPDATE_BACKUP";  // in the installation folder
inline constexpr const char* kCopyParentFolder = "COPY";                 // in the installation folder
inline constexpr const char* kCopyFolderPrefix = "DATCOPY_LUMO_";
// Written by a restore run while it works, read by the next start (restore_journal.h).
inline constexpr const char* kRestoreJournalFile = "DATEN_EINSPIELEN.status";

// The progress bar of the file operations.
inline constexpr int kFileProgressMaximum = 600;

inline constexpr const char* kLogSeparator = " ------------------------------------------------ ";
inline constexpr const char* kCopyNotDone = "Datenkopie nicht durchgeführt";
inline constexpr const char* kTakeOverNotDone = "Datenübernahme nicht durchgeführt";
inline constexpr const char* kSafetyCopyExists = "Das Sicherungsverzeichnis existiert bereits.\n\rSoll es überschrieben werden?";
inline constexpr const char* kDataFolderInUse =
    "Der Datenordner wird von einem anderen Programm benutzt. Bitte beenden Sie zuerst das andere Programm:";
inline constexpr const char* kFilesIncomplete = "Datendateien nicht vollständig vorhanden!";
inline constexpr const char* kRestartAfterRestore =
    "Nach dem Einspielen eines neuen Ordners wird LUMO beendet.\n\rBitte starten Sie erneut.";

}  // namespace lumo::maintenance
