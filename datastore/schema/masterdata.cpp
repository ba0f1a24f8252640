// Tables of the masterdata subsystem, with the fields that billing, consumption,
// printing and the data deletion run read or write on these tables.
//
// "Required" is set only where the table itself demands a value; fields that
// only a window insists on (PERSON.Name, KIND.Name, ...) are checked by their
// windows with their own messages.
// Indexes marked "our own index" only serve lookups and filters inside the
// program and may be renamed freely.
#include "datastore/schema.h"

namespace lumo::ds {

std::vector<TableDef> masterdataTables()
{
    std::vector<TableDef> t;

    // ----------------------------------------------------- persons and members

    t.push_back({
        .name = "PERSON",
        .subsystem = "masterdata",
        .fields = {
            Int("PNr"),  // assigned by the member window: last PNr + 1
            Str("Name", 40),
            Str("Vorname", 40),
            Str("Strasse", 40),
            Str("AdrZusatz", 40),
            Str("LKZ", 10),
            Str("PLZ", 5),
            Str("Ort", 40),
            Str("TelNrP", 20),
            Str("TelNrG", 20),
            Str("TelHandy1", 20),
            Str("TelFax1", 20),
            Str("EMail1", 60),
            Str("GebDat", 10),  // "dd.MM.yyyy"
            Str("Beruf", 60),
            Str("Geschlecht", 1),  // "w" / "m"
            Str("Bankname", 40),
            Str("BLZ", 10),
            Str("Kontonr", 10),
            Str("Zahlungsartschluessel", 1),  // ZAHLUNGSART.Kennzeichen
            Str("Beitragsschluessel", 1),     // BEITRAGSSTATUS.Kennzeichen
            Bool("Mitglied"),
            Bool("Partner"),
            Bool("Kinder"),
            Bool("Geloescht"),
            Int("Mitgliedsnummer"),
            Memo("Text"),
            Str("BDatum", 10),  // date of application
            Str("Bemerkung", 100),
            Int("RNr"),        // print order number / removal mark
            Bool("Rechnung"),  // set by the invoice marking
        },
        .primaryKey = {"PNr"},
        .indexes = {
            {"iName", {"Name"}},                   // member window: search by surname
            {"iNameVorname", {"Name", "Vorname"}},  // name order: pickers, evaluations, lists
            // The persons not deleted in name order: the person lists and pickers, which all
            // hide deleted persons, find a name's place among 100 000 persons in the index.
            {"iNameVornameAktiv", {"Name", "Vorname"}, false, "(Geloescht = 'FALSE')"},
            // The same without applicants: the garden window's choice of a tenant.
            {"iNameVornameOhneBewerber", {"Name", "Vorname"}, false, "(Beitragsschluessel <> 'b' ) and (Geloescht = 'FALSE')"},
            {"IRNr", {"RNr"}},                      // list print module: print order (ascending RNr)
            {"iPLZ", {"PLZ"}},                      // postcode order: printouts, evaluations, lists
            {"iMitgliedsnummer", {"Mitgliedsnummer"}},  // standard member list
        },
    });

    // Payment methods; rows ship with the data folder (seed below).
    t.push_back({
        .name = "ZAHLUNGSART",
        .subsystem = "masterdata",
        .fields = {
            Str("Kennzeichen", 1),
            Str("Bezeichnung", 15),
        },
        .primaryKey = {"Kennzeichen"},
        .indexes = {},
    });

    // One record per member; MNr = the member's PERSON.PNr.
    t.push_back({
        .name = "MITGLIED",
        .subsystem = "masterdata",
        .fields = {
            Int("MNr"),
            Str("Eintrittsdatum", 10, Required),
            Bool("Sonderfunktion"),
            Bool("Auszeichnung"),
            // individual amounts
            Str("TextInd1", 50),
            Str("TextInd2", 50),
            Str("TextInd3", 50),
            Str("TextInd4", 50),
            Str("TextInd5", 50),
            MoneyF("BetragInd1"),
            MoneyF("BetragInd2"),
            MoneyF("BetragInd3"),
            MoneyF("BetragInd4"),
            MoneyF("BetragInd5"),
        },
        .primaryKey = {"MNr"},
        .indexes = {},
    });

    t.push_back({
        .name = "PARTNERSCHAFT",
        .subsystem = "masterdata",
        .fields = {
            AutoInc("ENr"),
            Int("PNr1", Required),
            Int("PNr2", Required),
            Str("Datum", 10),  // since when
            Bool("Ehe"),
            Int("PNrRechnung"),
        },
        .primaryKey = {"ENr"},
        .indexes = {
            {"PNr1", {"PNr1"}},  // partner lookup by PNr1 (member window, special lists)
            {"PNr2", {"PNr2"}},  // our own index: partner lookup by PNr2
        },
    });

    t.push_back({
        .name = "KIND",
        .subsystem = "masterdata",
        .fields = {
            Int("KindNr"),  // number_get_next("Kind")
            Str("Name", 40),
            Str("Vorname", 40),
            Str("GebDat", 10),
            Str("Geschlecht", 1),  // "w" by default (set by the window)
            Str("Text", 100),
            Int("RNr"),
        },
        .primaryKey = {"KindNr"},
        .indexes = {
            {"iNameVorname", {"Name", "Vorname"}},
            {"iVornameName", {"Vorname", "Name"}},
        },
    });

    // Person-child relation.
    t.push_back({
        .name = "BEZIEHUNG",
        .subsystem = "masterdata",
        .fields = {
            AutoInc("ENr"),
            Int("PNr"),
            Int("KindNr"),
            Str("Bezeichnung", 30),
        },
        .primaryKey = {"ENr"},
        .indexes = {
            {"iPNr", {"PNr"}},        // our own index: master-detail by person
            {"iKindNr", {"KindNr"}},  // our own index: relations of a child
        },
    });

    // Special function holders.
    t.push_back({
        .name = "FUNKTIONSTRAEGER",
        .subsystem = "masterdata",
        .fields = {
            AutoInc("ENr"),
            Int("PNr"),
            Int("Funktion"),  // SONDERFUNKTION.Nr
            Int("RNr"),
        },
        .primaryKey = {"ENr"},
        .indexes = {
            {"iPNr", {"PNr"}},            // our own index: functions of a person
            {"iFunktion", {"Funktion"}},  // our own index: holder test, special lists
        },
    });

    // Award holders.
    t.push_back({
        .name = "AUSZEICHNUNGSTRAEGER",
        .subsystem = "masterdata",
        .fields = {
            AutoInc("ENr"),
            Int("PNr", Required),
            Int("Auszeichnung", Required),  // AUSZEICHNUNG.Nr
        },
        .primaryKey = {"ENr"},
        .indexes = {
            {"PNr", {"PNr"}},                     // awards of a person
            {"iAuszeichnung", {"Auszeichnung"}},  // our own index: holder test
        },
    });

    // ------------------------------------------- gardens, colonies and tenancy

    t.push_back({
        .name = "GARTEN",
        .subsystem = "masterdata",
        .fields = {
            Str("GNr", 10, Required),  // derived key: designation left-padded with "0"
            Str("GBez", 10),
            Int("Kolonie", Required),  // smallint
            Float("Flaeche", Required),
            Float("Wohnflaeche", Required),
            Str("WGBerechnung", 1),  // "q" per m², "p" flat
            MoneyF("Wohnpauschal"),
            Float("Grundflaeche"),
            Str("GBerechnung", 1),  // "q" per m², "p" flat
            MoneyF("GrundPauschal"),
            Int("Pachtpreis"),  // price class 1-5 -> VEREIN.Pachtpreis1..5
            Bool("Paechter", Required),
            Bool("Wasserzaehler", Required),  // maintained by the meter windows
            Bool("Stromzaehler", Required),   // maintained by the meter windows
            Memo("Text"),
        },
        .primaryKey = {"GNr"},
        .indexes = {
            {"iKolonie", {"Kolonie"}},
            {"iKolonieGNr", {"Kolonie", "GNr"}},  // reading lists, standard member list
        },
    });

    // Tenancy. No primary key: older data may hold several rows of a person or
    // a garden, and readers take the first one.
    t.push_back({
        .name = "PAECHTER",
        .subsystem = "masterdata",
        .fields = {
            Int("MNr"),  // tenant, PERSON.PNr
            Str("GNr", 10, Required),
        },
        .primaryKey = {},
        .indexes = {
            {"iGNr", {"GNr"}},  // our own indexes: tenants of a garden, gardens of a tenant
            {"iMNr", {"MNr"}},
        },
    });

    t.push_back({
        .name = "KOLONIE",
        .subsystem = "masterdata",
        .fields = {
            Int("KolonieNr"),  // smallint, = GARTEN.Kolonie
            Str("Text", 50),
            Int("MNr"),  // colony leader, PERSON.PNr; 0 = none
            Float("QMSoll"),
            Float("QMSumme"),
            Float("Differenz"),
            Int("Gaerten"),
            Str("BerDatum", 10),
        },
        .primaryKey = {"KolonieNr"},
        .indexes = {},
    });

    // ------------------------------- club, board, special functions and awards

    // The single club record (with the invoice prices and texts). No key: one row.
    t.push_back({
        .name = "VEREIN",
        .subsystem = "masterdata",
        .fields = {
            Str("Name", 80),
            Str("Strasse", 40),
            Str("PLZ", 5),
            Str("Ort", 40),
            Str("Bankname", 40),
            Str("BLZ", 10),
            Str("Kontonr", 10),
            Str("Kurzname", 27),
            Str("Absender", 100),
            Bool("Jahresrechnungskopf"),
            // prices per m²
            Float("Pachtpreis1"),
            Float("Pachtpreis2"),
            Float("Pachtpreis3"),
            Float("Pachtpreis4"),
            Float("Pachtpreis5"),
            Float("Wohnpreis"),
            Float("Grundsteuerpreis"),
            // invoice texts
            Str("TextGemArbeit", 30),
            Str("KurztextGemArbeit", 8),
            Str("TextBeitrag1", 30),  // 30 like TextGemArbeit
            Str("TextBeitrag2", 30),  // (fits the print line, DRUCKZEILE.TextLinks 80)
            Str("KurztextBeitrag1", 8),
            Str("KurztextBeitrag2", 8),
        },
        .primaryKey = {},
        .indexes = {},
    });

    // The board, one record per office.
    t.push_back({
        .name = "VORSTAND",
        .subsystem = "masterdata",
        .fields = {
            AutoInc("ENr"),
            Int("RangNr"),  // small integer
            Str("Aufgabe", 50),
            Int("MNr"),  // PERSON.PNr
        },
        .primaryKey = {"ENr"},
        // "iRangNr" and "IRangNr" (special lists) are the same index: names are case-insensitive.
        .indexes = {
            {"iRangNr", {"RangNr"}},
        },
    });

    t.push_back({
        .name = "SONDERFUNKTION",
        .subsystem = "masterdata",
        .fields = {
            Int("Nr"),  // number_get_next("Sonderfunktion")
            Str("Bezeichnung", 50),
        },
        .primaryKey = {"Nr"},
        .indexes = {},
    });

    t.push_back({
        .name = "AUSZEICHNUNG",
        .subsystem = "masterdata",
        .fields = {
            Int("Nr"),  // number_get_next("Auszeichnung")
            Str("Bezeichnung", 50),
            Int("ResInt"),
        },
        .primaryKey = {"Nr"},
        .indexes = {},
    });

    return t;
}

// VEREIN is not seeded: in a data folder taken over from the previous version
// a seeded row would stand before the club's real record. The first
// start creates the record (its one-time data upgrade edits it, and on an
// empty table that edit becomes an insert).
std::vector<SeedRows> masterdataSeedRows()
{
    return {
        // Payment keys "l" direct debit, "u" transfer, "b" cash (texts as in the
        // invoice print choice and the direct-debit lists).
        {
            "ZAHLUNGSART",
            {"Kennzeichen", "Bezeichnung"},
            {
                {"l", "Lastschrift"},
                {"u", "Überweisung"},
                {"b", "Barzahler"},
            },
        },
    };
}

}  // namespace lumo::ds
