// Tables of the maintenance subsystem.
//
// The data folder maintenance has no tables of its own. It reads and writes
// tables owned by other subsystems: VERSION, VERZEICHNIS, DATEI, PROGRAMMSTATUS
// with SDatum/SZeit/SOrdner, PROTOKOLL and the data tables it deletes by year.
//
// The temporary tables "<T>_TMP" of the database update (e.g.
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
