// Assignments of insurances and levies: one by one, in bulk, rate propagation, refreshing.
#include "billing/assignments.h"
#include "billing/bulk_assignment.h"
#include "billing/definitions.h"
#include "billing/rate_runs.h"
#include "billing/rates.h"
#include "billing_fixture.h"
#include "frame/tab_func.h"

using namespace lumo::billing;
using lumo::ds::Money;
using lumo::ds::Value;
using lumo::frame::DialogKind;
using lumo::test::BillingFixture;
using lumo::test::Y;

namespace {

// Wraps an integer as a Value so that it can be bound as an SQL parameter.
Value I(std::int64_t v) { return Value{v}; }

// Definitions are created through the same tf factories the program uses. Assignment rows are
// inserted with plain SQL, so each test controls their starting amounts and order numbers.
struct Assignments : BillingFixture {
    std::int64_t insurance(const std::string& name, const std::string& rule, Money rate = {})
    {
        lumo::frame::InsuranceData v;
        v.Jahr = Y;
        // The number is the current row count plus 1. The first insurance of a test gets 1, the
        // next 2, and Nummer repeats it.
        v.VRNr = count("SELECT count(*) FROM VERSICHERUNG") + 1;
        v.Nummer = v.VRNr;
        v.Bezeichnung = name;
        // substr keeps at most the first 8 characters, and shorter names stay whole.
        v.Kurzbezeichnung = name.substr(0, 8);
        v.Beitragsart = rule;
        v.Beitrag = rate;
        return tf.Versicherung_anlegen(v).key;
    }
    std::int64_t levy(const std::string& name, Money amount)
    {
        lumo::frame::LevyData u;
        u.Jahr = Y;
        // Levies are numbered the same way, from the row count of UMLAGE.
        u.URNr = count("SELECT count(*) FROM UMLAGE") + 1;
        u.Nummer = u.URNr;
        u.Bezeichnung = name;
        u.Kurzbezeichnung = name.substr(0, 8);
        u.Betrag = amount;
        return tf.Umlage_anlegen(u).key;
    }
    std::int64_t rate(std::int64_t vnr, const std::string& name, Money amount)
    {
        lumo::frame::GraduatedRateData s;
        s.VNr = vnr;
        // Only the rates of the same insurance are counted, so each insurance's rate numbers start
        // again at 1.
        s.SNr = count("SELECT count(*) FROM STAFFELBEITRAG WHERE VNr = ?", {I(vnr)}) + 1;
        s.Bezeichnung = name;
        s.Betrag = amount;
        return tf.Staffelbeitrag_anlegen(s).key;
    }
    void assignRow(std::int64_t pnr, std::int64_t vnr, std::int64_t staffel, Money amount)
    {
        // RNr is fixed at 9 so that tests can see when the logic rewrites the order number (1
        // after a bulk refresh, 2 after refreshInsuranceRates). The amount is stored in its scaled
        // integer form.
        db.execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (?, ?, ?, ?, ?, 9)",
                   {I(pnr), I(vnr), I(Y), I(staffel), I(amount.scaled())});
    }
    Money amountOf(std::int64_t pnr, std::int64_t vnr)
    {
        // Reads the single Betrag of the pair through queryInt and turns the scaled integer back
        // into Money.
        return Money::fromScaled(count("SELECT Betrag FROM MITGLIED_VERSICHERUNG WHERE MNr = ? AND VNr = ?", {I(pnr), I(vnr)}));
    }
};

}  // namespace

TEST(BatchSize, ATenthAndAtLeastOne)
{
    // The batch is a tenth of the count, rounded down and at least 1. For example 9 and 10 both
    // give 1, 25 gives 2 and 100000 gives 10000.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 1}, {1, 1}, {9, 1}, {10, 1}, {25, 2}, {100000, 10000}};
    for (auto [n, batch] : cases) EXPECT_EQ(batchSize(n), batch) << n;
}

TEST_F(Assignments, AGraduatedRateReachesExactlyItsAssignments)
{
    const auto vnr = insurance("Haftpflicht", kRuleGraduated);
    const auto small = rate(vnr, "klein", euro(1000)), large = rate(vnr, "groß", euro(1000));
    const auto other = insurance("Unfall", kRuleUniform, euro(1000));
    std::vector<std::int64_t> p;
    for (int i = 0; i < 5; ++i) p.push_back(addMember("M" + std::to_string(i), "a"));
    assignRow(p[0], vnr, small, euro(1000));
    assignRow(p[1], vnr, small, euro(1000));
    assignRow(p[2], vnr, large, euro(1000));
    assignRow(p[3], other, 0, euro(1000));

    AbStammVersicherungBeitragLogic rates(db, tf, dialogs, progress, vnr);
    ASSERT_TRUE(rates.open());
    // The text "12" is read as 12,00 €, which euro() holds as 1200 cents.
    ASSERT_TRUE(rates.change(small, "klein", "12")) << dialogs.transcript();
    EXPECT_EQ(amountOf(p[0], vnr), euro(1200));
    EXPECT_EQ(amountOf(p[1], vnr), euro(1200));
    EXPECT_EQ(amountOf(p[2], vnr), euro(1000)) << "another rate of the same insurance";
    EXPECT_EQ(amountOf(p[3], other), euro(1000)) << "another insurance";
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Es wurden die Beitragssätze für 2 Personen geändert."});
    // The change must not leave a transaction open on the shared database.
    EXPECT_FALSE(db.inTransaction());

    // Removal is refused while any MITGLIED_VERSICHERUNG row still refers to the rate.
    EXPECT_FALSE(rates.remove(small)) << "an assigned rate stays";
    EXPECT_EQ(dialogs.informations().back(), "Dieser Beitragssatz ist noch Mitgliedern zugeordnet.\n\rLöschen nicht möglich!");
}

TEST_F(Assignments, UniformRatePropagatesWhenChangedAndSaysSoWhenNothingChanged)
{
    const auto vnr = insurance("Unfall", kRuleUniform, euro(500));
    const auto p = addMember("Meier", "a");
    // With no assigned rows yet, propagation returns 0 and reports that no rates changed.
    // StaffelNr 0 is what uniform rows carry, as assignRow uses it below.
    EXPECT_EQ(propagateRate(db, dialogs, progress, vnr, 0, euro(700)), 0);
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Es wurden keine Beitragssätze geändert."});
    assignRow(p, vnr, 0, euro(500));

    AbStammVersicherungBeitragLogic rates(db, tf, dialogs, progress, vnr);
    ASSERT_TRUE(rates.open());
    // The stored 500 cents are shown in German form as "5,00".
    EXPECT_EQ(rates.state().text("EditBeitrag"), "5,00");
    rates.setUniformText("0");
    // A rate of zero is refused with an error, and only the later "6,50" reaches the row as 650
    // cents.
    EXPECT_FALSE(rates.okUniform());
    EXPECT_EQ(dialogs.errors().back(), "Bitte geben Sie einen Beitragssatz größer Null ein.");
    rates.setUniformText("6,50");
    ASSERT_TRUE(rates.okUniform());
    EXPECT_EQ(amountOf(p, vnr), euro(650));
}

TEST_F(Assignments, PropagationCommitsInBatchesWithProgress)
{
    const auto vnr = insurance("Unfall", kRuleUniform, euro(500));
    for (int i = 0; i < 25; ++i) assignRow(addMember("M" + std::to_string(i), "a"), vnr, 0, euro(500));
    EXPECT_EQ(propagateRate(db, dialogs, progress, vnr, 0, euro(800)), 25);
    EXPECT_EQ(count("SELECT count(*) FROM MITGLIED_VERSICHERUNG WHERE Betrag = ?", {I(euro(800).scaled())}), 25);
    // Only Step calls are counted, one per committed batch. With batchSize(25) = 2, that makes 12
    // full batches plus a last one, 13 in all.
    int steps = 0;
    for (const auto& c : progress.calls()) steps += c.op == lumo::frame::ProgressCall::Step;
    EXPECT_EQ(steps, 13) << "batches of 2 rows, the last one holds 1";
}

TEST_F(Assignments, BulkWithoutTickedBoxAssignsEveryMemberAndRefreshesInsteadOfDuplicating)
{
    const auto vnr = insurance("Unfall", kRuleUniform, euro(500));
    const auto a = addMember("Adam", "a"), f = addMember("Fritz", "f"), b = addMember("Berta", "b");
    // This person is a member but deleted, and the next one is not a member. The filter leaves
    // both out, so 3 persons remain.
    addMember("Gelöscht", "a", true, true);
    addMember("Keinmitglied", "a", false);
    assignRow(a, vnr, 0, euro(100));

    BulkAssignmentLogic bulk(db, dialogs, progress, DefinitionKind::Insurance);
    ASSERT_TRUE(bulk.open());
    EXPECT_EQ(bulk.personFilter(), "(geloescht ='FALSE') and (Mitglied = 'TRUE')");
    // With no ticked status key, every member inside the filter is assigned. A uniform insurance
    // needs no answers, so empty questions are enough.
    EXPECT_EQ(bulk.assign(vnr, {}), 3);
    EXPECT_EQ(dialogs.informations().back(), "Die Versicherung wurde 3 Personen zugeordnet.");
    EXPECT_EQ(count("SELECT count(*) FROM MITGLIED_VERSICHERUNG"), 3);
    for (auto p : {a, f, b}) EXPECT_EQ(amountOf(p, vnr), euro(500));
    // Adam's existing row, with 100 cents and RNr 9, is updated to the insurance rate and order 1
    // rather than duplicated.
    EXPECT_EQ(count("SELECT RNr FROM MITGLIED_VERSICHERUNG WHERE MNr = ?", {I(a)}), 1) << "order refreshed";

    EXPECT_EQ(bulk.assign(vnr, {}), 3);
    EXPECT_EQ(count("SELECT count(*) FROM MITGLIED_VERSICHERUNG"), 3) << "a second run adds no rows";
}

TEST_F(Assignments, BulkByStatusKeys)
{
    const auto u = levy("Wegebau", euro(2000));
    const auto a = addMember("Adam", "a"), e = addMember("Emil", "e");
    addMember("Fritz", "f");
    BulkAssignmentLogic bulk(db, dialogs, progress, DefinitionKind::Levy);
    ASSERT_TRUE(bulk.open());
    bulk.setTicked("e", true);
    bulk.setTicked("a", true);
    // Emil was ticked first, yet the filter lists 'a' before 'e'.
    EXPECT_EQ(bulk.countText(), "2 Personen");
    EXPECT_EQ(bulk.personFilter(),
              "(geloescht ='FALSE') and (Mitglied = 'TRUE') and ((Beitragsschluessel ='a') or (Beitragsschluessel ='e'))");
    EXPECT_EQ(bulk.assign(u, {}), 2);
    EXPECT_EQ(count("SELECT count(*) FROM MITGLIED_UMLAGE WHERE MNr IN (?, ?)", {I(a), I(e)}), 2);
    // Ticking every key widens the count to all 3 members, Fritz included.
    bulk.setAll(true);
    EXPECT_EQ(bulk.countText(), "3 Personen");

    dialogs.confirm(true, "Sollen a l l e Zuordnungen dieser Umlage gelöscht werden?");
    // The scripted yes lets the unassignment run. It removes every row of the levy, 2 here, so the
    // table ends empty.
    EXPECT_EQ(bulk.unassign(u), 2);
    EXPECT_EQ(dialogs.informations().back(), "Es wurde die Zuordnung zu 2 Personen aufgehoben.");
    EXPECT_EQ(count("SELECT count(*) FROM MITGLIED_UMLAGE"), 0);
}

TEST_F(Assignments, BulkIndividualAsksPerPersonAndMayStop)
{
    // An individual-rule insurance asks the amount question per person. A nullopt answer leads to
    // the question whether to cancel the whole run.
    const auto vnr = insurance("Sach", kRuleIndividual);
    for (const char* n : {"A", "B", "C"}) addMember(n, "a");
    BulkAssignmentLogic bulk(db, dialogs, progress, DefinitionKind::Insurance);
    ASSERT_TRUE(bulk.open());
    int asked = 0;
    AssignmentQuestions q;
    q.individualAmount = [&](std::int64_t, std::int64_t) -> std::optional<Money> {
        return ++asked == 2 ? std::nullopt : std::optional<Money>(euro(300));
    };
    // Answering no skips only the second person, B, so A and C get 300 cents each.
    dialogs.confirm(false, "Wollen Sie die Zuordnung ganz abbrechen?");
    EXPECT_EQ(bulk.assign(vnr, q), 2) << "the skipped person gets nothing";
    asked = 1;  // the next question cancels at once
    dialogs.confirm(true, "Wollen Sie die Zuordnung ganz abbrechen?");
    // The first answer is already nullopt and the cancel is confirmed, so nothing is added and the
    // row count stays 2.
    EXPECT_EQ(bulk.assign(vnr, q), 0);
    EXPECT_EQ(count("SELECT count(*) FROM MITGLIED_VERSICHERUNG"), 2);
}

TEST_F(Assignments, OnePersonOffersAssignsByRuleAndRemoves)
{
    const auto uniform = insurance("Unfall", kRuleUniform, euro(500));
    const auto graduated = insurance("Haftpflicht", kRuleGraduated);
    const auto large = rate(graduated, "groß", euro(2000));
    const auto individual = insurance("Sach", kRuleIndividual);
    const auto p = addMember("Adam", "a");

    AssignmentLogic logic(db, dialogs, DefinitionKind::Insurance);
    ASSERT_TRUE(logic.open());
    // Open positions on the only person in the folder.
    ASSERT_EQ(logic.person(), p);
    // All three insurances are offered because none is assigned yet.
    EXPECT_EQ(logic.offers().size(), 3u);
    AssignmentQuestions q;
    // chooseRate decides the rate of the graduated insurance, and its amount comes from that rate
    // (2000 cents).
    q.chooseRate = [&](std::int64_t) { return std::optional<std::int64_t>(large); };
    q.individualAmount = [&](std::int64_t, std::int64_t) { return std::optional<Money>(euro(333)); };
    for (auto v : {uniform, graduated, individual}) ASSERT_TRUE(logic.assign(v, q));
    EXPECT_EQ(amountOf(p, uniform), euro(500));
    EXPECT_EQ(amountOf(p, graduated), euro(2000));
    EXPECT_EQ(count("SELECT StaffelNr FROM MITGLIED_VERSICHERUNG WHERE VNr = ?", {I(graduated)}), large);
    EXPECT_EQ(amountOf(p, individual), euro(333));
    // Every insurance is assigned, so nothing is left to offer, and the logic says so.
    EXPECT_TRUE(logic.offers().empty());
    EXPECT_EQ(dialogs.informations().back(), "Der Person wurden bereits alle möglichen Versicherungen zugeordnet");

    const auto rows = logic.assignmentRows();
    ASSERT_EQ(rows.size(), 3u);
    // The second row is the graduated insurance, and column 3 shows its rate name.
    EXPECT_EQ(rows[1].cells[3], "groß");
    // A key of 0 counts as no selection and is refused with a hint.
    EXPECT_FALSE(logic.remove(0));
    EXPECT_EQ(dialogs.informations().back(), "Bitte erst eine Zuordnung auswählen!");
    dialogs.confirm(true, "Wollen Sie die Zuordnung wirklich entfernen?");
    // Rows carry their key as text, so the key is parsed before the confirmed removal.
    EXPECT_TRUE(logic.remove(std::stoll(rows[0].key)));
    EXPECT_EQ(logic.assignmentRows().size(), 2u);

    // The individual amount check rejects zero on its own, outside any window.
    EXPECT_FALSE(checkIndividualAmount("0", dialogs));
    EXPECT_EQ(dialogs.errors().back(), "Bitte einen Beitrag grösser Null eingeben!");
}

TEST_F(Assignments, RefreshSetsUniformAndGraduatedAmountsAndLeavesIndividualOnes)
{
    const auto uniform = insurance("Unfall", kRuleUniform, euro(500));
    const auto graduated = insurance("Haftpflicht", kRuleGraduated);
    const auto r = rate(graduated, "klein", euro(700));
    const auto individual = insurance("Sach", kRuleIndividual);
    const auto p = addMember("Adam", "a");
    assignRow(p, uniform, 0, euro(1));
    assignRow(p, graduated, r, euro(1));
    assignRow(p, individual, 0, euro(1));
    // All three rows start at 1 cent. Uniform rows take the insurance rate, graduated rows take
    // their rate's amount, and individual rows keep their own amount.
    ASSERT_TRUE(refreshInsuranceRates(db, dialogs, Y, true));
    EXPECT_EQ(amountOf(p, uniform), euro(500));
    EXPECT_EQ(amountOf(p, graduated), euro(700));
    EXPECT_EQ(amountOf(p, individual), euro(1));
    // The order number written by assignRow (9) is rewritten to 2.
    EXPECT_EQ(count("SELECT RNr FROM MITGLIED_VERSICHERUNG WHERE VNr = ?", {I(graduated)}), 2);
}

TEST_F(Assignments, NothingToAssignIsSaid)
{
    AssignmentLogic levies(db, dialogs, DefinitionKind::Levy);
    // Opening fails first because no levy is defined. Once one exists, it fails again because the
    // folder holds no person.
    EXPECT_FALSE(levies.open());
    EXPECT_EQ(dialogs.informations().back(), "Es sind noch keine Umlagendaten definiert!");
    levy("Wegebau", euro(100));
    AssignmentLogic again(db, dialogs, DefinitionKind::Levy);
    EXPECT_FALSE(again.open());
    EXPECT_EQ(dialogs.informations().back(), "Es sind noch keine Mitgliederdaten definiert!");
}

// The person list of the assignment windows searches as the other person lists do: the nearest
// name in German order, case ignored, inside the status filter. The amount dialog's labels come
// from the logic.
TEST_F(Assignments, SearchMovesToTheNearestNameInsideTheFilter)
{
    const auto vnr = insurance("Unfall", kRuleIndividual);
    const auto adam = addMember("Adam", "a"), baecker = addMember("Bäcker", "f"), carl = addMember("Carl", "a");
    AssignmentLogic logic(db, dialogs, DefinitionKind::Insurance);
    ASSERT_TRUE(logic.open());
    // Typed text is compared without case or umlaut difference: "BAC" finds Bäcker. "Bb" sorts
    // after Bäcker and lands on Carl, and text past every name stops on the last one.
    const struct {
        const char* filter;
        const char* typed;
        std::int64_t person;
    } cases[] = {
        {"", "bäc", baecker}, {"", "BAC", baecker}, {"", "Bb", carl}, {"", "zz", carl},
        {"", "", adam},       {"a", "Bäc", carl},  // not an active member: the next name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + "/" + c.typed);
        logic.setStatusFilter(c.filter);
        EXPECT_TRUE(logic.search(c.typed));
        EXPECT_EQ(logic.person(), c.person);
    }
    // The labels name the insurance and the person as "Name, Vorname". An unknown key pair yields
    // an empty person label.
    const IndividualAmountLabels shown = individualAmountLabels(db, vnr, baecker);
    EXPECT_EQ(shown.insurance, "Unfall");
    EXPECT_EQ(shown.person, "Bäcker, Eva");
    EXPECT_EQ(individualAmountLabels(db, vnr + 100, 999).person, "");
}
