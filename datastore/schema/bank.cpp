// Tables of the bank subsystem: the work tables of the DTAUS exchange file and
// the history of written files.
//
// SAMMELZAHLUNG and ZAHLUNGSPOSTEN (the collective order) belong to the
// bookkeeping subsystem.
//
// DSATZA, DSATZC, DSATZE hold one column per DTAUS field, named by the field
// number. SQL and the filter dialect want names that begin with a letter, so
// the column of field n is "Feld" + n ("Feld1", "Feld11a", "Feld14a").
// Each is a string of exactly the field's width (padding blanks stored as "~").
#include "datastore/schema.h"

#include <initializer_list>
#include <string>

namespace lumo::ds {

namespace {
struct DtausField {
    const char* number;
    int width;
};

void addDtausFields(std::vector<FieldDef>& fields, std::initializer_list<DtausField> list)
{
    for (const auto& f : list) fields.push_back(Str(std::string("Feld") + f.number, f.width));
}
}  // namespace

std::vector<TableDef> bankTables()
{
    std::vector<TableDef> t;

    // Header of the file being prepared (emptied at each creation).
    t.push_back({
        .name = "BANKSATZ",
        .subsystem = "bank",
        .fields = {
            AutoInc("SatzNr"),
            Str("Satzart", 1),  // "L" direct debits, "G" credits
            Str("Datum", 10),
            Str("BLZVerein", 8),
            Str("NameVerein", 27),
            Str("KontoVerein", 10),
            Str("Waehrung", 1),  // "1" in euro years, blank in DM years
        },
        .primaryKey = {"SatzNr"},
        .indexes = {},
    });

    // One row per payment (emptied at each creation); written in DSatzNr order.
    t.push_back({
        .name = "BANKDATEN",
        .subsystem = "bank",
        .fields = {
            AutoInc("DSatzNr"),
            Int("Banksatz"),  // BANKSATZ.SatzNr
            Str("Satzart", 1),
            Str("Datum", 10),
            Str("BLZVerein", 8),
            Str("KontoVerein", 10),
            Str("Waehrung", 1),
            Str("BLZMitglied", 8),
            Str("KontoMitglied", 10),
            MoneyF("BetragDM"),
            MoneyF("BetragEURO"),
            Str("NameMitglied", 27),
            Str("NameVerein", 27),
            Str("Zweck1", 27),
            Str("Zweck2", 27),
        },
        .primaryKey = {"DSatzNr"},
        .indexes = {},
    });

    // History of written files; rows with OK false are removed at the next creation.
    t.push_back({
        .name = "DISKETTE",
        .subsystem = "bank",
        .fields = {
            Int("Disknr"),  // highest existing number + 1
            Str("Disknrstr", 6),
            Str("Auftragsbezeichnung", 30),
            Str("Erstellungsdatum", 10),
            Int("AnzahlDSATZC"),
            MoneyF("SummeDM"),
            MoneyF("SummeEuro"),
            Float("SummeKto"),
            Float("SummeBLZ"),
            Str("EName", 50),
            Str("EBankleitzahl", 10),
            Str("Bankleitzahl", 10),
            Str("Kontonummer", 12),
            Str("Ort", 50),
            Str("Datum", 10),
            Str("Absender", 80),
            Bool("OK"),
        },
        .primaryKey = {"Disknr"},
        .indexes = {},
    });

    // Record A (header), 128 characters.
    {
        TableDef d{
            .name = "DSATZA",
            .subsystem = "bank",
            .fields = {
                Int("SatzNr"),
                Int("Diskette"),  // DISKETTE.Disknr
            },
            .primaryKey = {"SatzNr"},
            .indexes = {},
        };
        addDtausFields(d.fields, {{"1", 4}, {"2", 1}, {"3", 2}, {"4", 8}, {"5", 8}, {"6", 27}, {"7", 6},
                                  {"8", 4}, {"9", 10}, {"10", 10}, {"11a", 15}, {"11b", 8}, {"11c", 24},
                                  {"12", 1}});
        t.push_back(std::move(d));
    }

    // Record C (payment), two blocks of 128 characters.
    {
        TableDef d{
            .name = "DSATZC",
            .subsystem = "bank",
            .fields = {
                AutoInc("SatzNr"),
                Int("DSATZA"),      // DSATZA.SatzNr
                Str("Satzart", 1),  // "L" or "G"
            },
            .primaryKey = {"SatzNr"},
            .indexes = {},
        };
        // block 1
        addDtausFields(d.fields, {{"1", 4}, {"2", 1}, {"3", 8}, {"4", 8}, {"5", 10}, {"6", 13}, {"7a", 2},
                                  {"7b", 3}, {"8", 1}, {"9", 11}, {"10", 8}, {"11", 10}, {"12", 11},
                                  {"13", 3}, {"14a", 27}, {"14b", 8}});
        // block 2
        addDtausFields(d.fields, {{"15", 27}, {"16", 27}, {"17a", 1}, {"17b", 2}, {"18", 2}, {"19", 2},
                                  {"20", 27}, {"21", 2}, {"22", 27}, {"23", 11}});
        t.push_back(std::move(d));
    }

    // Record E (trailer), 128 characters.
    {
        TableDef d{
            .name = "DSATZE",
            .subsystem = "bank",
            .fields = {
                AutoInc("SatzNr"),
                Int("DSATZA"),  // DSATZA.SatzNr
            },
            .primaryKey = {"SatzNr"},
            .indexes = {},
        };
        addDtausFields(d.fields, {{"1", 4}, {"2", 1}, {"3", 5}, {"4", 7}, {"5", 13}, {"6", 17}, {"7", 17},
                                  {"8", 13}, {"9", 51}});
        t.push_back(std::move(d));
    }

    return t;
}

std::vector<SeedRows> bankSeedRows()
{
    return {};
}

}  // namespace lumo::ds
