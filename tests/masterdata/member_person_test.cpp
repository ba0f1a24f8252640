// The person list, new persons, field checks, deleting and display mode.
#include "member_fixture.h"

#include "frame/program_status.h"

#include <functional>

namespace lumo::test {
namespace {

using masterdata::MemberPage;
using masterdata::MemberRecord;
using ds::Value;

// Opening clears every RNr print mark and recomputes the Paechter flags from PAECHTER. Garden 2 is
// flagged without a tenant and garden 1 has a tenant but no flag. The empty violation list after
// opening shows both were mended.
TEST_F(MemberTest, OpeningClearsPrintMarksRecomputesTenancyAndCountsEveryFilter)
{
    // Two members ("a", "-"), a supporter, a partner payer, two applicants, one deleted.
    addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    addPerson({.name = "Becker", .key = "-", .joined = "01.01.2001"});
    addPerson({.name = "Claus", .key = "f", .joined = "01.01.2002"});
    addPerson({.name = "Dorn", .key = "e", .joined = "01.01.2003"});
    addPerson({.name = "Ernst", .key = "b"});
    addPerson({.name = "Fuchs", .key = "b"});
    // Gross is marked deleted and is counted by no filter, which leaves 6 persons.
    addPerson({.name = "Gross", .key = "a", .joined = "01.01.2004", .deleted = true});
    // Every person gets a print mark, so the test can see that opening clears all of them.
    db.execute("UPDATE PERSON SET RNr = 3");
    addGarden("000000001", "1");
    addGarden("000000002", "2");
    db.execute("UPDATE GARTEN SET Paechter = 1 WHERE GNr = '000000002'");  // stale flag
    addTenant(1, "000000001");
    db.execute("UPDATE GARTEN SET Paechter = 0 WHERE GNr = '000000001'");  // stale flag

    auto& w = window();
    EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE RNr <> 0"), 0);
    EXPECT_TRUE(invariantViolations().empty());
    EXPECT_FALSE(w.displayMode());
    // Opening in edit mode shows no dialog at all.
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
    EXPECT_EQ(w.list().filterIndex(), 0);
    EXPECT_EQ(w.list().persons().field("Name").asString(), "Adler");

    // Four persons have a joining date, one each with the keys a, -, f and e. Ernst and Fuchs have
    // none and count as applicants. A count of one is written "1 Person", any other count "n
    // Personen".
    const std::pair<const char*, const char*> expected[] = {
        {"Alle Personen", "6 Personen"},          {"Mitglieder", "4 Personen"},
        {"Aktive Mitglieder", "1 Person"},      {"Fördermitglieder", "1 Person"},
        {"Beitragsfreie Mitglieder", "1 Person"}, {"Partner", "1 Person"},
        {"Bewerber", "2 Personen"},
    };
    // setFilter takes the index into personFilters(), so these labels must follow that table's
    // order.
    ASSERT_EQ(masterdata::personFilters().size(), std::size(expected));
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_STREQ(masterdata::personFilters()[static_cast<size_t>(i)].label, expected[i].first);
        ASSERT_TRUE(w.list().setFilter(i));
        EXPECT_EQ(w.list().countText(), expected[i].second);
    }
}

// The cases show that search moves to the first surname at or after the typed text. "Bz" falls
// between Becker and Müller. "Zeh" sorts after all names and stays on the last one, and empty text
// goes to the first.
TEST_F(MemberTest, SearchMovesToTheNearestSurname)
{
    for (const char* n : {"Adler", "Becker", "Müller", "Schulz"}) addPerson({.name = n});
    auto& w = window();
    const std::pair<const char*, const char*> cases[] = {
        {"Mü", "Müller"}, {"B", "Becker"}, {"Bz", "Müller"}, {"Schulz", "Schulz"}, {"Zeh", "Schulz"}, {"", "Adler"},
    };
    for (const auto& [typed, found] : cases) {
        SCOPED_TRACE(typed);
        w.list().search(typed);
        EXPECT_EQ(w.list().persons().field("Name").asString(), found);
    }
    // The list does not move while a person is being edited.
    ASSERT_TRUE(w.fields().setField(MemberRecord::Person, "Ort", "Berlin"));
    EXPECT_FALSE(w.list().search("Schulz"));
    EXPECT_EQ(w.list().persons().field("Name").asString(), "Adler");
    w.cancel();
}

// The next number comes from the highest PNr, so an empty table gives 1. New persons default to
// sex m and key b. The Status and Garten pages stay disabled until the person is saved.
TEST_F(MemberTest, NewPersonTakesTheNextNumberAndNeedsBothNames)
{
    auto& w = window();
    ASSERT_TRUE(w.list().newPerson());  // empty table: 1
    EXPECT_EQ(w.currentPnr(), 1);
    EXPECT_TRUE(w.editing());
    EXPECT_EQ(w.fields().field(MemberRecord::Person, "Geschlecht"), "m");
    EXPECT_EQ(w.fields().field(MemberRecord::Person, "Beitragsschluessel"), "b");
    EXPECT_FALSE(w.pageEnabled(MemberPage::Status));
    EXPECT_FALSE(w.pageEnabled(MemberPage::Garten));

    // OK checks the surname before the first name and reports one missing name at a time.
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(dialogs.errors().back(), "Bitte Namen eingeben!");
    w.fields().setField(MemberRecord::Person, "Name", "Neumann");
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(dialogs.errors().back(), "Bitte Vornamen eingeben!");
    w.fields().setField(MemberRecord::Person, "Vorname", "Nina");
    ASSERT_TRUE(w.ok()) << dialogs.transcript();
    EXPECT_FALSE(w.editing());
    // OK ends the edit's database transaction as well as the edit.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(w.list().countText(), "1 Person");
    EXPECT_TRUE(w.pageEnabled(MemberPage::Status));

    // The highest number counts, deleted persons included.
    addPerson({.name = "Alt", .deleted = true});  // PNr 2
    db.execute("UPDATE PERSON SET PNr = 7 WHERE PNr = 2");
    // The new person is created under filter 1; newPerson switches the list back to filter 0.
    w.list().setFilter(1);
    ASSERT_TRUE(w.list().newPerson());
    EXPECT_EQ(w.list().filterIndex(), 0);  // back to "Alle Personen"
    EXPECT_EQ(w.currentPnr(), 8);
    // After Abbrechen the list returns to the person that was current before, PNr 1.
    w.cancel();  // Abbrechen drops the new person
    EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE PNr = 8"), 0);
    EXPECT_EQ(w.currentPnr(), 1);
    EXPECT_TRUE(invariantViolations().empty());
}

// Each case types into one field of Adler, leaves the field and then cancels, so every case starts
// from the saved record.
TEST_F(MemberTest, FieldChecksRefuseAndNormalise)
{
    const auto pnr = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    auto& w = window();
    select(pnr);
    struct Case {
        MemberRecord record;
        const char* field;
        const char* typed;
        bool valid;
        const char* stored;   // field text after leaving it
        const char* message;  // the error shown, "" for none
    };
    // Six or eight digits are expanded to a dotted date, so "010290" becomes 01.02.1990. The fixed
    // today, 15.06.2026, passes, while the 16th counts as the future. Refused values stay in the
    // field as typed. Blanks are removed from a BLZ, and an empty BLZ passes where an empty
    // joining date does not.
    const Case cases[] = {
        {MemberRecord::Person, "GebDat", "010290", true, "01.02.1990", ""},
        {MemberRecord::Person, "GebDat", "01021960", true, "01.02.1960", ""},
        {MemberRecord::Person, "GebDat", "31.02.2012", false, "31.02.2012", "'31.02.2012'  ist kein gültiges Datum!"},
        {MemberRecord::Person, "GebDat", "16.06.2026", false, "16.06.2026", "Bitte kein Datum in der Zukunft eingeben."},
        {MemberRecord::Person, "GebDat", "15.06.2026", true, "15.06.2026", ""},
        {MemberRecord::Person, "BDatum", "01.01.2027", false, "01.01.2027", "Bitte kein Datum in der Zukunft eingeben."},
        {MemberRecord::Member, "Eintrittsdatum", "01.07.2026", false, "01.07.2026",
         "Bitte kein Datum in der Zukunft eingeben."},
        {MemberRecord::Member, "Eintrittsdatum", "", false, "", "Bitte zuerst Eintrittsdatum erfassen."},
        {MemberRecord::Person, "BLZ", "1234 5678", true, "12345678", ""},
        {MemberRecord::Person, "BLZ", "1234567", false, "1234567", "Bankleitzahl muss achtstellig sein."},
        {MemberRecord::Person, "BLZ", "", true, "", ""},
        {MemberRecord::Person, "Name", "", false, "", "Bitte Namen eingeben!"},
        {MemberRecord::Person, "Vorname", "", false, "", "Bitte Vornamen eingeben!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
        dialogs.reset();
        ASSERT_TRUE(w.fields().setField(c.record, c.field, c.typed));
        EXPECT_EQ(w.fields().leaveField(c.record, c.field), c.valid);
        EXPECT_EQ(w.fields().field(c.record, c.field), c.stored);
        EXPECT_EQ(dialogs.errors(), std::string(c.message).empty() ? std::vector<std::string>{}
                                                                   : std::vector<std::string>{c.message});
        w.cancel();
    }

    // Overlong text is refused, not cut, and the field keeps its value.
    dialogs.reset();
    // 41 characters exceed the 40 allowed for Name: setField refuses and keeps the value, while
    // exactly 40 is taken and starts an edit.
    EXPECT_FALSE(w.fields().setField(MemberRecord::Person, "Name", std::string(41, 'x')));
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Die Eingabe für „Name“ ist zu lang: höchstens 40 Zeichen sind möglich."});
    EXPECT_EQ(w.fields().field(MemberRecord::Person, "Name"), "Adler");
    EXPECT_TRUE(w.fields().setField(MemberRecord::Person, "Name", std::string(40, 'x')));
    // Mitgliedsnummer takes digits only, and the message quotes the rejected text.
    EXPECT_FALSE(w.fields().setField(MemberRecord::Person, "Mitgliedsnummer", "12a"));
    EXPECT_EQ(dialogs.errors().back(), "'12a' ist keine gültige Zahl.");
    // Flags are derived, never typed.
    EXPECT_FALSE(w.fields().setField(MemberRecord::Person, "Mitglied", "FALSE"));
    // A page change while editing is refused.
    EXPECT_FALSE(w.changePage(MemberPage::Adresse, MemberPage::Status));
    EXPECT_EQ(dialogs.informations().back(), "Bitte zuerst Eingaben bestätigen!");
    w.cancel();
    // Cancel discards the 40-character name, and the page change then succeeds.
    EXPECT_EQ(text("SELECT Name FROM PERSON WHERE PNr = ?", {Value{pnr}}), "Adler");
    EXPECT_TRUE(w.changePage(MemberPage::Adresse, MemberPage::Status));
}

// Each round opens a new window. "Ja" saves Berlin and "Nein" discards Bonn, so Berlin from the
// first round remains after both. close returns true either way and leaves no transaction open.
TEST_F(MemberTest, ClosingWhileEditingAsksWhetherToSave)
{
    const auto pnr = addPerson({.name = "Adler"});
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "Ja" : "Nein");
        m_window.reset();
        auto& w = window();
        select(pnr);
        ASSERT_TRUE(w.fields().setField(MemberRecord::Person, "Ort", save ? "Berlin" : "Bonn"));
        dialogs.confirm(save, "Wollen Sie die Änderungen speichern?");
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(text("SELECT Ort FROM PERSON WHERE PNr = ?", {Value{pnr}}), "Berlin");
    }
}

// A window that goes away in the middle of an edit leaves nothing of it: the pending person
// and membership buffers and the records already written inside the session.
TEST_F(MemberTest, DestroyingTheLogicWhileEditingUndoesTheEdit)
{
    // The snapshot covers the tables the window writes, so equality after destruction shows that
    // the join and the function written inside the session were rolled back.
    const auto pnr = addPerson({.name = "Adler"});
    const std::string before = snapshot();
    auto& w = window();
    select(pnr);
    ASSERT_TRUE(w.fields().setField(MemberRecord::Person, "Ort", "Bonn"));
    ASSERT_TRUE(w.statusPage().join());
    ASSERT_TRUE(w.statusPage().assignFunction(1));
    ASSERT_TRUE(w.editing());
    m_window.reset();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(snapshot(), before);
}

// Each refusal leaves the person unmarked; the last rows are the permitted deletions.
TEST_F(MemberTest, DeletingAPersonIsRefusedForOpenInvoicesOfficesAndPartners)
{
    // Each case builds a member with garden 4 plus one MITGLIED_VERSICHERUNG row and one
    // MITGLIED_UMLAGE row for 2026, then adds its own obstacle through arrange.
    struct Case {
        const char* what;
        std::function<void(MemberTest&, std::int64_t)> arrange;
        const char* refusal;  // nullptr: the deletion is allowed
    };
    const Case cases[] = {
        {"invoice of the calendar year with 0,01 left",
         [](MemberTest& t, std::int64_t p) { t.addInvoice(p, 2026, "0,01"); },
         "Es sind noch unbezahlte Rechnungen vorhanden!"},
        {"invoice of an earlier year still open",
         [](MemberTest& t, std::int64_t p) { t.addInvoice(p, 2024, "5"); },
         "Es sind noch unbezahlte Rechnungen vorhanden!"},
        {"invoice of the next billing year",
         [](MemberTest& t, std::int64_t p) {
             // The billing year 2027 is one ahead of the calendar year. The 2026 invoice is paid,
             // so only the 2027 invoice blocks, with its own message.
             t.setStatus(2026, 2027, false);
             t.addInvoice(p, 2026, "0");
             t.addInvoice(p, 2027, "12,50");
         },
         "Es ist bereits eine Jahresrechnung für nächstes Jahr vorhanden!"},
        {"colony leader",
         [](MemberTest& t, std::int64_t p) {
             t.db.execute("INSERT INTO KOLONIE (KolonieNr, MNr) VALUES (3, ?)", {Value{p}});
         },
         "Löschen nicht möglich: Obmann der Kolonie 3 !"},
        {"board member",
         [](MemberTest& t, std::int64_t p) {
             t.db.execute("INSERT INTO VORSTAND (RangNr, Aufgabe, MNr) VALUES (1, 'Kassierer', ?)", {Value{p}});
         },
         "Löschen nicht möglich: Vorstandsmitglied"},
        {"partner",
         [](MemberTest& t, std::int64_t p) { t.addPartnership(t.addPerson({.name = "Zweig", .sex = "w"}), p); },
         "Löschen nicht möglich: Der Person ist ein Partner zugeordnet."},
        {"invoice fully paid", [](MemberTest& t, std::int64_t p) { t.addInvoice(p, 2026, "0"); }, nullptr},
        {"no invoice at all", [](MemberTest&, std::int64_t) {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // arrange takes the fixture by reference, so the test passes itself through this pointer.
        MemberTest* t = this;
        // A fresh club for each case.
        m_window.reset();
        // Clearing these tables keeps rows of earlier cases, such as the partner Zweig or a
        // KOLONIE row, out of the next case.
        for (const char* table : {"PERSON", "MITGLIED", "PARTNERSCHAFT", "JAHRESRECHNUNG", "KOLONIE", "VORSTAND",
                                  "GARTEN", "PAECHTER", "MITGLIED_VERSICHERUNG", "MITGLIED_UMLAGE"})
            db.execute(std::string("DELETE FROM ") + table);
        // Resets the status that the billing-year case changes.
        setStatus(2026, 2026, false);
        dialogs.reset();
        const auto pnr = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
        addGarden("000000004", "4");
        addTenant(pnr, "000000004");
        db.execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr) VALUES (?, 1, 2026)", {Value{pnr}});
        db.execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr) VALUES (?, 1, 2026)", {Value{pnr}});
        c.arrange(*t, pnr);
        auto& w = window();
        select(pnr);
        // The list size before deleting, to check that a deleted person leaves the list.
        const auto before = w.list().personCount();
        if (c.refusal) {
            EXPECT_FALSE(w.list().deletePerson());
            EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.refusal});
            // A refusal leaves the person unmarked and keeps the tenancy.
            EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE PNr = ? AND Geloescht = 0", {Value{pnr}}), 1);
            EXPECT_EQ(count("SELECT count(*) FROM PAECHTER"), 1);
        } else {
            dialogs.confirm(true, "Soll die Person wirklich gelöscht werden?");
            EXPECT_TRUE(w.list().deletePerson()) << dialogs.transcript();
            EXPECT_TRUE(dialogs.errors().empty());
            // Deleting sets Geloescht and drops the tenancy, the let flag and the 2026 rows of
            // both member tables.
            EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE PNr = ? AND Geloescht = 1", {Value{pnr}}), 1);
            EXPECT_EQ(count("SELECT count(*) FROM PAECHTER"), 0);
            EXPECT_EQ(count("SELECT count(*) FROM GARTEN WHERE Paechter = 1"), 0);
            EXPECT_EQ(count("SELECT count(*) FROM MITGLIED_VERSICHERUNG") + count("SELECT count(*) FROM MITGLIED_UMLAGE"), 0);
            EXPECT_EQ(count("SELECT count(*) FROM MITGLIED"), 1);  // membership stays with the marked person
            EXPECT_EQ(w.list().personCount(), before - 1);
        }
        EXPECT_FALSE(db.inTransaction());
        EXPECT_TRUE(invariantViolations().empty());
    }
}

// Answering no keeps the person unmarked and leaves no transaction open.
TEST_F(MemberTest, DeletingCanBeDeclined)
{
    const auto pnr = addPerson({.name = "Adler"});
    auto& w = window();
    select(pnr);
    dialogs.confirm(false, "Soll die Person wirklich gelöscht werden?");
    EXPECT_FALSE(w.list().deletePerson());
    EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE Geloescht = 1"), 0);
    EXPECT_FALSE(db.inTransaction());
}

// memberSheet sets RNr of the current person to 1 while the callback runs and resets it
// afterwards; the callback stands for the preview.
TEST_F(MemberTest, MemberSheetMarksThePersonOnlyWhileThePreviewRuns)
{
    const auto a = addPerson({.name = "Adler"});
    addPerson({.name = "Becker"});
    auto& w = window();
    select(a);
    std::int64_t marked = -1;
    EXPECT_TRUE(w.list().memberSheet([&] { marked = count("SELECT PNr FROM PERSON WHERE RNr = 1"); }));
    EXPECT_EQ(marked, a);
    EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE RNr <> 0"), 0);

    // The person vanished from the list meanwhile (marked deleted elsewhere).
    EXPECT_FALSE(w.list().memberSheet([&] { db.execute("UPDATE PERSON SET Geloescht = 1 WHERE PNr = ?", {Value{a}}); }));
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Datensatz nicht gefunden."});
    EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE RNr <> 0"), 0);
}

// A status with invoices already created opens the window in display mode. It shows one
// information on opening, and every action in the table below is refused without an error message.
TEST_F(MemberTest, DisplayModeRefusesEveryChange)
{
    const auto a = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    const auto b = addPerson({.name = "Becker", .key = "a", .sex = "w", .joined = "01.01.2000"});
    const auto c = addPerson({.name = "Claus", .key = "a", .joined = "01.01.2000"});
    addPartnership(a, b);
    const auto kid = addChild("Adler", {a});
    addGarden("000000001", "1");
    addGarden("000000002", "2");
    addTenant(a, "000000001");
    addFunction(a, 1);
    setStatus(2026, 2026, true);
    const std::string before = snapshot();

    auto& w = window();
    EXPECT_TRUE(w.displayMode());
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{frame::kAnzeigemodusText});
    EXPECT_EQ(std::string(frame::kAnzeigemodusText), "Anzeigemodus: Jahresrechnungen erstellt, aber noch nicht abgeschlossen. ");
    EXPECT_FALSE(w.list().canCreate());
    EXPECT_FALSE(w.list().canDelete());
    EXPECT_FALSE(w.list().canPrintSheet());
    // A member with a garden gets the same locked lines as an applicant.
    select(a);
    EXPECT_EQ(w.gardenPage().gardenLockedLines(),
              (std::vector<std::string>{"Keine Änderungen möglich!", "Kein Mitglied oder Jahresrechnung bereits erstellt."}));

    // Each attempt must return false and leave neither an edit nor a transaction behind.
    const std::pair<const char*, std::function<bool()>> attempts[] = {
        {"Anlegen", [&] { return w.list().newPerson(); }},
        {"Löschen", [&] { return w.list().deletePerson(); }},
        {"Stammblatt", [&] { return w.list().memberSheet([] {}); }},
        {"Name", [&] { return w.fields().setField(MemberRecord::Person, "Name", "Anders"); }},
        {"Eintrittsdatum", [&] { return w.fields().setField(MemberRecord::Member, "Eintrittsdatum", "01.01.2001"); }},
        {"Partner seit", [&] { return w.fields().setField(MemberRecord::Partnership, "Datum", "01.01.2001"); }},
        {"verheiratet", [&] { return w.fields().setFlag(MemberRecord::Partnership, "Ehe", true); }},
        {"Verlassen", [&] { return w.statusPage().leave(); }},
        {"Partner aufheben", [&] { return w.partnerPage().removePartner(); }},
        {"Kind zuordnen", [&] { return w.childrenPage().assignChild(kid, "Sohn"); }},
        {"Kind aufheben", [&] { return w.childrenPage().removeChild(w.childrenPage().children().at(0).enr); }},
        {"Sonderfunktion zuordnen", [&] { return w.statusPage().assignFunction(2); }},
        {"Sonderfunktion aufheben", [&] { return w.statusPage().removeFunction(w.statusPage().functions().at(0).enr); }},
        {"Auszeichnung", [&] { return w.statusPage().setAward(1); }},
        {"Auszeichnung löschen", [&] { return w.statusPage().removeAward(); }},
        {"Gartennummer", [&] { return w.gardenPage().setGardenNumber("2"); }},
        {"Zuordnung löschen", [&] { return w.gardenPage().removeGarden(); }},
        {"freie Gärten", [&] { return w.gardenPage().freeGardens().has_value(); }},
        {"Eintreten, Partner zuordnen",
         [&] {
             // Once Claus is located, the chain returns true if either join or assignPartner
             // wrongly succeeds.
             return w.list().persons().locate("PNr", Value{c}) &&
                    (w.statusPage().join() || w.partnerPage().assignPartner(b));
         }},
    };
    for (const auto& [what, attempt] : attempts) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(attempt());
        EXPECT_FALSE(w.editing());
        EXPECT_FALSE(db.inTransaction());
    }
    // No attempt wrote anything, showed an error, or brought up a dialog that was not scripted.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();
    EXPECT_TRUE(dialogs.unscripted().empty());
}

}  // namespace
}  // namespace lumo::test

namespace lumo::test {
namespace {

// The list works on a large club through filters, counts and index searches.
TEST_F(MemberTest, ListWorksOnAHundredThousandPersons)
{
    // One transaction around the bulk insert of all rows.
    db.startTransaction();
    // Every tenth person has key b and the rest have "-"; none is a member. Every hundredth person
    // is deleted and every seventh carries print mark 2. The zero-padded names make name order
    // equal number order.
    db.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO PERSON (PNr, Name, Vorname, Geschlecht, Beitragsschluessel, Mitglied, Partner, Kinder, "
        "Geloescht, RNr) SELECT i, printf('Name%06d', i), 'V', 'm', CASE WHEN i % 10 = 0 THEN 'b' ELSE '-' END, "
        "0, 0, 0, i % 100 = 0, CASE WHEN i % 7 = 0 THEN 2 ELSE 0 END FROM n");
    db.commit();
    auto& w = window();
    EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE RNr <> 0"), 0);
    // 100000 persons less the 1000 deleted ones.
    EXPECT_EQ(w.list().countText(), "99000 Personen");
    EXPECT_EQ(w.list().persons().field("Name").asString(), "Name000001");
    // 10000 persons have key b. The 1000 deleted ones are all multiples of ten, which leaves 9000.
    ASSERT_TRUE(w.list().setFilter(6));  // "Bewerber": every tenth, less the deleted
    EXPECT_EQ(w.list().countText(), "9000 Personen");
    ASSERT_TRUE(w.list().setFilter(0));
    // 50000 is a multiple of 100 and so deleted; the search lands on Name050001.
    w.list().search("Name050000");  // deleted: the next one
    EXPECT_EQ(w.currentPnr(), 50001);
    ASSERT_TRUE(w.list().newPerson());
    // The highest PNr, 100000, plus one.
    EXPECT_EQ(w.currentPnr(), 100001);
    w.cancel();
    EXPECT_EQ(w.currentPnr(), 50001);
}

}  // namespace
}  // namespace lumo::test
