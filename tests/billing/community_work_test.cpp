// Community work, individual amounts and the invoice preview, on their logic.
#include "billing/annual_invoice.h"
#include "billing/community_work.h"
#include "billing/invoice_preview.h"
#include "billing_fixture.h"
#include "datastore/transaction.h"

using namespace lumo::billing;
using lumo::ds::Money;
using lumo::ds::Value;
using lumo::frame::UserDialogs;
using lumo::test::BillingFixture;
using lumo::test::Y;

namespace {

// Wraps an integer as a bound SQL parameter.
Value I(std::int64_t v) { return Value{v}; }
// Builds Money from a count of cents.
Money eur(std::int64_t cents) { return Money::fromCents(cents); }

// Four members with the status keys a, e, f and '-' get MITGLIED rows. A former member and a
// deleted one are added as well, so the lists can be seen to leave them out.
struct Work : BillingFixture {
    std::int64_t anna = 0, bert = 0, carl = 0, dora = 0;

    Work()
    {
        anna = addMember("Anker", "a");
        bert = addMember("Bäcker", "e");
        carl = addMember("Czech", "f");
        dora = addMember("Dorn", "-");
        addMember("Ehemals", "a", false);
        addMember("Fort", "a", true, true);
        for (auto p : {anna, bert, carl, dora})
            db.execute("INSERT INTO MITGLIED (MNr, Eintrittsdatum) VALUES (?, '01.01.2000')", {I(p)});
        // A VEREIN row is inserted only when none exists, so that the UPDATE below has a row to
        // set the caption text on.
        if (db.queryInt("SELECT count(*) FROM VEREIN") == 0) db.execute("INSERT INTO VEREIN (Name) VALUES ('KGV')");
        db.execute("UPDATE VEREIN SET TextGemArbeit = 'Gemeinschaftsarbeit'");
    }

    // The PNrs of a list in its order, walked on its cursor.
    static std::vector<std::int64_t> listed(PersonList& list)
    {
        std::vector<std::int64_t> pnrs;
        // The walk starts at First and goes on while Next succeeds, calling take on each row
        // before reading its PNr.
        for (bool more = list.step(PersonList::Step::First); more; more = list.step(PersonList::Step::Next)) {
            list.take();
            pnrs.push_back(list.pnr());
        }
        return pnrs;
    }
    std::vector<std::int64_t> work(std::int64_t pnr)
    {
        // Anteil and Geleistet are scaled integers for year Y (50,00 € is 500000), and the result
        // is empty when no row exists.
        auto rows = db.queryRows("SELECT Anteil, Geleistet FROM ARBEIT WHERE PNr = ? AND Jahr = ?", {I(pnr), I(Y)});
        if (rows.empty()) return {};
        return {std::get<std::int64_t>(rows[0][0]), std::get<std::int64_t>(rows[0][1])};
    }
};

TEST_F(Work, ListSearchAndEditingConvention)
{
    AbJahresArbeitLogic w(db, dialogs);
    ASSERT_TRUE(w.open()) << dialogs.transcript();
    EXPECT_EQ(w.caption(), "Jahresrechnung: Gemeinschaftsarbeit");
    EXPECT_EQ(listed(w.persons()), (std::vector<std::int64_t>{anna, bert, carl, dora}));  // members, not deleted, name order
    // The nearest name, German order, case ignored; "Name, Vorname" narrows to the first name.
    const struct {
        const char* typed;
        std::int64_t found;
    } searches[] = {{"bäc", bert}, {"BAC", bert}, {"C", carl}, {"zz", dora}, {"", anna}, {"Bäcker, F", carl}, {"Bäcker, e", bert}};
    for (const auto& c : searches) {
        EXPECT_TRUE(w.search(c.typed));
        EXPECT_EQ(w.persons().pnr(), c.found) << c.typed;
    }
    EXPECT_EQ(w.persons().shownName(), "Bäcker, Eva");

    // Share 50, credit 20: the invoice bills 30. An empty credit is stored as 0.
    ASSERT_TRUE(w.select(anna));
    EXPECT_TRUE(w.setField("EditAnteil", "50,00"));
    EXPECT_TRUE(w.setField("EditGuthaben", ""));
    // Assigning shares is disabled while an edit is still unconfirmed.
    EXPECT_FALSE(w.state().enabled("ButtonZuweisen"));
    // Moving away from an unconfirmed change is refused, however the list was moved; the
    // list stays on the member being edited.
    EXPECT_FALSE(w.select(bert));
    EXPECT_FALSE(w.search("Czech"));
    w.persons().step(PersonList::Step::Last);  // the grid moved the cursor
    EXPECT_FALSE(w.moved());
    // Each of the three refused moves shows the same hint once.
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>(3, kConfirmInputsFirst));
    EXPECT_EQ(w.persons().pnr(), anna);
    EXPECT_FALSE(w.persons().moved()) << "the cursor is back on the member shown";
    ASSERT_TRUE(w.ok());
    // "50,00" is stored as 500000, and the empty credit as 0.
    EXPECT_EQ(work(anna), (std::vector<std::int64_t>{500000, 0}));
    EXPECT_TRUE(w.setField("EditGuthaben", "20"));
    ASSERT_TRUE(w.ok());
    // 50,00 share minus 20,00 credit leaves 30,00 to pay.
    EXPECT_EQ(w.state().text("LabelBetrag"), "zu zahlen: 30,00 €");

    // Abbrechen rolls back; a refused amount changes nothing.
    EXPECT_TRUE(w.setField("EditAnteil", "99"));
    // Cancel restores the last confirmed values, 50 and 20, not the typed 99.
    w.cancel();
    EXPECT_EQ(work(anna), (std::vector<std::int64_t>{500000, 200000}));
    EXPECT_TRUE(w.setField("EditAnteil", "abc"));
    // Text that is not an amount is refused on ok, and the cancel after it leaves the row as it
    // was.
    EXPECT_FALSE(w.ok());
    w.cancel();

    // A row set to 0/0 disappears when the window closes.
    ASSERT_TRUE(w.select(carl));
    EXPECT_TRUE(w.setField("EditAnteil", "0"));
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(work(carl).size(), 2u);
    // Closing deletes rows whose share and credit are both 0. Carl's row was still stored before
    // the close, and Anna's row stays.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(work(carl).empty());
    EXPECT_EQ(work(anna).size(), 2u);
}

TEST_F(Work, ClosingAsksAboutAPendingChange)
{
    // Yes to the save question stores the pending share, and No drops it. ARBEIT is emptied after
    // each round, so the second round starts clean.
    for (auto [answer, stored] : {std::pair{UserDialogs::Answer::Yes, true}, std::pair{UserDialogs::Answer::No, false}}) {
        AbJahresArbeitLogic w(db, dialogs);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.select(dora));
        w.setField("EditAnteil", "12,5");
        dialogs.answer(answer, lumo::frame::kSaveQuestion);
        EXPECT_TRUE(w.close());
        EXPECT_EQ(!work(dora).empty(), stored);
        db.execute("DELETE FROM ARBEIT");
    }
}

TEST_F(Work, AssigningSharesKeepsCreditsAndSelectsByGroup)
{
    db.execute("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 100000, 150000)", {I(anna), I(Y)});
    AbJahresArbeitLogic w(db, dialogs);
    ASSERT_TRUE(w.open());
    // Group 0 gives every member the share. Anna keeps her credit of 150000, and members without a
    // row get a new row with credit 0, making 4 rows.
    ASSERT_EQ(w.assignShares(eur(4000), 0), AbJahresArbeitLogic::ShareRun::Done);
    EXPECT_EQ(work(anna), (std::vector<std::int64_t>{400000, 150000}));  // credit kept
    EXPECT_EQ(work(bert), (std::vector<std::int64_t>{400000, 0}));       // new row: credit 0, not empty
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM ARBEIT"), 4);

    ASSERT_EQ(w.assignShares(eur(1000), 3), AbJahresArbeitLogic::ShareRun::Done);  // "Partner": key "e"
    EXPECT_EQ(work(bert)[0], 100000);
    // Group 3 reaches only key e, so Carl keeps the share from the first run.
    EXPECT_EQ(work(carl)[0], 400000);
    EXPECT_EQ(shareGroupFilter(4), "(Geloescht = 'FALSE')and (Mitglied = 'TRUE') and (Beitragsschluessel = '-')");

    db.execute("UPDATE PERSON SET Beitragsschluessel = 'a' WHERE Beitragsschluessel = 'f'");
    // Once no person has key f any more, group 2 selects nobody and the run reports
    // NobodySelected.
    EXPECT_EQ(w.assignShares(eur(1000), 2), AbJahresArbeitLogic::ShareRun::NobodySelected);
    EXPECT_EQ(dialogs.informations().back(), "Keine Mitglieder ausgewählt!");
}

TEST_F(Work, DisplayModeDisablesTheInputs)
{
    // With invoices of Y marked as created, opening shows the display-mode hint, every input is
    // disabled and setField is refused. The individual window follows the same rule.
    setDisplayMode();
    AbJahresArbeitLogic w(db, dialogs);
    ASSERT_TRUE(w.open());
    EXPECT_EQ(dialogs.informations().back(), "Anzeigemodus: Jahresrechnungen erstellt, aber noch nicht abgeschlossen. ");
    const auto s = w.state();
    EXPECT_FALSE(s.enabled("EditAnteil"));
    EXPECT_FALSE(s.enabled("EditGuthaben"));
    EXPECT_FALSE(s.enabled("ButtonZuweisen"));
    EXPECT_FALSE(w.setField("EditAnteil", "1"));
    AbJahresIndividualLogic ind(db, dialogs);
    ASSERT_TRUE(ind.open());
    EXPECT_FALSE(ind.state().enabled("EditBetrag1"));
}

TEST_F(Work, IndividualAmountsStayForTheNextYear)
{
    AbJahresIndividualLogic w(db, dialogs);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.select(anna));
    w.setField("EditText1", "Schlüsselpfand");
    w.setField("EditBetrag1", "20");
    w.setField("EditText2", "Gutschrift");
    w.setField("EditBetrag2", "-5,50");
    w.setField("EditBetrag3", "");
    // Navigating away commits the pending slots before moving to Bert.
    ASSERT_TRUE(w.navigate(PersonList::Step::Next));  // the navigator commits
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(w.persons().pnr(), bert);
    // -5,50 € is stored scaled as -55000, and the empty third amount as 0.
    EXPECT_EQ(db.queryInt("SELECT BetragInd2 FROM MITGLIED WHERE MNr = ?", {I(anna)}), -55000);
    EXPECT_EQ(db.queryInt("SELECT BetragInd3 FROM MITGLIED WHERE MNr = ?", {I(anna)}), 0);
    // Unused slots show no amount; a used one its German amount, 0,00 included.
    for (const char* slot : {"EditBetrag1", "EditBetrag3"}) EXPECT_EQ(w.state().text(slot), "") << slot;
    ASSERT_TRUE(w.navigate(PersonList::Step::Prior));
    EXPECT_EQ(w.state().text("EditBetrag2"), "-5,50");
    EXPECT_EQ(w.state().text("EditBetrag3"), "");
    w.setField("EditText3", "Ohne Betrag");
    ASSERT_TRUE(w.ok());
    // A slot with text but no amount shows 0,00 once confirmed, while a slot without text shows
    // nothing.
    EXPECT_EQ(w.state().text("EditBetrag3"), "0,00");
    ASSERT_TRUE(w.navigate(PersonList::Step::Next));

    // An overlong text is refused and changes nothing.
    w.setField("EditText1", std::string(51, 'x'));
    EXPECT_FALSE(w.ok());
    w.cancel();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        db.queryRows("SELECT TextInd1 FROM MITGLIED WHERE MNr = ?", {I(bert)})[0][0]));

    // Not kept per year: the next year's invoice bills them again.
    db.execute("UPDATE PERSON SET Rechnung = 1");
    for (int year : {Y, Y + 1}) {
        InvoiceYear iy(db, year, InvoiceOptions::preview());
        auto in = loadInvoiceInputs(db, year, anna, anna);
        // 20,00 plus -5,50 plus 0 gives 14,50 (1450 cents), billed the same in Y and in Y + 1.
        EXPECT_EQ(computeInvoice(iy, in.at(0)).invoice.individualSumme, eur(1450)) << year;
    }
}

TEST_F(Work, PreviewShowsWhatTheComputationStores)
{
    // The scaled status amounts give a fee of 30,00 + 5,00 = 35,00 €.
    db.execute("UPDATE BEITRAGSSTATUS SET BeitragVerein = 300000, BeitragLand = 50000, Beitrag1 = 0, Beitrag2 = 0");
    db.execute("UPDATE PERSON SET Geschlecht = 'w', Strasse = 'Weg 2', PLZ = '10115', Ort = 'Berlin' WHERE PNr = ?", {I(anna)});
    db.execute("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 500000, 200000)", {I(anna), I(Y)});
    db.execute("UPDATE MITGLIED SET BetragInd1 = 25000 WHERE MNr = ?", {I(anna)});
    const std::int64_t applicant = addMember("Anwärter", "b", false);
    const std::int64_t former = db.queryInt("SELECT PNr FROM PERSON WHERE Name = 'Ehemals'");

    AbJahresVorschauLogic preview(db, dialogs, progress);
    ASSERT_TRUE(preview.open()) << dialogs.transcript();
    EXPECT_NE(progress.log().find("Start(Vorschau Jahresrechnung,Rechnungsdaten vorbereiten ...,"), std::string::npos)
        << progress.log();
    // Opening the preview fills the default texts and short texts of Beitrag 1 and 2 into VEREIN.
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM VEREIN WHERE TextBeitrag1 = 'Beitrag 1' AND KurztextBeitrag2 = 'Beitr. 2'"), 1);
    // Members and applicants, not the former member; the preview's marking leaves him billed.
    EXPECT_EQ(listed(preview.persons()), (std::vector<std::int64_t>{anna, applicant, bert, carl, dora}));
    EXPECT_EQ(db.queryInt("SELECT Rechnung FROM PERSON WHERE PNr = ?", {I(former)}), 1);

    ASSERT_TRUE(preview.select(anna));
    auto s = preview.state();
    EXPECT_EQ(s.text("LabelAnrede"), "Frau");
    EXPECT_EQ(s.text("LabelName"), "Eva Anker");
    EXPECT_EQ(s.text("LabelOrt"), " 10115 Berlin");
    EXPECT_EQ(s.text("LabelStatus"), "aktives Mitglied");
    // The community work bills 50,00 - 20,00 = 30,00 €, and BetragInd1 of 25000 shows as 2,50 €.
    EXPECT_EQ(s.text("LabelGemArbeit"), "30,00 €");
    EXPECT_EQ(s.text("LabelIndividual"), "2,50 €");
    EXPECT_EQ(s.text("LabelBeitragSumme"), "35,00 €");
    EXPECT_EQ(s.text("LabelRechnungsname"), "Eva Anker 2026");
    // The total is 35,00 + 30,00 + 2,50 = 67,50 €.
    EXPECT_EQ(s.text("LabelSumme"), "67,50 €");
    ASSERT_TRUE(preview.select(applicant));
    EXPECT_EQ(preview.state().text("LabelStatus"), "Bewerber");

    // The creation's computation stores the same total.
    ASSERT_TRUE(PersonenPruefen(db, Y, false, {}));
    lumo::ds::Transaction tx(db);
    InvoiceYear year(db, Y, InvoiceOptions::creation());
    auto r = Jahresrechnung(year, anna, "01.03.2026");
    tx.commit();
    ASSERT_EQ(r.outcome, InvoiceOutcome::Created) << r.error;
    ASSERT_TRUE(preview.select(anna));
    EXPECT_EQ(r.total, preview.current().invoice.rechnungsbetrag);
    // Key "-" reads "kein Beitrag" only when the second argument is true, and otherwise reads as
    // empty.
    EXPECT_EQ(statusText("-", true), "kein Beitrag");
    EXPECT_EQ(statusText("-", false), "");
}

}  // namespace
