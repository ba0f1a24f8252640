// Commits pairs of PERSON rows one transaction at a time and reports each commit on
// stdout, until it is killed.
#include "datastore/database.h"
#include "datastore/table.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    auto db = lumo::ds::Database::open(argv[1]);
    lumo::ds::Table t(*db, "PERSON");
    t.open();
    for (int i = 1;; ++i) {
        db->startTransaction();
        for (int k = 0; k < 2; ++k) {
            t.append();
            t.field("PNr").setInteger(2 * i + k);
            t.field("Name").setString("Satz " + std::to_string(i));
            t.post();
        }
        db->commit();
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
