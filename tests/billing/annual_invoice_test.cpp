// The annual invoice of one person: marking, the computation with its detail rows, storing.
#include "billing/annual_invoice.h"
#include "billing_fixture.h"
#include "datastore/transaction.h"

#include <functional>

using namespace lumo::billing;
using lumo::ds::Money;
using lumo::ds::Value;
using lumo::test::BillingFixture;
using lumo::test::Y;

namespace {

// An integer as a datastore parameter.
Value I(std::int64_t v) { return Value{v}; }
// Money from cents; its scaled value is cents × 100, e.g. eur(9380).scaled() is 938000.
Money eur(std::int64_t cents) { return Money::fromCents(cents); }

// A tiny club: person 1 "Adler" (member, key "a", male), garden "12" in colony 3 with 0 m²
// and price class 1; fees of key "a" are zero unless a case sets them.
struct Invoices : BillingFixture {
    // PNr of "Adler", set by the constructor.
    std::int64_t p = 0;

    Invoices()
    {
        // Rechnung = 1 marks the person for billing; most tests rely on this mark.
        p = addMember("Adler", "a");
        db.execute("UPDATE PERSON SET Geschlecht = 'm', Vorname = 'Paul', Strasse = 'Weg 1', PLZ = '12345', Ort = 'Dorf', "
                   "Rechnung = 1 WHERE PNr = ?",
                   {I(p)});
        db.execute("INSERT INTO MITGLIED (MNr, Eintrittsdatum) VALUES (?, '01.01.2000')", {I(p)});
        db.execute("INSERT INTO KOLONIE (KolonieNr, Text) VALUES (3, 'Sonnenhang')");
        // Price class 1 makes the rent read VEREIN.Pachtpreis1; the area of 0 keeps the rent at 0
        // until a case sets one.
        db.execute("INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, Pachtpreis, Paechter, Wasserzaehler, "
                   "Stromzaehler) VALUES ('0000000012', '12', 3, 0, 0, 1, 1, 0, 0)");
        db.execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (?, '0000000012')", {I(p)});
        // Every fee row is zeroed, so only amounts a case sets appear on the invoice.
        db.execute("UPDATE BEITRAGSSTATUS SET BeitragLand = 0, BeitragVerein = 0, Beitrag1 = 0, Beitrag2 = 0");
        // The cases' UPDATE VEREIN statements need a row to change.
        if (db.queryInt("SELECT count(*) FROM VEREIN") == 0) db.execute("INSERT INTO VEREIN (Name) VALUES ('KGV')");
    }

    void sql(const std::string& s, const std::vector<Value>& params = {}) { db.execute(s, params); }

    // Computes without storing; the input range p..p must yield exactly this one person.
    InvoiceResult compute(InvoiceOptions o = InvoiceOptions::creation())
    {
        InvoiceYear year(db, Y, o);
        auto in = loadInvoiceInputs(db, Y, p, p);
        EXPECT_EQ(in.size(), 1u);
        return computeInvoice(year, in.at(0));
    }

    // Stores the invoice with the invoice date "01.03.2026" and commits, so later counts see the
    // stored rows.
    AnnualInvoiceResult create()
    {
        lumo::ds::Transaction tx(db);
        InvoiceYear year(db, Y, InvoiceOptions::creation());
        auto r = Jahresrechnung(year, p, "01.03.2026");
        tx.commit();
        return r;
    }

    // Detail rows as "letter=amount" in booking order.
    static std::string rows(const Invoice& v)
    {
        // Amounts use a decimal comma and no grouping, e.g. "p=93,80 g=-20,00".
        std::string s;
        for (const auto& d : v.details) s += (s.empty() ? "" : " ") + d.letter + "=" + d.betrag.toStringUngrouped();
        return s;
    }

    // The invoice item of slot k of "v"/"u" (the definition windows create it with the definition).
    void slotItem(const std::string& letter, int k)
    {
        // PostenNr is the letter's base Postennr from RECHNUNGSSTEUERUNG plus k − 1, so slot 1
        // takes the base number itself. OR IGNORE lets a slot be asked for twice without failing.
        sql("INSERT OR IGNORE INTO RECHNUNGSPOSTEN (IPNr, PostenNr, Jahr, Bezeichnung, Kurztext, Einnahmenkontonr, "
            "Ausgabenkontonr) SELECT (SELECT max(IPNr) + 1 FROM RECHNUNGSPOSTEN), Postennr + ? - 1, ?, 'X', 'X', 1, 1 FROM "
            "RECHNUNGSSTEUERUNG WHERE Kennzeichen = ?",
            {I(k), I(Y), Value{letter}});
    }

    // Creates insurance VNr = highest + 1 with `nummer` as both its number and the member's RNr,
    // on the item slot `vrnr`; `amount` is stored scaled. Returns the new VNr.
    std::int64_t insurance(int nummer, int vrnr, Money amount)
    {
        slotItem("v", vrnr);
        const std::int64_t vnr = db.queryInt("SELECT coalesce(max(VNr), 0) + 1 FROM VERSICHERUNG");
        sql("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, VRNr) VALUES (?, ?, ?, "
            "'V', 'V', '3', ?)",
            {I(vnr), I(Y), I(nummer), I(vrnr)});
        sql("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (?, ?, ?, 0, ?, ?)",
            {I(p), I(vnr), I(Y), I(amount.scaled()), I(nummer)});
        return vnr;
    }
};

// One row of ComputationTable: `setup` changes the club inside the case's transaction, `rows` is
// the expected rows() text, and `check` is optional.
struct Case {
    const char* name;
    std::function<void(Invoices&)> setup;
    const char* rows;   // expected detail rows
    std::int64_t totalCents;
    std::function<void(const Invoice&)> check = nullptr;
};

TEST_F(Invoices, ComputationTable)
{
    const std::vector<Case> cases = {
        {"rent 400 m² at 0.2345", [](Invoices& f) {
             // 400 × 0.2345 = 93.80 €, one rent row of 9380 cents.
             f.sql("UPDATE GARTEN SET Flaeche = 400");
             f.sql("UPDATE VEREIN SET Pachtpreis1 = 0.2345");
         }, "p=93,80", 9380, [](const Invoice& v) {
             EXPECT_EQ(*v.pacht, eur(9380));
             EXPECT_DOUBLE_EQ(v.qmGarten, 400);
             EXPECT_DOUBLE_EQ(v.pachtpreis, 0.2345);
         }},
        {"rent 333 m² at 0.125: tie away from zero", [](Invoices& f) {
             // 333 × 0.125 = 41.625, scaled 416250; the tie rounds away from zero to 41.63.
             f.sql("UPDATE GARTEN SET Flaeche = 333");
             f.sql("UPDATE VEREIN SET Pachtpreis1 = 0.125");
         }, "p=41,63", 4163, [](const Invoice&) { EXPECT_EQ(scaledProduct(333, 0.125), 416250); }},
        {"price class 0: no rent", [](Invoices& f) {
             // Price class 0 bills no rent, whatever the area and price.
             f.sql("UPDATE GARTEN SET Flaeche = 400, Pachtpreis = 0");
             f.sql("UPDATE VEREIN SET Pachtpreis1 = 0.2345");
         }, "", 0, [](const Invoice& v) { EXPECT_FALSE(v.pacht); }},
        {"price class 6: no rent", [](Invoices& f) {
             f.sql("UPDATE GARTEN SET Flaeche = 400, Pachtpreis = 6");
             // Class 6 bills nothing even with a price in Pachtpreis5.
             f.sql("UPDATE VEREIN SET Pachtpreis1 = 0.2345, Pachtpreis5 = 1");
         }, "", 0, [](const Invoice& v) { EXPECT_FALSE(v.pacht); }},
        {"residential empty method: flat even with an area", [](Invoices& f) {
             // Without a method the flat amount 155555 (15.5555 €) is billed, rounded to 15.56,
             // and the residential area is ignored: wohn is 0 and qmWohn 0.
             f.sql("UPDATE GARTEN SET Wohnflaeche = 20, WGBerechnung = NULL, Wohnpauschal = 155555");
             f.sql("UPDATE VEREIN SET Wohnpreis = 1");
         }, "n=15,56", 1556, [](const Invoice& v) {
             EXPECT_EQ(*v.pauschWohn, eur(1556));
             EXPECT_EQ(*v.wohn, Money{});
             EXPECT_DOUBLE_EQ(v.qmWohn, 0);
         }},
        {"residential 'p': flat", [](Invoices& f) {
             // Method 'p' bills the flat 100000, i.e. 10.00 €.
             f.sql("UPDATE GARTEN SET Wohnflaeche = 20, WGBerechnung = 'p', Wohnpauschal = 100000");
             f.sql("UPDATE VEREIN SET Wohnpreis = 1");
         }, "n=10,00", 1000},
        {"residential and public charges per m²", [](Invoices& f) {
             // Method 'q' bills per m²: 20 × 1.5 = 30.00 and 333 × 0.125 = 41.63; the flat
             // GrundPauschal is ignored. Total 71.63.
             f.sql("UPDATE GARTEN SET Wohnflaeche = 20, WGBerechnung = 'q', Grundflaeche = 333, GBerechnung = 'q', "
                   "GrundPauschal = 990000");
             f.sql("UPDATE VEREIN SET Wohnpreis = 1.5, Grundsteuerpreis = 0.125");
         }, "n=30,00 r=41,63", 7163, [](const Invoice& v) {
             EXPECT_EQ(*v.wohn, eur(3000));
             EXPECT_DOUBLE_EQ(v.qmWohn, 20);
             EXPECT_EQ(*v.grundsteuer, eur(4163));
             EXPECT_EQ(*v.pauschGrundst, Money{});
         }},
        {"fees: only amounts above 0, on their letters", [](Invoices& f) {
             // 5.00 and 30.00 and 2.00 are billed, the negative Beitrag1 is dropped; the sum is
             // 37.00.
             f.sql("UPDATE BEITRAGSSTATUS SET BeitragLand = 50000, BeitragVerein = 300000, Beitrag1 = -10000, Beitrag2 = 20000 "
                   "WHERE Kennzeichen = 'a'");
         }, "l=5,00 b=30,00 l=2,00", 3700, [](const Invoice& v) {
             EXPECT_EQ(v.beitragSumme, eur(3700));
             EXPECT_FALSE(v.beitrag1);
         }},
        {"work: credit above share lowers the total", [](Invoices& f) {
             // Share 0, credit 20.00: the work row is −20.00.
             f.sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 0, 200000)", {I(f.p), I(Y)});
         }, "g=-20,00", -2000},
        {"work: share equal to credit still writes a row of 0", [](Invoices& f) {
             // Share 50.00 equal to credit 50.00 still writes a row of 0,00; antGemArb keeps the
             // share.
             f.sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 500000, 500000)", {I(f.p), I(Y)});
         }, "g=0,00", 0, [](const Invoice& v) { EXPECT_EQ(*v.antGemArb, eur(5000)); }},
        {"work: an empty credit reads as 0; other years and 0/0 rows bill nothing", [](Invoices& f) {
             // A NULL credit counts as 0, so the share of 50.00 is billed; the previous year's row
             // is not read.
             f.sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 500000, NULL)", {I(f.p), I(Y)});
             f.sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 100000, 0)", {I(f.p), I(Y - 1)});
         }, "g=50,00", 5000},
        {"individual +20 and -20: one row of 0, both copied", [](Invoices& f) {
             // +20.00 and −20.00 are summed into one row of 0; each amount and text stays in its
             // own slot (0 and 2), slot 1 stays empty.
             f.sql("UPDATE MITGLIED SET TextInd1 = 'Schlüssel', BetragInd1 = 200000, TextInd3 = 'Gutschrift', "
                   "BetragInd3 = -200000 WHERE MNr = ?",
                   {I(f.p)});
         }, "x=0,00", 0, [](const Invoice& v) {
             EXPECT_EQ(*v.betragInd[0], eur(2000));
             EXPECT_EQ(v.textInd[2], "Gutschrift");
             EXPECT_FALSE(v.betragInd[1]);
         }},
        {"non-member: no work, no individual amounts", [](Invoices& f) {
             // With key 'b' all fees are 0, and as a non-member the work share and individual
             // amount are not billed, so no row at all.
             f.sql("UPDATE PERSON SET Mitglied = 0, Beitragsschluessel = 'b' WHERE PNr = ?", {I(f.p)});
             f.sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 500000, 0)", {I(f.p), I(Y)});
             f.sql("UPDATE MITGLIED SET BetragInd1 = 200000 WHERE MNr = ?", {I(f.p)});
         }, "", 0},
        {"two insurances with the same slot: the later fills it, both booked", [](Invoices& f) {
             // Both use number 2; the later 2.50 fills vers[1] (number − 1), while both amounts
             // are booked.
             f.insurance(2, 1, eur(1000));
             f.insurance(2, 2, eur(250));
             f.insurance(11, 3, eur(100));  // no slot, still summed
             f.insurance(4, 4, eur(-500));  // not above 0: not counted
         }, "v=10,00 v=2,50 v=1,00", 1350, [](const Invoice& v) {
             EXPECT_EQ(*v.vers[1], eur(250));
             EXPECT_EQ(v.versSumme, eur(1350));
             EXPECT_EQ(v.details[1].offset, 1);
             EXPECT_FALSE(v.vers[3]);
         }},
        {"levies count when non-zero, on their slots", [](Invoices& f) {
             // 3.00 and −1.00 are billed; the levy of 0 is not. Total 2.00.
             for (auto [unr, amount] : {std::pair{1, 30000}, std::pair{2, -10000}, std::pair{3, 0}}) {
                 f.slotItem("u", unr);
                 f.sql("INSERT INTO UMLAGE (UNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, URNr) VALUES (?, ?, ?, "
                       "'U', 'U', ?, ?)",
                       {I(unr), I(Y), I(unr), I(amount), I(unr)});
                 f.sql("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (?, ?, ?, ?)", {I(f.p), I(unr), I(Y), I(unr)});
             }
         }, "u=3,00 u=-1,00", 200, [](const Invoice& v) { EXPECT_EQ(*v.um[1], eur(-100)); }},
        {"consumption bills: on the invoice only when flagged, first annual type", [](Invoices& f) {
             // Water is on the annual invoice, electricity is not.
             f.sql("INSERT OR REPLACE INTO VERBRAUCHSABRECHNUNG (Kennzeichen, Jahresrechnung) VALUES ('w', 1), ('s', 0)");
             // The 'ZwV' bill of 99.00 is not taken; only the 'End' bill of 12.34 appears.
             f.sql("INSERT INTO WABRECHNUNG (PNr, Jahr, RTyp, RBetrag) VALUES (?, ?, 'ZwV', 990000)", {I(f.p), I(Y)});
             f.sql("INSERT INTO WABRECHNUNG (PNr, Jahr, RTyp, RBetrag) VALUES (?, ?, 'End', 123400)", {I(f.p), I(Y)});
             f.sql("INSERT INTO SABRECHNUNG (PNr, Jahr, RTyp, RBetrag) VALUES (?, ?, 'Std', 500000)", {I(f.p), I(Y)});
         }, "w=12,34", 1234, [](const Invoice& v) {
             EXPECT_TRUE(v.wasser);
             EXPECT_EQ(v.wasserBill->betrag, eur(1234));
             EXPECT_FALSE(v.strom);
             EXPECT_TRUE(v.stromBill.has_value());  // shown greyed in the preview
         }},
    };
    // Besides the table's values, each case checks that every detail row names an invoice item and
    // that the rows add up exactly to the total.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lumo::ds::Transaction tx(db);  // rolled back: every case starts from the same club
        c.setup(*this);
        InvoiceResult r = compute();
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(rows(r.invoice), c.rows);
        EXPECT_EQ(r.invoice.rechnungsbetrag, eur(c.totalCents));
        Money sum;
        for (const auto& d : r.invoice.details) {
            sum += d.betrag;
            EXPECT_GT(d.postenINr, 0) << d.letter;
        }
        EXPECT_EQ(sum, r.invoice.rechnungsbetrag);
        if (c.check) c.check(r.invoice);
    }
}

TEST_F(Invoices, HeadingAndStoredInvoiceMatchTheComputation)
{
    // The invoice number joins year and PNr as decimal digits: 2012 and 57 give 201257, 2012 and
    // 100 give 2012100.
    EXPECT_EQ(invoiceNumber(2012, 57), 201257);
    EXPECT_EQ(invoiceNumber(2012, 100), 2012100);
    // The rounding to cents is RoundDecimal's, also for negative and large amounts.
    for (std::int64_t a : {416250LL, 416249LL, -416250LL, 5LL, 49LL, 50LL, -50LL, 123456789012LL})
        EXPECT_EQ(centsOfScaled(a), Money::fromDouble(lumo::ds::RoundDecimal(static_cast<double>(a) / 10000.0, 2))) << a;
    // Rent 93.80 and a work credit of −20.00 give a total of 73.80.
    sql("UPDATE GARTEN SET Flaeche = 400");
    sql("UPDATE VEREIN SET Pachtpreis1 = 0.2345");
    sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 0, 200000)", {I(p), I(Y)});
    InvoiceResult computed = compute();
    const Invoice& v = computed.invoice;
    // "Herrn" follows from Geschlecht 'm'; the heading is year/colony/garden.
    EXPECT_EQ(v.anrede, "Herrn");
    EXPECT_EQ(v.ueberschrift, "2026/3/12");
    EXPECT_EQ(v.bezeichnung, "Adler 2026 Kol. 3 GNr. 12");
    EXPECT_EQ(v.gartenbezeichnung, "Kol. Sonnenhang / GNr: 12");

    auto r = create();
    ASSERT_EQ(r.outcome, InvoiceOutcome::Created) << r.error;
    const std::int64_t nr = invoiceNumber(Y, p);
    // Restbetrag starts equal to the invoice amount; amounts are stored scaled, so 938000 is 93.80
    // and −200000 is −20.00.
    auto row = db.queryRows("SELECT Rechnungsbetrag, Restbetrag, Pacht, GemArb, Rechnungsjahr, Sollstellung, Gedruckt, Beitrag1 "
                            "FROM JAHRESRECHNUNG WHERE Rechnungsnr = ?",
                            {I(nr)});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(row[0][0]), v.rechnungsbetrag.scaled());
    EXPECT_EQ(std::get<std::int64_t>(row[0][1]), v.rechnungsbetrag.scaled());
    EXPECT_EQ(std::get<std::int64_t>(row[0][2]), 938000);
    EXPECT_EQ(std::get<std::int64_t>(row[0][3]), -200000);
    EXPECT_EQ(std::get<std::string>(row[0][4]), "2026");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(row[0][7]));  // no fee booked: stays empty
    EXPECT_EQ(count("SELECT coalesce(sum(Betrag), 0) FROM RECHNUNGSDETAIL WHERE Rechnungsnr = ?", {I(nr)}),
              v.rechnungsbetrag.scaled());

    // An existing invoice is never replaced.
    sql("UPDATE GARTEN SET Flaeche = 999");
    EXPECT_EQ(create().outcome, InvoiceOutcome::Skipped);
    EXPECT_EQ(count("SELECT Pacht FROM JAHRESRECHNUNG WHERE Rechnungsnr = ?", {I(nr)}), 938000);
    // Still the two rows p and g of the first invoice; nothing was added by the second run.
    EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSDETAIL WHERE Rechnungsnr = ?", {I(nr)}), 2);
}

TEST_F(Invoices, DeletedOrUnmarkedPersonsGetNoInvoice)
{
    // Not marked: skipped. Marked but deleted: also skipped, and no invoice row is written.
    sql("UPDATE PERSON SET Rechnung = 0 WHERE PNr = ?", {I(p)});
    EXPECT_EQ(create().outcome, InvoiceOutcome::Skipped);
    sql("UPDATE PERSON SET Rechnung = 1, Geloescht = 1 WHERE PNr = ?", {I(p)});
    EXPECT_EQ(create().outcome, InvoiceOutcome::Skipped);
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG"), 0);
}

TEST_F(Invoices, MissingFeeRowOrItemFailsTheInvoice)
{
    // Key 'z' has no fee row; the error names it in quotes.
    sql("UPDATE PERSON SET Beitragsschluessel = 'z' WHERE PNr = ?", {I(p)});
    auto r = create();
    EXPECT_EQ(r.outcome, InvoiceOutcome::Failed);
    EXPECT_NE(r.error.find("\"z\""), std::string::npos) << r.error;

    sql("UPDATE PERSON SET Beitragsschluessel = 'a' WHERE PNr = ?", {I(p)});
    sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 10000, 0)", {I(p), I(Y)});
    // A work share of 1.00 with its item for year Y removed: the row has no item to book on, so
    // creation fails and stores nothing.
    sql("DELETE FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = (SELECT Postennr FROM RECHNUNGSSTEUERUNG WHERE "
        "Kennzeichen = 'g')",
        {I(Y)});
    r = create();
    EXPECT_EQ(r.outcome, InvoiceOutcome::Failed);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG"), 0);
    // The preview still shows the figures.
    EXPECT_EQ(compute(InvoiceOptions::preview()).invoice.rechnungsbetrag, eur(100));
}

TEST_F(Invoices, PartnerBilledOnlyWithoutAnInvoiceOfHisOwn)
{
    // The partner "Ute" with key 'f' is not marked herself, so her fees go onto Paul's invoice.
    const std::int64_t q = addMember("Adler", "f");
    sql("UPDATE PERSON SET Vorname = 'Ute', Rechnung = 0 WHERE PNr = ?", {I(q)});
    sql("UPDATE PERSON SET Partner = 1 WHERE PNr = ?", {I(p)});
    sql("INSERT INTO PARTNERSCHAFT (PNr1, PNr2) VALUES (?, ?)", {I(q), I(p)});
    sql("UPDATE BEITRAGSSTATUS SET BeitragVerein = 100000, BeitragLand = 20000 WHERE Kennzeichen = 'f'");
    sql("UPDATE BEITRAGSSTATUS SET BeitragVerein = 70000, BeitragLand = 0 WHERE Kennzeichen = 'e'");

    Invoice v = compute().invoice;
    EXPECT_EQ(v.namePartner, "Ute Adler");
    // From key 'f' her 2.00 and 10.00 are billed; beitragEPV holds the 10.00.
    EXPECT_EQ(rows(v), "f=2,00 e=10,00");  // the partner's own key
    EXPECT_EQ(*v.beitragEPV, eur(1000));
    // The preview shows the fees of row "e".
    EXPECT_EQ(rows(compute(InvoiceOptions::preview()).invoice), "e=7,00");

    // Once she is marked for her own invoice, Paul's invoice carries neither her name nor her
    // fees.
    sql("UPDATE PERSON SET Rechnung = 1 WHERE PNr = ?", {I(q)});
    v = compute().invoice;
    EXPECT_EQ(v.namePartner, "");
    EXPECT_EQ(rows(v), "");
}

TEST_F(Invoices, TheLargestAllowedValuesAddUpExactly)
{
    // Every input at its limit: 1.000.000 m² at 10.000 € per m² three times, and 99.999.999,99
    // on every amount (own and partner fees, ten insurances, ten levies, both consumption
    // bills, community work, five individual amounts).
    constexpr std::int64_t kMaxCents = 9'999'999'999;  // 99.999.999,99
    // Every amount at 99,999,999.99 €, kept scaled in `m`.
    const Money max = eur(kMaxCents);
    const Value m = I(max.scaled());
    sql("UPDATE GARTEN SET Flaeche = 1000000, Wohnflaeche = 1000000, WGBerechnung = 'q', Grundflaeche = 1000000, "
        "GBerechnung = 'q'");
    sql("UPDATE VEREIN SET Pachtpreis1 = 10000, Wohnpreis = 10000, Grundsteuerpreis = 10000");
    sql("UPDATE BEITRAGSSTATUS SET BeitragLand = ?, BeitragVerein = ?, Beitrag1 = ?, Beitrag2 = ?", {m, m, m, m});
    const std::int64_t q = addMember("Adler", "f");
    sql("UPDATE PERSON SET Vorname = 'Ute', Rechnung = 0 WHERE PNr = ?", {I(q)});
    sql("UPDATE PERSON SET Partner = 1 WHERE PNr = ?", {I(p)});
    sql("INSERT INTO PARTNERSCHAFT (PNr1, PNr2) VALUES (?, ?)", {I(q), I(p)});
    // Ten insurances and ten levies, each on its own slot.
    for (int k = 1; k <= 10; ++k) {
        insurance(k, k, max);
        slotItem("u", k);
        sql("INSERT INTO UMLAGE (UNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, URNr) VALUES (?, ?, ?, 'U', 'U', ?, ?)",
            {I(k), I(Y), I(k), m, I(k)});
        sql("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (?, ?, ?, ?)", {I(p), I(k), I(Y), I(k)});
    }
    sql("INSERT OR REPLACE INTO VERBRAUCHSABRECHNUNG (Kennzeichen, Jahresrechnung) VALUES ('w', 1), ('s', 1)");
    sql("INSERT INTO WABRECHNUNG (PNr, Jahr, RTyp, RBetrag) VALUES (?, ?, 'End', ?)", {I(p), I(Y), m});
    sql("INSERT INTO SABRECHNUNG (PNr, Jahr, RTyp, RBetrag) VALUES (?, ?, 'Std', ?)", {I(p), I(Y), m});
    sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, ?, 0)", {I(p), I(Y), m});
    sql("UPDATE MITGLIED SET BetragInd1 = ?, BetragInd2 = ?, BetragInd3 = ?, BetragInd4 = ?, BetragInd5 = ? WHERE MNr = ?",
        {m, m, m, m, m, I(p)});

    const InvoiceResult r = compute();
    ASSERT_TRUE(r.ok()) << r.error;
    const Invoice& v = r.invoice;
    // 1,000,000 m² × 10,000 € = 10,000,000,000.00 € for rent, residential and public charges each.
    const Money rent = eur(1'000'000'000'000);  // 10.000.000.000,00
    EXPECT_EQ(*v.pacht, rent);
    EXPECT_EQ(*v.wohn, rent);
    EXPECT_EQ(*v.grundsteuer, rent);
    // Eight fees: four of Paul's key and four of the partner's.
    EXPECT_EQ(v.beitragSumme, eur(8 * kMaxCents));
    EXPECT_EQ(v.versSumme, eur(10 * kMaxCents));
    EXPECT_EQ(v.individualSumme, eur(5 * kMaxCents));
    // 3 area rows, 8 fees, 10 insurances, 10 levies, 2 consumption bills, 1 work row and 1 row for
    // the five individual amounts.
    EXPECT_EQ(v.details.size(), 35u);
    // 3 × 1,000,000,000,000 cents plus 36 × 9,999,999,999 cents (8 + 10 + 10 + 2 + 1 + 5) =
    // 3,359,999,999,964 cents.
    EXPECT_EQ(v.rechnungsbetrag, eur(3'359'999'999'964));
    EXPECT_EQ(v.rechnungsbetrag.toString(), "33.599.999.999,64");

    ASSERT_EQ(create().outcome, InvoiceOutcome::Created);
    const std::int64_t nr = invoiceNumber(Y, p);
    EXPECT_EQ(count("SELECT Rechnungsbetrag FROM JAHRESRECHNUNG WHERE Rechnungsnr = ?", {I(nr)}), v.rechnungsbetrag.scaled());
    EXPECT_EQ(count("SELECT sum(Betrag) FROM RECHNUNGSDETAIL WHERE Rechnungsnr = ?", {I(nr)}), v.rechnungsbetrag.scaled());
}

TEST_F(Invoices, AnAmountBeyondTheRangeFailsTheInvoiceInsteadOfBillingNothing)
{
    // Written around the windows' limits (an old data folder, a hand edit): the rent cannot
    // be held as money, so the invoice fails and names the overflow; nothing is stored.
    sql("UPDATE GARTEN SET Flaeche = 400");
    // 400 × 1e20 cannot be held as money.
    sql("UPDATE VEREIN SET Pachtpreis1 = 1e20");
    const InvoiceResult r = compute();
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("Betragsüberlauf"), std::string::npos) << r.error;
    // The preview fails with the same message instead of showing figures.
    EXPECT_EQ(compute(InvoiceOptions::preview()).error, r.error) << "the preview shows the same";
    const AnnualInvoiceResult created = create();
    EXPECT_EQ(created.outcome, InvoiceOutcome::Failed);
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG"), 0);
}

TEST_F(Invoices, MarkingThePersonsToBill)
{
    const std::int64_t applicant = addMember("Bewerber", "b", false);
    const std::int64_t former = addMember("Ehemalig", "a", false);
    const std::int64_t deleted = addMember("Gelöscht", "a", true, true);
    const std::int64_t partnerOnly = addMember("Partner", "e");
    const std::int64_t partnerWithWork = addMember("Partner2", "e");
    const std::int64_t partnerOldWork = addMember("Partner3", "e");
    // Key-'e' persons are marked only with a work row of the year that bills something: a credit
    // of 1.00 this year counts; a share of the previous year, or a 0/NULL row this year, does not.
    sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 0, 10000)", {I(partnerWithWork), I(Y)});
    sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 10000, 0)", {I(partnerOldWork), I(Y - 1)});
    sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 0, NULL)", {I(partnerOldWork), I(Y)});

    auto marked = [&](std::int64_t pnr) { return count("SELECT Rechnung FROM PERSON WHERE PNr = ?", {I(pnr)}) != 0; };
    // With false, the person added with key 'a' and false stays unmarked; with true it is marked
    // too. The deleted person is never marked.
    ASSERT_TRUE(PersonenPruefen(db, Y, false, {}));
    EXPECT_TRUE(marked(p));
    EXPECT_TRUE(marked(applicant));
    EXPECT_FALSE(marked(former));
    EXPECT_FALSE(marked(deleted));
    EXPECT_FALSE(marked(partnerOnly));
    EXPECT_TRUE(marked(partnerWithWork));
    EXPECT_FALSE(marked(partnerOldWork));
    ASSERT_TRUE(PersonenPruefen(db, Y, true, {}));
    EXPECT_TRUE(marked(former));
    EXPECT_FALSE(marked(deleted));
}

}  // namespace
