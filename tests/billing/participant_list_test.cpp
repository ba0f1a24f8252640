// The participant lists of insurances and levies: who is marked in PERSON.RNr and in which
// order, the heading and the assignment filter handed to the list print module.
#include "billing/definitions.h"
#include "billing_fixture.h"
#include "frame/tab_func.h"
#include "lists/participant_list.h"

using namespace lumo::billing;
using namespace lumo::lists;
using lumo::ds::Money;
using lumo::ds::Value;
using lumo::test::BillingFixture;
using lumo::test::Y;

namespace {

Value I(std::int64_t v) { return Value{v}; }

// The default member initialisers add the five members before the constructor body runs, so every
// key exists when the body refers to it. The names mix an umlaut initial and a lowercase initial,
// so the expected order Adler, müller, Özdemir, Zander differs from plain byte order, which would
// put Zander before müller and Özdemir last.
struct ParticipantLists : BillingFixture {
    std::int64_t adler = addMember("Adler", "a"), oezdemir = addMember("Özdemir", "a"), mueller = addMember("müller", "f"),
                 zander = addMember("Zander", "a"), becker = addMember("Becker", "a");
    std::int64_t liability = 0, fire = 0, storm = 0, small = 0, large = 0, paths = 0;

    ParticipantLists()
    {
        liability = insurance("Haftpflicht", kRuleUniform, 1);
        fire = insurance("Brand", kRuleGraduated, 2);
        storm = insurance("Sturm", kRuleIndividual, 3);
        small = rate(fire, "klein");
        large = rate(fire, "groß");
        // Liability goes to four members in an order that is not alphabetical, so the marked order
        // has to come from sorting; rate 0 is passed because liability has no graduated rate, and
        // Becker is assigned nothing.
        for (auto p : {zander, oezdemir, adler, mueller}) assign(p, liability, 0);
        // Fire is split by rate: small gets Zander and Adler, large gets Özdemir, and müller has
        // no fire assignment, which gives the expected lists of the two fire cases.
        assign(zander, fire, small);
        assign(adler, fire, small);
        assign(oezdemir, fire, large);
        lumo::frame::LevyData u;
        u.Jahr = Y;
        u.URNr = u.Nummer = 1;
        u.Bezeichnung = u.Kurzbezeichnung = "Wegebau";
        u.Betrag = Money::fromCents(2500);
        // Its 2500 cents appear later as "25,00" in the levy grid.
        paths = tf.Umlage_anlegen(u).key;
        for (auto p : {mueller, adler})
            db.execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (?, ?, ?, 1)", {I(p), I(paths), I(Y)});
        // A successful run must clear this stale mark, while a cancelled or failing run must leave
        // it, as the later tests check.
        db.execute("UPDATE PERSON SET RNr = 7 WHERE PNr = ?", {I(becker)});  // left by an earlier list
    }

    // The slot becomes both VRNr and Nummer, which is the first grid cell; the short name is the
    // first eight bytes of the name, so "Haftpflicht" gives "Haftpfli".
    std::int64_t insurance(const std::string& name, const char* rule, std::int64_t slot)
    {
        lumo::frame::InsuranceData v;
        v.Jahr = Y;
        v.VRNr = v.Nummer = slot;
        v.Bezeichnung = name;
        v.Kurzbezeichnung = name.substr(0, 8);
        v.Beitragsart = rule;
        v.Beitrag = Money::fromCents(450);
        return tf.Versicherung_anlegen(v).key;
    }
    // Each new graduated rate is numbered one past the rates the insurance already has, so "klein"
    // gets SNr 1 and "groß" gets SNr 2.
    std::int64_t rate(std::int64_t vnr, const std::string& name)
    {
        lumo::frame::GraduatedRateData s;
        s.VNr = vnr;
        s.SNr = count("SELECT count(*) FROM STAFFELBEITRAG WHERE VNr = ?", {I(vnr)}) + 1;
        s.Bezeichnung = name;
        s.Betrag = Money::fromCents(1200);
        return tf.Staffelbeitrag_anlegen(s).key;
    }
    void assign(std::int64_t pnr, std::int64_t vnr, std::int64_t staffel)
    {
        db.execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (?, ?, ?, ?, 450, 1)",
                   {I(pnr), I(vnr), I(Y), I(staffel)});
    }
    // Names of the marked persons in print order.
    std::vector<std::string> marked()
    {
        std::vector<std::string> names;
        // RNr > 0 keeps only marked persons, and ordering by RNr turns mark numbers into print
        // order; before any run this yields only Becker with his 7.
        for (const auto& r : db.queryRows("SELECT Name FROM PERSON WHERE RNr > 0 ORDER BY RNr"))
            names.push_back(std::get<std::string>(r[0]));
        return names;
    }
};

}  // namespace

TEST_F(ParticipantLists, MarksTheParticipantsInGermanNameOrder)
{
    struct Case {
        DefinitionKind kind;
        std::int64_t ParticipantLists::*definition;
        std::int64_t ParticipantLists::*rate;  // the graduated rate chosen, or none
        std::string heading, filter;
        std::vector<std::string> names;
    };
    // Filters are templates: %d stands for the definition key and %r for the chosen rate key, and
    // both are replaced with the real keys before comparing.
    const std::vector<Case> cases{
        {DefinitionKind::Insurance, &ParticipantLists::liability, nullptr, "Haftpflicht - einheitlicher Beitrag",
         "(VNr = %d)", {"Adler", "müller", "Özdemir", "Zander"}},
        {DefinitionKind::Insurance, &ParticipantLists::fire, &ParticipantLists::small, "Brand - Staffelbeitrag: klein",
         "(StaffelNr = %r)and (VNr = %d)", {"Adler", "Zander"}},
        {DefinitionKind::Insurance, &ParticipantLists::fire, &ParticipantLists::large, "Brand - Staffelbeitrag: groß",
         "(StaffelNr = %r)and (VNr = %d)", {"Özdemir"}},
        {DefinitionKind::Levy, &ParticipantLists::paths, nullptr, "Wegebau", "(UNr = %d)", {"Adler", "müller"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        ParticipantListLogic logic(db, dialogs, c.kind);
        ASSERT_TRUE(logic.open());
        const std::int64_t key = this->*c.definition;
        logic.select(key);
        std::vector<std::vector<lumo::frame::ListRow>> offered;
        // The callback takes the place of the rate choice: it records the rows offered and answers
        // with the case's rate, or nullopt when the case has none.
        const auto run = logic.run([&](const std::vector<lumo::frame::ListRow>& rates) -> std::optional<std::int64_t> {
            offered.push_back(rates);
            return c.rate ? std::optional<std::int64_t>(this->*c.rate) : std::nullopt;
        });
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->heading, c.heading);
        std::string filter = c.filter;
        // For the fire/small case "(StaffelNr = %r)and (VNr = %d)" becomes the same text with the
        // small rate's key and the fire key.
        filter.replace(filter.find("%d"), 2, std::to_string(key));
        if (c.rate) filter.replace(filter.find("%r"), 2, std::to_string(this->*c.rate));
        EXPECT_EQ(run->filter, filter);
        EXPECT_EQ(marked(), c.names);
        EXPECT_EQ(offered.size(), c.rate ? 1u : 0u);  // only a graduated insurance asks for its rate
        if (c.rate) {
            EXPECT_EQ(offered[0].size(), 2u);
        }
    }
    EXPECT_TRUE(dialogs.informations().empty());
}

// For graduated fire, a nullopt answer cancels the rate choice, so the run yields nothing and
// Becker's stale mark stays.
TEST_F(ParticipantLists, CancelledRateChoiceAndEmptyListPrintNothing)
{
    ParticipantListLogic logic(db, dialogs, DefinitionKind::Insurance);
    ASSERT_TRUE(logic.open());
    logic.select(fire);
    EXPECT_FALSE(logic.run([](const auto&) { return std::nullopt; }).has_value());
    EXPECT_EQ(marked(), std::vector<std::string>{"Becker"});  // cancelled before anything was marked
    EXPECT_TRUE(dialogs.informations().empty());

    // Storm has no assignments, so the run reports kNoParticipants and, unlike the cancel, clears
    // Becker's mark; the clearing therefore happens before the list is found empty.
    logic.select(storm);
    EXPECT_FALSE(logic.run([](const auto&) { return std::nullopt; }).has_value());
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{kNoParticipants});
    EXPECT_TRUE(marked().empty());
}

TEST_F(ParticipantLists, WindowStateByKind)
{
    ParticipantListLogic ins(db, dialogs, DefinitionKind::Insurance);
    ASSERT_TRUE(ins.open());
    EXPECT_STREQ(ins.caption(), "Liste der Versicherungsteilnehmner");
    auto s = ins.state();
    EXPECT_EQ(s.text("LabelJahr"), "Jahresrechnung " + std::to_string(Y));
    // Three insurances give three rows; row 1 shows fire's slot 2, its rule, and 3, the number of
    // members assigned to fire in the fixture.
    ASSERT_EQ(s.lists["GridDefinitionen"].size(), 3u);
    EXPECT_EQ(s.lists["GridDefinitionen"][1].cells, (std::vector<std::string>{"2", "Brand", "gestaffelt", "3"}));
    // The grid's text is the selected key, so opening preselects liability.
    EXPECT_EQ(s.text("GridDefinitionen"), std::to_string(liability));
    EXPECT_TRUE(s.enabled("ButtonVorschau"));
    // The control-file button exists for insurances but stays disabled; for levies it is hidden.
    EXPECT_TRUE(s.visible("ButtonSteuerdatei"));
    EXPECT_FALSE(s.enabled("ButtonSteuerdatei"));

    ParticipantListLogic levy(db, dialogs, DefinitionKind::Levy);
    ASSERT_TRUE(levy.open());
    s = levy.state();
    EXPECT_EQ(s.lists["GridDefinitionen"][0].cells, (std::vector<std::string>{"1", "Wegebau", "25,00", "2"}));
    EXPECT_FALSE(s.visible("ButtonSteuerdatei"));

    // With no levy left, reopening leaves one row with an empty key, disables preview and print,
    // and a run returns nothing.
    db.execute("DELETE FROM UMLAGE");
    ASSERT_TRUE(levy.open());
    s = levy.state();
    EXPECT_FALSE(s.enabled("ButtonVorschau"));
    EXPECT_FALSE(s.enabled("ButtonDrucken"));
    ASSERT_EQ(s.lists["GridDefinitionen"].size(), 1u);
    EXPECT_TRUE(s.lists["GridDefinitionen"][0].key.empty());
    EXPECT_FALSE(levy.run([](const auto&) { return std::nullopt; }).has_value());
}

TEST_F(ParticipantLists, FailedMarkingRollsBackAndIsShown)
{
    ParticipantListLogic logic(db, dialogs, DefinitionKind::Levy);
    ASSERT_TRUE(logic.open());
    // Dropping the table after opening makes the marking fail mid-run; the error and Becker's
    // returned mark show that the clearing was undone together with the marking.
    db.execute("DROP TABLE MITGLIED_UMLAGE");
    EXPECT_FALSE(logic.run([](const auto&) { return std::nullopt; }).has_value());
    EXPECT_FALSE(dialogs.errors().empty());
    EXPECT_EQ(marked(), std::vector<std::string>{"Becker"});  // the cleared marks came back
}
