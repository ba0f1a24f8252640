// The garden page: typed numbers, taken gardens, the free-garden list.
#include "member_fixture.h"

#include "masterdata/garden_key.h"

namespace lumo::test {
namespace {

using ds::Value;

// Each case rebuilds the same club: Adler holds garden 20, Krause holds garden 7, and gardens 12,
// 12a, 12A and 15 are free. The typed text then goes into Adler's garden page. The expected keys
// show that the text is trimmed and left-padded with zeros to nine digits and that at most one
// letter follows. So "12ab" lands on "12a", while an eleven-digit number finds no garden.
TEST_F(MemberTest, TypedGardenNumbersFindTheirGarden)
{
    struct Case {
        const char* typed;
        // Expected GNr of Adler's single tenancy row after the call; on any refusal it stays
        // 000000020.
        const char* tenancy;  // PAECHTER.GNr afterwards
        const char* error;    // "" for none
        // Expected value of editing(): retyping the member's own garden opens no edit, just like a
        // refusal.
        bool editing;         // a change was made
    };
    const Case cases[] = {
        {"12", "000000012", "", true},
        {"12a", "000000012a", "", true},
        {"12ab", "000000012a", "", true},
        {"12A", "000000012A", "", true},
        {" 12 ", "000000012", "", true},
        {"15", "000000015 ", "", true},  // a key stored with its blank in the tenth place
        {"7", "000000020", "Garten bereits an Paechter Krause vergeben!", false},
        {"99", "000000020", "Gartennummer existiert nicht!", false},
        {"12345678901", "000000020", "Gartennummer existiert nicht!", false},
        {"20", "000000020", "", false},  // the member's own garden: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        // The window is dropped first, so each case opens a new one on the rebuilt data.
        m_window.reset();
        dialogs.reset();
        for (const char* t : {"PERSON", "MITGLIED", "GARTEN", "PAECHTER"}) db.execute(std::string("DELETE FROM ") + t);
        const auto member = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
        const auto other = addPerson({.name = "Krause", .key = "a", .joined = "01.01.2000"});
        // The designation is what a user types, the key is its padded form; garden 15 is stored
        // with a trailing blank.
        for (auto [key, bez] : {std::pair{"000000012", "12"}, {"000000012a", "12a"}, {"000000012A", "12A"},
                                {"000000015 ", "15"}, {"000000007", "7"}, {"000000020", "20"}})
            addGarden(key, bez);
        addTenant(other, "000000007");
        addTenant(member, "000000020");
        auto& w = window();
        select(member);

        // setGardenNumber returns true exactly in the cases where no error message is expected.
        EXPECT_EQ(w.gardenPage().setGardenNumber(c.typed), std::string(c.error).empty());
        EXPECT_EQ(dialogs.errors(), std::string(c.error).empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.error});
        EXPECT_EQ(w.editing(), c.editing);
        EXPECT_EQ(text("SELECT GNr FROM PAECHTER WHERE MNr = ?", {Value{member}}), c.tenancy);
        // A change of garden replaces the member's tenancy row and never adds a second one.
        EXPECT_EQ(count("SELECT count(*) FROM PAECHTER WHERE MNr = ?", {Value{member}}), 1);
        EXPECT_TRUE(invariantViolations().empty()) << ::testing::PrintToString(invariantViolations());
        // Only a real change leaves an edit open that Abbrechen can undo.
        if (c.editing) {
            auto g = w.gardenPage().garden();
            ASSERT_TRUE(g.has_value());
            EXPECT_EQ(g->key, c.tenancy);
            // Abbrechen gives the old garden back.
            w.cancel();
            EXPECT_EQ(text("SELECT GNr FROM PAECHTER WHERE MNr = ?", {Value{member}}), "000000020");
            // Cancel also restores the let flag of the old garden.
            EXPECT_EQ(count("SELECT Paechter FROM GARTEN WHERE GNr = '000000020'"), 1);
            EXPECT_TRUE(invariantViolations().empty());
        }
    }
}

// An empty or all-blank number means removing the assignment, and each attempt asks first.
// Answering no keeps everything and opens no edit. Answering yes to the blanks-only text is
// handled like the empty text.
TEST_F(MemberTest, ClearingTheGardenNumberAsksAndFreesTheGarden)
{
    const auto member = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    addGarden("000000003", "3");
    addTenant(member, "000000003");
    auto& w = window();
    select(member);
    dialogs.confirm(false, "Soll die Gartenzuordnung wirklich gelöscht werden?");
    EXPECT_FALSE(w.gardenPage().setGardenNumber(""));
    EXPECT_FALSE(w.editing());
    dialogs.confirm(true, "Soll die Gartenzuordnung wirklich gelöscht werden?");
    ASSERT_TRUE(w.gardenPage().setGardenNumber("  "));
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(count("SELECT count(*) FROM PAECHTER"), 0);
    // After OK the tenancy row is gone and the garden's let flag is 0.
    EXPECT_EQ(count("SELECT Paechter FROM GARTEN"), 0);
    EXPECT_FALSE(w.gardenPage().garden().has_value());
    EXPECT_TRUE(invariantViolations().empty());
}

// Without a joining date the person is an applicant, so the page is locked and a typed number
// writes nothing.
TEST_F(MemberTest, GardenPageNeedsAMember)
{
    const auto applicant = addPerson({.name = "Bewerber"});
    addGarden("000000003", "3");
    auto& w = window();
    select(applicant);
    EXPECT_FALSE(w.gardenPage().gardenEditable());
    EXPECT_EQ(w.gardenPage().gardenLockedLines(),
              (std::vector<std::string>{"Keine Änderungen möglich!", "Kein Mitglied oder Jahresrechnung bereits erstellt."}));
    EXPECT_FALSE(w.gardenPage().setGardenNumber("3"));
    EXPECT_EQ(count("SELECT count(*) FROM PAECHTER"), 0);
}

// The list is refused with an information while no garden exists, and again while the only garden
// is let to another member.
TEST_F(MemberTest, FreeGardenListShowsUnletGardensAndTheMembersOwn)
{
    const auto member = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    const auto other = addPerson({.name = "Krause", .key = "a", .joined = "01.01.2000"});
    auto& w = window();
    select(member);
    EXPECT_FALSE(w.gardenPage().freeGardens().has_value());
    EXPECT_EQ(dialogs.informations().back(), "Es sind noch keine Gärten eingerichtet!");

    addGarden("000000001", "1");
    addTenant(other, "000000001");
    EXPECT_FALSE(w.gardenPage().freeGardens().has_value());
    EXPECT_EQ(dialogs.informations().back(), "Es ist kein Garten mehr frei!");

    addGarden("000000002", "2");
    addGarden("000000003", "3");
    // The member's own garden counts as free for him, so garden 1 of Krause is the only one left
    // out.
    addTenant(member, "000000002");
    auto list = w.gardenPage().freeGardens();
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->gardens().recordCount(), 2);  // 2 (own) and 3
    // Moving the list cursor to garden 3 makes it the chosen key.
    ASSERT_TRUE(list->gardens().locate("GNr", Value{std::string("000000003")}));
    ASSERT_TRUE(w.gardenPage().assignGarden(*list->chosenKey()));
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(text("SELECT GNr FROM PAECHTER WHERE MNr = ?", {Value{member}}), "000000003");
    // Garden 2 was freed by the move, and gardens 1 and 3 are let.
    EXPECT_EQ(count("SELECT count(*) FROM GARTEN WHERE Paechter = 1"), 2);
    EXPECT_TRUE(invariantViolations().empty());
}

TEST_F(MemberTest, GardenIsLetWhenATenancyNamesItsKeyInEitherSpelling)
{
    // Garden keys of older data may carry a trailing blank; a tenancy may spell the key with
    // or without it, never with more.
    struct Case {
        const char* garden;
        const char* tenancy;
        bool let;
    };
    // The fourth case shows that two trailing blanks no longer match. The last case leaves the
    // garden without any tenancy row.
    const Case cases[] = {
        {"000000012", "000000012", true},   {"000000012", "000000012 ", true},
        {"000000012 ", "000000012", true},  {"000000012", "000000012  ", false},
        {"000000012", "000000013", false},  {"000000012", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.garden + "' / '" + c.tenancy + "'");
        db.execute("DELETE FROM GARTEN");
        db.execute("DELETE FROM PAECHTER");
        addGarden(c.garden, "12");
        // An empty tenancy text inserts no PAECHTER row; MNr 1 needs no person, since only the
        // garden flag is checked.
        if (*c.tenancy) db.execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (1, ?)", {Value{std::string(c.tenancy)}});
        // Every flag starts wrong: the whole refresh and the one for this garden mend it.
        for (const std::optional<std::string>& key : {std::optional<std::string>{}, std::optional<std::string>{c.garden}}) {
            // !c.let writes the opposite of the expected flag, so a refresh that did nothing fails
            // the check below.
            db.execute("UPDATE GARTEN SET Paechter = ?", {Value{std::int64_t{!c.let}}});
            // An empty optional refreshes every garden, a key only that one; both must reach the
            // same flag.
            masterdata::refreshGardenLet(db, key);
            EXPECT_EQ(count("SELECT Paechter FROM GARTEN"), c.let) << (key ? "one garden" : "every garden");
        }
    }
}

}  // namespace
}  // namespace lumo::test
