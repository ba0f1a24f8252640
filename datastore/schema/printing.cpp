// Tables of the printing subsystem.
//
// The print tables DRUCKKOPF, DRUCKBLOCK, DRUCKZEILE (work tables of the annual
// invoice print, emptied before every composition) and the one-row table
// DRUCKAUSRICHTUNG (alignment of the printed transfer forms); the work table
// FEIER of the birthday and jubilee list. The standard member list and the
// mail-merge control file have no tables of their own.
#include "datastore/schema.h"

namespace lumo::ds {

std::vector<TableDef> printingTables()
{
    return {
        // One row per composed invoice.
        TableDef{
            "DRUCKKOPF",
            "printing",
            {
                AutoInc("DKNr"),           // key of the head
                Int("Rechnungsnr"),        // JAHRESRECHNUNG.Rechnungsnr
                Int("Jahr"),               // invoice year (Rechnungsjahr as a number)
                Str("Anrede", 10),         // JAHRESRECHNUNG.Anrede
                Str("Datum", 10),          // invoice date text
                Str("Name", 90),           // first name, blank, surname
                Str("AdrZusatz", 40),      // address supplement
                Str("Strasse", 40),        // street
                Str("Ortszeile", 60),      // [country code, blank,] postcode, blank, town
                Str("Ueberschrift", 100),  // invoice heading
                Str("Absender", 100),      // VEREIN.Absender
                Int("RNr"),                // print order number of the invoice
                Int("AnzahlZeilen"),       // number of DRUCKZEILE rows of this head
                Int("Schlusszeilen"),      // lines of the closing part
                Int("AnzahlSeiten"),       // 2, 3, 4 or empty
                Bool("Veraltet"),          // not written by the system
            },
            {"DKNr"},
            {},
        },
        // One row per section of an invoice that carries an amount.
        TableDef{
            "DRUCKBLOCK",
            "printing",
            {
                AutoInc("RBlock"),  // key of the block
                Int("DKNr"),        // head it belongs to
                MoneyF("Vorher"),   // running invoice total before this block
                MoneyF("Nachher"),  // running invoice total after this block
            },
            {"RBlock"},
            {
                // Our own index: the blocks of a head, for the master-detail
                // relation the layout resolves (head -> blocks).
                IndexDef{"iDKNr", {"DKNr", "RBlock"}, false},
            },
        },
        // One row per printed invoice line.
        TableDef{
            "DRUCKZEILE",
            "printing",
            {
                AutoInc("DZNr"),          // key of the line
                Int("DKNr"),              // head it belongs to
                Int("ZNr"),               // line number within the invoice
                Int("Block"),             // RBlock of the line's block
                Str("TextLinks", 80),     // left text
                Str("TextMitte", 80),     // middle text
                MoneyF("BetragLinks"),    // detail column amount; empty when zero
                MoneyF("BetragRechts"),   // total column amount; empty when zero
                Int("PosTL"),             // indent of the left text (10) or empty
                Bool("ErsteZeile"),       // the line starts a unit of lines
                Int("Folgezeilen"),       // lines following in the unit
                Bool("Leerzeile"),        // blank line
                Bool("Fett"),             // bold
                Bool("Unterstrichen"),    // underlined
                Bool("NullL"),            // print zero in the left column
                Bool("NullR"),            // print zero in the right column
                Bool("RahmenO"),          // rule above the line
            },
            {"DZNr"},
            {
                IndexDef{"iDKNrZNr", {"DKNr", "ZNr"}, false},
            },
        },
        // Exactly one row, created empty by the transfer form print window when
        // the table is empty; therefore no seed row and no key.
        TableDef{
            "DRUCKAUSRICHTUNG",
            "printing",
            {
                Int("PosLinks"),  // left margin shift in mm, -70 to 70
                Int("PosOben"),   // top margin shift in mm, -100 to 900
                Int("PosUnten"),  // not written by the system
            },
            {},
            {},
        },
        // Work table of the birthday and jubilee list, emptied and refilled on
        // every run. It has no key.
        TableDef{
            "FEIER",
            "printing",
            {
                Str("Datum", 10),     // "dd.MM." + year
                Str("Text", 80),      // the line to print
                Int("Tag"),           // day of the event
                Int("Monat"),         // month of the event
                Str("Monatbez", 10),  // German month name
            },
            {},
            {
                // The report orders FEIER by month and day.
                IndexDef{"iMonatTag", {"Monat", "Tag"}, false},
            },
        },
    };
}

std::vector<SeedRows> printingSeedRows()
{
    return {};
}

}  // namespace lumo::ds
