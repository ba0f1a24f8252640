// The billing window's logic: the person list (filter, German order, search), the selected
// person's invoice with its status and consumption groups, and the invoice item list.
#include "billing/creation_logic.h"
#include "billing_fixture.h"
#include "datastore/table.h"

using namespace lumo::billing;
using lumo::ds::Value;
using lumo::test::BillingFixture;
using lumo::test::Y;

namespace {

// Wrap integers and strings as parameter values for the engine's execute and query calls.
Value I(std::int64_t v) { return Value{v}; }
Value S(std::string v) { return Value{std::move(v)}; }

// The constructor adds five persons, but the window lists only the three members and applicants;
// Bauer, who is neither, and the deleted Meyer must stay out of the list.
struct BillingWindow : BillingFixture {
    AbJahresErstellungLogic logic{db, dialogs, progress};
    std::int64_t adler = 0, oezdemir = 0, zander = 0;

    BillingWindow()
    {
        // Özdemir is added before Adler, so the list order checked below cannot come from
        // insertion order.
        oezdemir = addMember("Özdemir", "a");
        adler = addMember("Adler", "a");
        zander = addMember("Zander", "b", false);  // applicant
        addMember("Bauer", "a", false);             // neither member nor applicant
        addMember("Meyer", "a", true, true);        // deleted
    }

    // An invoice of `year` for `pnr`, total in cents; more fields through `extra` SQL.
    void invoice(std::int64_t pnr, std::int64_t cents, bool posted = false, bool printed = false, int year = Y)
    {
        // The invoice number joins the digits of year and PNr (year 2026, PNr 7 gives 20267), so
        // each person has one number per year. Amounts are stored at four decimals: 12345 cents
        // become 1234500, shown as "123,45 €". The label is "Adler <year>" for every person; only
        // Adler's label is read.
        db.execute("INSERT INTO JAHRESRECHNUNG (Rechnungsnr, PNr, Rechnungsjahr, Rechnungsdatum, Bezeichnung, Rechnungsbetrag, "
                   "Restbetrag, Sollstellung, Gedruckt) VALUES (?, ?, ?, '15.03.2026', ?, ?, ?, ?, ?)",
                   {I(std::stoll(std::to_string(year) + std::to_string(pnr))), I(pnr), S(std::to_string(year)),
                    S("Adler " + std::to_string(year)), I(cents * 100), I(cents * 100), I(posted), I(printed)});
    }

    bool selectPerson(const std::string& name)
    {
        // A search can land on another person whose name merely starts with the text. Requiring
        // the shown name to begin with the name plus ", " (as in "Adler, Eva") makes that count as
        // a failed selection.
        const bool found = logic.search(name);
        return found && logic.persons().shownName().rfind(name + ", ", 0) == 0;
    }
};

}  // namespace

TEST_F(BillingWindow, ListsMembersAndApplicantsInGermanOrderAndSearches)
{
    ASSERT_TRUE(logic.open());
    std::vector<std::string> names;
    auto& p = logic.persons().cursor();
    // Walks the whole cursor from first to end, so the vector holds the list exactly as the window
    // orders it.
    for (p.first(); !p.eof(); p.next()) names.push_back(p.field("Name").asString());
    // German order sorts Ö with O, between Adler and Zander; plain UTF-8 byte order would put
    // "Özdemir" after "Zander".
    EXPECT_EQ(names, (std::vector<std::string>{"Adler", "Özdemir", "Zander"}));

    // The search ignores case and matches "oz" to "Özdemir", so it must fold the umlaut as well.
    EXPECT_TRUE(logic.search("oz"));
    EXPECT_EQ(logic.state().text("SelectedName"), "Özdemir, Eva");
    EXPECT_TRUE(logic.search("ZA"));
    EXPECT_EQ(logic.persons().pnr(), zander);
    EXPECT_EQ(logic.state().text("LabelJahr"), "Jahresrechnung 2026");
    // Opening, listing and searching must run without showing any dialog.
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
}

TEST_F(BillingWindow, ShowsTheInvoiceOfTheBillingYearWithItsStatus)
{
    invoice(adler, 12345);
    // This invoice is dated in the year before the billing year, so Özdemir must still show as
    // having none.
    invoice(oezdemir, 5000, false, false, Y - 1);  // last year's invoice is not this year's
    ASSERT_TRUE(logic.open());

    ASSERT_TRUE(selectPerson("Adler"));
    auto s = logic.state();
    EXPECT_EQ(s.text("LabelRechnung"), "Rechnung: Adler 2026");
    EXPECT_EQ(s.text("LabelRechnungsdatum"), "15.03.2026");
    EXPECT_EQ(s.text("LabelRechnungsbetrag"), "123,45 €");
    EXPECT_TRUE(s.visible("LabelVom"));

    ASSERT_TRUE(selectPerson("Özdemir"));
    s = logic.state();
    EXPECT_EQ(s.text("LabelRechnung"), "Keine Jahresrechnung 2026");
    EXPECT_EQ(s.text("LabelRechnungsbetrag"), "");
    EXPECT_FALSE(s.visible("LabelVom"));
    EXPECT_FALSE(s.visible("GroupWasser"));

    // The status: "Gedruckt" wins over "sollgestellt".
    const struct {
        bool posted, printed;
        const char* label;
    } cases[] = {{false, false, ""}, {true, false, "sollgestellt"}, {true, true, "Gedruckt"}, {false, true, "Gedruckt"}};
    for (const auto& c : cases) {
        // Each case rewrites Adler's one invoice and then selects him again, so the label is read
        // afresh from the table.
        db.execute("UPDATE JAHRESRECHNUNG SET Sollstellung = ?, Gedruckt = ? WHERE PNr = ?", {I(c.posted), I(c.printed), I(adler)});
        ASSERT_TRUE(selectPerson("Adler"));
        EXPECT_EQ(logic.state().text("LabelStatus"), c.label) << c.posted << c.printed;
    }
}

TEST_F(BillingWindow, ConsumptionGroupsOnlyWhenCarriedAndBilledOnTheInvoice)
{
    invoice(adler, 10000);
    db.execute("INSERT INTO WABRECHNUNG (RNr, PNr, RTyp, Jahr, RDatum) VALUES (41, ?, 'Std', ?, '30.11.2026')", {I(adler), I(Y)});
    db.execute("INSERT INTO SABRECHNUNG (RNr, PNr, RTyp, Jahr, RDatum) VALUES (42, ?, 'Std', ?, '01.12.2026')", {I(adler), I(Y)});
    // The fee amounts are stored at four decimals: 187500 shows as "18,75 €" and 99900 as "9,99
    // €".
    db.execute("UPDATE JAHRESRECHNUNG SET WRNr = 41, Wassergeld = 187500, SRNr = 42, Stromgeld = 99900 WHERE PNr = ?",
               {I(adler)});
    const struct {
        bool carried, onInvoice;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.carried) + "/" + std::to_string(c.onInvoice));
        db.execute("UPDATE JAHRESRECHNUNG SET Wasser = ?, Strom = ? WHERE PNr = ?", {I(c.carried), I(c.carried), I(adler)});
        db.execute("UPDATE VERBRAUCHSABRECHNUNG SET Jahresrechnung = ?", {I(c.onInvoice)});
        // The window is opened again each round, so the changed settings are read anew.
        ASSERT_TRUE(logic.open());
        ASSERT_TRUE(selectPerson("Adler"));
        const auto s = logic.state();
        const bool shown = c.carried && c.onInvoice;
        EXPECT_EQ(s.visible("GroupWasser"), shown);
        EXPECT_EQ(s.visible("GroupStrom"), shown);
        EXPECT_EQ(s.text("LabelWasserDatum"), shown ? "30.11.2026" : "");
        EXPECT_EQ(s.text("LabelWasserBetrag"), shown ? "18,75 €" : "");
        EXPECT_EQ(s.text("LabelStromDatum"), shown ? "01.12.2026" : "");
        EXPECT_EQ(s.text("LabelStromBetrag"), shown ? "9,99 €" : "");
    }
    // Only one kind on the invoice: only its group.
    db.execute("UPDATE JAHRESRECHNUNG SET Wasser = 1, Strom = 1 WHERE PNr = ?", {I(adler)});
    // The comparison yields 1 only for the row whose Kennzeichen is 's'. The checks below expect
    // that row alone to bring up the Strom group.
    db.execute("UPDATE VERBRAUCHSABRECHNUNG SET Jahresrechnung = (Kennzeichen = 's')");
    logic.refresh();
    EXPECT_FALSE(logic.state().visible("GroupWasser"));
    EXPECT_TRUE(logic.state().visible("GroupStrom"));
}

TEST_F(BillingWindow, ItemListCompletesTheItemsOrRefusesOnceCreated)
{
    ASSERT_TRUE(logic.open());
    const std::int64_t items = count("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE Jahr = ?", {I(Y)});
    ASSERT_GT(items, 0);
    // Removes the year's lowest-numbered item; showItems must add it back so the count equals the
    // one taken before the delete.
    db.execute("DELETE FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = (SELECT min(PostenNr) FROM RECHNUNGSPOSTEN WHERE "
               "Jahr = ?)",
               {I(Y), I(Y)});
    std::vector<int> previews;
    // Records the year asked for instead of showing a preview, so the test can check that exactly
    // one preview was requested.
    auto preview = [&previews](int year) { previews.push_back(year); };

    EXPECT_TRUE(logic.showItems(tf, preview));
    EXPECT_EQ(previews, std::vector<int>{Y});
    EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE Jahr = ?", {I(Y)}), items);
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();

    // Once the year counts as created, the item list is refused with a message and no further
    // preview is requested.
    setDisplayMode();
    EXPECT_FALSE(logic.showItems(tf, preview));
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Jahresrechnungen bereits erstellt"});
}

// Without persons the window opens on an empty list; an engine error while reading the
// selected person's invoice is shown as "BDEFehler: Jahresrechnung ..." and the panel stays empty.
TEST_F(BillingWindow, EmptyListAndEngineErrors)
{
    db.execute("DELETE FROM PERSON");
    ASSERT_TRUE(logic.open());
    EXPECT_TRUE(logic.persons().empty());
    EXPECT_EQ(logic.state().text("LabelRechnung"), "");
    EXPECT_FALSE(logic.state().visible("GroupWasser"));
    EXPECT_FALSE(logic.search("Adler"));  // nothing to find, nothing shown
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();

    addMember("Adler", "a");
    logic.refresh();
    logic.persons().step(PersonList::Step::First);
    db.execute("DROP TABLE JAHRESRECHNUNG");
    // After the table is dropped, moving to the person re-reads his invoice. The engine's error
    // must come out as error dialogs, and the invoice panel must stay empty.
    logic.moved();
    ASSERT_FALSE(dialogs.errors().empty());
    for (const auto& e : dialogs.errors()) EXPECT_EQ(e.rfind("BDEFehler: Jahresrechnung ", 0), 0u) << e;
    EXPECT_FALSE(logic.invoice().exists);

    // A run the engine stops before it could handle anything is shown the same way instead
    // of escaping from the button.
    dialogs.reset();
    // An empty date callback is passed. The run must report the engine error through dialogs and
    // must not leave a transaction open.
    EXPECT_NO_THROW(logic.createAndPost("01.03.2026", {}));
    ASSERT_FALSE(dialogs.errors().empty());
    for (const auto& e : dialogs.errors()) EXPECT_EQ(e.rfind("BDEFehler: Jahresrechnung ", 0), 0u) << e;
    EXPECT_FALSE(db.inTransaction());
}

// The invoice date the run asks for when today's is declined: a text the date check accepts,
// normalised; refused with the check's message otherwise, an empty text too.
TEST(InvoiceDate, TakesOnlyADate)
{
    const struct {
        const char* typed;
        // Only one of date and error is set in each case, and that field tells the loop which
        // outcome to expect.
        const char* date;   // accepted date, or nullptr
        const char* error;  // message when refused
    } cases[] = {
        {"1.2.27", "01.02.2027", nullptr},
        {"15.03.2026", "15.03.2026", nullptr},
        {"31.02.2026", nullptr, "'31.02.2026'  ist kein gültiges Datum!"},
        {"3.13.2026", nullptr, "'3.13.2026'  ist kein gültiges Datum!"},
        {"", nullptr, "''  ist kein gültiges Datum!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        lumo::frame::ScriptedDialogs dialogs;
        std::string text = c.typed;
        // checkInvoiceDate returns true on acceptance and rewrites the text in place to its
        // normalised form ("1.2.27" becomes "01.02.2027"). On refusal it shows exactly one error.
        EXPECT_EQ(checkInvoiceDate(text, dialogs), c.date != nullptr);
        if (c.date) {
            EXPECT_EQ(text, c.date);
            EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
        } else {
            EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.error});
        }
    }
}
