// Tables of the maintenance subsystem (Parts 8.1-8.3).
//
// The data folder maintenance has no tables of its own. It reads and writes
// tables owned by other Parts: VERSION, VERZEICHNIS, DATEI (Part 1.2),
// PROGRAMMSTATUS with SDatum/SZeit/SOrdner (Part 1.3), PROTOKOLL (Part 1.5) and
// the data tables it deletes by year (Part 8.3).
//
// The temporary tables "<T>_TMP" of the database update (Part 8.2, e.g.
// VERBRAUCHSABRECHNUNG_TMP) are created at run time as copies of the structure
// of the table they save and deleted at the end of the update; they are not
// part of the schema.
#include "datastore/schema.h"

namespace lumo::ds {

std::vector<TableDef> maintenanceTables()
{
    return {};
}

std::vector<SeedRows> maintenanceSeedRows()
{
    return {};
}

}  // namespace lumo::ds
