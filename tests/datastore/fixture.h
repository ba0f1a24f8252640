#pragma once
// A fresh data folder in a temporary directory, removed at the end of the test.

#include "datastore/database.h"

#include <filesystem>
#include <memory>

namespace lumo::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A data folder with every table and the shipped rows.
struct DataFolder {
    TempDir dir;
    std::unique_ptr<ds::Database> db;
    DataFolder();
};

}  // namespace lumo::test
