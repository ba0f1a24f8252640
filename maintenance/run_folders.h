#pragma once
// The folders a data folder run works with, computed from the installation folder.

#include <filesystem>

namespace lumo::maintenance {

struct RunFolders {
    std::filesystem::path installation;
    // installation + the "Datenverzeichnis" name of VERZEICHNIS; empty ("not set") when that
    // name is empty. When the data folder cannot be read at all, the program's own data
    // folder: a broken data folder is exactly what a restore must be able to replace.
    std::filesystem::path dataFolder;
    // installation + the "Protokollverzeichnis" name (the installation itself when empty);
    // created when missing.
    std::filesystem::path protocolFolder;
    std::filesystem::path safetyCopy;   // installation + "DATEN_UPDATE_BACKUP"
    std::filesystem::path copyParent;   // installation + "COPY"
    std::filesystem::path checkFile;    // installation + "LUMODB50.chk"
};

// Reads the folder names through a short connection of its own (the program's connection is
// closed while a data folder window is open).
RunFolders runFolders(const std::filesystem::path& installation);

// True when path is folder or lies below it (links resolved).
bool isSameOrInside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace lumo::maintenance
