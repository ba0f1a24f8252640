// Insurance and levy definitions: slots, accounts, items, limits, deletion, order, rates.
#include "billing/definitions.h"
#include "billing/rates.h"
#include "billing_fixture.h"

using namespace lumo::billing;
using lumo::ds::Money;
using lumo::ds::Value;
using lumo::test::BillingFixture;
using lumo::test::Y;

namespace {

// Wraps an integer in a Value so that query parameters and expected cells compare as the same
// type; the year Y is passed through it as well.
Value I(std::int64_t v) { return Value{v}; }

// define runs a definition through create, setField/setRule and ok, and returns the new key.
// account reads the KONTO rows of one account number in year Y as key, name and balance side.
struct Definitions : BillingFixture {
    // A definition through the window's path: Anlegen, fields, OK.
    std::int64_t define(DefinitionLogic& logic, const std::string& name, const std::string& amount = "10",
                        const std::string& rule = kRuleIndividual)
    {
        // The dialog transcript is printed on failure, so a refused create shows which message
        // stopped it.
        EXPECT_TRUE(logic.create()) << dialogs.transcript();
        EXPECT_TRUE(logic.setField(logic.traits().name, name));
        // An insurance has no amount field, and setRule is called only for a non-individual rule,
        // so asking for kRuleIndividual keeps whatever rule create left. A levy gets its amount
        // here instead.
        if (!logic.traits().insurance()) {
            EXPECT_TRUE(logic.setField(logic.traits().amount, amount));
        } else if (rule != kRuleIndividual) {
            EXPECT_TRUE(logic.setRule(rule));
        }
        EXPECT_TRUE(logic.ok()) << dialogs.transcript();
        // Yields 0 when ok left no current row, so a later readDefinition on that key finds
        // nothing instead of reading another row.
        return logic.current() ? logic.current()->key : 0;
    }
    std::vector<std::vector<Value>> account(std::int64_t knr)
    {
        // Filtering by Jahr keeps accounts of other years with the same KNr out; callers index
        // columns as [0] IKNr, [1] Bezeichnung, [2] SaldoText.
        return db.queryRows("SELECT IKNr, Bezeichnung, SaldoText FROM KONTO WHERE Jahr = ? AND KNr = ?", {I(Y), I(knr)});
    }
};

}  // namespace

// The first insurance takes slot 1 and position 1, with income account 2310 on Haben, expense
// account 2810 on Soll, and item number 60 pointing at both.
TEST_F(Definitions, NewInsuranceGetsSlotAccountsOnTheirNaturalSidesAndItem)
{
    DefinitionLogic logic(db, tf, dialogs, DefinitionKind::Insurance);
    ASSERT_TRUE(logic.open());
    const std::int64_t vnr = define(logic, "Gartenhaftpflicht");
    auto d = readDefinition(db, DefinitionKind::Insurance, vnr);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->slot, 1);
    EXPECT_EQ(d->nummer, 1);
    // "Gartenhaftpflicht" cut after 8 characters gives "Gartenha".
    EXPECT_EQ(d->shortName, "Gartenha") << "short name defaults to the first 8 characters";
    EXPECT_EQ(d->rule, kRuleIndividual);

    auto income = account(2310), expense = account(2810);
    ASSERT_EQ(income.size(), 1u);
    ASSERT_EQ(expense.size(), 1u);
    EXPECT_EQ(income[0][1], Value{std::string("Gartenhaftpflicht")});
    EXPECT_EQ(income[0][2], Value{std::string("Haben")});
    EXPECT_EQ(expense[0][2], Value{std::string("Soll")}) << "an expense account stands on the debit side";
    auto item = db.queryRows("SELECT PostenNr, Einnahmenkontonr, Ausgabenkontonr, Kurztext FROM RECHNUNGSPOSTEN WHERE IPNr = ?",
                             {I(d->item)});
    ASSERT_EQ(item.size(), 1u);
    EXPECT_EQ(item[0][0], I(60));
    // The item links accounts by their IKNr keys, not by the account numbers 2310 and 2810.
    EXPECT_EQ(item[0][1], income[0][0]);
    EXPECT_EQ(item[0][2], expense[0][0]);
    // Once ok returns, the definition's writes are committed and no transaction is left open.
    EXPECT_FALSE(db.inTransaction());
}

// For both kinds, A to D take slots 1 to 4; removing C frees slot 3. E takes slot 3, the lowest
// gap, but position count plus one, which is 3 + 1 = 4.
TEST_F(Definitions, FreeSlotFillsTheGapAndPositionIsCountPlusOne)
{
    for (DefinitionKind kind : {DefinitionKind::Insurance, DefinitionKind::Levy}) {
        DefinitionLogic logic(db, tf, dialogs, kind);
        ASSERT_TRUE(logic.open());
        std::vector<std::int64_t> keys;
        for (const char* n : {"A", "B", "C", "D"}) keys.push_back(define(logic, n));
        ASSERT_TRUE(logic.select(keys[2]));
        // The yes answer is queued before remove asks the kind's delete question.
        dialogs.confirm(true, logic.traits().deleteQuestion);
        ASSERT_TRUE(logic.remove()) << dialogs.transcript();  // slots 1, 2, 4 remain
        const std::int64_t e = define(logic, "E");
        auto d = readDefinition(db, kind, e);
        EXPECT_EQ(d->slot, 3);
        EXPECT_EQ(d->nummer, 4);
        std::vector<std::int64_t> numbers;
        for (const auto& x : readDefinitions(db, kind, Y)) numbers.push_back(x.nummer);
        // Equality with {1, 2, 3, 4} means positions stay gapless after the removal, with no
        // number repeated.
        EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 2, 3, 4}));
    }
}

// Ten definitions fill each kind. An eleventh create shows only the kind's tooMany message, opens
// no edit and stores nothing.
TEST_F(Definitions, AnEleventhIsRefused)
{
    for (DefinitionKind kind : {DefinitionKind::Insurance, DefinitionKind::Levy}) {
        DefinitionLogic logic(db, tf, dialogs, kind);
        ASSERT_TRUE(logic.open());
        for (int i = 1; i <= 10; ++i) define(logic, "V" + std::to_string(i));
        // Clears the messages recorded while defining, so informations() holds only the refusal.
        dialogs.reset();
        EXPECT_FALSE(logic.create());
        EXPECT_EQ(dialogs.informations(), std::vector<std::string>{logic.traits().tooMany});
        EXPECT_FALSE(logic.editing());
        EXPECT_EQ(readDefinitions(db, kind, Y).size(), 10u);
    }
}

// remove checks bookings, account totals and member assignments in turn, each refused with its own
// message, and only then does the confirmation question decide.
TEST_F(Definitions, DeletionIsRefusedWhileAssignedOrBooked)
{
    DefinitionLogic logic(db, tf, dialogs, DefinitionKind::Insurance);
    ASSERT_TRUE(logic.open());
    const std::int64_t vnr = define(logic, "Unfall");
    const auto d = *readDefinition(db, DefinitionKind::Insurance, vnr);
    const std::int64_t income = std::get<std::int64_t>(account(2310)[0][0]);

    // A booking and its reversal: the balances net to zero, the account is still booked.
    db.execute("INSERT INTO BUCHUNG (BNr, Jahr, Konto, Gegenkonto, Betrag, Buchungstyp, Belegnr, Datum, Steuer, Steuerschluessel, "
               "Gebucht) VALUES (1, ?, ?, ?, 10000, 'h', 'B1', '01.03.2026', 0, '0', 1)",
               {I(Y), I(income), I(income)});
    dialogs.reset();
    // One BUCHUNG row on the income account is enough for kBooked, even though its amounts net to
    // zero.
    EXPECT_FALSE(logic.remove());
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{kBooked});
    db.execute("DELETE FROM BUCHUNG");

    // Totals without a booking row (an opening balance) keep it as well, on either account.
    const std::int64_t expense = std::get<std::int64_t>(account(2810)[0][0]);
    // Each pass sets one total to 10000 on one account, expects kBooked, then resets it to 0 so
    // the next pass starts deletable; SCOPED_TRACE names the field on failure.
    for (const auto& [iknr, field] : {std::pair{income, "Haben"}, std::pair{expense, "Soll"}, std::pair{income, "Stand"}}) {
        SCOPED_TRACE(field);
        db.execute(std::string("UPDATE KONTO SET ") + field + " = 10000 WHERE IKNr = ?", {I(iknr)});
        dialogs.reset();
        EXPECT_FALSE(logic.remove());
        EXPECT_EQ(dialogs.informations(), std::vector<std::string>{kBooked});
        db.execute(std::string("UPDATE KONTO SET ") + field + " = 0 WHERE IKNr = ?", {I(iknr)});
    }

    // A MITGLIED_VERSICHERUNG row for this VNr and year counts as an assignment.
    const auto pnr = addMember("Meier", "a");
    db.execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (?, ?, ?, 0, 0, 1)",
               {I(pnr), I(vnr), I(Y)});
    dialogs.reset();
    EXPECT_FALSE(logic.remove());
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Diese Versicherung ist bereits Mitgliedern zugeordnet!\n\rLöschen nicht möglich!"});
    db.execute("DELETE FROM MITGLIED_VERSICHERUNG");

    // A no keeps every row; the following yes deletes the definition, its item and both accounts.
    dialogs.confirm(false, "Wollen Sie die Versicherung wirklich löschen?");
    EXPECT_FALSE(logic.remove());
    dialogs.confirm(true, "Wollen Sie die Versicherung wirklich löschen?");
    EXPECT_TRUE(logic.remove());
    EXPECT_EQ(count("SELECT count(*) FROM VERSICHERUNG"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE IPNr = ?", {I(d.item)}), 0);
    EXPECT_TRUE(account(2310).empty());
    EXPECT_TRUE(account(2810).empty());
}

// A graduated rule opens the rate window. A rename carries over to the account and the item, and
// switching to uniform drops the stored graduated rates.
TEST_F(Definitions, ChangingRenamesAccountsAndItemAndARuleChangeDropsRates)
{
    DefinitionLogic logic(db, tf, dialogs, DefinitionKind::Insurance);
    ASSERT_TRUE(logic.open());
    // The amount is empty because an insurance takes none.
    const std::int64_t vnr = define(logic, "Hausrat", "", kRuleGraduated);
    EXPECT_TRUE(logic.wantsRateWindow());
    {
        // The rates logic is scoped, so it is gone before rateWindowClosed runs, as when the
        // window closes.
        AbStammVersicherungBeitragLogic rates(db, tf, dialogs, progress, vnr);
        ASSERT_TRUE(rates.open());
        ASSERT_TRUE(rates.graduated());
        EXPECT_TRUE(rates.add("5000 EUR", "10"));
        // An empty name and a zero contribution are refused with one error each, in this order, so
        // only the first add reaches GridStaffel.
        EXPECT_FALSE(rates.add("", "10"));
        EXPECT_FALSE(rates.add("x", "0"));
        EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{"Bitte eine Bezeichnung eingeben!",
                                                             "Bitte geben Sie einen Beitrag größer Null ein."}));
        EXPECT_EQ(rates.state().lists["GridStaffel"].size(), 1u);
    }
    // One graduated rate is stored, so closing keeps the graduated rule.
    logic.rateWindowClosed();
    EXPECT_EQ(readDefinition(db, DefinitionKind::Insurance, vnr)->rule, kRuleGraduated);

    ASSERT_TRUE(logic.setField(logic.traits().name, "Hausratversicherung"));
    ASSERT_TRUE(logic.setRule(kRuleUniform));
    // ok shows this warning because graduated rates exist; the yes lets it delete them from
    // STAFFELBEITRAG.
    dialogs.confirm(true, "Achtung: Die bisher gespeicherten Beitragssätze werden gelöscht!");
    ASSERT_TRUE(logic.ok()) << dialogs.transcript();
    EXPECT_TRUE(logic.wantsRateWindow());
    EXPECT_EQ(count("SELECT count(*) FROM STAFFELBEITRAG"), 0);
    EXPECT_EQ(account(2310)[0][1], Value{std::string("Hausratversicherung")});
    EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE Bezeichnung = 'Hausratversicherung'"), 1);

    dialogs.reset();
    // Closing with a uniform rule and a zero rate gives one information and resets the rule to
    // individual.
    logic.rateWindowClosed();  // no uniform rate entered
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{
                                          "Der einheitliche Beitragssatz ist Null. \n\rDie Beitragsart wird auf individuell zurückgesetzt!"});
    EXPECT_EQ(readDefinition(db, DefinitionKind::Insurance, vnr)->rule, kRuleIndividual);
}

// As soon as a member holds the insurance, the rule radio becomes read-only and setRule is refused
// with an information, without reopening the window.
TEST_F(Definitions, RuleIsFixedWhileAssigned)
{
    DefinitionLogic logic(db, tf, dialogs, DefinitionKind::Insurance);
    ASSERT_TRUE(logic.open());
    const std::int64_t vnr = define(logic, "Rechtsschutz");
    db.execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (1, ?, ?, 0, 0, 1)", {I(vnr), I(Y)});
    EXPECT_TRUE(logic.state().isReadOnly("RadioBeitragsart"));
    EXPECT_FALSE(logic.setRule(kRuleUniform));
    EXPECT_EQ(dialogs.informations().back(),
              "Diese Versicherung ist bereits Mitgliedern zugeordnet.\n\rDie Beitragsart läßt sich nur nach Löschen der Zuordnungen ändern!");
}

// Levy checks: ok fails with no name, then with amount 0, then with "abc", giving three errors in
// this order, and UMLAGE stays empty.
TEST_F(Definitions, LevyChecksAndMoves)
{
    DefinitionLogic logic(db, tf, dialogs, DefinitionKind::Levy);
    ASSERT_TRUE(logic.open());
    ASSERT_TRUE(logic.create());
    EXPECT_FALSE(logic.ok());
    ASSERT_TRUE(logic.setField(logic.traits().name, "Wegebau"));
    ASSERT_TRUE(logic.setField(logic.traits().amount, "0"));
    EXPECT_FALSE(logic.ok());
    ASSERT_TRUE(logic.setField(logic.traits().amount, "abc"));
    EXPECT_FALSE(logic.ok());
    EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{"Es muss eine Bezeichnung vergeben werden!",
                                                         "Es muss ein Betrag > 0 eingegeben werden!",
                                                         "„Betrag“: 'abc' ist kein gültiger Betrag."}));
    EXPECT_EQ(count("SELECT count(*) FROM UMLAGE"), 0) << "nothing stored";
    // setField refuses "Wegebau 2", nine characters, at once rather than at ok.
    EXPECT_FALSE(logic.setField(logic.traits().shortName, "Wegebau 2")) << "a short name has at most 8 characters";
    EXPECT_EQ(dialogs.errors().back(), "Die Eingabe für „Kurzbezeichnung“ ist zu lang: höchstens 8 Zeichen sind möglich.");
    // While an edit is open, selecting any other key is refused.
    EXPECT_FALSE(logic.select(12345)) << "another row only after OK or Abbrechen";
    // A decimal comma is accepted for the amount.
    ASSERT_TRUE(logic.setField(logic.traits().amount, "25,50"));
    ASSERT_TRUE(logic.ok());
    const std::int64_t second = define(logic, "Vereinsheim", "100");
    EXPECT_EQ(readDefinition(db, DefinitionKind::Levy, second)->amount, euro(10000));

    // After define, Vereinsheim is the current row, so moveUp puts it before Wegebau.
    ASSERT_TRUE(logic.moveUp());
    EXPECT_EQ(readDefinitions(db, DefinitionKind::Levy, Y).front().name, "Vereinsheim");
    // moveUp on the first row still returns true and changes nothing; ButtonHoch is disabled
    // there.
    EXPECT_TRUE(logic.moveUp()) << "the first row stays first";
    EXPECT_EQ(readDefinitions(db, DefinitionKind::Levy, Y).front().name, "Vereinsheim");
    EXPECT_FALSE(logic.state().enabled("ButtonHoch"));
    ASSERT_TRUE(logic.moveDown());
    EXPECT_EQ(readDefinitions(db, DefinitionKind::Levy, Y).back().name, "Vereinsheim");
}

// In display mode create is refused, and both the create button and the data panel are disabled.
TEST_F(Definitions, DisplayModeChangesNothing)
{
    setDisplayMode();
    DefinitionLogic logic(db, tf, dialogs, DefinitionKind::Levy);
    ASSERT_TRUE(logic.open());
    EXPECT_FALSE(logic.create());
    EXPECT_FALSE(logic.state().enabled("ButtonAnlegen"));
    EXPECT_FALSE(logic.state().enabled("PanelDaten"));
}
