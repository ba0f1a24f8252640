// Tables of the frame subsystem.
//
// Key numbering has no table of its own: it draws keys from the tables of
// the owning subsystems. The year change only writes tables of other
// subsystems.
#include "datastore/schema.h"

namespace lumo::ds {

std::vector<TableDef> frameTables()
{
    std::vector<TableDef> t;

    // Logical to physical folder names; LogName is the search key.
    t.push_back({
        .name = "VERZEICHNIS",
        .subsystem = "frame",
        .fields = {
            Str("LogName", 30, Required),
            Str("PhysName", 255, Required),
        },
        .primaryKey = {"LogName"},
        .indexes = {},
    });

    // Logical to physical file names (base names of the data deletion run's protocols).
    t.push_back({
        .name = "DATEI",
        .subsystem = "frame",
        .fields = {
            Str("LogName", 30, Required),
            Str("PhysName", 255),
        },
        .primaryKey = {"LogName"},
        .indexes = {},
    });

    // Data version stamp, one record; written by the installer and the
    // database update, never seeded here.
    t.push_back({
        .name = "VERSION",
        .subsystem = "frame",
        .fields = {
            Str("Stand", 30),
            Str("Datum", 10),  // "dd.MM.yyyy"
        },
        .primaryKey = {},
        .indexes = {},
    });

    // The one program status record (empty in a new data folder: the program
    // start runs DatenbankInit to fill it).
    t.push_back({
        .name = "PROGRAMMSTATUS",
        .subsystem = "frame",
        .fields = {
            AutoInc("Nr"),
            Int("Kalenderjahr"),
            Int("Jahresrechnung"),
            Int("JErstellung"),
            Int("Jahresabschluss"),
            DateF("SDatum"),
            TimeF("SZeit"),
            Str("SOrdner", 255),
            Str("ResText", 50),
        },
        .primaryKey = {"Nr"},
        .indexes = {},
    });

    // The run protocol; lines are read in ascending Nr.
    t.push_back({
        .name = "PROTOKOLL",
        .subsystem = "frame",
        .fields = {
            AutoInc("Nr"),
            Str("Text", 100),
        },
        .primaryKey = {"Nr"},
        .indexes = {},
    });

    return t;
}

std::vector<SeedRows> frameSeedRows()
{
    return {
        {
            "VERZEICHNIS",
            {"LogName", "PhysName"},
            {
                {"Datenverzeichnis", "Daten"},
                {"Protokollverzeichnis", "Protokoll"},
            },
        },
        // The protocol file of a deletion run is PhysName + year + "_Loeschen.txt" /
        // "_Pruefen.txt" in the protocol folder.
        {
            "DATEI",
            {"LogName", "PhysName"},
            {
                {"Loeschprotokoll_Jahresrechnung", "Loeschprotokoll_Jahresrechnung"},
                {"Loeschprotokoll_Wasserabr", "Loeschprotokoll_Wasserabr"},
                {"Loeschprotokoll_WZaehler", "Loeschprotokoll_WZaehler"},
                {"Loeschprotokoll_Stromabr", "Loeschprotokoll_Stromabr"},
                {"Loeschprotokoll_SZaehler", "Loeschprotokoll_SZaehler"},
                {"Loeschprotokoll_Buchungsdaten", "Loeschprotokoll_Buchungsdaten"},
                {"Loeschprotokoll_Stammdaten", "Loeschprotokoll_Stammdaten"},
            },
        },
    };
}

}  // namespace lumo::ds
