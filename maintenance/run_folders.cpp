/*
 * Works out the folders a data folder run uses from the installation folder, reading the data and
 * protocol folder names from VERZEICHNIS through a connection opened only for that, and falling
 * back to the program's default names. isSameOrInside compares resolved paths element by element.
 */
#include "maintenance/run_folders.h"

#include "datastore/database.h"
#include "datastore/folders.h"
#include "datastore/table.h"
#include "maintenance/names.h"

namespace fs = std::filesystem;

namespace lumo::maintenance {

RunFolders runFolders(const fs::path& installation)
{
    RunFolders f;
    f.installation = installation;
    f.safetyCopy = installation / kSafetyCopyFolder;
    f.copyParent = installation / kCopyParentFolder;
    f.checkFile = installation / kCheckFile50;
    std::string dataName = ds::kDefaultDataFolderName, protocolName = ds::kDefaultProtocolFolderName;
    try {
        auto db = ds::Database::open(installation / ds::kDefaultDataFolderName);
        ds::Table verzeichnis(*db, "VERZEICHNIS");
        std::string error;
        std::string data = ds::GetDataFolderName(verzeichnis, &error);
        std::string protocol = ds::GetProtocolFolderName(verzeichnis, &error);
        // The two names are taken together or not at all: if error is set after the reads, both
        // defaults stay.
        if (error.empty()) {
            dataName = data;
            protocolName = protocol;
        }
    } catch (const std::exception&) {
        // keep the program's own folder names
    }
    if (!dataName.empty()) f.dataFolder = installation / dataName;
    f.protocolFolder = protocolName.empty() ? installation : installation / protocolName;
    std::error_code ec;
    fs::create_directories(f.protocolFolder, ec);
    return f;
}

bool isSameOrInside(const fs::path& path, const fs::path& folder)
{
    std::error_code ec;
    // Relative paths and links are resolved first, and weakly_canonical still works when the tail
    // of a path does not exist.
    const fs::path p = fs::weakly_canonical(fs::absolute(path), ec);
    const fs::path f = fs::weakly_canonical(fs::absolute(folder), ec);
    auto pi = p.begin(), fi = f.begin();
    // Whole elements are compared, not text: /a/b/c lies inside /a/b, but /a/bc does not, because
    // "bc" differs from "b".
    for (; fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) continue;  // a trailing separator
        if (pi == p.end() || *pi != *fi) return false;
    }
    return true;
}

}  // namespace lumo::maintenance
