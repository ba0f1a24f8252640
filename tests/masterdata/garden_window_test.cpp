// The garden window's logic: new gardens, input checks, saving and deleting with their
// refusals, the lookups, display mode.
#include "member_fixture.h"

#include "masterdata/garden_logic.h"

namespace lumo::test {
namespace {

using ds::Value;
using masterdata::StammGartenPflegenLogic;

class GardenTest : public MemberTest {
protected:
    // Opens the window only on the first call; a failed open is reported with the dialog
    // transcript. Later calls return the same window, so its mode and current garden carry over
    // between steps of a test.
    StammGartenPflegenLogic& gardens()
    {
        if (!m_gardens) {
            m_gardens = std::make_unique<StammGartenPflegenLogic>(db, dialogs);
            EXPECT_TRUE(m_gardens->open()) << dialogs.transcript();
        }
        return *m_gardens;
    }
    // A complete new garden through the window: number, areas, colony, OK.
    bool enter(const std::string& number, const std::string& area, const std::string& living, const std::string& colony)
    {
        auto& g = gardens();
        // The && chain stops at the first refused step, so false does not tell which step failed;
        // the dialog transcript does.
        return g.createGarden(number) && g.setField("Flaeche", area) && g.setField("Wohnflaeche", living) &&
               g.setField("Kolonie", colony) && g.ok();
    }
    std::unique_ptr<StammGartenPflegenLogic> m_gardens;
};

TEST_F(GardenTest, NewGardenGetsItsKeyAndDefaults)
{
    // "12ab" is cut to "12a", and its key pads the digits to nine places. The area uses a decimal
    // comma.
    ASSERT_TRUE(enter("12ab", "312,5", "0", "3")) << dialogs.transcript();
    EXPECT_EQ(text("SELECT GNr FROM GARTEN"), "000000012a");
    EXPECT_EQ(text("SELECT GBez FROM GARTEN"), "12a");
    // The three defaults are concatenated into one text: the two calculation types 'q' and price
    // class 1.
    EXPECT_EQ(text("SELECT WGBerechnung || GBerechnung || Pachtpreis FROM GARTEN"), "qq1");
    EXPECT_DOUBLE_EQ(std::get<double>(db.queryRows("SELECT Flaeche FROM GARTEN")[0][0]), 312.5);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(gardens().field("GBez"), "12a");
    EXPECT_EQ(gardens().field("Flaeche"), "312,5");
}

TEST_F(GardenTest, BadNumbersAreRefusedAndNothingIsStored)
{
    addGarden("000000012", "12");
    struct Case {
        const char* number;
        const char* message;
    };
    // The " 12" case shows that blanks are trimmed before the duplicate check, so it collides with
    // the existing 12. "1234567890" has ten digits, one over the limit.
    const Case cases[] = {
        {"", "Bitte Gartennummer eingeben!"},
        {"   ", "Bitte Gartennummer eingeben!"},
        {"abc", "Die Gartennummer muss eine Zahl enthalten, z. B. 12 oder 12a!"},
        {"1234567890", "Die Gartennummer ist zu lang: höchstens 9 Ziffern, mit einem Buchstaben am Ende 10 Zeichen!"},
        {"12", "Die Gartennummer 12 ist bereits vergeben!"},
        {" 12", "Die Gartennummer 12 ist bereits vergeben!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Cleared for each case, so exactly one dialog must come from this case alone.
        dialogs.reset();
        EXPECT_FALSE(gardens().createGarden(c.number));
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].text, c.message);
        EXPECT_FALSE(gardens().editing());
        EXPECT_FALSE(db.inTransaction());
    }
    // None of the refused numbers added a row; only the garden 12 added at the start exists.
    EXPECT_EQ(count("SELECT count(*) FROM GARTEN"), 1);
}

TEST_F(GardenTest, BadFieldInputIsRefusedWithAMessage)
{
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    // The limits are 1.000.000 for areas and 99.999.999,99 for the flat fee. "1e20" parses as a
    // number but exceeds the area limit.
    const Case cases[] = {
        {"Flaeche", "-5", "Eine Fläche kann nicht negativ sein."},
        {"Flaeche", "abc", "'abc' ist keine gültige Zahl."},
        {"Wohnflaeche", "1,2,3", "'1,2,3' ist keine gültige Zahl."},
        {"Kolonie", "x", "Die Kolonienummer muss eine ganze Zahl von 0 bis 32767 sein."},
        {"Kolonie", "40000", "Die Kolonienummer muss eine ganze Zahl von 0 bis 32767 sein."},
        {"Wohnpauschal", "zwölf", "'zwölf' ist kein gültiger Betrag."},
        {"Flaeche", "1000000,5", "Die Eingabe für „Gartenfläche (m²)“ ist zu groß: höchstens 1.000.000 sind möglich."},
        {"Grundflaeche", "1e20",
         "Die Eingabe für „Fläche öffentl.-rechtl. Lasten (m²)“ ist zu groß: höchstens 1.000.000 sind möglich."},
        {"Wohnpauschal", "100.000.000",
         "Die Eingabe für „Wohnpauschale“ ist zu groß: höchstens 99.999.999,99 sind möglich."},
    };
    addGarden("000000012", "12");
    const std::string before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        dialogs.reset();
        // Typed key by key, a number may pass through such texts: the check runs when the
        // field is left and again on OK.
        EXPECT_TRUE(gardens().setField(c.field, c.text));
        EXPECT_TRUE(dialogs.calls().empty());
        EXPECT_EQ(gardens().field(c.field), c.text);
        // The check runs when the field is left and again on OK, so each message appears twice in
        // the errors.
        EXPECT_FALSE(gardens().leaveField(c.field));
        EXPECT_FALSE(gardens().ok());
        EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{c.message, c.message}));
        // Ends the change that setField began, so the next case starts again from browsing.
        gardens().cancel();
    }
    // Every refused input was dropped, so the tables match the snapshot.
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(GardenTest, SavingNeedsAreasAndColony)
{
    auto& g = gardens();
    ASSERT_TRUE(g.createGarden("7"));
    // OK checks the area, then the living area, then the colony. Each OK call stops at the first
    // missing value with one information, which gives the four messages asserted below.
    EXPECT_FALSE(g.ok());
    ASSERT_TRUE(g.setField("Flaeche", "250"));
    EXPECT_FALSE(g.ok());
    EXPECT_FALSE(g.state().enabled("EditWohnpauschal"));  // only with a flat fee
    // Choosing "p" for the living-fee choice is what enables the flat-fee field.
    ASSERT_TRUE(g.choose(StammGartenPflegenLogic::kLivingChoice, "p"));
    EXPECT_TRUE(g.state().enabled("EditWohnpauschal"));
    ASSERT_TRUE(g.setField("Wohnpauschal", "25,50"));
    EXPECT_FALSE(g.ok());  // a flat living fee still needs its living area
    ASSERT_TRUE(g.setField("Wohnflaeche", "0"));
    EXPECT_FALSE(g.ok());
    ASSERT_TRUE(g.setField("Kolonie", "2"));
    EXPECT_TRUE(g.ok());
    EXPECT_EQ(dialogs.informations(), (std::vector<std::string>{"Bitte die Gartenfläche eingeben!",
                                                                "Bitte die Wohnfläche eingeben!",
                                                                "Bitte die Wohnfläche eingeben!",
                                                                "Bitte die Kolonienummer eingeben!"}));
    // The flat fee is stored as an integer in ten-thousandths: 25,50 gives 255000.
    EXPECT_EQ(count("SELECT Wohnpauschal FROM GARTEN WHERE GNr = '000000007'"), 255000);
}

TEST_F(GardenTest, CancelDropsANewGardenAndAChange)
{
    addGarden("000000012", "12");
    const std::string before = snapshot();
    auto& g = gardens();
    ASSERT_TRUE(g.createGarden("13"));
    ASSERT_TRUE(g.setField("Flaeche", "100"));
    g.cancel();
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(g.gotoGarden("000000012"));
    ASSERT_TRUE(g.setField("Flaeche", "999"));
    // Typing into an existing garden switches the window from browsing to changing.
    EXPECT_EQ(g.mode(), StammGartenPflegenLogic::Mode::Changing);
    g.cancel();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(GardenTest, DeletionIsRefusedForLetAndMeteredGardens)
{
    const auto tenant = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    addGarden("000000001", "1");
    addTenant(tenant, "000000001");
    addGarden("000000002", "2");
    // Each refused garden carries only one reason: a tenant, a water meter or an electricity
    // meter.
    db.execute("UPDATE GARTEN SET Wasserzaehler = 1 WHERE GNr = '000000002'");
    addGarden("000000003", "3");
    db.execute("UPDATE GARTEN SET Stromzaehler = 1 WHERE GNr = '000000003'");
    addGarden("000000004", "4");
    struct Case {
        const char* key;
        const char* refusal;
    };
    const Case cases[] = {
        {"000000001", "Garten ist Pächter zugeordnet, löschen nicht möglich!"},
        {"000000002", "Garten ist Wasserzähler zugeordnet, löschen nicht möglich!"},
        {"000000003", "Garten ist Stromzähler zugeordnet, löschen nicht möglich!"},
    };
    auto& g = gardens();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        dialogs.reset();
        ASSERT_TRUE(g.gotoGarden(c.key));
        EXPECT_FALSE(g.deleteGarden());
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.refusal});
    }
    EXPECT_EQ(count("SELECT count(*) FROM GARTEN"), 4);

    ASSERT_TRUE(g.gotoGarden("000000004"));
    // Sets the answer for the confirmation question expected next; declining leaves the garden in
    // place.
    dialogs.confirm(false, "Garten wirklich löschen?");
    EXPECT_FALSE(g.deleteGarden());
    EXPECT_EQ(count("SELECT count(*) FROM GARTEN"), 4);
    dialogs.confirm(true, "Garten wirklich löschen?");
    EXPECT_TRUE(g.deleteGarden());
    EXPECT_EQ(count("SELECT count(*) FROM GARTEN WHERE GNr = '000000004'"), 0);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(GardenTest, LookupsWaitForAnEditToEndAndFindTheGarden)
{
    const auto adler = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    addPerson({.name = "Bewerber", .key = "b"});
    addGarden("000000005", "5", 1);
    addGarden("000000009", "9", 2);
    addGarden("000000010", "10", 2);
    addTenant(adler, "000000009");
    auto& g = gardens();

    ASSERT_TRUE(g.createGarden("11"));
    // A lookup is refused while a new garden is being entered ("Eingabe") and while a change is
    // open ("Änderung"); each refusal is one information.
    EXPECT_EQ(g.tenantLookup(), nullptr);
    g.cancel();
    ASSERT_TRUE(g.setField("Flaeche", "1"));
    EXPECT_EQ(g.colonyLookup(), nullptr);
    g.cancel();
    EXPECT_EQ(dialogs.informations(), (std::vector<std::string>{"Bitte erst die Eingabe beenden!",
                                                                "Bitte erst die Änderung beenden!"}));

    auto tenants = g.tenantLookup();
    ASSERT_NE(tenants, nullptr);
    // Only members count as tenants; "Bewerber" has no joined date, so no MITGLIED row exists for
    // that person.
    EXPECT_EQ(tenants->persons().recordCount(), 1);  // applicants are not tenants
    // "adl" finds Adler, whose garden is 9 in colony 2.
    ASSERT_TRUE(tenants->search("adl"));
    auto found = tenants->garden();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->designation, "9");
    EXPECT_EQ(found->colony, 2);
    ASSERT_TRUE(g.gotoGarden(*tenants->chosenKey()));
    EXPECT_EQ(g.field("GBez"), "9");
    EXPECT_EQ(g.state().text("LabelPaechter"), "Adler, Vorname");

    auto colonies = g.colonyLookup();
    ASSERT_NE(colonies, nullptr);
    // Lists the colony numbers the gardens use, in ascending order.
    EXPECT_EQ(colonies->colonies(), (std::vector<std::int64_t>{1, 2}));
    colonies->chooseColony(2);
    EXPECT_EQ(colonies->gardens().recordCount(), 2);
    // Colony 2 has gardens 9 and 10; last() moves to garden 10.
    colonies->gardens().last();
    ASSERT_TRUE(g.gotoGarden(*colonies->chosenKey()));
    EXPECT_EQ(g.field("GBez"), "10");
}

TEST_F(GardenTest, TenantWithoutFirstNameIsShown)
{
    // An empty text field is stored as NULL; the tenant's name is built from two of them.
    const auto tenant = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    // The name label joins Name and Vorname; a NULL first name leaves "Adler, ".
    db.execute("UPDATE PERSON SET Vorname = NULL WHERE PNr = ?", {Value{tenant}});
    addGarden("000000001", "1");
    addTenant(tenant, "000000001");
    EXPECT_EQ(gardens().state().text("LabelPaechter"), "Adler, ");
}

TEST_F(GardenTest, DisplayModeRefusesEveryChange)
{
    addGarden("000000001", "1");
    // The invoices for 2026 are created but the year is not closed, which puts the windows in
    // display mode.
    setStatus(2026, 2026, true);
    auto& g = gardens();
    EXPECT_TRUE(g.displayMode());
    EXPECT_FALSE(g.createGarden("2"));
    EXPECT_FALSE(g.setField("Flaeche", "2"));
    EXPECT_FALSE(g.state().enabled("ButtonLoeschen"));
    EXPECT_TRUE(g.state().isReadOnly("EditFlaeche"));
    EXPECT_TRUE(g.state().visible("LabelAnzeigemodus"));
    // All notes carry the same display-mode text, and exactly three of them are shown.
    for (const auto& text : dialogs.informations()) EXPECT_EQ(text, "Anzeigemodus: Jahresrechnungen erstellt, aber noch nicht abgeschlossen. ");
    EXPECT_EQ(dialogs.informations().size(), 3u);
    EXPECT_EQ(g.currency(), "€");
}

TEST_F(GardenTest, ButtonsFollowTheMode)
{
    addGarden("000000001", "1");
    auto& g = gardens();
    auto s = g.state();
    for (const char* b : {"ButtonAnlegen", "ButtonLoeschen", "ButtonPaechter", "ButtonKolonie", "ButtonUebersicht", "GridGarten"})
        EXPECT_TRUE(s.enabled(b)) << b;
    EXPECT_FALSE(s.enabled("ButtonOK"));
    // A garden with no tenant shows this label instead of a name.
    EXPECT_EQ(s.text("LabelPaechter"), "– frei –");
    EXPECT_EQ(s.text("LabelWaehrungWohn"), "€");
    // The control name EditFlaeche is accepted in place of the field name and starts a change.
    ASSERT_TRUE(g.setField("EditFlaeche", "12,5"));
    s = g.state();
    // While changing, navigation and the grid are disabled and only OK is on.
    for (const char* b : {"ButtonAnlegen", "ButtonLoeschen", "ButtonPaechter", "GridGarten"}) EXPECT_FALSE(s.enabled(b)) << b;
    EXPECT_TRUE(s.enabled("ButtonOK"));
    EXPECT_EQ(s.text("EditFlaeche"), "12,5");
    // Price classes run from 1 to 4, so "5" is refused.
    EXPECT_FALSE(g.choose(StammGartenPflegenLogic::kPriceChoice, "5"));  // classes 1 to 4
    ASSERT_TRUE(g.choose(StammGartenPflegenLogic::kPriceChoice, "4"));
    EXPECT_EQ(g.state().text(StammGartenPflegenLogic::kPriceChoice), "4");
    g.cancel();
}

TEST_F(GardenTest, OverviewOfAllOrFreeGardens)
{
    EXPECT_EQ(StammGartenPflegenLogic::overview(false).heading, "Gärten");
    EXPECT_EQ(StammGartenPflegenLogic::overview(false).gardenFilter, "");
    EXPECT_EQ(StammGartenPflegenLogic::overview(true).heading, "Freie Gärten");
    // Free gardens are those whose Paechter column compares equal to the text 'FALSE'.
    EXPECT_EQ(StammGartenPflegenLogic::overview(true).gardenFilter, "Paechter = 'FALSE'");
}

}  // namespace
}  // namespace lumo::test
