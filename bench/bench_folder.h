#pragma once
// A fresh data folder (every table, shipped rows) in the temporary directory for one
// benchmark process; removed when the process ends.

#include "datastore/database.h"
#include "datastore/installation.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace lumo::bench {

struct BenchFolder {
    std::filesystem::path dir;
    std::unique_ptr<ds::Database> db;

    explicit BenchFolder(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(dir);
        ds::createDataFolder(dir, "01.01.2026");
        db = ds::Database::open(dir);
    }
    ~BenchFolder()
    {
        db.reset();
        std::filesystem::remove_all(dir);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
};

}  // namespace lumo::bench
