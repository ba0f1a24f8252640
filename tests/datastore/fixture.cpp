/*
 * Provides a temporary directory deleted with its contents at the end, and a data folder created
 * and opened inside it.
 */
#include "fixture.h"

#include "datastore/installation.h"

#include <random>
#include <string>

namespace lumo::test {

TempDir::TempDir()
{
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() / ("lumo-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

DataFolder::DataFolder()
{
    ds::createDataFolder(dir.path(), "01.01.2026");
    db = ds::Database::open(dir.path());
}

}  // namespace lumo::test
