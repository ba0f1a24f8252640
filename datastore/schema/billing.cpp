// Tables of the billing subsystem.
//
// The print tables that the invoice print fills (DRUCKKOPF, DRUCKBLOCK,
// DRUCKZEILE, DRUCKAUSRICHTUNG) belong to the printing subsystem; SAMMELZAHLUNG,
// ZAHLUNGSPOSTEN and ZAHLUNG to bookkeeping (invoice payments). The rows of
// RECHNUNGSSTEUERUNG are delivered by the bookkeeping schema, since their
// account numbers must match the chart of accounts.
//
// "Required" is set where the table itself demands a value. Indexes marked
// "our own index" only serve lookups inside the program.
#include "datastore/schema.h"

#include <string>

namespace lumo::ds {

namespace {
// Appends name1 ... nameN.
void addNumbered(std::vector<FieldDef>& fields, const FieldDef& proto, int n)
{
    for (int i = 1; i <= n; ++i) {
        FieldDef f = proto;
        f.name += std::to_string(i);
        fields.push_back(std::move(f));
    }
}
}  // namespace

std::vector<TableDef> billingTables()
{
    std::vector<TableDef> t;

    // ------------------------------ fees, status keys, invoice texts and items

    // Member status keys; rows ship with the data folder, the program changes amounts only.
    t.push_back({
        .name = "BEITRAGSSTATUS",
        .subsystem = "billing",
        .fields = {
            Str("Kennzeichen", 1),
            Str("Bezeichnung", 40),  // longest seed text, "Mitglieder mit Partnerbeitrag", has 29
            Int("Nummer"),           // display order
            MoneyF("BeitragVerein"),
            MoneyF("BeitragLand"),
            MoneyF("Beitrag1"),
            MoneyF("Beitrag2"),
        },
        .primaryKey = {"Kennzeichen"},
        .indexes = {
            {"iNummer", {"Nummer"}},  // our own index: the fee grid is ordered by Nummer
        },
    });

    // Free text blocks per year ("a", "l", "u", "z").
    {
        TableDef d{
            .name = "RECHNUNGSTEXT",
            .subsystem = "billing",
            .fields = {
                Int("Jahr"),
                Str("Kennzeichen", 1),
                Str("Bezeichnung", 40),
            },
            // One block per year and kind.
            .primaryKey = {"Jahr", "Kennzeichen"},
            .indexes = {},
        };
        addNumbered(d.fields, Str("Zeile", 100), 10);
        t.push_back(std::move(d));
    }

    // Fixed invoice-item control table, one row per item kind letter. Never written
    // by the program. Primary key Kennzeichen: "table order" (RechnungspostenFuellen)
    // is therefore alphabetical, so "b" comes before "e" and "f" before "l", whose
    // accounts they create.
    t.push_back({
        .name = "RECHNUNGSSTEUERUNG",
        .subsystem = "billing",
        .fields = {
            Str("Kennzeichen", 1),
            Str("Bezeichnung", 40),  // copied into RECHNUNGSPOSTEN.Bezeichnung (40)
            Int("Postennr"),
            Int("EKontoNr"),
            Int("AKontoNr"),
            Int("EKgr"),
            Int("AKgr"),
            Str("Kurztext", 8),
        },
        .primaryKey = {"Kennzeichen"},
        .indexes = {},
    });

    // Invoice item definitions per year.
    t.push_back({
        .name = "RECHNUNGSPOSTEN",
        .subsystem = "billing",
        .fields = {
            Int("IPNr"),  // number_get_next("Rechnungsposten")
            Int("PostenNr", Required),
            Int("Jahr", Required),
            Str("Bezeichnung", 40, Required),
            Str("Kurztext", 8, Required),
            Int("Einnahmenkontonr", Required),  // KONTO.IKNr
            Int("Ausgabenkontonr", Required),   // KONTO.IKNr
        },
        .primaryKey = {"IPNr"},
        .indexes = {
            {"iJahrPostenNr", {"Jahr", "PostenNr"}, true},  // (Jahr, PostenNr) is unique
            {"iPostenNrJahr", {"PostenNr", "Jahr"}},
        },
    });

    // --------------------------------------------------- insurances and levies

    t.push_back({
        .name = "VERSICHERUNG",
        .subsystem = "billing",
        .fields = {
            Int("VNr"),  // number_get_next("Versicherung")
            Int("Jahr", Required),
            Int("Nummer", Required),  // position 1-10, invoice column Vers1-Vers10
            Str("Bezeichnung", 25, Required),
            Str("Kurzbezeichnung", 8, Required),
            Str("Beitragsart", 1),  // "1" uniform, "2" graduated, "3" individual
            MoneyF("Beitrag"),
            Int("VRNr", Required),  // account slot 1-10
            Int("Rechnungsposten"),  // RECHNUNGSPOSTEN.IPNr
            Int("ResInt"),
        },
        .primaryKey = {"VNr"},
        // Not unique: Nummer is exchanged between rows while moving them;
        // the windows keep VRNr unique within the year.
        .indexes = {
            {"iJahrNummer", {"Jahr", "Nummer"}},
            {"iJahrVRNr", {"Jahr", "VRNr"}},
        },
    });

    // The three contribution rule texts; rows ship with the data folder.
    t.push_back({
        .name = "VERSICHERUNGSART",
        .subsystem = "billing",
        .fields = {
            Str("Kennzeichen", 1),
            Str("Bezeichnung", 15),  // 15 like the other code tables
        },
        .primaryKey = {"Kennzeichen"},
        .indexes = {},
    });

    t.push_back({
        .name = "STAFFELBEITRAG",
        .subsystem = "billing",
        .fields = {
            Int("ENr"),  // number_get_next("Staffelbeitrag")
            Int("VNr", Required),
            Int("SNr", Required),
            Str("Bezeichnung", 15, Required),
            MoneyF("Betrag"),
        },
        .primaryKey = {"ENr"},
        .indexes = {
            {"iVNrSNr", {"VNr", "SNr"}},
        },
    });

    t.push_back({
        .name = "MITGLIED_VERSICHERUNG",
        .subsystem = "billing",
        .fields = {
            AutoInc("ZNr"),
            Int("MNr"),  // PERSON.PNr
            Int("VNr"),
            Int("Jahr"),  // smallint
            Int("StaffelNr"),  // STAFFELBEITRAG.ENr, 0 for the other rules
            MoneyF("Betrag"),
            Int("RNr"),  // copy of VERSICHERUNG.Nummer
        },
        .primaryKey = {"ZNr"},
        .indexes = {
            {"iJahrRNr", {"Jahr", "RNr"}},  // list order within a year
            {"iMNrJahr", {"MNr", "Jahr"}},  // our own index: a person's assignments of a year
            {"iVNrStaffelNr", {"VNr", "StaffelNr"}},  // our own index: propagation of rates
        },
    });

    t.push_back({
        .name = "UMLAGE",
        .subsystem = "billing",
        .fields = {
            Int("UNr"),  // number_get_next("Umlage")
            Int("Jahr"),
            Int("Nummer"),  // position 1-10, invoice column Um1-Um10
            Str("Bezeichnung", 50, Required),
            Str("Kurzbezeichnung", 8, Required),
            MoneyF("Betrag", Required),
            Int("URNr"),  // account slot 1-10
            Int("Rechnungsposten"),  // RECHNUNGSPOSTEN.IPNr
            Int("ResInt"),
        },
        .primaryKey = {"UNr"},
        .indexes = {
            {"iJahrNummer", {"Jahr", "Nummer"}},
            {"iJahrURNr", {"Jahr", "URNr"}},
        },
    });

    t.push_back({
        .name = "MITGLIED_UMLAGE",
        .subsystem = "billing",
        .fields = {
            AutoInc("ZNr"),
            Int("MNr"),
            Int("UNr"),
            Int("Jahr"),  // smallint
            Int("RNr"),   // copy of UMLAGE.Nummer
        },
        .primaryKey = {"ZNr"},
        .indexes = {
            {"iJahrRNr", {"Jahr", "RNr"}},  // list order within a year
            {"iMNrJahr", {"MNr", "Jahr"}},  // our own index: a person's levies of a year
            {"iUNr", {"UNr"}},              // our own index: participants of a levy
        },
    });

    // ---------------------------------------------------------- community work

    t.push_back({
        .name = "ARBEIT",
        .subsystem = "billing",
        .fields = {
            AutoInc("ENr"),
            Int("PNr", Required),
            Int("Jahr"),
            MoneyF("Anteil"),
            MoneyF("Geleistet"),
            MoneyF("ResCurr"),  // input buffer of the share dialog
        },
        .primaryKey = {"ENr"},
        .indexes = {
            {"iPNrJahr", {"PNr", "Jahr"}},  // our own index: the row of a member and year
        },
    });

    // --------------------------------------------------------- annual invoices

    // One annual invoice per person and billing year.
    {
        TableDef d{
            .name = "JAHRESRECHNUNG",
            .subsystem = "billing",
            .fields = {
                Int("Rechnungsnr"),  // year text + PNr text as integer; unique
                Int("PNr", Required),
                Str("Rechnungsjahr", 4, Required),
                Str("Rechnungsdatum", 10, Required),
                Str("Ueberschrift", 30),  // content is at most 21 ("yyyy/kkkkk/gggggggggg")
                Str("Bezeichnung", 50),
                Str("Gartenbezeichnung", 50),
                Str("Anrede", 10),
                Str("Name", 40),
                Str("Vorname", 40),
                Str("AdrZusatz", 40),
                Str("Strasse", 40),
                Str("LKZ", 10),
                Str("PLZ", 5),
                Str("Ort", 40),
                Str("NamePartner", 80),
                MoneyF("Pacht"),
                Float("Pachtpreis"),
                Float("QmGarten"),
                MoneyF("Wohn"),
                Float("QmWohn"),
                MoneyF("PauschWohn"),
                MoneyF("Grundsteuer"),
                Float("QmGrundst"),
                MoneyF("PauschGrundst"),
                MoneyF("BeitragV"),
                MoneyF("BeitragL"),
                MoneyF("Beitrag1"),
                MoneyF("Beitrag2"),
                MoneyF("BeitragEPV"),
                MoneyF("BeitragEPL"),
                MoneyF("BeitragEP1"),
                MoneyF("BeitragEP2"),
                MoneyF("BeitragSumme"),
            },
            .primaryKey = {"PNr", "Rechnungsjahr"},
            .indexes = {
                {"iPNr", {"PNr"}},
                {"iRechnungsjahrBezeichnung", {"Rechnungsjahr", "Bezeichnung"}},
                {"iRechnungsnr", {"Rechnungsnr"}, true},
                {"iBezeichnung", {"Bezeichnung"}},
                {"iRNr", {"RNr"}},  // invoice print selection and order
                // The invoices a creation run has not posted yet: none once a run has ended. The
                // program status asks for them whenever a window opens; through the year index it
                // would read every invoice of the year.
                {"iUnposted", {"Rechnungsjahr"}, false, "(Sollstellung = 'FALSE')"},
            },
        };
        auto& f = d.fields;
        addNumbered(f, MoneyF("Vers"), 10);
        addNumbered(f, Str("VersText", 15), 10);
        f.push_back(MoneyF("VersSumme"));
        addNumbered(f, MoneyF("Um"), 10);
        f.push_back(MoneyF("UmlSumme"));
        f.push_back(MoneyF("AntGemArb"));
        f.push_back(MoneyF("GutGemArb"));
        f.push_back(MoneyF("GemArb"));
        addNumbered(f, Str("TextInd", 50), 5);
        addNumbered(f, MoneyF("BetragInd"), 5);
        f.push_back(Bool("Strom"));
        f.push_back(Int("SRNr"));  // SABRECHNUNG.RNr
        f.push_back(MoneyF("Stromgeld"));
        f.push_back(Bool("Wasser"));
        f.push_back(Int("WRNr"));  // WABRECHNUNG.RNr
        f.push_back(MoneyF("Wassergeld"));
        f.push_back(MoneyF("Rechnungsbetrag", Required));
        f.push_back(MoneyF("Restbetrag", Required));  // reduced by payments
        f.push_back(Str("Zahlungsdatum", 10));
        f.push_back(Bool("Sollstellung", Required));
        f.push_back(Bool("Gedruckt", Required));
        f.push_back(Int("RNr"));  // print selection and order
        t.push_back(std::move(d));
    }

    // One row per booked amount of an invoice.
    t.push_back({
        .name = "RECHNUNGSDETAIL",
        .subsystem = "billing",
        .fields = {
            AutoInc("ENr"),
            Int("Rechnungsnr", Required),
            Int("PostenINr", Required),  // RECHNUNGSPOSTEN.IPNr
            MoneyF("Betrag", Required),  // may be negative
        },
        .primaryKey = {"ENr"},
        .indexes = {
            {"iRechnungsnr", {"Rechnungsnr"}},  // our own index name: the rows of an invoice
        },
    });

    // One row per receivable posting of an invoice.
    t.push_back({
        .name = "SOLLSTELLUNG",
        .subsystem = "billing",
        .fields = {
            AutoInc("SNr"),
            Int("Rechnungsnr"),
            Int("SBuchungsnr"),  // BUCHUNG.BNr
        },
        .primaryKey = {"SNr"},
        .indexes = {
            {"iRechnungsnr", {"Rechnungsnr"}},  // our own index name: the rows of an invoice
        },
    });

    // Texts of one billing year for the invoice print and the levy list.
    {
        TableDef d{
            .name = "RECHNUNGSDATEN",
            .subsystem = "billing",
            .fields = {
                AutoInc("ENr"),
                Int("Jahr"),
                MoneyF("Wohnpreis"),
                MoneyF("Grundsteuerpreis"),
                Str("TextGemArb", 50),
                Str("KurztextGemArb", 8),
                Str("TextBeitrag1", 30),  // as VEREIN.TextBeitrag1
                Str("TextBeitrag2", 30),
                Str("KurztextBeitrag1", 8),
                Str("KurztextBeitrag2", 8),
            },
            .primaryKey = {"ENr"},
            .indexes = {
                {"iJahr", {"Jahr"}},  // our own index: located by Jahr
            },
        };
        addNumbered(d.fields, Str("TextV", 50), 10);
        addNumbered(d.fields, Str("TextU", 50), 10);
        addNumbered(d.fields, Str("KurztextV", 8), 10);
        addNumbered(d.fields, Str("KurztextU", 8), 10);
        t.push_back(std::move(d));
    }

    return t;
}

std::vector<SeedRows> billingSeedRows()
{
    return {
        // The status keys the program relies on, amounts 0.
        {
            "BEITRAGSSTATUS",
            {"Kennzeichen", "Bezeichnung", "Nummer", "BeitragVerein", "BeitragLand", "Beitrag1", "Beitrag2"},
            {
                {"a", "aktives Mitglied", "1", "0", "0", "0", "0"},
                {"f", "Fördermitglied", "2", "0", "0", "0", "0"},
                {"e", "Mitglieder mit Partnerbeitrag", "3", "0", "0", "0", "0"},
                {"-", "Beitragsfreie Mitglieder", "4", "0", "0", "0", "0"},
                {"b", "Bewerber", "5", "0", "0", "0", "0"},
            },
        },
        // The contribution rules, named as in the radio group "Beitragsart".
        {
            "VERSICHERUNGSART",
            {"Kennzeichen", "Bezeichnung"},
            {
                {"1", "einheitlich"},
                {"2", "gestaffelt"},
                {"3", "individuell"},
            },
        },
    };
}

}  // namespace lumo::ds
