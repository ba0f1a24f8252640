#include "datastore/file_in_use.h"

#include <sqlite3.h>

namespace lumo::ds {

bool databaseFileInUse(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    sqlite3* probe = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(probe);
        return false;
    }
    // In exclusive locking mode the probe needs the file's exclusive lock, which the shared
    // lock of every other open connection refuses at once (no busy wait).
    sqlite3_busy_timeout(probe, 0);
    const int rc = sqlite3_exec(probe, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(probe);
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

}  // namespace lumo::ds
