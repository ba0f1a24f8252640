// Tables of the masterdata subsystem (spec Parts 2.1-2.3, with the fields that
// Parts 3.1, 3.3, 3.4, 5.1, 7.x and 8.3 read or write on these tables).
//
// "Required" is set only where a Part's data model says "required" for the
// table; fields that only a window insists on (PERSON.Name, KIND.Name, ...)
// are checked by their windows with the spec's own messages.
// Index names are the spec's; indexes marked "not named by the spec" serve
// the lookups and filters of the Parts and may be renamed freely.
#include "datastore/schema.h"

namespace lumo::ds {

std::vector<TableDef> masterdataTables()
{
    std::vector<TableDef> t;

    // ---------------------------------------------------------------- Part 2.1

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
            Str("Beitragsschluessel", 1),     // BEITRAGSSTATUS.Kennzeichen (Part 3.1)
            Bool("Mitglied"),
            Bool("Partner"),
            Bool("Kinder"),
            Bool("Geloescht"),
            Int("Mitgliedsnummer"),
            Memo("Text"),
            Str("BDatum", 10),  // date of application
            Str("Bemerkung", 100),
            Int("RNr"),        // print order number / removal mark (Parts 7.1, 8.3)
            Bool("Rechnung"),  // set by the invoice marking (Parts 3.4, 3.5)
        },
        .primaryKey = {"PNr"},
        .indexes = {
            {"iName", {"Name"}},                   // Part 2.1 search by surname
            {"iNameVorname", {"Name", "Vorname"}},  // Parts 2.2, 2.3, 5.2, 6.4, 7.2, 7.3
            {"IRNr", {"RNr"}},                      // Part 7.1 (spelled so there)
            {"iPLZ", {"PLZ"}},                      // Parts 5.6, 6.4, 7.2, 7.3
            {"iMitgliedsnummer", {"Mitgliedsnummer"}},  // Part 7.2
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
            // individual amounts (Part 3.3)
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
            {"PNr1", {"PNr1"}},  // named so by Parts 2.1 and 7.3
            {"PNr2", {"PNr2"}},  // not named by the spec: partner lookup by PNr2 (Parts 1.1, 3.4)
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
            {"iPNr", {"PNr"}},        // not named by the spec: master-detail by person
            {"iKindNr", {"KindNr"}},  // not named by the spec: relations of a child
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
            {"iPNr", {"PNr"}},            // not named by the spec
            {"iFunktion", {"Funktion"}},  // not named by the spec: holder test (Part 2.3), list (7.3)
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
            {"PNr", {"PNr"}},                     // "index PNr" (Part 2.1)
            {"iAuszeichnung", {"Auszeichnung"}},  // not named by the spec: holder test (Part 2.3)
        },
    });

    // ---------------------------------------------------------------- Part 2.2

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
            Bool("Wasserzaehler", Required),  // maintained by Part 5.1
            Bool("Stromzaehler", Required),   // maintained by Part 5.1
            Memo("Text"),
        },
        .primaryKey = {"GNr"},
        .indexes = {
            {"iKolonie", {"Kolonie"}},
            {"iKolonieGNr", {"Kolonie", "GNr"}},  // Parts 5.2, 7.2
        },
    });

    // Tenancy. No primary key: the spec allows (in older data) several rows of a
    // person or a garden and reads "the first" one (Parts 3.4, 5.3).
    t.push_back({
        .name = "PAECHTER",
        .subsystem = "masterdata",
        .fields = {
            Int("MNr"),  // tenant, PERSON.PNr
            Str("GNr", 10, Required),
        },
        .primaryKey = {},
        .indexes = {
            {"iGNr", {"GNr"}},  // "indexes on GNr and on MNr"; names not given by the spec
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

    // ---------------------------------------------------------------- Part 2.3

    // The single club record (billing fields from Part 3.1). No key: one row.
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
            // Part 3.1: prices per m²
            Float("Pachtpreis1"),
            Float("Pachtpreis2"),
            Float("Pachtpreis3"),
            Float("Pachtpreis4"),
            Float("Pachtpreis5"),
            Float("Wohnpreis"),
            Float("Grundsteuerpreis"),
            // Part 3.1: texts
            Str("TextGemArbeit", 30),
            Str("KurztextGemArbeit", 8),
            Str("TextBeitrag1", 30),  // size not given by Part 3.1; 30 like TextGemArbeit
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
        // Part 2.3 "iRangNr", Part 7.3 "IRangNr": the same index (names are case-insensitive).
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
// (Part 8.2) a seeded row would stand before the club's real record. The first
// start creates the record (Part 1.1 step 12 edits it; on an empty table the
// edit becomes an insert, as in the original table engine).
std::vector<SeedRows> masterdataSeedRows()
{
    return {
        // Part 2.1: payment keys "l" direct debit, "u" transfer, "b" cash
        // (texts as in the print choice of Part 3.6 and the lists of Part 4.1).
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
