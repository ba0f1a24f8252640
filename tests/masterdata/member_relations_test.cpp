// Membership, partners, children, special functions and the award.
#include "member_fixture.h"

#include <functional>

namespace lumo::test {
namespace {

using masterdata::MemberRecord;
using ds::Value;

// Keys of the choice entries in the order offered, so the comparisons below check the order too.
std::vector<std::string> keysOf(const std::vector<masterdata::ChoiceEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.key);
    return out;
}

// The cases show that an applicant is offered "-" and "b", and a member "a", "f" and "-". "e" is
// added only when the partner is a member paying "a".
TEST_F(MemberTest, ContributionKeysFollowMembershipAndThePartnersKey)
{
    const auto applicant = addPerson({.name = "Bewerber"});
    const auto single = addPerson({.name = "Einzeln", .key = "a", .joined = "01.01.2000"});
    const auto a = addPerson({.name = "Voll", .key = "a", .joined = "01.01.2000"});
    const auto e = addPerson({.name = "Ermaessigt", .key = "e", .sex = "w", .joined = "01.01.2000"});
    addPartnership(a, e);
    const auto c = addPerson({.name = "MitBewerber", .key = "a", .joined = "01.01.2000"});
    // Partnerin has no joining date and is therefore an applicant.
    addPartnership(c, addPerson({.name = "Partnerin", .key = "b", .sex = "w"}));
    auto& w = window();
    const std::pair<std::int64_t, std::vector<std::string>> cases[] = {
        {applicant, {"-", "b"}},          // not a member
        {single, {"a", "f", "-"}},       // member without partner
        {e, {"a", "f", "e", "-"}},       // the partner pays the full fee: "e" may be chosen
        {a, {"a", "f", "-"}},            // the partner pays "e" already
        {c, {"a", "f", "-"}},            // the partner is an applicant
    };
    for (const auto& [pnr, keys] : cases) {
        SCOPED_TRACE(pnr);
        select(pnr);
        EXPECT_EQ(keysOf(w.statusPage().contributionKeyChoices()), keys);
    }
    select(applicant);
    EXPECT_TRUE(w.statusPage().applicationFieldsVisible());
    // "a" is not among the applicant's choices, so setField refuses and opens no edit.
    EXPECT_FALSE(w.fields().setField(MemberRecord::Person, "Beitragsschluessel", "a"));  // not offered
    EXPECT_FALSE(w.editing());
}

// join sets the key to "-", and OK then demands a joining date; "010526" is stored as 01.05.2026.
TEST_F(MemberTest, JoiningNeedsTheDateOfJoiningAndLeavingFreesTheFunctions)
{
    const auto pnr = addPerson({.name = "Neu"});
    auto& w = window();
    select(pnr);
    ASSERT_TRUE(w.statusPage().join());
    EXPECT_TRUE(w.statusPage().isMember());
    EXPECT_EQ(w.fields().field(MemberRecord::Person, "Beitragsschluessel"), "-");
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(dialogs.errors().back(), "Bitte zuerst Eintrittsdatum erfassen.");
    ASSERT_TRUE(w.fields().setField(MemberRecord::Member, "Eintrittsdatum", "010526"));
    ASSERT_TRUE(w.ok()) << dialogs.transcript();
    EXPECT_EQ(text("SELECT Eintrittsdatum FROM MITGLIED WHERE MNr = ?", {Value{pnr}}), "01.05.2026");
    EXPECT_TRUE(invariantViolations().empty());

    ASSERT_TRUE(w.statusPage().assignFunction(1));
    ASSERT_TRUE(w.ok());
    // The function assignment is written by OK and sets the Sonderfunktion flag of the membership.
    EXPECT_TRUE(w.fields().flag(MemberRecord::Member, "Sonderfunktion"));
    EXPECT_EQ(w.statusPage().functionsText(), "");

    // Holding functions: Cancel keeps the member, OK removes the functions with the membership.
    const char* question = "Dem Mitglied sind noch Sonderfunktionen zugeordnet.\r\nSoll es trotzdem gelöscht werden?";
    // Declining refuses leave without opening an edit. Accepting starts an edit that OK completes:
    // the key is reset to "-" and the FUNKTIONSTRAEGER rows are deleted.
    dialogs.confirm(false, question);
    EXPECT_FALSE(w.statusPage().leave());
    EXPECT_FALSE(w.editing());
    dialogs.confirm(true, question);
    ASSERT_TRUE(w.statusPage().leave());
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.statusPage().isMember());
    EXPECT_EQ(text("SELECT Beitragsschluessel FROM PERSON WHERE PNr = ?", {Value{pnr}}), "-");
    EXPECT_EQ(count("SELECT count(*) FROM FUNKTIONSTRAEGER"), 0);
    EXPECT_TRUE(invariantViolations().empty());
    // Both scripted answers were consumed.
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// A tenancy blocks leaving outright with an error, without any question.
TEST_F(MemberTest, AMemberWithAGardenCannotLeave)
{
    const auto pnr = addPerson({.name = "Pächter", .key = "a", .joined = "01.01.2000"});
    addGarden("000000003", "3");
    addTenant(pnr, "000000003");
    auto& w = window();
    select(pnr);
    EXPECT_FALSE(w.statusPage().leave());
    EXPECT_EQ(dialogs.errors(),
              std::vector<std::string>{"Dem Mitglied ist noch ein Garten zugeordnet.\r\nKein Vereinsaustritt möglich!"});
    EXPECT_TRUE(w.statusPage().isMember());
    EXPECT_FALSE(w.editing());
}

// With the "e" partner, leave and both removePartner calls are refused with three different
// messages, and nothing is written.
TEST_F(MemberTest, APartnerPayingThePartnerFeeBlocksLeavingAndRemovingTheRelation)
{
    const auto member = addPerson({.name = "Voll", .key = "a", .joined = "01.01.2000"});
    const auto partner = addPerson({.name = "Ermaessigt", .key = "e", .sex = "w", .joined = "01.01.2000"});
    addPartnership(member, partner);
    const std::string before = snapshot();
    auto& w = window();

    select(member);
    EXPECT_FALSE(w.statusPage().leave());
    EXPECT_FALSE(w.partnerPage().removePartner());
    select(partner);
    EXPECT_FALSE(w.partnerPage().removePartner());
    EXPECT_EQ(dialogs.errors(),
              (std::vector<std::string>{
                  "Die Mitgliedschaft kann nicht beendet werden:\n\rDer Partner zahlt den Partnerbeitrag.",
                  "Die Beziehung kann nicht aufgehoben werden:\n\rDer Partner zahlt den Mitgliedsbeitrag für Partner.",
                  "Die Beziehung kann nicht aufgehoben werden:\n\rDas Mitglied zahlt den Beitrag für Partner.",
              }));
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(snapshot(), before);

    // Once the partner pays the full fee, the relation can go; declining keeps it.
    ASSERT_TRUE(w.fields().setField(MemberRecord::Person, "Beitragsschluessel", "a"));
    ASSERT_TRUE(w.ok());
    // Declining the warning keeps the PARTNERSCHAFT row. Accepting deletes it and clears Partner
    // on both persons, committing at once without leaving an edit open.
    dialogs.confirm(false, "Die Informationen zur Beziehung werden gelöscht!");
    EXPECT_FALSE(w.partnerPage().removePartner());
    EXPECT_EQ(count("SELECT count(*) FROM PARTNERSCHAFT"), 1);
    dialogs.confirm(true, "Die Informationen zur Beziehung werden gelöscht!");
    ASSERT_TRUE(w.partnerPage().removePartner()) << dialogs.transcript();
    EXPECT_FALSE(w.editing());
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count("SELECT count(*) FROM PARTNERSCHAFT"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM PERSON WHERE Partner = 1"), 0);
    EXPECT_TRUE(invariantViolations().empty());
}

// Candidates are persons of the chosen sex who are not deleted, have no partner and are not the
// person itself.
TEST_F(MemberTest, PartnerChoiceOffersFreePersonsOfTheChosenSexAndAssignmentCommits)
{
    const auto me = addPerson({.name = "Mann", .sex = "m"});
    const auto free = addPerson({.name = "Frei", .sex = "w"});
    addPerson({.name = "Geloescht", .sex = "w", .deleted = true});
    const auto taken = addPerson({.name = "Vergeben", .sex = "w"});
    addPartnership(taken, addPerson({.name = "Anderer", .sex = "m"}));
    const auto man = addPerson({.name = "Auch", .sex = "m"});
    auto& w = window();
    select(me);
    ASSERT_TRUE(w.partnerPage().canAssignPartner());
    auto choice = w.partnerPage().partnerChoice();
    // The sex offered first is the opposite of the person's, w for m.
    EXPECT_EQ(choice.sex(), "w");
    ASSERT_TRUE(choice.canChoose());
    EXPECT_EQ(choice.candidates().recordCount(), 1);
    EXPECT_EQ(choice.chosenPnr(), free);
    choice.setSex("m");
    EXPECT_EQ(choice.candidates().recordCount(), 1);  // not the person itself
    EXPECT_EQ(choice.chosenPnr(), man);
    choice.setSex("w");
    // Searching "F" moves the choice to Frei.
    choice.search("F");

    EXPECT_FALSE(w.partnerPage().assignPartner(taken));  // already has a partner
    // The assignment commits at once and stores the current person as PNr1.
    ASSERT_TRUE(w.partnerPage().assignPartner(*choice.chosenPnr())) << dialogs.transcript();
    EXPECT_FALSE(w.editing());
    EXPECT_FALSE(db.inTransaction());
    auto info = w.partnerPage().partner();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->name, "Frei");
    EXPECT_FALSE(w.partnerPage().canAssignPartner());
    EXPECT_EQ(count("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? AND PNr2 = ?", {Value{me}, Value{free}}), 1);
    EXPECT_TRUE(invariantViolations().empty());

    // Partner data: date checked, marriage flag, both kept by OK.
    ASSERT_TRUE(w.fields().setField(MemberRecord::Partnership, "Datum", "1.5.2001"));
    ASSERT_TRUE(w.fields().setFlag(MemberRecord::Partnership, "Ehe", true));
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(text("SELECT Datum FROM PARTNERSCHAFT WHERE PNr1 = ?", {Value{me}}), "01.05.2001");
    EXPECT_EQ(count("SELECT Ehe FROM PARTNERSCHAFT WHERE PNr1 = ?", {Value{me}}), 1);
    // gotoPartner moves the list to the partner, whose partner page then shows the first person.
    ASSERT_TRUE(w.partnerPage().gotoPartner());
    EXPECT_EQ(w.currentPnr(), free);
    EXPECT_EQ(w.partnerPage().partner()->pnr, me);
}

// Removing a child's only relation asks whether to delete the child and deletes the KIND row.
// Removing a shared relation asks only about the assignment and keeps the child with the father's
// BEZIEHUNG row. The mother's Kinder flag stays true while a relation remains.
TEST_F(MemberTest, RemovingTheLastRelationOfAChildDeletesItASharedChildStays)
{
    const auto mother = addPerson({.name = "Mutter", .sex = "w"});
    const auto father = addPerson({.name = "Vater"});
    const auto shared = addChild("Geteilt", {mother, father});
    const auto own = addChild("Eigen", {mother});
    auto& w = window();
    select(mother);
    auto rows = w.childrenPage().children();
    ASSERT_EQ(rows.size(), 2u);
    // Finds the relation number enr of a child by its KindNr in the current list, or 0.
    auto enrOf = [&](std::int64_t kind) {
        for (const auto& r : w.childrenPage().children())
            if (r.kindNr == kind) return r.enr;
        return std::int64_t{0};
    };

    dialogs.confirm(true, "Achtung: Wollen Sie die Daten des Kindes wirklich löschen?");
    ASSERT_TRUE(w.childrenPage().removeChild(enrOf(own)));
    EXPECT_EQ(count("SELECT count(*) FROM KIND WHERE KindNr = ?", {Value{own}}), 0);
    EXPECT_TRUE(w.fields().flag(MemberRecord::Person, "Kinder"));

    dialogs.confirm(true, "Wollen Sie die Zuordnung wirklich löschen?");
    ASSERT_TRUE(w.childrenPage().removeChild(enrOf(shared)));
    EXPECT_EQ(count("SELECT count(*) FROM KIND WHERE KindNr = ?", {Value{shared}}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ?", {Value{father}}), 1);
    EXPECT_FALSE(w.fields().flag(MemberRecord::Person, "Kinder"));
    ASSERT_TRUE(w.ok());
    EXPECT_TRUE(invariantViolations().empty());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MemberTest, ChildrenAreAssignedCreatedAndEdited)
{
    const auto mother = addPerson({.name = "Mutter", .sex = "w"});
    const auto father = addPerson({.name = "Vater"});
    const auto kid = addChild("Vaters", {father});
    addChild("Mutters", {mother});
    auto& w = window();
    select(mother);

    // The choice offers only children not yet related to her.
    auto choice = w.childrenPage().childChoice();
    // Only Vaters is offered, since Mutters is already related to her.
    EXPECT_EQ(choice.children().recordCount(), 1);
    EXPECT_EQ(choice.chosenKindNr(), kid);
    auto relation = w.childrenPage().childRelationText();
    // A 31-character relation text is refused and "Stieftochter" is taken.
    EXPECT_FALSE(relation.setText(std::string(31, 'x'), dialogs));
    ASSERT_TRUE(relation.setText("Stieftochter", dialogs));
    ASSERT_TRUE(w.childrenPage().assignChild(*choice.chosenKindNr(), relation.text()));
    // A child already related to her cannot be assigned a second time.
    EXPECT_FALSE(w.childrenPage().assignChild(kid, "doppelt"));

    auto form = w.childrenPage().newChildForm();
    ASSERT_TRUE(form.start());
    // The new-child form takes the sex of the current person, w.
    EXPECT_EQ(form.field("Geschlecht"), "w");
    EXPECT_FALSE(w.childrenPage().addNewChild(form));  // names required
    EXPECT_EQ(dialogs.errors().back(), "Bitte Namen eingeben!");
    form.setField("Name", "Mutter");
    form.setField("Vorname", "Lena");
    form.setField("GebDat", "31.02.2020");
    EXPECT_FALSE(form.leaveField("GebDat"));
    form.setField("Bezeichnung", "Tochter");
    // The impossible date was refused when leaving the field, and the child is saved with GebDat
    // NULL.
    ASSERT_TRUE(w.childrenPage().addNewChild(form));  // the impossible date is dropped
    ASSERT_TRUE(w.ok()) << dialogs.transcript();
    EXPECT_EQ(w.childrenPage().children().size(), 3u);
    EXPECT_EQ(count("SELECT count(*) FROM KIND WHERE Vorname = 'Lena' AND GebDat IS NULL"), 1);

    const auto lena = w.childrenPage().children();
    std::int64_t enr = 0;
    for (const auto& r : lena)
        if (r.vorname == "Lena") enr = r.enr;
    // The edit form is loaded by relation number; saving changes the KIND date and the BEZIEHUNG
    // text.
    auto edit = w.childrenPage().childEditForm(enr);
    ASSERT_TRUE(edit.loaded());
    EXPECT_EQ(edit.field("Bezeichnung"), "Tochter");
    edit.setField("GebDat", "03.04.2020");
    edit.setField("Bezeichnung", "Pflegetochter");
    ASSERT_TRUE(w.childrenPage().saveChild(edit));
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(text("SELECT GebDat FROM KIND WHERE Vorname = 'Lena'"), "03.04.2020");
    EXPECT_EQ(text("SELECT Bezeichnung FROM BEZIEHUNG WHERE ENr = ?", {Value{enr}}), "Pflegetochter");
    EXPECT_TRUE(invariantViolations().empty());
}

TEST_F(MemberTest, FunctionsAndAwardKeepTheMembershipFlags)
{
    const auto pnr = addPerson({.name = "Mitglied", .key = "a", .joined = "01.01.2000"});
    auto& w = window();
    select(pnr);
    EXPECT_EQ(w.statusPage().functionsText(), "Keine");
    auto choice = w.statusPage().functionChoice();
    // Two functions exist. The last one is chosen and assigned, so one remains offered.
    ASSERT_EQ(choice.functions().recordCount(), 2);
    choice.functions().last();
    ASSERT_TRUE(w.statusPage().assignFunction(*choice.chosenNr()));
    EXPECT_EQ(w.statusPage().functionChoice().functions().recordCount(), 1);  // held functions are not offered again
    ASSERT_TRUE(w.statusPage().setAward(2));
    ASSERT_TRUE(w.ok());
    EXPECT_TRUE(w.fields().flag(MemberRecord::Member, "Sonderfunktion"));
    EXPECT_TRUE(w.fields().flag(MemberRecord::Member, "Auszeichnung"));
    EXPECT_EQ(w.statusPage().award(), 2);
    EXPECT_TRUE(invariantViolations().empty());

    // Removing a function asks first; removing an award does not, and a second removal only
    // informs.
    dialogs.confirm(true, "Wollen Sie den Eintrag wirklich löschen?");
    ASSERT_TRUE(w.statusPage().removeFunction(w.statusPage().functions().at(0).enr));
    ASSERT_TRUE(w.statusPage().removeAward());
    EXPECT_FALSE(w.statusPage().removeAward());
    EXPECT_EQ(dialogs.informations().back(), "Dem Mitglied ist keine Auszeichnung zugeordnet.");
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.fields().flag(MemberRecord::Member, "Sonderfunktion"));
    EXPECT_FALSE(w.fields().flag(MemberRecord::Member, "Auszeichnung"));
    EXPECT_TRUE(invariantViolations().empty());
}

// One edit that touches every kind of record, ended by OK or by Abbrechen.
TEST_F(MemberTest, InvariantsHoldAfterOkAndAfterAbbrechen)
{
    // Both rounds start from the same club. Abbrechen must restore the snapshot exactly, including
    // the join, the new child and both garden assignments.
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Abbrechen");
        m_window.reset();
        for (const char* table : {"PERSON", "MITGLIED", "KIND", "BEZIEHUNG", "FUNKTIONSTRAEGER",
                                  "AUSZEICHNUNGSTRAEGER", "GARTEN", "PAECHTER"})
            db.execute(std::string("DELETE FROM ") + table);
        const auto pnr = addPerson({.name = "Neu"});
        const auto old = addPerson({.name = "Alt", .key = "a", .joined = "01.01.1990"});
        addFunction(old, 1);
        const auto kid = addChild("Alt", {old});
        addGarden("000000001", "1");
        addGarden("000000002", "2");
        const std::string before = snapshot();
        auto& w = window();
        select(pnr);

        ASSERT_TRUE(w.statusPage().join());
        ASSERT_TRUE(w.fields().setField(MemberRecord::Member, "Eintrittsdatum", "01.06.2026"));
        ASSERT_TRUE(w.fields().setField(MemberRecord::Person, "Beitragsschluessel", "a"));
        ASSERT_TRUE(w.fields().setField(MemberRecord::Person, "Ort", "Hamburg"));
        ASSERT_TRUE(w.statusPage().assignFunction(2));
        ASSERT_TRUE(w.statusPage().setAward(1));
        ASSERT_TRUE(w.childrenPage().assignChild(kid, "Enkel"));
        auto form = w.childrenPage().newChildForm();
        ASSERT_TRUE(form.start());
        form.setField("Name", "Neu");
        form.setField("Vorname", "Kim");
        ASSERT_TRUE(w.childrenPage().addNewChild(form));
        // The pending membership already counts for the garden.
        ASSERT_TRUE(w.gardenPage().setGardenNumber("1"));
        // The second number replaces the first tenancy and frees garden 1.
        ASSERT_TRUE(w.gardenPage().setGardenNumber("2"));  // moving on frees garden 1 again
        EXPECT_TRUE(w.editing());

        if (confirm) {
            ASSERT_TRUE(w.ok()) << dialogs.transcript();
            EXPECT_EQ(count("SELECT count(*) FROM MITGLIED WHERE MNr = ?", {Value{pnr}}), 1);
            // The Kinder flag is set by the two child relations.
            EXPECT_EQ(count("SELECT Kinder FROM PERSON WHERE PNr = ?", {Value{pnr}}), 1);
            EXPECT_EQ(text("SELECT GNr FROM PAECHTER WHERE MNr = ?", {Value{pnr}}), "000000002");
            EXPECT_EQ(count("SELECT Paechter FROM GARTEN WHERE GNr = '000000001'"), 0);
            EXPECT_EQ(text("SELECT Ort FROM PERSON WHERE PNr = ?", {Value{pnr}}), "Hamburg");
        } else {
            w.cancel();
            EXPECT_EQ(snapshot(), before);
            // Abbrechen keeps the list on the same person, who is again not a member.
            EXPECT_EQ(w.currentPnr(), pnr);
            EXPECT_FALSE(w.statusPage().isMember());
        }
        EXPECT_FALSE(w.editing());
        EXPECT_FALSE(db.inTransaction());
        EXPECT_TRUE(invariantViolations().empty()) << ::testing::PrintToString(invariantViolations());
    }
}

}  // namespace
}  // namespace lumo::test
