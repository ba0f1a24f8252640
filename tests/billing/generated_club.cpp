/*
 * Fills a freshly opened data folder with a generated club for `year`. Year initialisation runs
 * through a short-lived TFTabFunc, and a true result from DatenbankInit is thrown as
 * std::runtime_error along with the dialog transcript. Everything after that is written inside one
 * ds::Transaction: the club, the fee status for key "a", two colonies, three invoice items, two
 * insurances and one levy, then one member with a garden, tenancy, both insurances and the levy
 * for each i from 1 to `persons`. Only the final commit makes these rows permanent, so an
 * exception part-way through never reaches it.
 */
#include "generated_club.h"

#include "billing/invoice_items.h"
#include "datastore/transaction.h"
#include "frame/number.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
#include "frame/year_init.h"

#include <stdexcept>
#include <string>

namespace lumo::test {

namespace {
// Short wrappers that turn an integer or a string into a query parameter.
ds::Value I(std::int64_t v) { return ds::Value{v}; }
ds::Value T(const std::string& s) { return ds::Value{s}; }
}  // namespace

void generateClub(ds::Database& db, int year, int persons)
{
    {
        frame::ScriptedDialogs dialogs;
        frame::TFNumber number(db);
        frame::TFTabFunc tf(db, number, dialogs);
        if (frame::DatenbankInit(tf, year)) throw std::runtime_error("DatenbankInit: " + dialogs.transcript());
    }
    const ds::Value y = I(year);
    ds::Transaction tx(db);
    db.execute("INSERT INTO VEREIN (Name, Pachtpreis1, Pachtpreis2, Wohnpreis, Grundsteuerpreis) VALUES ('KGV Generiert', "
               "0.25, 0.3, 1.1, 0.0815)");
    db.execute("UPDATE BEITRAGSSTATUS SET BeitragVerein = 480000, BeitragLand = 150000, Beitrag1 = 100000 WHERE "
               "Kennzeichen = 'a'");
    db.execute("INSERT INTO KOLONIE (KolonieNr, Text) VALUES (1, 'Am Bach'), (2, 'Sonnenhang')");

    // Insurance slots 1 and 2 and levy slot 1 post to the club fee's income account.
    const std::int64_t income = billing::GetEIKNr(db, "b", year).value;
    // A value of 0 means item "b" has no income account for the year. The insurance and levy items
    // below would then post to nothing.
    if (income == 0) throw std::runtime_error("no income account of item b");
    // Each pair gives an item letter and a slot. The new item copies the Postennr of that letter's
    // RECHNUNGSSTEUERUNG row, offset by slot - 1 (slot 2 of "v" gives Postennr + 1). Its IPNr is
    // max(IPNr) + 1, worked out again for each insert, and it uses the income account on both
    // sides.
    for (const auto& [letter, slot] : {std::pair{"v", 1}, std::pair{"v", 2}, std::pair{"u", 1}})
        db.execute("INSERT INTO RECHNUNGSPOSTEN (IPNr, PostenNr, Jahr, Bezeichnung, Kurztext, Einnahmenkontonr, "
                   "Ausgabenkontonr) SELECT (SELECT max(IPNr) + 1 FROM RECHNUNGSPOSTEN), Postennr + ? - 1, ?, 'Slot', 'Slot', "
                   "?, ? FROM RECHNUNGSSTEUERUNG WHERE Kennzeichen = ?",
                   {I(slot), y, I(income), I(income), T(letter)});
    db.execute("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, Beitrag, VRNr) "
               "VALUES (1, ?, 1, 'Haftpflicht', 'Haftpfl.', '1', 45000, 1), (2, ?, 2, 'Feuer', 'Feuer', '1', 23000, 2)",
               {y, y});
    db.execute("INSERT INTO UMLAGE (UNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, URNr) VALUES (1, ?, 1, "
               "'Wegebau', 'Wege', 120000, 1)",
               {y});

    for (int i = 1; i <= persons; ++i) {
        const std::string n = std::to_string(i);
        // Garden numbers are zero-padded to ten characters, so i = 42 gives "0000000042".
        const ds::Value gnr = T(std::string(10 - n.size(), '0') + n);
        db.execute("INSERT INTO PERSON (PNr, Name, Vorname, Geschlecht, Strasse, PLZ, Ort, Beitragsschluessel, Mitglied, "
                   "Geloescht, Partner, Rechnung) VALUES (?, ?, 'Eva', 'w', 'Weg 1', '12345', 'Dorf', 'a', 1, 0, 0, 1)",
                   {I(i), T("Name" + n)});
        // Every sixth person gets an individual amount, which is -150000 when i is also a multiple
        // of 12 and 200000 otherwise: i = 6 gives 200000, i = 12 gives -150000. Everyone else gets
        // NULL amount and text.
        db.execute("INSERT INTO MITGLIED (MNr, Eintrittsdatum, BetragInd1, TextInd1) VALUES (?, '01.01.2000', ?, ?)",
                   {I(i), i % 6 == 0 ? I(i % 12 == 0 ? -150000 : 200000) : ds::Value{},
                    i % 6 == 0 ? T("Pfand") : ds::Value{}});
        // The area is 250 + i % 200 m² and the colony is 1 + i % 2. So i = 1 gives 251 m² in
        // colony 2, and i = 200 gives 250 m² in colony 1.
        db.execute("INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, WGBerechnung, Wohnpauschal, Grundflaeche, "
                   "GBerechnung, Pachtpreis, Paechter, Wasserzaehler, Stromzaehler) VALUES (?, ?, ?, ?, 0, 'p', 250000, ?, "
                   "'q', ?, 1, 0, 0)",
                   {gnr, T(n), I(1 + i % 2), ds::Value{250.0 + i % 200}, ds::Value{250.0 + i % 200}, I(1 + i % 2)});
        db.execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (?, ?)", {I(i), gnr});
        db.execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (?, 1, ?, 0, 45000, 1), "
                   "(?, 2, ?, 0, 23000, 2)",
                   {I(i), y, I(i), y});
        db.execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (?, 1, ?, 1)", {I(i), y});
        // Every third person owes 600000 of work. Those who are also multiples of 9 are credited
        // 750000 (more than owed), the rest 150000: i = 3 gives 150000, i = 9 gives 750000.
        if (i % 3 == 0)
            db.execute("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 600000, ?)",
                       {I(i), y, I(i % 9 == 0 ? 750000 : 150000)});
    }
    tx.commit();
}

}  // namespace lumo::test
