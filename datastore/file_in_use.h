#pragma once
// Whether a database file is open elsewhere.

#include <filesystem>

namespace lumo::ds {

// True when any connection (of another process or of this one) has the database file open
// and has read it: such a connection holds SQLite's shared lock on the file for as long as it
// is open. A file that is missing or not a database is not in use. Whoever replaces the file
// checks this first, so that no open connection goes on writing into a file that was
// replaced under it.
bool databaseFileInUse(const std::filesystem::path& file);

}  // namespace lumo::ds
