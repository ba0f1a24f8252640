// Tables of the consumption subsystem: water and electricity billing.
//
// Water and electricity are twin subsystems with their own tables of identical
// design; the twins are declared once below and
// instantiated for both kinds. The only field names that differ are the unit
// price and base price share of the settlement (CbmPreis/Grund_HWW for water,
// KwhPreis/Grund_HEW for electricity).
//
// Shared by both kinds: VERBRAUCHSABRECHNUNG (one row per kind letter 'w'/'s')
// and HAUPTZAEHLER (main meters of either kind, told apart by `Typ`).
#include "datastore/schema.h"

namespace lumo::ds {

namespace {

struct Kind {
    const char* letter;        // 'w' water, 's' electricity
    const char* period;        // WZEITRAUM / SZEITRAUM
    const char* meters;        // WASSERZAEHLER / STROMZAEHLER
    const char* readings;      // WZAEHLERSTAND / SZAEHLERSTAND
    const char* consumption;   // WVERBRAUCH / SVERBRAUCH
    const char* settlements;   // WABRECHNUNG / SABRECHNUNG
    const char* unitPrice;     // CbmPreis / KwhPreis
    const char* baseShare;     // Grund_HWW / Grund_HEW
};

const Kind kWater{"w", "WZEITRAUM", "WASSERZAEHLER", "WZAEHLERSTAND", "WVERBRAUCH", "WABRECHNUNG", "CbmPreis", "Grund_HWW"};
const Kind kElectricity{"s", "SZEITRAUM", "STROMZAEHLER", "SZAEHLERSTAND", "SVERBRAUCH", "SABRECHNUNG", "KwhPreis", "Grund_HEW"};

// Billing period of an invoice year: the consumption billed runs from
// the annual reading of year Zaehler1 to the annual reading of year Zaehler2.
// Carried into the next year by the billing-year change.
TableDef periodTable(const Kind& k)
{
    return TableDef{
        k.period,
        "consumption",
        {
            Int("AbrJahr", Required),  // invoice year, the key
            Int("Zaehler1"),           // year of the older annual reading
            Int("Zaehler2"),           // year of the newer annual reading
        },
        {"AbrJahr"},
        {},
    };
}

// Garden meters. Never deleted physically by the windows, only marked
// (`Geloescht`); the master data deletion run removes marked ones.
TableDef meterTable(const Kind& k)
{
    return TableDef{
        k.meters,
        "consumption",
        {
            Int("IZNr", Required),        // key: one more than the highest key, 1 for an empty table
            Str("ZBez", 12),              // meter number as displayed, normalised
            Str("ZNr", 12),               // sort key: normalised number left-padded with "0" to 12
            Str("GNr", 10),               // garden (GARTEN.GNr); emptied when the meter is deleted
            Int("HZNr"),                  // main meter (HAUPTZAEHLER.IHZNr); 0 when deleted
            Int("VPreis"),                // unit price 1..5 of VERBRAUCHSABRECHNUNG applied
            MoneyF("Guthaben", Required), // credit: advance payment charged by the last settlement
            Str("TextInd1", 50),          // free item 1 text
            MoneyF("BetragInd1"),         // free item 1 amount
            Str("TextInd2", 50),          // free item 2 text
            MoneyF("BetragInd2"),         // free item 2 amount
            Bool("Geloescht"),            // deletion mark
            Int("ResInt"),                // print order number of the reading list
        },
        {"IZNr"},
        {
            // Sort-key order. Not unique: sort keys are unique only among the
            // non-deleted meters of a kind. The name carries an umlaut.
            IndexDef{"iZählernummer", {"ZNr"}, false},
            // Reading list print order (report "RepAbleseliste").
            IndexDef{"IResInt", {"ResInt"}, false},
        },
    };
}

// Meter readings. The key is given by the program (highest ENr + 1),
// so it also records the order of entry.
TableDef readingTable(const Kind& k)
{
    return TableDef{
        k.readings,
        "consumption",
        {
            Int("ENr", Required),       // key, order of entry
            Int("ZNr"),                 // the meter (IZNr)
            Str("Ablesedatum", 10),     // reading date "dd.MM.yyyy"
            Float("Stand"),             // the reading
            Int("Jahr"),                // year of Ablesedatum (characters 7-10)
            Str("Art", 1),              // 'j' annual reading, 'z' interim reading
        },
        {"ENr"},
        {
            // A meter's readings in entry order (meter, then ENr).
            IndexDef{"ZNr", {"ZNr", "ENr"}, false},
        },
    };
}

// Yearly consumption closed by each annual reading after the first.
TableDef consumptionTable(const Kind& k)
{
    return TableDef{
        k.consumption,
        "consumption",
        {
            AutoInc("ENr"),          // key, assigned by the engine
            Int("ZNr"),              // the meter (IZNr)
            Str("ZNrSort", 12),      // the meter's sort key when the row was written
            Int("Jahr"),             // year of the closing annual reading
            Float("Verbrauch"),      // new Stand - previous annual Stand, unrounded
            Int("Stand_Alt"),        // ENr of the previous annual reading
            Int("Stand_Neu"),        // ENr of the closing annual reading
        },
        {"ENr"},
        {},
    };
}

// Settlements, annual and interim.
TableDef settlementTable(const Kind& k)
{
    return TableDef{
        k.settlements,
        "consumption",
        {
            AutoInc("RNr"),               // key; the settlement number shown in messages
            Int("ZNr"),                   // the meter (IZNr)
            Str("ZNrSort", 12),           // the meter's sort key at creation
            Int("PNr"),                   // the person billed (PERSON.PNr)
            Str("RTyp", 3),               // "Std", "End", "EoZ", "EmZ", "ZwV", "ZwN"
            Int("Jahr"),                  // invoice year
            Str("RDatum", 10),            // settlement date "dd.MM.yyyy"
            Str("Bezeichnung", 60),       // title, e.g. "Wasserabrechnung 2012/123 /12 "
            Str("Anrede", 10),            // "Frau" or "Herrn"
            Int("Stand_Alt"),             // ENr of the older reading used
            Int("Stand_Neu"),             // ENr of the newer reading used
            Int("VerbrTage"),             // days of consumption
            Float("Verbrauch"),           // consumption, two decimals
            Float("Schwund"),             // main meter's shrinkage at creation (method 's')
            Float("Anteil_Sch"),          // this meter's share of the shrinkage
            Float("VerbrSumme"),          // Verbrauch + Anteil_Sch
            MoneyF(k.unitPrice),          // unit price applied (CbmPreis / KwhPreis)
            MoneyF("NVerbrBetrag"),       // net consumption amount
            MoneyF(k.baseShare),          // net base price share (Grund_HWW / Grund_HEW)
            MoneyF("NettoBetrag"),        // net amount
            Float("ProzentS"),            // VAT rate in percent
            MoneyF("AnteilSteuer"),       // VAT amount
            MoneyF("BruttoBetrag"),       // gross amount
            MoneyF("Voraus"),             // advance payment charged for the coming year
            MoneyF("Guthaben"),           // the meter's credit deducted
            MoneyF("Schwundpauschale"),   // flat shrinkage charge (method 'p')
            Str("TextInd1", 50),          // the meter's free item 1 text
            MoneyF("BetragInd1"),         // free item 1 amount
            Str("TextInd2", 50),          // free item 2 text
            MoneyF("BetragInd2"),         // free item 2 amount
            MoneyF("RBetrag"),            // amount of the settlement
            Int("RFNr"),                  // print order number of the settlement print
        },
        {"RNr"},
        {
            // Settlements of a meter (ZNr), of a person (PNr), in sort-key order
            // (iZNrSort) and in print order (iRFNr). Equal keys keep
            // settlement-number order.
            IndexDef{"ZNr", {"ZNr", "RNr"}, false},
            IndexDef{"PNr", {"PNr", "RNr"}, false},
            IndexDef{"iZNrSort", {"ZNrSort"}, false},
            IndexDef{"iRFNr", {"RFNr"}, false},
        },
    };
}

// Billing definition, one row per kind letter.
TableDef billingDefinitionTable()
{
    return TableDef{
        "VERBRAUCHSABRECHNUNG",
        "consumption",
        {
            Str("Kennzeichen", 1, Required),  // kind letter 'w' / 's', the key
            Str("Bezeichnung", 30),           // name of the kind
            Str("Einheit", 10),               // unit text ("cbm", "kWh")
            Str("Abrechnungsverfahren", 1),   // '-', 'o', 'p', 's'
            Float("Mehrwertsteuersatz"),      // VAT rate in percent
            MoneyF("VPreis1"),                // unit prices 1..3, edited with four decimals
            MoneyF("VPreis2"),
            MoneyF("VPreis3"),
            MoneyF("VPreis4"),                // unit prices 4..5, read by the settlement only
            MoneyF("VPreis5"),
            Bool("Jahresrechnung"),           // settlement amounts go into the annual invoice
            Memo("Rechnungstext"),            // a memo, no length limit
        },
        {"Kennzeichen"},
        {},
    };
}

// Main meters of the suppliers, both kinds in one table.
TableDef mainMeterTable()
{
    return TableDef{
        "HAUPTZAEHLER",
        "consumption",
        {
            Int("IHZNr", Required),         // key, number_get_next("Hauptzaehler")
            Str("HZBez", 12),               // main meter number as displayed, normalised
            Str("HZNr", 12),                // sort key, built like a meter's ZNr
            Str("Typ", 1),                  // kind letter 'w' / 's'
            MoneyF("Grundpreis"),           // yearly base price, shared equally by its meters
            Int("Anzahl_Zaehler"),          // number of non-deleted meters assigned
            Float("VorausProzent"),         // advance payment in percent of the gross amount
            MoneyF("VorausPauschale"),      // flat advance payment; wins when not 0
            MoneyF("SchwundPauschale"),     // flat shrinkage charge per meter (method 'p')
            Float("Hauptverbrauch"),        // consumption read on the main meter
            Float("Summenverbrauch"),       // sum of the garden meters' consumption
            Float("Schwund"),               // Hauptverbrauch - Summenverbrauch
            MoneyF("Umlage"),               // not written by this subsystem; taken over by the database update
        },
        {"IHZNr"},
        {},
    };
}

}  // namespace

std::vector<TableDef> consumptionTables()
{
    std::vector<TableDef> tables;
    tables.push_back(billingDefinitionTable());
    tables.push_back(mainMeterTable());
    for (const Kind* k : {&kWater, &kElectricity}) {
        tables.push_back(periodTable(*k));
        tables.push_back(meterTable(*k));
        tables.push_back(readingTable(*k));
        tables.push_back(consumptionTable(*k));
        tables.push_back(settlementTable(*k));
    }
    return tables;
}

// Rows that come with the empty data folder: the two billing definitions and
// the first main meter of each kind (water main meter 1, electricity main
// meter 2). No window creates them.
std::vector<SeedRows> consumptionSeedRows()
{
    return {
        SeedRows{
            "VERBRAUCHSABRECHNUNG",
            {"Kennzeichen", "Bezeichnung", "Einheit", "Abrechnungsverfahren", "Mehrwertsteuersatz", "VPreis1",
             "VPreis2", "VPreis3", "VPreis4", "VPreis5", "Jahresrechnung", "Rechnungstext"},
            {
                // Method '-' ("keine Zählerabrechnung") until the club chooses one
                // (the water and electricity main window then offers only
                // "Abrechnungsverfahren"); prices and VAT rate 0 until the
                // treasurer enters them.
                {"w", "Wasser", "cbm", "-", "0", "0", "0", "0", "0", "0", "TRUE", ""},
                {"s", "Strom", "kWh", "-", "0", "0", "0", "0", "0", "0", "TRUE", ""},
            },
        },
        SeedRows{
            "HAUPTZAEHLER",
            {"IHZNr", "HZBez", "HZNr", "Typ", "Grundpreis", "Anzahl_Zaehler", "VorausProzent", "VorausPauschale",
             "SchwundPauschale", "Hauptverbrauch", "Summenverbrauch", "Schwund", "Umlage"},
            {
                // Numbers normalised as the main meter window does for a new one: "1"
                // ends in a digit, so a blank is appended; the sort key is that
                // text left-padded with "0" to 12 characters.
                {"1", "1 ", "00000000001 ", "w", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
                {"2", "2 ", "00000000002 ", "s", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
            },
        },
    };
}

}  // namespace lumo::ds
