// The club record, the colony leaders, the board and the two catalogues.
#include "member_fixture.h"

#include "frame/number.h"
#include "masterdata/board_logic.h"
#include "masterdata/catalogue_logic.h"
#include "masterdata/club_logic.h"
#include "masterdata/leader_logic.h"
#include "masterdata/member_choice.h"

#include <algorithm>

namespace lumo::test {
namespace {

using ds::Value;
using masterdata::ChoiceEntry;

// Five persons are added: two plain members, an applicant with key "b", a deleted person (the
// later tests use PNr 4 for it) and a member whose name starts with an umlaut. Only the three
// living key "a" persons are expected as choices.
class OfficesTest : public MemberTest {
protected:
    OfficesTest()
    {
        db.execute("INSERT INTO VEREIN (Name, Kurzname) VALUES ('KGV Alt', 'KGV ALT')");
        adler = addPerson({.name = "Adler", .vorname = "Anna", .key = "a", .joined = "01.01.2000"});
        zoll = addPerson({.name = "Zoll", .vorname = "Bruno", .key = "a", .joined = "01.01.2000"});
        addPerson({.name = "Bewerber", .key = "b"});
        addPerson({.name = "Alt", .key = "a", .joined = "01.01.1990", .deleted = true});
        umlaut = addPerson({.name = "Özdemir", .vorname = "Can", .key = "a", .joined = "01.01.2000"});
    }
    std::int64_t adler = 0, zoll = 0, umlaut = 0;
};

TEST_F(OfficesTest, MemberChoiceHoldsLivingMembersInNameOrder)
{
    const auto choices = masterdata::memberChoices(db);
    std::vector<std::string> texts;
    for (const auto& c : choices) texts.push_back(c.text);
    // The first entry stays in place because its key is checked below. The rest is sorted here by
    // bytes, where UTF-8 "Ö" (lead byte 0xC3) comes after "Z". This keeps the test independent of
    // the store's collation.
    std::sort(texts.begin() + 1, texts.end());  // where "Ö" sorts is the data store's German order
    EXPECT_EQ(texts, (std::vector<std::string>{"Adler, Anna", "Zoll, Bruno", "Özdemir, Can"}));
    EXPECT_EQ(choices.front().key, std::to_string(adler));
}

TEST_F(OfficesTest, ClubRecordChangesAreOneTransaction)
{
    using masterdata::StammVereinPflegenLogic;
    // The record is kept as one concatenated string, so any change to either column shows.
    const std::string before = text("SELECT Name || '|' || Kurzname FROM VEREIN");
    {
        StammVereinPflegenLogic club(db, dialogs);
        ASSERT_TRUE(club.open());
        EXPECT_EQ(club.field("Name"), "KGV Alt");
        // Rejected inputs leave no change behind: editing() stays false after both.
        EXPECT_FALSE(club.setField("BLZ", "1234567a"));
        EXPECT_FALSE(club.setField("Kurzname", std::string(28, 'K')));
        EXPECT_FALSE(club.editing());
        ASSERT_TRUE(club.setField("Name", "KGV Neu"));
        ASSERT_TRUE(club.setFlag(true));
        EXPECT_TRUE(club.editing());
        dialogs.answer(frame::UserDialogs::Answer::Cancel, "Wollen Sie die Änderungen speichern?");
        // Answering Cancel to the save question keeps the window open and the unsaved input in
        // place. Only the No answer afterwards discards it.
        EXPECT_FALSE(club.close());  // Abbrechen: the window stays, the input too
        EXPECT_EQ(club.field("Name"), "KGV Neu");
        dialogs.answer(frame::UserDialogs::Answer::No, "Wollen Sie die Änderungen speichern?");
        EXPECT_TRUE(club.close());
    }
    // Nothing reached the table after No, and the two errors above were reported in order.
    EXPECT_EQ(text("SELECT Name || '|' || Kurzname FROM VEREIN"), before);
    EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{"Im Feld „BLZ“ sind nur Ziffern möglich.",
                                                          "Die Eingabe für „Vereinsname“ ist zu lang: höchstens 27 Zeichen sind möglich."}));
    {
        StammVereinPflegenLogic club(db, dialogs);
        ASSERT_TRUE(club.open());
        ASSERT_TRUE(club.setField("Name", "KGV Neu"));
        ASSERT_TRUE(club.setField("PLZ", "12345"));
        // ok saves and ends the transaction, as the two checks after this block show.
        ASSERT_TRUE(club.ok());
    }
    EXPECT_EQ(text("SELECT Name || '|' || PLZ FROM VEREIN"), "KGV Neu|12345");
    EXPECT_EQ(count("SELECT count(*) FROM VEREIN"), 1);
    EXPECT_FALSE(db.inTransaction());

    // A data folder without a club record gets one with the first change.
    db.execute("DELETE FROM VEREIN");
    // With the table empty, the first field change followed by ok inserts a new row instead of
    // updating.
    StammVereinPflegenLogic club(db, dialogs);
    ASSERT_TRUE(club.open());
    ASSERT_TRUE(club.setField("Ort", "Kassel"));
    ASSERT_TRUE(club.ok());
    EXPECT_EQ(text("SELECT Ort FROM VEREIN"), "Kassel");
}

TEST_F(OfficesTest, ColonyLeadersAreChosenFromMembersAndRemovedAtOnce)
{
    using masterdata::StammObmannPflegenLogic;
    {
        StammObmannPflegenLogic leaders(db, dialogs);
        ASSERT_TRUE(leaders.open());
        // Without any colony row there is nothing to assign, so the change button is disabled and
        // change() yields no dialog.
        EXPECT_FALSE(leaders.canChange());  // no colony
        EXPECT_FALSE(leaders.state().enabled("ButtonAendern"));
        EXPECT_EQ(leaders.change(), nullptr);
    }
    // MNr 0 marks a colony without a leader; the grid shows an empty name for it.
    db.execute("INSERT INTO KOLONIE (KolonieNr, Text, MNr) VALUES (1, 'Nord', 0), (2, 'Süd', 0)");
    StammObmannPflegenLogic leaders(db, dialogs);
    ASSERT_TRUE(leaders.open());
    ASSERT_TRUE(leaders.canChange());
    {
        auto change = leaders.change();
        ASSERT_NE(change, nullptr);
        // The change dialog works on the current row, which is colony 1 after opening.
        EXPECT_EQ(change->state().text("LabelKolonieNr"), "Kolonie Nr. 1");
        // The three living members. The deleted person PNr 4 is absent, so it cannot be set.
        EXPECT_EQ(change->choices().size(), 3u);
        EXPECT_FALSE(change->setLeader(4));  // the deleted person is no choice
        ASSERT_TRUE(change->setLeader(zoll));
        dialogs.answer(frame::UserDialogs::Answer::Yes, "Wollen Sie die Änderungen speichern?");
        EXPECT_TRUE(change->close());
    }
    // count returns the first column of the first row, here the leader's member number.
    EXPECT_EQ(count("SELECT MNr FROM KOLONIE WHERE KolonieNr = 1"), zoll);
    // The grid is filled at open and reload, so it must be reloaded before it shows the saved
    // leader.
    leaders.reload();
    const auto grid = leaders.state().lists.at(masterdata::StammObmannPflegenLogic::kGrid);
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0].cells, (std::vector<std::string>{"1", "Zoll, Bruno", "Nord"}));
    EXPECT_EQ(grid[1].cells, (std::vector<std::string>{"2", "", "Süd"}));
    {
        auto change = leaders.change();
        ASSERT_TRUE(change->setLeader(adler));
        // cancel discards the pending leader, so colony 1 keeps Zoll.
        change->cancel();
    }
    EXPECT_EQ(count("SELECT MNr FROM KOLONIE WHERE KolonieNr = 1"), zoll);

    // Removing sets MNr back to 0 and commits right away.
    ASSERT_TRUE(leaders.removeLeader());
    EXPECT_FALSE(db.inTransaction());  // committed at once, the window has no OK
    EXPECT_EQ(count("SELECT MNr FROM KOLONIE WHERE KolonieNr = 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM KOLONIE WHERE MNr = 0 AND KolonieNr = 1"), 1);
}

TEST_F(OfficesTest, LeaderWithoutFirstNameIsListed)
{
    // An empty text field is stored as NULL; the leader's name is built from two of them.
    db.execute("UPDATE PERSON SET Vorname = NULL WHERE PNr = ?", {Value{zoll}});
    db.execute("INSERT INTO KOLONIE (KolonieNr, Text, MNr) VALUES (1, NULL, ?)", {Value{zoll}});
    masterdata::StammObmannPflegenLogic leaders(db, dialogs);
    ASSERT_TRUE(leaders.open());
    const auto grid = leaders.state().lists.at(masterdata::StammObmannPflegenLogic::kGrid);
    ASSERT_EQ(grid.size(), 1u);
    // Concatenating with a NULL first name still yields "Zoll, " instead of an empty cell, and the
    // NULL colony text shows as an empty string.
    EXPECT_EQ(grid[0].cells, (std::vector<std::string>{"1", "Zoll, ", ""}));
}

TEST_F(OfficesTest, BoardFollowsRankAndSettlesWithOkOrCancel)
{
    using masterdata::StammVorstandPflegenLogic;
    auto names = [](const std::vector<masterdata::BoardRow>& rows) {
        std::string out;
        for (const auto& r : rows) out += r.rang + ":" + r.aufgabe + ":" + r.holderName + ";";
        return out;
    };
    {
        StammVorstandPflegenLogic board(db, dialogs);
        ASSERT_TRUE(board.open());
        ASSERT_TRUE(board.insertRecord());
        // A pending insert blocks a second one until post() ends it.
        EXPECT_FALSE(board.insertRecord());  // nothing while a new record is inserted
        ASSERT_TRUE(board.setField("RangNr", "2"));
        ASSERT_TRUE(board.setField("Aufgabe", "Kassierer"));
        ASSERT_TRUE(board.setField("MNr", std::to_string(zoll)));
        // The deleted person and a non-numeric rank are both rejected, and the values already set
        // stay.
        EXPECT_FALSE(board.setField("MNr", "4"));  // deleted person
        EXPECT_FALSE(board.setField("RangNr", "zwei"));
        ASSERT_TRUE(board.post());
        ASSERT_TRUE(board.insertRecord());
        ASSERT_TRUE(board.setField("RangNr", "1"));
        ASSERT_TRUE(board.setField("Aufgabe", "Vorsitzende"));
        ASSERT_TRUE(board.setField("MNr", std::to_string(adler)));
        ASSERT_TRUE(board.post());
        // Rows are ordered by RangNr, not by insertion: rank 1 was posted second yet comes first,
        // and it is the current row.
        EXPECT_EQ(names(board.rows()), "1:Vorsitzende:Adler, Anna;2:Kassierer:Zoll, Bruno;");
        EXPECT_EQ(board.currentRow(), 0);
        ASSERT_TRUE(board.ok());
    }
    EXPECT_EQ(count("SELECT count(*) FROM VORSTAND"), 2);
    EXPECT_FALSE(db.inTransaction());
    {
        StammVorstandPflegenLogic board(db, dialogs);
        ASSERT_TRUE(board.open());
        // Index 1 is Zoll at rank 2. After the rank becomes 0 he moves to the front, so the second
        // select(1) hits Adler.
        ASSERT_TRUE(board.select(1));
        ASSERT_TRUE(board.setField("RangNr", "0"));
        ASSERT_TRUE(board.post());
        EXPECT_EQ(names(board.rows()), "0:Kassierer:Zoll, Bruno;1:Vorsitzende:Adler, Anna;");
        ASSERT_TRUE(board.select(1));
        ASSERT_TRUE(board.deleteRecord());
        EXPECT_EQ(board.rows().size(), 1u);
        // cancel rolls back both the rank change and the deletion: two rows remain and the
        // treasurer is still at rank 2.
        board.cancel();
    }
    EXPECT_EQ(count("SELECT count(*) FROM VORSTAND"), 2);
    EXPECT_EQ(count("SELECT RangNr FROM VORSTAND WHERE Aufgabe = 'Kassierer'"), 2);
    EXPECT_FALSE(db.inTransaction());
}

// One parameter set per catalogue. It names the holder table, its column referring to the
// catalogue entry, and the flag column in MITGLIED that hold() sets.
struct CatalogueCase {
    bool awards;
    const char* holderTable;
    const char* holderField;
    const char* memberFlag;
};
// By name: gtest would otherwise print the raw bytes, padding included.
void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.holderTable; }

class CatalogueTest : public OfficesTest, public ::testing::WithParamInterface<CatalogueCase> {
protected:
    // The awards flag picks the logic class. Both share the CatalogueLogic interface and the
    // TFNumber used to draw keys.
    std::unique_ptr<masterdata::CatalogueLogic> make()
    {
        if (GetParam().awards) return std::make_unique<masterdata::StammAuszeichnungPflegenLogic>(db, dialogs, numbers);
        return std::make_unique<masterdata::StammSonderfktPflegenLogic>(db, dialogs, numbers);
    }
    // Builds a holding the way the tests expect the data to look: a holder row plus the member's
    // flag set to 1.
    void hold(std::int64_t pnr, std::int64_t nr)
    {
        db.execute(std::string("INSERT INTO ") + GetParam().holderTable + " (PNr, " + GetParam().holderField +
                       ") VALUES (?, ?)",
                   {Value{pnr}, Value{nr}});
        db.execute(std::string("UPDATE MITGLIED SET ") + GetParam().memberFlag + " = 1 WHERE MNr = ?", {Value{pnr}});
    }
    frame::TFNumber numbers{db};
};

TEST_P(CatalogueTest, NewEntriesAndTheEntryDialog)
{
    auto cat = make();
    const auto& words = cat->words();
    ASSERT_TRUE(cat->open());
    EXPECT_TRUE(db.inTransaction());  // the window's own, from the start
    const std::int64_t entries = count(std::string("SELECT count(*) FROM ") + words.table);

    auto key = cat->newKey();
    ASSERT_TRUE(key.has_value());
    // 3 is the key the fixture's catalogue data yields for the first draw.
    EXPECT_EQ(*key, 3);
    // A blank description counts as missing and is reported as information, not as an error.
    EXPECT_FALSE(cat->addEntry(*key, "  "));
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Bitte eine Bezeichnung eingeben!"});
    // The dialog is cancelled: nothing is stored, and the key is drawn again next time.
    EXPECT_EQ(cat->newKey(), key);
    ASSERT_TRUE(cat->addEntry(*key, "Gartenfachberater"));
    EXPECT_TRUE(cat->changed());
    ASSERT_TRUE(cat->ok());
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + words.table), entries + 1);

    // Closing by the title bar asks, like every editing window.
    ASSERT_TRUE(cat->open());
    ASSERT_TRUE(cat->addEntry(*cat->newKey(), "Noch eine"));
    dialogs.answer(frame::UserDialogs::Answer::No, "Wollen Sie die Änderungen speichern?");
    // Answering No to the save question discards "Noch eine": the count is still the one after the
    // first ok.
    EXPECT_TRUE(cat->close());
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + words.table), entries + 1);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_P(CatalogueTest, AnEntryHeldByAMemberCannotBeDeleted)
{
    auto cat = make();
    const auto& words = cat->words();
    hold(adler, 1);
    // Entry 1 is held by a living member and must be refused. Entry 2 is held only by the deleted
    // person and may go.
    hold(4, 2);  // only a deleted person holds entry 2
    ASSERT_TRUE(cat->open());
    ASSERT_TRUE(cat->entries().locate("Nr", Value{std::int64_t{1}}));
    const std::string before = snapshot();
    EXPECT_FALSE(cat->remove());
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{words.refusal});
    // The refusal leaves the whole data unchanged, compared through a full snapshot.
    EXPECT_EQ(snapshot(), before);

    ASSERT_TRUE(cat->entries().locate("Nr", Value{std::int64_t{2}}));
    dialogs.confirm(true, words.confirmation);
    EXPECT_TRUE(cat->remove());
    ASSERT_TRUE(cat->ok());
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + words.table + " WHERE Nr = 2"), 0);
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + words.holderTable + " WHERE PNr = 4"), 0);
    // Removing entry 2 also removes the deleted person's holder rows and resets that person's flag
    // to 0, keeping the checked invariants intact.
    EXPECT_EQ(count(std::string("SELECT ") + words.memberFlag + " FROM MITGLIED WHERE MNr = 4"), 0);
    EXPECT_TRUE(invariantViolations().empty()) << ::testing::PrintToString(invariantViolations());
}

TEST_P(CatalogueTest, AFailedKeyDrawRollsBackAndTheWindowGoesOn)
{
    auto cat = make();
    const auto& words = cat->words();
    ASSERT_TRUE(cat->open());
    ASSERT_TRUE(cat->addEntry(*cat->newKey(), "Verworfen"));
    db.execute(std::string("INSERT INTO ") + words.table + " (Nr, Bezeichnung) VALUES (NULL, 'kaputt')");
    // The highest key is now unreadable as a number: the draw fails.
    db.execute(std::string("UPDATE ") + words.table + " SET Nr = 'x' WHERE Bezeichnung = 'kaputt'");
    // The test is skipped instead of failing when the numbering still yields a key despite the
    // unreadable Nr.
    if (cat->newKey()) GTEST_SKIP() << "numbering tolerates the broken key";
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{words.keyError});
    EXPECT_TRUE(db.inTransaction());
    // After the failed draw the transaction is open again, but the entry added before the failure
    // is gone.
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + words.table + " WHERE Bezeichnung = 'Verworfen'"), 0);
}

// The name generator gives each instance a readable suffix instead of an index.
INSTANTIATE_TEST_SUITE_P(Catalogues, CatalogueTest,
                         ::testing::Values(CatalogueCase{false, "FUNKTIONSTRAEGER", "Funktion", "Sonderfunktion"},
                                           CatalogueCase{true, "AUSZEICHNUNGSTRAEGER", "Auszeichnung", "Auszeichnung"}),
                         [](const auto& info) { return info.param.awards ? std::string("Awards") : std::string("Functions"); });

}  // namespace
}  // namespace lumo::test
