// Tables of the bookkeeping subsystem and the chart of accounts that ships with
// the empty data folder.
//
// Owned here: the chart-of-accounts template and its code tables (KONTENRAHMEN,
// KONTENART, KONTENNUTZUNG, KONTENSTATUS, STEUER, ERGEBNISPOSTEN, VERMOEGENSPOSTEN),
// the year accounts KONTO, vouchers and bookings (VORBUCHUNG, BUCHUNG, BUCHUNGSTYP),
// the invoice payments (ZAHLUNG, SAMMELZAHLUNG, ZAHLUNGSPOSTEN), the evaluation work
// tables (JOURNAL, BUCHUNGDRUCK, SUMSALDLISTE), the statement structures (GUVAUFBAU,
// GUVZEILEN, GUV, BILANZAUFBAU, BILANZZEILEN, BILANZ) and the texts of their
// printouts (BILANZTEXT), tax keys, payment accounts and the accounting form
// (STEUERSCHLUESSEL, STEUERKONTO, ZAHLUNGSSTEUERUNG, ABSCHLUSSSTEUERUNG) and the
// account sheets (KONTENBLATT, KONTENBLATTDETAIL, KBDSORT).
//
// Not declared here although bookkeeping reads them: ZAHLUNGSART (masterdata),
// JAHRESRECHNUNG, RECHNUNGSSTEUERUNG, SOLLSTELLUNG (billing),
// DISKETTE (bank). The ROWS of RECHNUNGSSTEUERUNG are delivered here, because
// their account numbers and groups must match the chart below.
//
// "Required" marks the fields that must never be empty. Index names are fixed,
// since code and layouts open indexes by name; indexes marked "own index" exist
// only to serve the lookups and filters noted beside them. The chart of accounts
// is explained in docs/CHART.md.
#include "datastore/schema.h"

#include <stdexcept>
#include <string>

namespace lumo::ds {

namespace {

// Code table: Kennzeichen + Bezeichnung, keyed by Kennzeichen.
TableDef codeTable(const char* name, int keySize, int textSize)
{
    return {
        .name = name,
        .subsystem = "bookkeeping",
        .fields = {
            Str("Kennzeichen", keySize, Required),
            Str("Bezeichnung", textSize),
        },
        .primaryKey = {"Kennzeichen"},
        .indexes = {},
    };
}

// Statement structure lines (GUVAUFBAU, BILANZAUFBAU).
TableDef structureTable(const char* name)
{
    return {
        .name = name,
        .subsystem = "bookkeeping",
        .fields = {
            Int("Zeile", Required),  // a line without a number is not stored
            Str("Text", 100),
            Str("Stufe", 1),         // "0" account line, "1" subtotal, "2" total, "3" grand total, else text
            Int("Schriftgroesse"),
            Bool("Fett"),
            Bool("Kursiv"),
            Bool("Unterstrichen"),
        },
        .primaryKey = {"Zeile"},
        .indexes = {},
    };
}

// Account assignment to structure lines (GUVZEILEN, BILANZZEILEN).
TableDef assignmentTable(const char* name)
{
    return {
        .name = name,
        .subsystem = "bookkeeping",
        .fields = {
            Int("KontoNr"),   // KONTO.KNr, valid for every year
            Int("ZeilenNr"),  // line of the structure; may name a line that does not exist
        },
        .primaryKey = {},     // a line may carry several accounts; rows kept in row order
        .indexes = {
            {"iZeilenNr", {"ZeilenNr", "KontoNr"}},  // orders by line number; KontoNr breaks ties
            {"iKontoNr", {"KontoNr"}},               // own index: which line names account n
        },
    };
}

// Computed statement (GUV, BILANZ), rebuilt completely by each creation.
TableDef statementTable(const char* name)
{
    return {
        .name = name,
        .subsystem = "bookkeeping",
        .fields = {
            Int("Zeile"),
            Str("Text", 100),
            Str("Stufe", 1),
            MoneyF("Betrag"),  // empty on text lines
            Int("Groesse"),
            Bool("Fett"),
            Bool("Kursiv"),
            Bool("Unterstrichen"),
        },
        .primaryKey = {"Zeile"},  // copied from the structure's key
        .indexes = {},
    };
}

}  // namespace

std::vector<TableDef> bookkeepingTables()
{
    std::vector<TableDef> t;

    // ------------------------------------- Chart of accounts and year accounts

    // The chart-of-accounts template: one row per account group. Ships with the data
    // folder (rows below); only the names are ever rewritten (at the start of the program).
    // Field order: Abschlußposten is the TENTH field, as the generic table copy of the
    // database update (Tabelleninhalt_kopieren) expects for this table.
    t.push_back({
        .name = "KONTENRAHMEN",
        .subsystem = "bookkeeping",
        .fields = {
            AutoInc("Kgr"),                        // group key (RECHNUNGSSTEUERUNG.EKgr/AKgr, KONTO.Kontengruppe)
            Int("Anfangskonto", Required),         // first number; the one account of a fixed group
            Int("Endkonto", Required),
            Str("Bezeichnung", 80, Required),      // also the name of accounts created from the group
            Str("Kontenart", 1, Required),         // KONTENART: "g" result account, other = balance account
            Str("Kontenstatus", 2, Required),      // KONTENSTATUS: "va", "vp", "ea", "ee"
            Str("Steuerart", 1, Required),         // STEUER: "-", "m", "v"
            Str("Nutzungsschluessel", 1, Required),// KONTENNUTZUNG: "f", "t", "s", "j"
            Bool("Pflegbar"),                      // true: user-maintained range; false: one account
            Int("Abschlußposten", Required),       // EPNr (kind "g") or VPNr (other kinds)
            Str("Steuerschluessel", 1),            // tax key of tax accounts created from the group
        },
        .primaryKey = {"Kgr"},
        .indexes = {
            // Groups of one statement item together; Anfangskonto orders them within it.
            {"iAbschlußposten", {"Abschlußposten", "Anfangskonto"}},
            {"iAnfangskonto", {"Anfangskonto"}},  // order of the bookkeeping printouts and the lookups by Anfangskonto
        },
    });

    // Display texts of the group keys; rows ship with the data folder.
    t.push_back(codeTable("KONTENART", 1, 15));
    t.push_back(codeTable("KONTENNUTZUNG", 1, 15));
    t.push_back(codeTable("KONTENSTATUS", 2, 15));
    t.push_back(codeTable("STEUER", 1, 30));

    // Statement items: result items (for kind "g") and asset items (other kinds).
    // Numbered by the first account number of the range they cover; Endkonto the last.
    t.push_back({
        .name = "ERGEBNISPOSTEN",
        .subsystem = "bookkeeping",
        .fields = {
            Int("EPNr", Required),
            Str("Bezeichnung", 80, Required),
            Int("Endkonto"),
        },
        .primaryKey = {"EPNr"},
        .indexes = {},
    });
    t.push_back({
        .name = "VERMOEGENSPOSTEN",
        .subsystem = "bookkeeping",
        .fields = {
            Int("VPNr", Required),
            Str("Bezeichnung", 80, Required),
            Int("Endkonto"),
        },
        .primaryKey = {"VPNr"},
        .indexes = {},
    });

    // Year accounts: one row per account number and year.
    t.push_back({
        .name = "KONTO",
        .subsystem = "bookkeeping",
        .fields = {
            Int("IKNr", Required),                 // number_get_next("Konto"), unique over all years
            Int("KNr", Required),
            Int("Jahr", Required),
            Int("Kontengruppe"),                   // KONTENRAHMEN.Kgr (empty on a carry-forward account whose group is missing)
            Str("Steuerschluessel", 1, Required),  // STEUERSCHLUESSEL.Kennzeichen; "0" = none
            Bool("Automatisch"),
            Bool("Abgeschlossen", Required),
            MoneyF("Soll"),
            MoneyF("Haben"),
            MoneyF("Stand", Required),             // signed, natural side positive
            MoneyF("Saldo", Required),             // |Stand|
            Str("SaldoText", 5),                   // "Soll", "Haben", "VORTR"
            Str("Bezeichnung", 80, Required),
            MoneyF("EBWert"),
            Str("EBWertKz", 1),                    // "S" / "H"
        },
        .primaryKey = {"IKNr"},
        .indexes = {
            {"iJahrKNr", {"Jahr", "KNr"}, true},   // unique; "IJahrKNr" finds it too (index names are case-insensitive)
            {"iKNrJahr", {"KNr", "Jahr"}},         // own index: lookups by KNr;Jahr
            {"iIKNrJahr", {"IKNr", "Jahr"}},       // own index: lookups by IKNr;Jahr
            {"iKontengruppe", {"Kontengruppe"}},   // own index: accounts of a group
        },
    });

    // ---------------------------------------------------- Vouchers and posting

    // Captured vouchers (staging table of the voucher window).
    t.push_back({
        .name = "VORBUCHUNG",
        .subsystem = "bookkeeping",
        .fields = {
            AutoInc("Nr"),
            Int("Zeile"),                          // steps of 100
            Int("Jahr"),
            Int("Konto", Required),                // IKNr
            Int("Gegenkonto", Required),           // IKNr
            MoneyF("Betrag", Required),
            Str("Buchungstyp", 1, Required),       // "s" / "h"
            Str("Belegnr", 15, Required),
            Str("Datum", 10, Required),            // "dd.MM.yyyy"
            Str("Text", 50),
            Str("Steuerschluessel", 1, Required),
            Bool("Steuer", Required),
            Float("Prozent"),
            Bool("Gebucht", Required),
            Int("BeginnAS"),                       // present, not used
            Int("EndeAS"),                         // present, not used
            MoneyF("Abstimmsumme"),                // present, not used
        },
        .primaryKey = {"Nr"},
        .indexes = {
            {"iZeile", {"Zeile"}},
        },
    });

    // Posted bookings.
    t.push_back({
        .name = "BUCHUNG",
        .subsystem = "bookkeeping",
        .fields = {
            Int("BNr", Required),                  // number_get_next("Buchung")
            Int("Jahr"),
            Int("Konto", Required),                // IKNr
            Int("Gegenkonto", Required),           // IKNr
            MoneyF("Betrag", Required),            // gross, as captured
            Str("Buchungstyp", 1, Required),       // "s" / "h" for Konto
            Str("Belegnr", 15, Required),
            Str("Datum", 10, Required),            // "dd.MM.yyyy"
            Str("Text", 50),
            Bool("Steuer", Required),
            Str("Steuerschluessel", 1, Required),
            Float("Prozent"),
            Int("Steuerkonto"),                    // IKNr of the tax account, empty when none
            Str("Steuertyp", 1),                   // "s" / "h", " " when none
            MoneyF("Steuerbetrag"),
            Bool("Gebucht", Required),
            // Present in the table but not written by the posting; types chosen by their use:
            Bool("Gedruckt"),                      // logical (a printed flag)
            DateF("Datumfeld"),                    // real date (the evaluations treat it as a date)
            Str("ResString1", 100),                // string(100), as ZAHLUNG.ResString
            Str("ResString2", 100),
            Int("ResInt1"),
            Int("ResInt2"),
            MoneyF("ResCurr1"),                    // money, as ZAHLUNG.ResCurr
            MoneyF("ResCurr2"),
        },
        .primaryKey = {"BNr"},
        .indexes = {
            // Own indexes; they serve the year lists, the account filters
            // ("Konto = n or Gegenkonto = n or Steuerkonto = n") and the period selection.
            {"iJahrBNr", {"Jahr", "BNr"}},
            {"iKonto", {"Konto"}},
            {"iGegenkonto", {"Gegenkonto"}},
            {"iSteuerkonto", {"Steuerkonto"}},
            {"iDatumfeld", {"Datumfeld"}},
        },
    });

    // Display texts of the booking sides "s" and "h".
    t.push_back(codeTable("BUCHUNGSTYP", 1, 15));

    // -------------------------------------------------------- Invoice payments

    // One row per invoice and payment event.
    t.push_back({
        .name = "ZAHLUNG",
        .subsystem = "bookkeeping",
        .fields = {
            AutoInc("ZNr"),
            Int("RNr", Required),                  // JAHRESRECHNUNG.Rechnungsnr
            Int("ZBNr"),                           // BUCHUNG.BNr
            Str("ResString", 100),                 // kind marker
            Int("ResInt"),                         // SAMMELZAHLUNG.SZNr
            MoneyF("ResCurr"),                     // remainder settled by a collective payment
        },
        .primaryKey = {"ZNr"},
        .indexes = {
            {"iRNr", {"RNr", "ZNr"}},              // own index: payments of an invoice
            {"iZBNr", {"ZBNr"}},                   // own index: "ZBNr = " + booking
            {"iResInt", {"ResInt"}},               // own index: "ResInt = " + order
        },
    });

    // Collective payment orders (created with the direct-debit exchange file).
    t.push_back({
        .name = "SAMMELZAHLUNG",
        .subsystem = "bookkeeping",
        .fields = {
            Int("SZNr", Required),                 // number_get_next("Sammelzahlung")
            Int("DiskNr"),                         // DISKETTE.Disknr; empty until the file is written
            Str("Datum", 10),
            Int("Anzahl"),                         // integer: number of invoices
            Str("Typ", 1),                         // "L" direct debit, "G" credit transfer
            Int("Jahr"),                           // billing year
            Bool("Ausgefuehrt"),
            Int("BNr"),                            // booking of the last execution or reversal
        },
        .primaryKey = {"SZNr"},
        .indexes = {
            {"iJahrTyp", {"Jahr", "Typ"}},         // own index: one order per year and type
        },
    });

    // Invoices of an order.
    t.push_back({
        .name = "ZAHLUNGSPOSTEN",
        .subsystem = "bookkeeping",
        .fields = {
            AutoInc("ENr"),
            Int("SZNr"),
            Int("JRNr"),                           // JAHRESRECHNUNG.Rechnungsnr
        },
        .primaryKey = {"ENr"},
        .indexes = {
            {"iSZNr", {"SZNr", "ENr"}},            // own index: "SZNr = " + order
        },
    });

    // ------------------------------------------------------------- Evaluations

    // Journal records.
    t.push_back({
        .name = "JOURNAL",
        .subsystem = "bookkeeping",
        .fields = {
            Int("JNr", Required),                  // year * 1000 + running number
            Int("Jahr"),
            Str("Ausdruck", 10),                   // "dd.MM.yyyy"
            Int("BNrAnfang"),
            Int("BNrEnde"),
            Bool("Bestaetigt"),
        },
        .primaryKey = {"JNr"},
        .indexes = {
            {"iJahr", {"Jahr", "JNr"}},            // own index: journals of a year
        },
    });

    // Print table of the journal (work table, emptied and refilled for every print).
    t.push_back({
        .name = "BUCHUNGDRUCK",
        .subsystem = "bookkeeping",
        .fields = {
            Int("BNr"),                            // running line number 0, 1, 2, ...
            Int("Jahr"),
            Int("Konto"),                          // KNr (not IKNr)
            MoneyF("Betrag"),
            Str("Buchungstyp", 1),
            Int("Gegenkonto"),                     // KNr
            Str("Belegnr", 15),
            Str("Datum", 10),
            DateF("Datumfeld"),
            Str("Text", 50),
            Bool("Steuer"),
            Float("Prozent"),
            Int("Steuerkonto"),
            Str("Steuertyp", 1),                   // STEUERSCHLUESSEL.Steuerart: "m", "v", "0"
            MoneyF("Steuerbetrag"),
            Str("Steuerschluessel", 1),
            Bool("Gebucht"),
            Bool("Gedruckt"),
        },
        .primaryKey = {"BNr"},                     // the running line number is unique and gives the order
        .indexes = {},
    });

    // Trial balance rows (work table, rebuilt by every run).
    t.push_back({
        .name = "SUMSALDLISTE",
        .subsystem = "bookkeeping",
        .fields = {
            Int("IKNr"),
            Int("KontoNr"),
            Int("KLasse"),                         // account class 0-9; the name is spelled "KLasse" on purpose
            Str("Bezeichnung", 40),
            MoneyF("EBAktiv"),
            MoneyF("EBPassiv"),
            MoneyF("AbrSoll"),
            MoneyF("AbrHaben"),
            MoneyF("JahrSoll"),
            MoneyF("JahrHaben"),
            MoneyF("SaldoSoll"),
            MoneyF("SaldoHaben"),
        },
        .primaryKey = {},                          // row order; the report reads iKlasseKontoNr
        .indexes = {
            {"iKlasseKontoNr", {"KLasse", "KontoNr"}},
        },
    });

    // ---------------------------------------------------- Statement structures

    t.push_back(structureTable("GUVAUFBAU"));
    t.push_back(assignmentTable("GUVZEILEN"));
    t.push_back(statementTable("GUV"));
    t.push_back(structureTable("BILANZAUFBAU"));
    t.push_back(assignmentTable("BILANZZEILEN"));
    t.push_back(statementTable("BILANZ"));

    // ------------------------------------------------ Statement printout texts

    // Text lines read only by the statement layouts; ship with the data folder.
    t.push_back({
        .name = "BILANZTEXT",
        .subsystem = "bookkeeping",
        .fields = {
            Int("Zeile"),
            Str("Text", 100),
        },
        .primaryKey = {"Zeile"},
        .indexes = {},
    });

    // -------------------------- Tax keys, payment accounts and accounting form

    // Tax keys "0".."4"; rows ship with the data folder.
    t.push_back({
        .name = "STEUERSCHLUESSEL",
        .subsystem = "bookkeeping",
        .fields = {
            Str("Kennzeichen", 1, Required),
            Str("Bezeichnung", 30),                // 30 like STEUER.Bezeichnung
            Str("Steuerart", 1),                   // "m", "v", "0"
            Float("Prozent"),
            Int("Prozentsatz"),                    // rate 1 or 2 (0 for key "0")
            Int("Kontonr"),                        // KNr of the tax account for the current form
            Int("KontonrIntern"),                  // IKNr of that account in the closing year
        },
        .primaryKey = {"Kennzeichen"},
        .indexes = {
            {"iProzentsatz", {"Prozentsatz", "Kennzeichen"}},  // own index: "Prozentsatz = n"
        },
    });

    // Candidate tax accounts per accounting form, tax kind and rate; rows ship with the data folder.
    t.push_back({
        .name = "STEUERKONTO",
        .subsystem = "bookkeeping",
        .fields = {
            Str("Kennzeichen", 4, Required),       // "bm1" ... "ev2"
            Str("Bezeichnung", 30),                // room to spare: "Bilanz Vorsteuer 19%" has 20
            Int("Prozentsatz"),
            Str("Abschlussart", 10),               // "b" / "e"
            Int("Konto"),                          // KNr of the tax account
        },
        .primaryKey = {"Kennzeichen"},
        .indexes = {},
    });

    // Payment accounts, one row per role "1", "2", "5", "6"; rows ship with the data folder
    // (DatenbankInit sets every KontoNr to 20000 = not set up).
    t.push_back({
        .name = "ZAHLUNGSSTEUERUNG",
        .subsystem = "bookkeeping",
        .fields = {
            Str("Kennzeichen", 1, Required),
            Str("Bezeichnung", 30),                // "Bank 1" ... "Kasse 2"
            Int("KontoNr"),
        },
        .primaryKey = {"Kennzeichen"},
        .indexes = {},
    });

    // Accounting form per year; created by DatenbankInit and the year change, not seeded.
    t.push_back({
        .name = "ABSCHLUSSSTEUERUNG",
        .subsystem = "bookkeeping",
        .fields = {
            Int("Jahr", Required),
            Str("Abschlusstyp", 1),                // "b" / "e"
            Bool("Bestaetigt"),
            Bool("Gebucht"),
        },
        .primaryKey = {"Jahr"},                    // "Jahr = " + year selects one row
        .indexes = {},
    });

    // ---------------------------------------------------------- Account sheets

    // Account sheet headers.
    t.push_back({
        .name = "KONTENBLATT",
        .subsystem = "bookkeeping",
        .fields = {
            Int("KBINr", Required),                // number_get_next("Kontenblatt")
            Int("Jahr"),
            Int("KontoNr"),                        // IKNr of the year account
            Int("KBNr"),                           // year * 1000 + running number
            Int("BNrAnfang"),
            Int("BNrEnde"),
            Str("Ausdruck", 10),                   // "dd.MM.yyyy"
            MoneyF("Saldo"),
            MoneyF("Soll"),
            MoneyF("Haben"),
            MoneyF("SaldoUeber"),
            MoneyF("SollUeber"),
            MoneyF("HabenUeber"),
            MoneyF("EBWert"),
            Str("EBWertKz", 1),
            MoneyF("EBWertUeber"),
            Str("EBWertKzUeber", 1),
            Bool("EBWertDruck"),
            Int("RNr"),                            // print mark
            Str("DatumUeber", 10),
            Str("DatumLB", 10),
        },
        .primaryKey = {"KBINr"},
        .indexes = {
            // Index "KontoNr" orders the sheets of an account by KontoNr, then in
            // order of creation (= ascending KBINr, drawn by the numbering).
            {"KontoNr", {"KontoNr", "KBINr"}},
            {"iJahr", {"Jahr", "KBINr"}},          // own index: deleting the data of an old year
        },
    });

    // Account sheet lines.
    t.push_back({
        .name = "KONTENBLATTDETAIL",
        .subsystem = "bookkeeping",
        .fields = {
            AutoInc("ENr"),                        // assigned by the table engine
            Int("KBINr"),
            Str("Datum", 10),
            Int("Gegenkonto"),                     // IKNr; empty on a tax-account line
            Str("Text", 50),
            Str("BelegNr", 15),
            Str("Steuerschluessel", 1),
            Float("Prozent"),
            MoneyF("UmsatzSoll"),
            MoneyF("UmsatzHaben"),
        },
        .primaryKey = {"ENr"},
        .indexes = {
            {"iKBINr", {"KBINr", "ENr"}},          // own index: lines of a sheet in written order
        },
    });

    // Work table that puts a sheet's bookings into date order (opened exclusively).
    t.push_back({
        .name = "KBDSORT",
        .subsystem = "bookkeeping",
        .fields = {
            Int("BNr"),
            DateF("Datum"),                        // real date (BUCHUNG.Datum converted)
        },
        .primaryKey = {"BNr"},                     // one row per booking of the sheet
        .indexes = {
            // iDatum orders by date. Bookings of one date come in row order, which is
            // booking number order, since the first pass inserts them in that order.
            {"iDatum", {"Datum"}},
        },
    });

    return t;
}

// =====================================================================================
// Rows delivered with the empty data folder. See docs/CHART.md for the reasoning.
// =====================================================================================

namespace {

// One account group of the chart (one KONTENRAHMEN row). Kgr = position + 1.
struct Group {
    int from, to;
    const char* name;
    const char* kind;     // Kontenart: "b" balance, "g" result, "s" auxiliary (carry-forward, statistical)
    const char* status;   // "va", "vp", "ea", "ee"
    const char* tax;      // Steuerart: "-", "m", "v"
    const char* usage;    // Nutzungsschluessel: "f", "t", "s", "j"
    bool maintainable;    // Pflegbar
    int item;             // Abschlußposten: EPNr (kind "g") or VPNr
    const char* taxKey;   // Steuerschluessel of tax-account groups, else ""
};

// Groups in ascending account order. Ranges never overlap.
// P = Pflegbar range, F = fixed group (exactly one account, numbered `from`).
constexpr bool P = true;
constexpr bool F = false;

// clang-format off
const Group kGroups[] = {
    // ===== Klasse 0: Anlage- und Kapitalkonten (balance, asset statement up to 1999) =====
    {   10,   49, "Immaterielle Vermögensgegenstände (EDV-Software, Rechte)",     "b", "va", "v", "f", P,   10, ""},
    {   50,   99, "Grundstücke und grundstücksgleiche Rechte",                    "b", "va", "-", "f", P,   50, ""},
    {  100,  119, "Bauten auf fremden Grundstücken",                              "b", "va", "v", "f", P,   50, ""},
    {  120,  120, "Vereinsheim",                                                  "b", "va", "v", "t", F,   50, ""},
    {  130,  199, "Gemeinschaftsbauten (Geräteschuppen, Toiletten, Pavillons)",   "b", "va", "v", "f", P,   50, ""},
    {  200,  299, "Technische Anlagen (Wasser-, Strom- und Wegenetz)",            "b", "va", "v", "f", P,   50, ""},
    {  300,  399, "Maschinen und Gartengeräte",                                   "b", "va", "v", "f", P,   50, ""},
    {  400,  479, "Betriebs- und Geschäftsausstattung",                           "b", "va", "v", "f", P,   50, ""},
    {  480,  480, "Geringwertige Wirtschaftsgüter bis 410 Euro",                  "b", "va", "v", "f", F,   50, ""},
    {  490,  499, "Sonstige Betriebs- und Geschäftsausstattung",                  "b", "va", "v", "f", P,   50, ""},
    {  500,  539, "Finanzanlagen (Beteiligungen, Genossenschaftsanteile, Wertpapiere)", "b", "va", "-", "f", P, 500, ""},
    {  543,  543, "Ablösezahlungen für unbezahlten Sportler bis 2556 Euro",       "b", "va", "-", "f", F,  500, ""},
    {  544,  544, "Ablösezahlungen für unbezahlten Sportler über 2556 Euro",      "b", "va", "-", "f", F,  500, ""},
    {  550,  599, "Sonstige Ausleihungen",                                        "b", "va", "-", "f", P,  500, ""},
    {  600,  699, "Darlehen von Kreditinstituten",                                "b", "vp", "-", "f", P,  600, ""},
    {  700,  799, "Darlehen von Mitgliedern und Dritten",                         "b", "vp", "-", "f", P,  600, ""},
    {  800,  800, "Vereinsvermögen",                                              "b", "vp", "-", "f", F,  800, ""},
    {  850,  850, "Freie Rücklage",                                               "b", "vp", "-", "f", F,  800, ""},
    {  860,  860, "Zweckgebundene Rücklage",                                      "b", "vp", "-", "t", F,  800, ""},
    {  861,  879, "Weitere zweckgebundene Rücklagen",                             "b", "vp", "-", "f", P,  800, ""},
    {  880,  880, "Rücklage für Wiederbeschaffung",                               "b", "vp", "-", "f", F,  800, ""},
    {  950,  979, "Rückstellungen",                                               "b", "vp", "-", "f", P,  900, ""},
    {  980,  980, "Aktive Rechnungsabgrenzung",                                   "b", "va", "-", "f", F,  900, ""},
    {  990,  990, "Passive Rechnungsabgrenzung",                                  "b", "vp", "-", "f", F,  900, ""},

    // ===== Klasse 1: Finanz- und Umlaufkonten, Steuerkonten der Bilanz =====
    // 1000-1299: payment accounts (ZAHLUNGSSTEUERUNG); 1000 cash and 1200 bank are the presets.
    { 1000, 1099, "Kasse",                                                        "b", "va", "-", "f", P, 1000, ""},
    { 1100, 1199, "Sparkonten und Tagesgeld",                                     "b", "va", "-", "f", P, 1000, ""},
    { 1200, 1299, "Bank",                                                         "b", "va", "-", "f", P, 1000, ""},
    { 1300, 1349, "Wertpapiere des Umlaufvermögens",                              "b", "va", "-", "f", P, 1000, ""},
    { 1360, 1360, "Geldtransit",                                                  "b", "va", "-", "f", F, 1000, ""},
    { 1400, 1400, "Forderungen an Mitglieder",                                    "b", "va", "-", "f", F, 1400, ""},
    { 1401, 1401, "Forderungen aus Jahresrechnungen",                             "b", "va", "-", "j", F, 1400, ""},
    { 1410, 1499, "Forderungen aus Lieferungen und Leistungen",                   "b", "va", "-", "f", P, 1400, ""},
    { 1500, 1549, "Sonstige Vermögensgegenstände (Kautionen, Vorschüsse)",        "b", "va", "-", "f", P, 1400, ""},
    { 1571, 1571, "Abziehbare Vorsteuer 7 %",                                     "b", "va", "-", "s", F, 1570, "4"},
    { 1576, 1576, "Abziehbare Vorsteuer 19 %",                                    "b", "va", "-", "s", F, 1570, "3"},
    { 1590, 1590, "Durchlaufende Posten",                                         "b", "vp", "-", "f", F, 1590, ""},
    { 1600, 1699, "Verbindlichkeiten aus Lieferungen und Leistungen",             "b", "vp", "-", "f", P, 1600, ""},
    { 1700, 1700, "Vorauszahlungen und Guthaben von Mitgliedern",                 "b", "vp", "-", "f", F, 1600, ""},
    { 1710, 1710, "Verbindlichkeiten aus Pächterwechsel (Ablösebeträge)",         "b", "vp", "-", "f", F, 1600, ""},
    { 1720, 1720, "Kautionen der Pächter",                                        "b", "vp", "-", "f", F, 1600, ""},
    { 1730, 1769, "Sonstige Verbindlichkeiten",                                   "b", "vp", "-", "f", P, 1600, ""},
    { 1771, 1771, "Umsatzsteuer 7 %",                                             "b", "vp", "-", "s", F, 1770, "2"},
    { 1776, 1776, "Umsatzsteuer 19 %",                                            "b", "vp", "-", "s", F, 1770, "1"},
    { 1780, 1780, "Umsatzsteuer-Vorauszahlungen",                                 "b", "vp", "-", "f", F, 1770, ""},
    { 1790, 1790, "Umsatzsteuer Vorjahr",                                         "b", "vp", "-", "f", F, 1770, ""},

    // ===== Klasse 2: Ideeller Bereich (Einnahmen 2000-2399, Ausgaben 2400-2999) =====
    { 2100, 2100, "Mitgliedsbeiträge Verein (Jahresrechnung)",                    "g", "ee", "-", "j", F, 2100, ""},
    { 2110, 2110, "Echte Mitgliedsbeiträge bis 256 Euro",                         "g", "ee", "-", "f", F, 2100, ""},
    { 2120, 2120, "Echte Mitgliedsbeiträge 256 bis 1023 Euro",                    "g", "ee", "-", "f", F, 2100, ""},
    { 2130, 2130, "Verbandsbeiträge Landesverband (Jahresrechnung)",              "g", "ee", "-", "j", F, 2100, ""},
    { 2150, 2150, "Aufnahmegebühren bis 256 Euro",                                "g", "ee", "-", "f", F, 2100, ""},
    { 2160, 2160, "Aufnahmegebühren 256 bis 1534 Euro",                           "g", "ee", "-", "f", F, 2100, ""},
    { 2170, 2170, "Ersatzleistungen Gemeinschaftsarbeit (Jahresrechnung)",        "g", "ee", "-", "j", F, 2100, ""},
    { 2180, 2180, "Individualbeträge (Jahresrechnung)",                           "g", "ee", "-", "j", F, 2100, ""},
    { 2190, 2199, "Sonstige Einnahmen von Mitgliedern",                           "g", "ee", "-", "f", P, 2100, ""},
    { 2200, 2249, "Geldspenden",                                                  "g", "ee", "-", "f", P, 2200, ""},
    { 2250, 2299, "Sachspenden",                                                  "g", "ee", "-", "f", P, 2200, ""},
    { 2300, 2309, "Zuschüsse von Gemeinden und Verbänden",                        "g", "ee", "-", "f", P, 2300, ""},
    { 2310, 2319, "Versicherungsbeiträge der Mitglieder (Jahresrechnung)",        "g", "ee", "-", "j", P, 2300, ""},
    { 2320, 2329, "Umlagen der Mitglieder (Jahresrechnung)",                      "g", "ee", "-", "j", P, 2300, ""},
    { 2330, 2399, "Sonstige Einnahmen ideeller Bereich",                          "g", "ee", "-", "f", P, 2300, ""},
    { 2400, 2449, "Aufwandsentschädigungen (Ehrenamtspauschale)",                 "g", "ea", "-", "f", P, 2400, ""},
    { 2450, 2499, "Löhne, Gehälter und Sozialabgaben",                            "g", "ea", "-", "f", P, 2400, ""},
    { 2500, 2500, "Abschreibungen auf Anlagen",                                   "g", "ea", "-", "f", F, 2500, ""},
    { 2501, 2501, "Geringwertige Anlagegüter bis 410 Euro",                       "g", "ea", "-", "f", F, 2500, ""},
    { 2510, 2599, "Unterhaltung der Gemeinschaftsanlagen (Wege, Zäune, Spielplatz)", "g", "ea", "-", "f", P, 2500, ""},
    { 2600, 2600, "Erstattungen Mitgliedsbeiträge (Jahresrechnung)",              "g", "ea", "-", "j", F, 2600, ""},
    { 2630, 2630, "Abführung Verbandsbeiträge an den Landesverband (Jahresrechnung)", "g", "ea", "-", "j", F, 2600, ""},
    { 2640, 2669, "Beiträge an sonstige Verbände und Organisationen",             "g", "ea", "-", "f", P, 2600, ""},
    { 2670, 2670, "Aufwand Gemeinschaftsarbeit (Jahresrechnung)",                 "g", "ea", "-", "j", F, 2600, ""},
    { 2680, 2680, "Erstattungen Individualbeträge (Jahresrechnung)",              "g", "ea", "-", "j", F, 2600, ""},
    { 2690, 2699, "Sonstige Aufwendungen für Mitglieder",                         "g", "ea", "-", "f", P, 2600, ""},
    { 2700, 2799, "Verwaltungskosten (Büro, Porto, Telefon, Kontoführung)",       "g", "ea", "-", "f", P, 2700, ""},
    { 2800, 2809, "Versicherungen des Vereins",                                   "g", "ea", "-", "f", P, 2800, ""},
    { 2810, 2819, "Versicherungsprämien für Mitglieder (Jahresrechnung)",         "g", "ea", "-", "j", P, 2800, ""},
    { 2820, 2829, "Verwendung der Umlagen (Jahresrechnung)",                      "g", "ea", "-", "j", P, 2800, ""},
    { 2830, 2899, "Sonstige Versicherungen und Abgaben",                          "g", "ea", "-", "f", P, 2800, ""},
    { 2900, 2949, "Versammlungen, Ehrungen und Jubiläen",                         "g", "ea", "-", "f", P, 2900, ""},
    { 2950, 2999, "Sonstige Ausgaben ideeller Bereich",                           "g", "ea", "-", "f", P, 2900, ""},

    // ===== Klasse 3: Zweckbetriebe (Fachberatung/Wertermittlung, kulturelle Veranstaltungen) =====
    { 3000, 3099, "Einnahmen Fachberatung und Schulungen",                        "g", "ee", "m", "f", P, 3000, ""},
    { 3100, 3199, "Einnahmen Wertermittlungen bei Pächterwechsel",                "g", "ee", "m", "f", P, 3000, ""},
    { 3200, 3299, "Einnahmen kulturelle Veranstaltungen",                         "g", "ee", "m", "f", P, 3000, ""},
    { 3300, 3499, "Sonstige Einnahmen Zweckbetriebe",                             "g", "ee", "m", "f", P, 3000, ""},
    { 3500, 3599, "Honorare Fachberater und Wertermittler",                       "g", "ea", "v", "f", P, 3500, ""},
    { 3600, 3649, "Sachkosten Fachberatung und Schulungen",                       "g", "ea", "v", "f", P, 3500, ""},
    { 3652, 3652, "Geschenke nicht abzugsfähig",                                  "g", "ea", "-", "f", F, 3500, ""},
    { 3660, 3799, "Sonstige Kosten Fachberatung und Wertermittlung",              "g", "ea", "v", "f", P, 3500, ""},
    { 3800, 3849, "Kosten kulturelle Veranstaltungen (Künstler, Saalmiete, GEMA)", "g", "ea", "v", "f", P, 3800, ""},
    { 3862, 3862, "Geschenke nicht abzugsfähig",                                  "g", "ea", "-", "f", F, 3800, ""},
    { 3870, 3999, "Sonstige Kosten Zweckbetriebe",                                "g", "ea", "v", "f", P, 3800, ""},

    // ===== Klasse 4: Vermögensverwaltung (Verpachtung, Zinsen, Vermietung) =====
    { 4000, 4099, "Zinsen und ähnliche Erträge",                                  "g", "ee", "-", "f", P, 4000, ""},
    { 4100, 4100, "Pacht Kleingärten (Jahresrechnung)",                           "g", "ee", "-", "j", F, 4000, ""},
    { 4110, 4110, "Wohnnutzungsentgelt (Jahresrechnung)",                         "g", "ee", "-", "j", F, 4000, ""},
    { 4120, 4120, "Öffentlich-rechtliche Lasten (Jahresrechnung)",                "g", "ee", "-", "j", F, 4000, ""},
    { 4130, 4199, "Miet- und Pachteinnahmen (Vereinsheim, Flächen)",              "g", "ee", "m", "f", P, 4000, ""},
    { 4200, 4299, "Erträge aus Wertpapieren und Beteiligungen",                   "g", "ee", "-", "f", P, 4000, ""},
    { 4300, 4499, "Sonstige Einnahmen Vermögensverwaltung",                       "g", "ee", "m", "f", P, 4000, ""},
    { 4500, 4599, "Zinsen und Kosten der Geldanlage",                             "g", "ea", "-", "f", P, 4500, ""},
    { 4600, 4600, "Pachtzahlungen an den Verpächter (Jahresrechnung)",            "g", "ea", "-", "j", F, 4500, ""},
    { 4610, 4610, "Abgaben für Wohnnutzung (Jahresrechnung)",                     "g", "ea", "-", "j", F, 4500, ""},
    { 4620, 4620, "Grundsteuer und öffentliche Lasten (Jahresrechnung)",          "g", "ea", "-", "j", F, 4500, ""},
    { 4630, 4699, "Sonstige Kosten der Verpachtung",                              "g", "ea", "v", "f", P, 4500, ""},
    { 4700, 4799, "Instandhaltung verpachteter und vermieteter Anlagen",          "g", "ea", "v", "f", P, 4500, ""},
    { 4800, 4999, "Sonstige Ausgaben Vermögensverwaltung",                        "g", "ea", "v", "f", P, 4500, ""},

    // ===== Klassen 5-7: frei (im Standardrahmen Sport-Zweckbetriebe und -Geschäftsbetriebe) =====

    // ===== Klasse 8: Wirtschaftlicher Geschäftsbetrieb =====
    { 8000, 8099, "Erlöse Vereinsgaststätte",                                     "g", "ee", "m", "f", P, 8000, ""},
    { 8100, 8199, "Erlöse gesellige Veranstaltungen und Feste",                   "g", "ee", "m", "f", P, 8000, ""},
    { 8200, 8299, "Erlöse Verkauf Gartenbedarf",                                  "g", "ee", "m", "f", P, 8000, ""},
    { 8300, 8300, "Stromlieferung an Pächter (Jahresrechnung)",                   "g", "ee", "m", "j", F, 8000, ""},
    { 8310, 8310, "Wasserlieferung an Pächter (Jahresrechnung)",                  "g", "ee", "m", "j", F, 8000, ""},
    { 8320, 8399, "Sonstige Erlöse aus Lieferungen an Pächter",                   "g", "ee", "m", "f", P, 8000, ""},
    { 8400, 8499, "Werbeeinnahmen und sonstige Erlöse",                           "g", "ee", "m", "f", P, 8000, ""},
    { 8500, 8549, "Wareneinkauf",                                                 "g", "ea", "v", "f", P, 8500, ""},
    { 8550, 8599, "Personalkosten wirtschaftlicher Geschäftsbetrieb",             "g", "ea", "-", "f", P, 8500, ""},
    { 8606, 8606, "Geschenke abzugsfähig",                                        "g", "ea", "v", "f", F, 8600, ""},
    { 8611, 8611, "Reisekosten Arbeitnehmer Verpflegungsmehraufwand",             "g", "ea", "-", "f", F, 8600, ""},
    { 8612, 8612, "Reisekosten Arbeitnehmer",                                     "g", "ea", "v", "f", F, 8600, ""},
    { 8613, 8613, "Km-Geld-Erstattung",                                           "g", "ea", "-", "f", F, 8600, ""},
    { 8622, 8622, "Geringwertige Wirtschaftsgüter bis 410 Euro",                  "g", "ea", "v", "f", F, 8600, ""},
    { 8630, 8699, "Sonstige betriebliche Aufwendungen",                           "g", "ea", "v", "f", P, 8600, ""},
    { 8700, 8799, "Raumkosten und Instandhaltung",                                "g", "ea", "v", "f", P, 8700, ""},
    { 8800, 8800, "Strombezug vom Versorger (Jahresrechnung)",                    "g", "ea", "v", "j", F, 8700, ""},
    { 8810, 8810, "Wasserbezug vom Versorger (Jahresrechnung)",                   "g", "ea", "v", "j", F, 8700, ""},
    { 8820, 8899, "Sonstige Kosten der Versorgungsanlagen",                       "g", "ea", "v", "f", P, 8700, ""},
    { 8900, 8949, "Abschreibungen wirtschaftlicher Geschäftsbetrieb",             "g", "ea", "-", "f", P, 8700, ""},
    { 8950, 8999, "Steuern vom Einkommen und Ertrag",                             "g", "ea", "-", "f", P, 8700, ""},

    // ===== Klasse 9: Vortragskonten und statistische Konten =====
    // 9000: contra account of opening balances. Created with SaldoText "VORTR".
    { 9000, 9000, "Saldenvorträge Sachkonten",                                    "s", "vp", "-", "f", F, 9000, ""},
    // Tax accounts of the income-surplus form "e": memo accounts (under "e" the account
    // keeps the gross amount and the tax is posted once more on the tax account), so they
    // lie outside both statement ranges (up to 1999 and 2000-8999).
    { 9571, 9571, "EAÜ Vorsteuer 7 %",                                            "s", "va", "-", "s", F, 9500, "4"},
    { 9576, 9576, "EAÜ Vorsteuer 19 %",                                           "s", "va", "-", "s", F, 9500, "3"},
    { 9771, 9771, "EAÜ Umsatzsteuer 7 %",                                         "s", "vp", "-", "s", F, 9500, "2"},
    { 9776, 9776, "EAÜ Umsatzsteuer 19 %",                                        "s", "vp", "-", "s", F, 9500, "1"},
    // 9800 (carry-forward rows) and 9801 (group-sum rows) of the voucher window: one group,
    // looked up by Anfangskonto 9800 (data folder initialisation) and by Abschlußposten 9800 (year change).
    // Status "va": the year change and the voucher window create them with SaldoText "Soll".
    { 9800, 9801, "Abstimmkonto Belegbuchung (Vortrag, Gruppensumme)",            "s", "va", "-", "f", F, 9800, ""},
};

struct Item {
    int nr;
    const char* name;
    int to;   // Endkonto
};

// Result items (ERGEBNISPOSTEN) for the groups of kind "g".
const Item kResultItems[] = {
    {2100, "Ideeller Bereich: Mitgliedsbeiträge und Leistungen der Mitglieder", 2199},
    {2200, "Ideeller Bereich: Spenden", 2299},
    {2300, "Ideeller Bereich: Zuschüsse, Umlagen und sonstige Einnahmen", 2399},
    {2400, "Ideeller Bereich: Aufwandsentschädigungen und Personalkosten", 2499},
    {2500, "Ideeller Bereich: Abschreibungen und Gemeinschaftsanlagen", 2599},
    {2600, "Ideeller Bereich: Verbandsabgaben, Gemeinschaftsarbeit und Erstattungen", 2699},
    {2700, "Ideeller Bereich: Verwaltungskosten", 2799},
    {2800, "Ideeller Bereich: Versicherungen und Umlagen", 2899},
    {2900, "Ideeller Bereich: Vereinsleben und sonstige Ausgaben", 2999},
    {3000, "Zweckbetriebe: Einnahmen", 3499},
    {3500, "Zweckbetrieb Fachberatung und Wertermittlung: Ausgaben", 3799},
    {3800, "Zweckbetrieb kulturelle Veranstaltungen: Ausgaben", 3999},
    {4000, "Vermögensverwaltung: Einnahmen", 4499},
    {4500, "Vermögensverwaltung: Ausgaben", 4999},
    {8000, "Wirtschaftlicher Geschäftsbetrieb: Erlöse", 8499},
    {8500, "Wirtschaftlicher Geschäftsbetrieb: Waren- und Personalkosten", 8599},
    {8600, "Wirtschaftlicher Geschäftsbetrieb: Reisekosten, Geschenke und sonstige Kosten", 8699},
    {8700, "Wirtschaftlicher Geschäftsbetrieb: Raumkosten, Versorgung und Abschreibungen", 8999},
};

// Asset items (VERMOEGENSPOSTEN) for the groups of the other kinds ("b", "s").
const Item kAssetItems[] = {
    {10, "Immaterielle Vermögensgegenstände", 49},
    {50, "Sachanlagen", 499},
    {500, "Finanzanlagen und sonstige Anlagewerte", 599},
    {600, "Langfristige Verbindlichkeiten", 799},
    {800, "Vereinsvermögen und Rücklagen", 899},
    {900, "Rückstellungen und Rechnungsabgrenzung", 999},
    {1000, "Kasse, Bank und Geldanlagen", 1399},
    {1400, "Forderungen und sonstige Vermögensgegenstände", 1569},
    {1570, "Vorsteuer", 1589},
    {1590, "Durchlaufende Posten", 1599},
    {1600, "Verbindlichkeiten", 1769},
    {1770, "Umsatzsteuer", 1799},
    {9000, "Saldenvorträge", 9099},
    {9500, "Statistische Steuerkonten der Einnahmen-Ausgaben-Überschussrechnung", 9799},
    {9800, "Abstimmkonten der Belegbuchung", 9899},
};

// Invoice item template (RECHNUNGSSTEUERUNG), one row per item kind letter.
// Alphabetical = table order of the billing table (primary key Kennzeichen): "b" creates
// the accounts that "e" reuses, "f" those that "l" reuses (RPEintrag).
// Every account number is the Anfangskonto of a group with usage key "j"; the groups
// EKgr/AKgr are looked up from that number below. For "v" and "u" the accounts of slot
// k are number + k - 1, so their groups span ten numbers (one per insurance or levy slot).
struct InvoiceItem {
    const char* letter;
    const char* name;      // <= 40 characters (RECHNUNGSPOSTEN.Bezeichnung)
    int itemNr;            // Postennr; "v"/"u": first of ten
    int incomeAccount;     // EKontoNr
    int expenseAccount;    // AKontoNr ("j": the same account)
    const char* shortText; // <= 8 characters
};

const InvoiceItem kInvoiceItems[] = {
    {"b", "Mitgliedsbeitrag Verein",      20, 2100, 2600, "Beitrag"},
    {"e", "Partnerbeitrag Verein",        21, 2100, 2600, "PartnBtr"},
    {"f", "Verbandsbeitrag Partner",      23, 2130, 2630, "VerbandP"},  // accounts named "Beitrag Landesv."
    {"g", "Gemeinschaftsarbeit",          30, 2170, 2670, "GemArb."},
    {"j", "Forderungen Jahresrechnung",   90, 1401, 1401, "Forderng"},  // receivables account
    {"l", "Verbandsbeitrag",              22, 2130, 2630, "Verband"},
    {"n", "Wohnnutzungsentgelt",          11, 4110, 4610, "Wohnung"},
    {"p", "Pacht",                        10, 4100, 4600, "Pacht"},
    {"r", "Öffentlich-rechtliche Lasten", 12, 4120, 4620, "Lasten"},
    {"s", "Strom",                        40, 8300, 8800, "Strom"},
    {"u", "Umlagen",                      70, 2320, 2820, "Umlage"},    // items 70-79, accounts 2320-2329/2820-2829
    {"v", "Versicherungen",               60, 2310, 2810, "Versich."},  // items 60-69, accounts 2310-2319/2810-2819
    {"w", "Wasser",                       41, 8310, 8810, "Wasser"},
    {"x", "Individualbeträge",            50, 2180, 2680, "Individ."},
};

// Default statement structures. Only the accounts that every data folder has
// from its first year on (the accounts of the invoice items other than "u" and "v") are
// assigned; lines without accounts are starting points the club fills in ("Zuordnung").
struct Line {
    int nr;
    const char* text;
    const char* level;     // "0" account line, "1" subtotal, "2" total, "3" grand total, "T" text
    int size;
    bool bold, italic, underline;
    int account;           // KNr assigned to the line, 0 = none
};

const Line kResultStructure[] = {
    {100, "Ideeller Bereich",                                  "T", 12, true,  false, true, 0},
    {110, "Mitgliedsbeiträge",                                 "0", 10, false, false, false, 2100},
    {120, "Verbandsbeiträge (Landesverband)",                  "0", 10, false, false, false, 2130},
    {130, "Ersatzleistungen Gemeinschaftsarbeit",              "0", 10, false, false, false, 2170},
    {140, "Individualbeträge der Mitglieder",                  "0", 10, false, false, false, 2180},
    {150, "Einnahmen ideeller Bereich",                        "1", 10, true,  false, false, 0},
    {160, "Erstattungen von Mitgliedsbeiträgen",               "0", 10, false, false, false, 2600},
    {170, "Abführung an den Landesverband",                    "0", 10, false, false, false, 2630},
    {180, "Aufwand Gemeinschaftsarbeit",                       "0", 10, false, false, false, 2670},
    {190, "Erstattungen von Individualbeträgen",               "0", 10, false, false, false, 2680},
    {200, "Ausgaben ideeller Bereich",                         "1", 10, true,  false, false, 0},
    {210, "Ergebnis ideeller Bereich",                         "2", 11, true,  false, true, 0},
    {300, "Zweckbetriebe",                                     "T", 12, true,  false, true, 0},
    {310, "Einnahmen Zweckbetriebe",                           "0", 10, false, false, false, 0},
    {320, "Ausgaben Zweckbetriebe",                            "0", 10, false, false, false, 0},
    {330, "Ergebnis Zweckbetriebe",                            "2", 11, true,  false, true, 0},
    {400, "Vermögensverwaltung",                               "T", 12, true,  false, true, 0},
    {410, "Pacht",                                             "0", 10, false, false, false, 4100},
    {420, "Wohnnutzungsentgelt",                               "0", 10, false, false, false, 4110},
    {430, "Öffentlich-rechtliche Lasten",                      "0", 10, false, false, false, 4120},
    {440, "Einnahmen Vermögensverwaltung",                     "1", 10, true,  false, false, 0},
    {450, "Pachtzahlungen an den Verpächter",                  "0", 10, false, false, false, 4600},
    {460, "Abgaben für Wohnnutzung",                           "0", 10, false, false, false, 4610},
    {470, "Grundsteuer und öffentliche Lasten",                "0", 10, false, false, false, 4620},
    {480, "Ausgaben Vermögensverwaltung",                      "1", 10, true,  false, false, 0},
    {490, "Ergebnis Vermögensverwaltung",                      "2", 11, true,  false, true, 0},
    {500, "Wirtschaftlicher Geschäftsbetrieb",                 "T", 12, true,  false, true, 0},
    {510, "Stromlieferung an Pächter",                         "0", 10, false, false, false, 8300},
    {520, "Wasserlieferung an Pächter",                        "0", 10, false, false, false, 8310},
    {530, "Erlöse wirtschaftlicher Geschäftsbetrieb",          "1", 10, true,  false, false, 0},
    {540, "Strombezug",                                        "0", 10, false, false, false, 8800},
    {550, "Wasserbezug",                                       "0", 10, false, false, false, 8810},
    {560, "Kosten wirtschaftlicher Geschäftsbetrieb",          "1", 10, true,  false, false, 0},
    {570, "Ergebnis wirtschaftlicher Geschäftsbetrieb",        "2", 11, true,  false, true, 0},
    {900, "Jahresergebnis",                                    "3", 12, true,  false, true, 0},
};

const Line kAssetStructure[] = {
    {100, "Vermögen",                                          "T", 12, true,  false, true, 0},
    {110, "Anlagevermögen",                                    "0", 10, false, false, false, 0},
    {120, "Kasse, Bank und Geldanlagen",                       "0", 10, false, false, false, 0},
    {130, "Forderungen aus Jahresrechnungen",                  "0", 10, false, false, false, 1401},
    {140, "Sonstige Forderungen und Vorsteuer",                "0", 10, false, false, false, 0},
    {150, "Summe Vermögen",                                    "1", 10, true,  false, false, 0},
    {200, "Vereinsvermögen, Rücklagen und Schulden",           "T", 12, true,  false, true, 0},
    {210, "Vereinsvermögen und Rücklagen",                     "0", 10, false, false, false, 0},
    {220, "Rückstellungen",                                    "0", 10, false, false, false, 0},
    {230, "Verbindlichkeiten",                                 "0", 10, false, false, false, 0},
    {240, "Umsatzsteuer und durchlaufende Posten",             "0", 10, false, false, false, 0},
    {250, "Summe Vereinsvermögen, Rücklagen und Schulden",     "1", 10, true,  false, false, 0},
    {900, "Unterschied (Jahresergebnis)",                      "3", 12, true,  false, true, 0},
};
// clang-format on

std::string num(int n) { return std::to_string(n); }
std::string flag(bool b) { return b ? "TRUE" : "FALSE"; }

int kgrOf(int anfangskonto)
{
    int kgr = 1;
    for (const auto& g : kGroups) {
        if (g.from == anfangskonto) return kgr;
        ++kgr;
    }
    throw std::logic_error("chart of accounts: no group starts at " + num(anfangskonto));
}

template <size_t N>
std::vector<SeedRows> structureSeeds(const char* structure, const char* assignment, const Line (&lines)[N])
{
    SeedRows s{structure, {"Zeile", "Text", "Stufe", "Schriftgroesse", "Fett", "Kursiv", "Unterstrichen"}, {}};
    SeedRows a{assignment, {"KontoNr", "ZeilenNr"}, {}};
    for (const auto& l : lines) {
        s.rows.push_back({num(l.nr), l.text, l.level, num(l.size), flag(l.bold), flag(l.italic), flag(l.underline)});
        if (l.account != 0) a.rows.push_back({num(l.account), num(l.nr)});
    }
    return {s, a};
}

}  // namespace

std::vector<SeedRows> bookkeepingSeedRows()
{
    std::vector<SeedRows> seeds;

    // --- The chart of accounts template (Kgr given explicitly, so that the
    // RECHNUNGSSTEUERUNG rows below can name the groups).
    {
        SeedRows r{"KONTENRAHMEN",
                   {"Kgr", "Anfangskonto", "Endkonto", "Bezeichnung", "Kontenart", "Kontenstatus", "Steuerart",
                    "Nutzungsschluessel", "Pflegbar", "Abschlußposten", "Steuerschluessel"},
                   {}};
        int kgr = 1;
        for (const auto& g : kGroups)
            r.rows.push_back({num(kgr++), num(g.from), num(g.to), g.name, g.kind, g.status, g.tax, g.usage,
                              flag(g.maintainable), num(g.item), g.taxKey});
        seeds.push_back(std::move(r));
    }
    {
        SeedRows r{"ERGEBNISPOSTEN", {"EPNr", "Bezeichnung", "Endkonto"}, {}};
        for (const auto& i : kResultItems) r.rows.push_back({num(i.nr), i.name, num(i.to)});
        seeds.push_back(std::move(r));
    }
    {
        SeedRows r{"VERMOEGENSPOSTEN", {"VPNr", "Bezeichnung", "Endkonto"}, {}};
        for (const auto& i : kAssetItems) r.rows.push_back({num(i.nr), i.name, num(i.to)});
        seeds.push_back(std::move(r));
    }

    // --- Code tables of the chart (Bezeichnung at most 15 characters; STEUER 30).
    seeds.push_back({"KONTENART",
                     {"Kennzeichen", "Bezeichnung"},
                     {{"b", "Bestandskonto"}, {"g", "Erfolgskonto"}, {"s", "Hilfskonto"}}});
    seeds.push_back({"KONTENNUTZUNG",
                     {"Kennzeichen", "Bezeichnung"},
                     {{"f", "frei verwendbar"}, {"t", "Text änderbar"}, {"s", "Steuerkonto"}, {"j", "Jahresrechnung"}}});
    seeds.push_back({"KONTENSTATUS",
                     {"Kennzeichen", "Bezeichnung"},
                     {{"va", "Aktivkonto"}, {"vp", "Passivkonto"}, {"ea", "Aufwandskonto"}, {"ee", "Ertragskonto"}}});
    seeds.push_back({"STEUER",
                     {"Kennzeichen", "Bezeichnung"},
                     {{"-", "keine Steuer"}, {"m", "Mehrwertsteuer (Umsatzsteuer)"}, {"v", "Vorsteuer"}}});

    // --- Booking sides.
    seeds.push_back({"BUCHUNGSTYP", {"Kennzeichen", "Bezeichnung"}, {{"s", "Soll"}, {"h", "Haben"}}});

    // --- Default statement structures with the assignments of the invoice accounts.
    for (auto& s : structureSeeds("GUVAUFBAU", "GUVZEILEN", kResultStructure)) seeds.push_back(std::move(s));
    for (auto& s : structureSeeds("BILANZAUFBAU", "BILANZZEILEN", kAssetStructure)) seeds.push_back(std::move(s));

    // --- Closing lines of the statement printouts.
    seeds.push_back({"BILANZTEXT",
                     {"Zeile", "Text"},
                     {{"10", "Aufgestellt aus den Büchern des Vereins."},
                      {"20", "Ort, Datum: ______________________________"},
                      {"30", "Kassierer/in: ____________________    Vorsitzende/r: ____________________"},
                      {"40", "Geprüft von den Kassenprüfern: ____________________    ____________________"}}});

    // --- Tax keys. Rate 1 = 19 % (standard rate), rate 2 = 7 % (reduced rate);
    // names without the percentage, since the rate window changes only Prozent. Kontonr
    // are the tax accounts of the form "b" that a new data folder starts with.
    seeds.push_back({"STEUERSCHLUESSEL",
                     {"Kennzeichen", "Bezeichnung", "Steuerart", "Prozent", "Prozentsatz", "Kontonr", "KontonrIntern"},
                     {{"0", "keine Steuer", "0", "0", "0", "", ""},
                      {"1", "Mehrwertsteuer Satz 1", "m", "19", "1", "1776", ""},
                      {"2", "Mehrwertsteuer Satz 2", "m", "7", "2", "1771", ""},
                      {"3", "Vorsteuer Satz 1", "v", "19", "1", "1576", ""},
                      {"4", "Vorsteuer Satz 2", "v", "7", "2", "1571", ""}}});
    // Names follow the rate window's pattern ("Bilanz Mehrwert " + rate + "%", ...).
    seeds.push_back({"STEUERKONTO",
                     {"Kennzeichen", "Bezeichnung", "Prozentsatz", "Abschlussart", "Konto"},
                     {{"bm1", "Bilanz Mehrwert 19%", "1", "b", "1776"},
                      {"bm2", "Bilanz Mehrwert 7%", "2", "b", "1771"},
                      {"bv1", "Bilanz Vorsteuer 19%", "1", "b", "1576"},
                      {"bv2", "Bilanz Vorsteuer 7%", "2", "b", "1571"},
                      {"em1", "EAÜ Mehrwert 19%", "1", "e", "9776"},
                      {"em2", "EAÜ Mehrwert 7%", "2", "e", "9771"},
                      {"ev1", "EAÜ Vorsteuer 19%", "1", "e", "9576"},
                      {"ev2", "EAÜ Vorsteuer 7%", "2", "e", "9571"}}});
    // Payment roles, not yet set up (20000); "Voreinstellung" later sets 1200/1000.
    seeds.push_back({"ZAHLUNGSSTEUERUNG",
                     {"Kennzeichen", "Bezeichnung", "KontoNr"},
                     {{"1", "Bank 1", "20000"}, {"2", "Bank 2", "20000"}, {"5", "Kasse 1", "20000"}, {"6", "Kasse 2", "20000"}}});

    // --- The invoice item template (table declared by billing). Account numbers
    // and groups come from the chart above; see kInvoiceItems.
    {
        SeedRows r{"RECHNUNGSSTEUERUNG",
                   {"Kennzeichen", "Bezeichnung", "Postennr", "EKontoNr", "AKontoNr", "EKgr", "AKgr", "Kurztext"},
                   {}};
        for (const auto& i : kInvoiceItems)
            r.rows.push_back({i.letter, i.name, num(i.itemNr), num(i.incomeAccount), num(i.expenseAccount),
                              num(kgrOf(i.incomeAccount)), num(kgrOf(i.expenseAccount)), i.shortText});
        seeds.push_back(std::move(r));
    }

    return seeds;
}

}  // namespace lumo::ds
