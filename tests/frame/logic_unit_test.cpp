// The unit of work and the edit session: what is committed, what is rolled back, what the
// user and the protocol are told.
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "fixture.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/scripted_dialogs.h"
#include "frame/unit_of_work.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lumo;
using namespace lumo::frame;
using ds::Value;

namespace {

// Rows of ZAHLUNGSART by Kennzeichen show what a unit committed, and PROTOKOLL in Nr order shows
// what it logged.
struct UnitFixture : ::testing::Test {
    test::DataFolder folder;
    ds::Database& db = *folder.db;
    ScriptedDialogs dialogs;

    std::int64_t rows(const std::string& key)
    {
        // In these tests the count is 0 or 1 for a key.
        return db.queryInt("SELECT count(*) FROM ZAHLUNGSART WHERE Kennzeichen = ?", {Value{key}});
    }
    std::vector<std::string> protocol()
    {
        std::vector<std::string> out;
        for (const auto& r : db.queryRows("SELECT Text FROM PROTOKOLL ORDER BY Nr"))
            out.push_back(std::get<std::string>(r[0]));
        return out;
    }
    void insertKey(const std::string& key)
    {
        db.execute("INSERT INTO ZAHLUNGSART (Kennzeichen, Bezeichnung) VALUES (?, 'Test')", {Value{key}});
    }
};

TEST_F(UnitFixture, UnitCommitsRefusesAndFailsAsOne)
{
    // With an empty report runUnit commits and returns true when the work returns true.
    EXPECT_TRUE(runUnit(db, {}, [&](ds::Transaction&) {
        insertKey("1");
        return true;
    }));
    EXPECT_EQ(rows("1"), 1);

    // Refused: rolled back, nothing reported (the work said why itself).
    EXPECT_EQ(runUnitFor(db, {.dialogs = &dialogs}, [&](ds::Transaction&) {
                  insertKey("2");
                  return false;
              }),
              UnitResult::Refused);
    // The row inserted before the work returned false is rolled back.
    EXPECT_EQ(rows("2"), 0);
    EXPECT_TRUE(dialogs.calls().empty());

    // Failed: the whole unit is gone, the pending buffer cancelled, user and protocol told.
    ds::Table pay(db, "ZAHLUNGSART");
    pay.open();
    // On failure the pending inserts or edits of the listed buffers are cancelled, and protocol
    // true writes lines to PROTOKOLL.
    const UnitReport report{.message = "Zahlungsart nicht angelegt.", .dialogs = &dialogs, .protocol = true,
                            .table = "ZAHLUNGSART", .buffers = {&pay}};
    EXPECT_EQ(runUnitFor(db, report, [&](ds::Transaction&) {
                  insertKey("3");
                  pay.insert();
                  // NICHTDA does not exist, so the engine throws after insertKey("3") and
                  // pay.insert() have already happened.
                  db.execute("INSERT INTO NICHTDA VALUES (1)");
                  return true;
              }),
              UnitResult::Failed);
    EXPECT_EQ(rows("3"), 0);
    // The pending insert of pay was cancelled, leaving it in Browse.
    EXPECT_EQ(pay.state(), ds::TableState::Browse);
    EXPECT_FALSE(db.inTransaction());
    ASSERT_EQ(dialogs.errors().size(), 1u);
    // The box starts with the report's message, then a newline and the engine's text.
    EXPECT_EQ(dialogs.errors()[0].rfind("Zahlungsart nicht angelegt.\n", 0), 0u) << dialogs.errors()[0];
    const auto lines = protocol();
    ASSERT_GE(lines.size(), 2u);
    // The protocol gets an F: line with the message, then a BDEFehler line with the report's
    // table.
    EXPECT_EQ(lines[0], "F: Zahlungsart nicht angelegt.");
    EXPECT_EQ(lines[1].rfind("BDEFehler: ZAHLUNGSART ", 0), 0u) << lines[1];
}

TEST_F(UnitFixture, LockOfAnotherProgramIsNamedInsteadOfTheUnitsOwnFailure)
{
    // A second program holds the write lock on the data folder.
    auto other = ds::Database::open(folder.dir.path());
    other->startTransaction();
    other->execute("INSERT INTO ZAHLUNGSART (Kennzeichen, Bezeichnung) VALUES ('X', 'Anderes Programm')");
    // A short busy timeout keeps the wait for the held lock brief.
    db.setBusyTimeout(20);
    auto insert = [&](ds::Transaction&) {
        insertKey("6");
        return true;
    };
    EXPECT_FALSE(runUnit(db, {.message = "Zahlungsart nicht angelegt.", .dialogs = &dialogs}, insert));
    EXPECT_FALSE(runUnitOrReport(db, dialogs, "Die Beitragsätze konnten nicht vollständig aktualisiert werden!", insert));
    // Both calls name kDataFolderLockedText instead of their own message.
    EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{kDataFolderLockedText, kDataFolderLockedText}));
    // The other connection's rollback frees the lock for the rest of the test.
    other->rollback();

    // Without the lock a failing unit keeps its own message; a free unit commits.
    dialogs.reset();
    EXPECT_FALSE(runUnitOrReport(db, dialogs, "Die Beitragsätze konnten nicht vollständig aktualisiert werden!",
                                 [&](ds::Transaction&) -> bool { throw ds::DbError("Platte voll"); }));
    // The unit commits, so its message is never shown.
    EXPECT_TRUE(runUnitOrReport(db, dialogs, "nie gezeigt", insert));
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Die Beitragsätze konnten nicht vollständig aktualisiert werden!"});
    EXPECT_EQ(rows("6"), 1);
}

TEST_F(UnitFixture, BatchesKeepWhatTheyCommitted)
{
    EXPECT_FALSE(runUnit(db, {}, [&](ds::Transaction& t) -> bool {
        insertKey("4");
        // restart commits what came before it, so the later throw rolls back only the work after
        // the restart: 4 stays, 5 is gone.
        t.restart();
        insertKey("5");
        throw ds::DbError("Platte voll");
    }));
    EXPECT_EQ(rows("4"), 1);
    EXPECT_EQ(rows("5"), 0);
}

TEST_F(UnitFixture, MoneyOverflowFailsTheUnitInsteadOfStoringAWrappedAmount)
{
    const UnitReport report{.message = "Summe nicht gebildet.", .dialogs = &dialogs, .protocol = true};
    EXPECT_EQ(runUnitFor(db, report, [&](ds::Transaction&) {
                  insertKey("8");
                  // The largest scaled amount plus one cent overflows and fails the unit before
                  // the second insert, so key 8 is rolled back too.
                  const ds::Money sum = ds::Money::fromScaled(std::numeric_limits<std::int64_t>::max()) + ds::Money::fromCents(1);
                  insertKey(sum.toString());
                  return true;
              }),
              UnitResult::Failed);
    EXPECT_EQ(rows("8"), 0);
    ASSERT_EQ(dialogs.errors().size(), 1u);
    EXPECT_EQ(dialogs.errors()[0].rfind("Summe nicht gebildet.\nBetragsüberlauf: ", 0), 0u) << dialogs.errors()[0];
    const auto lines = protocol();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "F: Summe nicht gebildet.");
    // A failure that is not the engine's is logged indented by two blanks, not as a BDEFehler
    // line.
    EXPECT_EQ(lines[1].rfind("  Betragsüberlauf: ", 0), 0u) << lines[1];
}

TEST_F(UnitFixture, ForeignOpenTransactionIsAFaultInTestsAndAProtocolLineInTheProgram)
{
    // A transaction opened outside any unit.
    db.startTransaction();
    insertKey("6");
    // By default a unit refuses to run inside a foreign transaction with logic_error and leaves
    // that transaction open.
    EXPECT_THROW(runUnit(db, {}, [](ds::Transaction&) { return true; }), std::logic_error);
    EXPECT_TRUE(db.inTransaction());

    // With the handler installed the unit runs, writes one W: line and keeps the foreign insert.
    installForeignTransactionProtocol(db);
    EXPECT_TRUE(runUnit(db, {}, [](ds::Transaction&) { return true; }));
    // The handler is reset so later tests get the throwing default again.
    ds::Transaction::setForeignTransactionHandler({});
    EXPECT_EQ(rows("6"), 1);  // kept, never lost
    const auto lines = protocol();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("W: ", 0), 0u);
}

TEST_F(UnitFixture, SessionBeginsOnceCommitsPostsAndRollsBack)
{
    ds::Table pay(db, "ZAHLUNGSART");
    pay.open();
    {
        EditSession session(db, dialogs);
        session.track(pay);
        EXPECT_FALSE(session.active());
        ASSERT_TRUE(session.begin());
        // A second begin while the session is active returns true again; the single commit below
        // ends it.
        ASSERT_TRUE(session.begin());
        insertKey("7");
        pay.insert();
        pay.field("Kennzeichen").setString("8");
        bool prepared = false;
        // commit runs the callback, posts the pending insert of the tracked pay and commits, so
        // rows 7 and 8 are both stored.
        EXPECT_TRUE(session.commit([&] { prepared = true; }));
        EXPECT_TRUE(prepared);
        EXPECT_FALSE(session.active());
        EXPECT_EQ(rows("7") + rows("8"), 2);

        ASSERT_TRUE(session.begin());
        insertKey("9");
        pay.insert();
        pay.field("Kennzeichen").setString("0");
        // rollback undoes insertKey("9") and cancels the pending insert of pay.
        session.rollback();
        EXPECT_EQ(pay.state(), ds::TableState::Browse);
        EXPECT_EQ(rows("9") + rows("0"), 0);

        // Gone without OK: nothing half-written.
        ASSERT_TRUE(session.begin());
        insertKey("w");
    }
    EXPECT_EQ(rows("w"), 0);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(UnitFixture, SessionCommitFailureKeepsTheEdit)
{
    EditSession session(db, dialogs);
    ASSERT_TRUE(session.begin());
    insertKey("k");
    // The callback's duplicate insert fails the commit; the session stays active with the first
    // insert still pending, and one box is shown.
    EXPECT_FALSE(session.commit([&] { insertKey("k"); }));  // the key exists: refused by the engine
    EXPECT_TRUE(session.active());
    EXPECT_EQ(dialogs.errors().size(), 1u);
    session.rollback();
    EXPECT_EQ(rows("k"), 0);
}

// The guard of reads and edit steps tells the user exactly what a unit with the same report
// would, and begins and ends no transaction of its own.
TEST_F(UnitFixture, GuardReportsLikeAUnitAndLeavesTheTransactionAlone)
{
    // An engine error with two entries and the table name ARBEIT.
    const ds::DbError twoEntries(std::vector<std::string>{"Schlüsselverletzung", "zweiter Eintrag"}, "ARBEIT");
    struct Case {
        const char* name;
        UnitReport report;
        std::function<void()> fail;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"engine error below the message", {.message = "Nicht gelesen.", .dialogs = &dialogs},
         [&] { throw twoEntries; }, {"Nicht gelesen.\nSchlüsselverletzung\nzweiter Eintrag"}},
        {"one box per entry under the report's name, then the message",
         {.message = "Fehler beim Speichern der Gemeinschaftsarbeit.", .dialogs = &dialogs, .table = "Arbeit",
          .entryBoxes = true},
         [&] { throw twoEntries; },
         {"BDEFehler: Arbeit Schlüsselverletzung", "BDEFehler: Arbeit zweiter Eintrag",
          "Fehler beim Speichern der Gemeinschaftsarbeit."}},
        {"one box per entry under the error's table", {.dialogs = &dialogs, .entryBoxes = true},
         [] { throw ds::DbError("kaputt", "KOLONIE"); }, {"BDEFehler: KOLONIE kaputt"}},
        {"a failure that is not the engine's", {.dialogs = &dialogs, .entryBoxes = true},
         [] { throw ds::MoneyOverflow("Betragsüberlauf"); }, {"Betragsüberlauf"}},
    };
    // Each failure runs once in a unit and once under runGuarded, and both must show the same
    // boxes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.reset();
        EXPECT_EQ(runUnitFor(db, c.report, [&](ds::Transaction&) -> bool { c.fail(); return true; }), UnitResult::Failed);
        EXPECT_EQ(dialogs.errors(), c.boxes);
        dialogs.reset();
        EXPECT_FALSE(runGuarded(db, c.report, [&]() -> bool {
            // runGuarded runs its work without a transaction of its own.
            EXPECT_FALSE(db.inTransaction());
            c.fail();
            return true;
        }));
        EXPECT_EQ(dialogs.errors(), c.boxes);
    }
    dialogs.reset();
    EXPECT_TRUE(runGuarded(db, {.dialogs = &dialogs}, [] { return true; }));
    EXPECT_FALSE(runGuarded(db, {.dialogs = &dialogs}, [] { return false; }));  // refused: said why itself
    EXPECT_TRUE(dialogs.calls().empty());
    // A logic_error is neither an engine nor an amount failure and passes through runGuarded
    // unreported.
    EXPECT_THROW(runGuarded(db, {.dialogs = &dialogs}, []() -> bool { throw std::logic_error("Programmfehler"); }),
                 std::logic_error);

    // A step of an edit that fails cancels its buffer but leaves the edit to the user, and so
    // does a failure of the window's own posting at OK.
    ds::Table pay(db, "ZAHLUNGSART");
    pay.open();
    EditSession session(db, dialogs);
    ASSERT_TRUE(session.begin());
    insertKey("g");
    // The guarded step fails inside an active session: pay's buffer is cancelled, but the session
    // and the insert of g stay.
    EXPECT_FALSE(runGuarded(db, {.dialogs = &dialogs, .buffers = {&pay}}, [&]() -> bool {
        pay.insert();
        throw ds::DbError("kaputt");
    }));
    EXPECT_EQ(pay.state(), ds::TableState::Browse);
    // A failing callback at commit leaves the session active, so the later commit without a
    // callback still stores g.
    EXPECT_FALSE(session.commit([] { throw ds::MoneyOverflow("Betragsüberlauf"); }));
    EXPECT_TRUE(session.active());
    EXPECT_TRUE(session.commit());
    EXPECT_EQ(rows("g"), 1);
}

TEST_F(UnitFixture, CloseAsksJaNeinAbbrechen)
{
    struct Case {
        UserDialogs::Answer answer;
        bool closes;
        std::int64_t kept;   // rows after the answer (and the end of the session)
        bool stillEditing;
    };
    // Yes commits and closes, No rolls back and closes, Cancel keeps the edit; its row is rolled
    // back once the session leaves its block.
    const Case cases[] = {
        {UserDialogs::Answer::Yes, true, 1, false},
        {UserDialogs::Answer::No, true, 0, false},
        {UserDialogs::Answer::Cancel, false, 0, true},
    };
    for (const auto& c : cases) {
        db.execute("DELETE FROM ZAHLUNGSART WHERE Kennzeichen = 'c'");
        dialogs.reset();
        {
            EditSession session(db, dialogs);
            ASSERT_TRUE(session.begin());
            insertKey("c");
            // The answer is bound to kSaveQuestion, so close must ask exactly that question.
            dialogs.answer(c.answer, kSaveQuestion);
            EXPECT_EQ(session.close({}), c.closes);
            EXPECT_EQ(session.active(), c.stillEditing);
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.calls()[0].kind, DialogKind::YesNoCancel);
        }
        EXPECT_EQ(rows("c"), c.kept);
    }
    // Nothing to save: no question.
    EditSession idle(db, dialogs);
    dialogs.reset();
    EXPECT_TRUE(idle.close({}));
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(UnitFixture, AmountsAndFloatsBeyondTheirLimitsAreRefusedNamingTheField)
{
    ds::Table gardens(db, "GARTEN");
    gardens.open();
    gardens.insert();
    struct Case {
        const char* field;
        const char* text;
        bool written;
    };
    // Amounts and other float fields share the limit; without a caption the field is named.
    const Case cases[] = {
        {"Wohnpauschal", "99.999.999,99", true},
        {"Wohnpauschal", "-99.999.999,99", true},
        {"Wohnpauschal", "100.000.000,00", false},
        {"Wohnpauschal", "-99.999.999,9901", false},
        {"Wohnpauschal", "99.999.999.999.999,99", false},
        {"Flaeche", "99999999,99", true},
        {"Flaeche", "1e20", false},
        {"Flaeche", "-100000000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        dialogs.reset();
        // Set to NULL first so a refused write can be seen to leave the buffer unchanged.
        gardens.field(c.field).setValue(Value{});
        // The limit is ±99.999.999,99 for amounts and other floats alike; -99.999.999,9901 goes
        // past it by a fraction of a cent.
        EXPECT_EQ(writeText(gardens, c.field, c.text, dialogs), c.written);
        if (!c.written) {
            EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Die Eingabe für „" + std::string(c.field) +
                                                                 "“ ist zu groß: höchstens 99.999.999,99 sind möglich."});
            EXPECT_TRUE(gardens.field(c.field).isNull()) << "the buffer keeps what it had";
        } else {
            EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();
        }
    }
    gardens.cancel();
}

TEST(FieldInput, ChecksNameTheFieldAndRefuseBlanks)
{
    ScriptedDialogs dialogs;
    // fieldCaption drops the ampersand and the colon of the label: "&Name:" gives "Name".
    const FieldSpec name{"PERSON", "Name", "EditName", "&Name:", FieldCheck::Required, "Bitte Namen eingeben!"};
    EXPECT_EQ(fieldCaption(name), "Name");
    std::string blanks = "   ";
    // {2026, 12, 13} is the day taken as today; blanks are trimmed to empty and refused with the
    // spec's own message.
    EXPECT_FALSE(checkField(name, blanks, {2026, 12, 13}, dialogs));
    EXPECT_EQ(blanks, "");
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Bitte Namen eingeben!"});

    dialogs.reset();
    // 41 characters are refused and 40 accepted, so only one box is shown.
    EXPECT_FALSE(acceptLength(name, std::string(41, 'x'), dialogs));
    EXPECT_TRUE(acceptLength(name, std::string(40, 'x'), dialogs));
    EXPECT_EQ(dialogs.errors(),
              std::vector<std::string>{"Die Eingabe für „Name“ ist zu lang: höchstens 40 Zeichen sind möglich."});

    // A two-digit year that lands in the future gets the hint to type four digits.
    const FieldSpec born{"PERSON", "GebDat", "EditGebDat", "Ge&burtsdatum:", FieldCheck::PastDate};
    struct Case {
        const char* typed;
        bool ok;
        const char* hint;  // part of the message, or nullptr for none
    };
    // With today 13.12.2026, 010130 becomes 2030 by the century window and lies in the future, so
    // the hint appears; a typed 2030 gets no hint; 010185 becomes 1985 and passes.
    const Case cases[] = {
        {"010130", false, "vierstellig eingeben, z. B. 01.01.1930"},
        {"01.01.2030", false, nullptr},
        {"010185", true, nullptr},
    };
    for (const auto& c : cases) {
        dialogs.reset();
        std::string text = c.typed;
        EXPECT_EQ(checkField(born, text, {2026, 12, 13}, dialogs), c.ok) << c.typed;
        const std::string msg = dialogs.errors().empty() ? "" : dialogs.errors()[0];
        if (c.hint) EXPECT_NE(msg.find(c.hint), std::string::npos) << msg;
        else EXPECT_EQ(msg.find("vierstellig"), std::string::npos) << msg;
    }
}

}  // namespace
