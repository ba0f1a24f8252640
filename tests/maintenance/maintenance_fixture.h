#pragma once
// A complete installation in a temporary directory with a small club in its data folder, and
// the helpers to compare data folders and read logs.

#include "tests/datastore/fixture.h"

#include "datastore/database.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lumo::test {

struct Installation {
    TempDir dir;
    Installation();
    std::filesystem::path root() const { return dir.path(); }
    std::filesystem::path data() const;
    std::filesystem::path protocol() const;
    std::unique_ptr<ds::Database> open() const;
    // Adds persons (with a garden each) and renames person 1: a change a restore must undo.
    void addPersons(int first, int count, const std::string& namePrefix = "Person") const;
    void renamePerson(int pnr, const std::string& name) const;
};

// Every row of every table of a data folder, in rowid order, as text: equal dumps mean
// equal data.
std::string dumpAllTables(const std::filesystem::path& dataFolder);
// The lines of a text file.
std::vector<std::string> fileLines(const std::filesystem::path& file);
bool containsLine(const std::vector<std::string>& lines, const std::string& line);
// A folder the process cannot create anything in, also when it runs as root.
std::filesystem::path unwritableFolder(const TempDir& scratch);

}  // namespace lumo::test
