#pragma once
// A consistent copy of one SQLite database file, and the durable file steps around it.
//
// The copy goes through SQLite's online backup from a read-only connection on the source,
// so committed data still waiting in the source's write-ahead log is included and a copy
// is never half a file. The copy is written beside the target under a temporary name, put
// into rollback-journal mode (a self-contained single file that even a read-only medium can
// open), checked with SQLite's integrity check, flushed to disk and only then renamed over
// the target: a target holds the old file or the whole new one, never a mix.

#include <filesystem>
#include <string>

namespace lumo::maintenance {

// Copies the database file source to target. false with a German reason in *error;
// *sourceDamaged tells whether the source itself could not be read soundly.
bool copyDatabaseFile(const std::filesystem::path& source, const std::filesystem::path& target,
                      std::string* error = nullptr, bool* sourceDamaged = nullptr);

// Copies one file byte for byte through a temporary name; the target is the old file or the
// whole new one.
bool copyFileRaw(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec);

// True for the side files SQLite keeps next to a database file (write-ahead log, shared
// memory index, rollback journal): they belong to their database file and are never copied
// on their own.
bool isDatabaseSideFile(const std::filesystem::path& name);
// The side files of a database file that exist now.
void removeDatabaseSideFiles(const std::filesystem::path& databaseFile, std::error_code& ec);

// Flushes a file or a folder entry to disk (best effort where the system refuses).
bool syncPath(const std::filesystem::path& path);

// Replaces a small text file atomically: written under a temporary name, flushed, renamed.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& content);

}  // namespace lumo::maintenance
