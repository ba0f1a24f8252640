/*
 * Builds a throwaway installation for the printing tests: the constructor initialises a temporary
 * folder with the report layouts from the source tree and opens the database in its Daten
 * subfolder, whose path() and folder() return the temporary folder. writeProtocol then fills
 * PROTOKOLL with numbered lines inside one transaction.
 */
#pragma once
// An installation in a temporary folder with the data folder and the shipped layouts.
#include "datastore/database.h"
#include "datastore/installation.h"
#include "datastore/table.h"

#include <QTemporaryDir>
#include <filesystem>
#include <memory>

namespace lumo::print::test {

struct Installation {
    QTemporaryDir dir;
    std::unique_ptr<lumo::ds::Database> db;

    Installation()
    {
        lumo::ds::initInstallation(path(), LUMO_SOURCE_DIR "/reports");
        db = lumo::ds::Database::open(path() / "Daten");
    }
    std::filesystem::path path() const { return std::filesystem::path(dir.path().toStdString()); }
    QString folder() const { return dir.path(); }

    void writeProtocol(int lines)
    {
        lumo::ds::Table t(*db, "PROTOKOLL");
        t.open();
        db->startTransaction();
        for (int i = 1; i <= lines; ++i) {
            t.append();
            t.field("Text").setString("Protokollzeile " + std::to_string(i) + (i % 50 == 0 ? " - Prüfung" : ""));
            t.post();
        }
        db->commit();
    }
};

}  // namespace lumo::print::test
