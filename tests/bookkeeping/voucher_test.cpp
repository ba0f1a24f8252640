// The voucher window's logic: the year question, entry checks, the voucher limit,
// reconciliation groups, correction mode and posting; the opening balances.
#include "bookkeeping/opening_balance.h"
#include "bookkeeping/voucher_logic.h"
#include "datastore/table.h"
#include "posting_fixture.h"

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

using bookkeeping::BuchBuchVorlaufLogic;
using ds::Money;
using ds::Value;
namespace vf = bookkeeping::voucher_fields;

// Each row gives the typed text, the closing year handed in, the year expected back (zero when
// refused) and the first error recorded. The rows show that the closing year itself and the year
// after it are accepted, and an earlier year is refused as closed. A two-digit entry far ahead is
// refused as not yet opened, and three-digit or empty text is refused as malformed.
TEST(BookYearQuestion, EntriesAndLimits)
{
    struct Case {
        const char* text;
        int closing;
        int year;            // 0: refused
        const char* message;
    } const cases[] = {
        {"5", 2005, 2005, ""},
        {"95", 1995, 1995, ""},
        {"2026", 2026, 2026, ""},
        {"2027", 2026, 2027, ""},
        {"89", 2026, 0, "Buchungsjahr noch nicht eröffnet!"},   // 2089
        {"2025", 2026, 0, "Buchungsjahr bereits abgeschlossen!"},
        {"202", 2026, 0, "Bitte Jahreszahl richtig eingeben!"},
        {"", 2026, 0, "Bitte Jahreszahl richtig eingeben!"},
    };
    for (const Case& c : cases) {
        // The trace tags a failure with the typed text, so the failing row can be told apart from
        // the others.
        SCOPED_TRACE(c.text);
        // Fresh dialogs per row make errors().front() that row's own first message.
        frame::ScriptedDialogs d;
        const std::optional<int> y = bookkeeping::bookYearOfEntry(c.text, c.closing, d);
        // value_or(0) folds a refused entry onto the zero the table uses for "refused".
        EXPECT_EQ(y.value_or(0), c.year);
        EXPECT_EQ(d.errors().empty() ? std::string() : d.errors().front(), c.message);
    }
}

// Each test starts from a fresh year that has the six accounts the cases use and a pinned "today".
// The window is already opened for that year. A failed open throws, so no test runs against an
// unopened window.
class VoucherTest : public PostingTest {
protected:
    VoucherTest()
    {
        freshYear("b");
        // accountOf is called only so these account numbers exist for the cases; the returned
        // internal numbers are not kept.
        for (std::int64_t knr : {1000, 1200, 2700, 3600, 3000, 9000}) accountOf(knr);
        logic.setToday({kYear, 6, 30});
        if (!logic.open(kYear)) throw std::runtime_error("open");
    }

    // The defaults form a voucher that is accepted, as type({}) in the limit test shows; cases
    // change one member to provoke one refusal.
    struct V {
        std::string belegnr = "R1", datum = "15.03.2026", konto = "2700", side = "s", gegenkonto = "1200",
                    betrag = "10,00", tax = "0";
    };
    // Types a voucher as the treasurer does; returns what "Übernehmen" said.
    bool type(const V& v)
    {
        // In Browse mode the window must first enter a new line. If enter() refuses, for example
        // at the voucher limit, no field is touched.
        if (logic.mode() == BuchBuchVorlaufLogic::Mode::Browse && !logic.enter()) return false;
        logic.setField(vf::kBelegnr, v.belegnr);
        logic.setField(vf::kDatum, v.datum);
        logic.setField(vf::kKonto, v.konto);
        // leaveField runs the check made when focus leaves the field. The tax choices only become
        // visible after Konto is left, as shown further down.
        logic.leaveField(vf::kKonto);
        logic.chooseSide(v.side);
        logic.setField(vf::kGegenkonto, v.gegenkonto);
        logic.leaveField(vf::kGegenkonto);
        logic.setField(vf::kBetrag, v.betrag);
        // Codes "1"/"2" go to the output-tax choice and "3"/"4" to the input-tax choice; "0"
        // chooses no tax at all.
        if (v.tax == "1" || v.tax == "2") logic.chooseTax(bookkeeping::kOutputTaxChoice, v.tax);
        if (v.tax == "3" || v.tax == "4") logic.chooseTax(bookkeeping::kInputTaxChoice, v.tax);
        return logic.accept();
    }
    // The newest error, or an empty string when none was shown.
    std::string lastError() { return dialogs.errors().empty() ? std::string() : dialogs.errors().back(); }

    BuchBuchVorlaufLogic logic{tf};
};

// Each case breaks one field of the default voucher and names the error and focus field the window
// must produce. Two cases give separate evidence. The two oversized amounts get the same message,
// so the ceiling holds for values far past it. The two tax cases differ only in which check they
// reach.
TEST_F(VoucherTest, EntryChecksInOrder)
{
    struct Case {
        V v;
        const char* message;
        const char* focus;
    };
    // with copies the default V, applies the one change, and returns the copy, so every case
    // differs from a valid voucher in exactly that field.
    auto with = [](auto change) { V v; change(v); return v; };
    const Case cases[] = {
        {with([](V& v) { v.betrag = ""; }), "Bitte Buchungsbetrag eingeben!", "EditBetrag"},
        {with([](V& v) { v.betrag = "100.000.000,00"; }),
         "Die Eingabe für „Betrag“ ist zu groß: höchstens 99.999.999,99 sind möglich.", "EditBetrag"},
        {with([](V& v) { v.betrag = "99.999.999.999.999,99"; }),
         "Die Eingabe für „Betrag“ ist zu groß: höchstens 99.999.999,99 sind möglich.", "EditBetrag"},
        {with([](V& v) { v.konto = ""; }), "Bitte Kontonummer erfassen!", "EditKonto"},
        {with([](V& v) { v.konto = "2799"; }), "Konto nicht vorhanden!", "EditKonto"},
        {with([](V& v) { v.konto = "9800"; }), "Konten nur für Vortrag oder Gruppensumme!", "EditKonto"},
        {with([](V& v) { v.gegenkonto = ""; }), "Bitte zuerst Gegenkonto eingeben!", "EditGegenkonto"},
        {with([](V& v) { v.gegenkonto = "1299"; }), "Gegenkonto nicht vorhanden!", "EditGegenkonto"},
        {with([](V& v) { v.gegenkonto = "9801"; }), "Konten nur für Vortrag oder Gruppensumme!", "EditGegenkonto"},
        {with([](V& v) { v.gegenkonto = "2700"; }), "Konto = Gegenkonto!", "EditGegenkonto"},
        {with([](V& v) { v.datum = ""; }), "Bitte Datum erfassen!", "EditDatum"},
        {with([](V& v) { v.datum = "05.01.2027"; }), "Falsches Buchungsjahr", "EditDatum"},
        {with([](V& v) { v.konto = "3000"; v.gegenkonto = "3001"; v.tax = "1"; }), "Gegenkonto nicht vorhanden!", "EditGegenkonto"},
        {with([](V& v) { v.konto = "3600"; v.gegenkonto = "3601"; v.tax = "3"; }),
         "Beide Konten können Vorsteuer abgebucht bekommen!", "EditKonto"},
        {with([](V& v) { v.belegnr = ""; }), "Bitte Belegnummer eingeben!", "EditBelegnr"},
    };
    // Making 3601 available lets the input-tax case pass the counter-account check and reach the
    // check on both accounts. 3001 stays absent, so the output-tax case still stops at "Gegenkonto
    // nicht vorhanden!".
    accountOf(3601);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Clearing the dialogs per case makes lastError the case's own message rather than one
        // left over from an earlier case.
        dialogs.reset();
        EXPECT_FALSE(type(c.v));
        EXPECT_EQ(lastError(), c.message) << dialogs.transcript();
        EXPECT_EQ(logic.focusField(), c.focus);
        // cancelEdit throws away the refused voucher so the next case starts again from Browse
        // mode in type().
        logic.cancelEdit();
    }
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG"), 0);
    EXPECT_EQ(logic.nextLine(), 100);  // every cancelled line was given back
}

// Leaving Konto with 9000 refuses it with a hint to use the menu and clears the field. setField
// then rejects text with a letter and the five-digit "12345".
TEST_F(VoucherTest, AccountNineThousandIsRefusedWithTheMenuHint)
{
    logic.enter();
    logic.setField(vf::kKonto, "9000");
    EXPECT_FALSE(logic.leaveField(vf::kKonto));
    EXPECT_EQ(dialogs.informations().back(), "Bitte EB-Wert über Menü buchen");
    EXPECT_EQ(logic.state().text(vf::kKonto.widget), "");
    EXPECT_FALSE(logic.setField(vf::kKonto, "12a"));  // digits only
    EXPECT_FALSE(logic.setField(vf::kKonto, "12345"));
}

TEST_F(VoucherTest, AcceptedVoucherIsStoredWithItsTaxAndPrefillsTheNext)
{
    ASSERT_TRUE(type({"R7", "1.3.26", "3600", "s", "1200", "119", "3"})) << dialogs.transcript();
    const auto rows = db.queryRows("SELECT Zeile, Jahr, Datum, Betrag, Steuerschluessel, Steuer, Prozent, Gebucht "
                                   "FROM VORBUCHUNG");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(rows[0][0]), 100);
    EXPECT_EQ(std::get<std::int64_t>(rows[0][1]), kYear);
    EXPECT_EQ(std::get<std::string>(rows[0][2]), "01.03.2026");
    EXPECT_EQ(std::get<std::int64_t>(rows[0][3]), 1190000);
    EXPECT_EQ(std::get<std::string>(rows[0][4]), "3");
    EXPECT_EQ(std::get<std::int64_t>(rows[0][5]), 1);
    EXPECT_DOUBLE_EQ(std::get<double>(rows[0][6]), 19.0);
    EXPECT_EQ(std::get<std::int64_t>(rows[0][7]), 0);

    // The tax choices appear only where an account allows them.
    logic.enter();
    EXPECT_FALSE(logic.state().visible(bookkeeping::kInputTaxChoice));
    logic.enterField(vf::kKonto);
    logic.enterField(vf::kDatum);
    EXPECT_EQ(logic.state().text(vf::kKonto.widget), "3600");
    EXPECT_EQ(logic.state().text(vf::kDatum.widget), "01.03.2026");
    logic.leaveField(vf::kKonto);
    EXPECT_TRUE(logic.state().visible(bookkeeping::kInputTaxChoice));
    EXPECT_FALSE(logic.state().visible(bookkeeping::kOutputTaxChoice));
}

// 140 vouchers are written directly. Each of the 141st to 150th is still accepted, but with the
// soft warning. After the 150th, the Eingeben button is disabled and enter() is refused with a
// different, stricter text.
TEST_F(VoucherTest, LimitWarnsFromTheHundredFortyFirstAndRefusesTheHundredFiftyFirst)
{
    // Lines run 100, 200, … 14000, matching the step of 100 that the window's own lines use.
    for (int i = 1; i <= 140; ++i) addVoucher(i * 100, accountOf(2700), accountOf(1200), "s", "0", 100);
    // Reopening makes the logic count the 140 rows written behind its back.
    ASSERT_TRUE(logic.open(kYear));
    for (int n = 141; n <= 150; ++n) {
        dialogs.reset();
        ASSERT_TRUE(type({})) << n << dialogs.transcript();
        EXPECT_EQ(dialogs.informations(), std::vector<std::string>{
            "Es können maximal 150Belege\r\n auf einmal erfasst werden. Bitte erfasste Belege bald buchen."}) << n;
    }
    dialogs.reset();
    EXPECT_FALSE(logic.state().enabled("ButtonEingeben"));
    EXPECT_FALSE(logic.enter());
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{
        "Es können maximal 150 Belege\r\nauf einmal erfasst werden.\r\nBitte erfasste Belege erst buchen."});
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG WHERE Gebucht = 0"), 150);
}

TEST_F(VoucherTest, NegativeGroupSumGoesOnTheOtherSide)
{
    ASSERT_TRUE(logic.beginCarryForward());
    ASSERT_TRUE(logic.acceptCarryForward({"10,00", "01.03.2026", "h", "1200"})) << dialogs.transcript();
    EXPECT_TRUE(logic.sumActive());
    ASSERT_TRUE(type({"R1", "02.03.2026", "2700", "s", "1200", "35,00"}));
    EXPECT_EQ(logic.sum(), Money::fromCents(-2500));
    EXPECT_EQ(logic.state().text("LabelAbstimmsumme"), "-25,00 €");
    dialogs.confirm(true, "Nach Bestätigung der Summe");
    ASSERT_TRUE(logic.confirmGroupSum()) << dialogs.transcript();
    const auto row = db.queryRows(
        "SELECT v.Betrag, v.Buchungstyp, v.Belegnr, k.KNr, v.Zeile FROM VORBUCHUNG v JOIN KONTO k ON k.IKNr = v.Gegenkonto "
        "ORDER BY v.Zeile DESC LIMIT 1");
    EXPECT_EQ(std::get<std::int64_t>(row[0][0]), 250000);
    EXPECT_EQ(std::get<std::string>(row[0][1]), "s");
    EXPECT_EQ(std::get<std::string>(row[0][2]), "Gruppensumme");
    EXPECT_EQ(std::get<std::int64_t>(row[0][3]), 9801);
    EXPECT_FALSE(logic.sumActive());
    EXPECT_EQ(logic.groupStart(), 400);

    // Rows of the confirmed group can no longer be changed or deleted.
    logic.startCorrection();
    // first() then next() lands on the group's second row. Both change and delete are refused with
    // the same information.
    logic.vouchers().first();
    logic.vouchers().next();
    EXPECT_FALSE(logic.change());
    EXPECT_FALSE(logic.removeCurrent());
    EXPECT_EQ(dialogs.informations().back(), "Gruppensumme bereits bestätigt, keine Änderungen mehr möglich.");
}

TEST_F(VoucherTest, TheLargestAmountsAddUpExactlyInAReconciliationGroup)
{
    const std::string max = "99.999.999,99";
    ASSERT_TRUE(logic.beginCarryForward());
    ASSERT_TRUE(logic.acceptCarryForward({max, "01.03.2026", "s", "1200"})) << dialogs.transcript();
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(type({"R" + std::to_string(i), "02.03.2026", "2700", "s", "1200", max})) << dialogs.transcript();
    constexpr std::int64_t kMaxCents = 9'999'999'999;
    EXPECT_EQ(logic.sum(), Money::fromCents(11 * kMaxCents));
    EXPECT_EQ(logic.state().text("LabelAbstimmsumme"), "1.099.999.999,89 €");
    dialogs.confirm(true, "Nach Bestätigung der Summe");
    ASSERT_TRUE(logic.confirmGroupSum()) << dialogs.transcript();
    // finish() precedes postAll() in every posting test here.
    logic.finish();
    ASSERT_TRUE(logic.postAll()) << dialogs.transcript();

    EXPECT_EQ(total(2700, true), Money::fromCents(10 * kMaxCents));
    EXPECT_EQ(total(2700, true).toString(), "999.999.999,90");
    EXPECT_EQ(total(1200, false), Money::fromCents(10 * kMaxCents));
    EXPECT_EQ(sumOf("Soll"), sumOf("Haben"));
}

TEST_F(VoucherTest, CorrectionModeInsertsChangesAndDeletesWithinTheGroup)
{
    ASSERT_TRUE(type({"R1", "02.03.2026", "2700", "s", "1200", "10,00"}));
    ASSERT_TRUE(type({"R2", "02.03.2026", "2700", "h", "1200", "4,00"}));
    EXPECT_EQ(logic.sum(), Money::fromCents(600));

    logic.startCorrection();
    dialogs.reset();
    EXPECT_FALSE(logic.beginCarryForward());
    EXPECT_EQ(dialogs.informations().back(), "Im Korrekturmodus ist kein Vortrag möglich!");
    ASSERT_TRUE(logic.beginInsert());
    EXPECT_FALSE(logic.insertAtLine("0"));
    EXPECT_FALSE(logic.insertAtLine("300"));
    EXPECT_FALSE(logic.insertAtLine("200"));
    EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{"Kein gültiger Wert", "Eingaben nur bis Zeile 300 möglich.",
                                                          "Zeilennummer bereits vorhanden!"}));
    ASSERT_TRUE(logic.insertAtLine("150"));
    ASSERT_TRUE(type({"R1a", "02.03.2026", "2700", "s", "1200", "1,00"})) << dialogs.transcript();
    EXPECT_EQ(logic.sum(), Money::fromCents(700));
    EXPECT_EQ(logic.mode(), BuchBuchVorlaufLogic::Mode::Correction);

    // Change R2 (line 200) from 4,00 to 5,00 on the other side.
    ASSERT_TRUE(logic.vouchers().locate("Zeile", Value{std::int64_t{200}}));
    // change() loads R2 as stored, so Betrag still shows 4,00. Moving it to 5,00 on Soll makes the
    // sum 10 + 1 + 5 = 16,00.
    ASSERT_TRUE(logic.change());
    EXPECT_EQ(logic.state().text(vf::kBetrag.widget), "4,00");
    logic.setField(vf::kBetrag, "5,00");
    logic.chooseSide("s");
    ASSERT_TRUE(logic.accept()) << dialogs.transcript();
    EXPECT_EQ(logic.sum(), Money::fromCents(1600));

    // Delete the group's first row: the group starts at the next one.
    ASSERT_TRUE(logic.vouchers().locate("Zeile", Value{std::int64_t{100}}));
    ASSERT_TRUE(logic.removeCurrent());
    EXPECT_EQ(logic.sum(), Money::fromCents(600));
    EXPECT_EQ(logic.groupStart(), 150);
    logic.endCorrection();
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG"), 2);
}

// A carry-forward with nothing typed after it is dropped by the first postAll, which returns false
// and posts nothing. The second postAll splits the 119,00 at 19 percent into 100,00 on 3600 and
// 19,00 on 1576, against 119,00 Haben on 1200.
TEST_F(VoucherTest, TrailingCarryForwardRowIsDroppedThenTheRestIsPosted)
{
    ASSERT_TRUE(type({"R1", "02.03.2026", "3600", "s", "1200", "119,00", "3"}));
    // A confirm without text answers the next question whatever it asks.
    dialogs.confirm(true);
    ASSERT_TRUE(logic.beginCarryForward());
    ASSERT_TRUE(logic.acceptCarryForward({"50,00", "03.03.2026", "s", "1200"}));
    logic.finish();
    EXPECT_FALSE(logic.postAll());
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG"), 0);

    EXPECT_TRUE(logic.postAll()) << dialogs.transcript();
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG"), 0);
    EXPECT_EQ(total(3600, true), Money::fromCents(10000));
    EXPECT_EQ(total(1576, true), Money::fromCents(1900));
    EXPECT_EQ(total(1200, false), Money::fromCents(11900));
}

// The scripted answers say yes to confirming the open group sum, then yes once and no once to
// retrying the failures. allAnswersUsed proves all three questions were asked. Four rows stay
// unposted: the carry-forward, R1, R2 and the group-sum row. Nothing reaches BUCHUNG, so the
// failed group leaves no partial booking.
TEST_F(VoucherTest, PostingAsksForTheOpenGroupSumAndRepeatsFailures)
{
    ASSERT_TRUE(logic.beginCarryForward());
    ASSERT_TRUE(logic.acceptCarryForward({"100,00", "01.03.2026", "s", "1200"}));
    ASSERT_TRUE(type({"R1", "02.03.2026", "2700", "s", "1200", "30,00"}));
    ASSERT_TRUE(type({"R2", "02.03.2026", "3600", "s", "1000", "11,90", "3"}));
    db.execute("DELETE FROM KONTO WHERE KNr = 1576");  // the group will fail
    logic.finish();
    dialogs.confirm(true, "Gruppensumme noch bestätigen?")
        .confirm(true, "Wollen Sie die fehlgeschlagenen Buchungen wiederholen?")
        .confirm(false, "Wollen Sie die fehlgeschlagenen Buchungen wiederholen?");
    EXPECT_FALSE(logic.postAll());
    EXPECT_TRUE(dialogs.allAnswersUsed()) << dialogs.transcript();
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG WHERE Gebucht = 0"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG"), 0);
    EXPECT_EQ(sumOf("Soll"), Money());
}

// deleteAll does nothing when its warning is declined and removes every VORBUCHUNG row once it is
// confirmed.
TEST_F(VoucherTest, DeleteAllAndClose)
{
    ASSERT_TRUE(type({}));
    logic.finish();
    dialogs.confirm(false);
    EXPECT_FALSE(logic.deleteAll());
    dialogs.confirm(true, "Vorsicht: ALLE bisher erfassten Buchungssätze werden gelöscht!");
    EXPECT_TRUE(logic.deleteAll());
    EXPECT_EQ(count("SELECT count(*) FROM VORBUCHUNG"), 0);
}

// The opening-balance window offers this year and the next. Each refused input leaves its own
// error. Setting 1.500,00 on Soll books 150000 cents on the bank's Soll and on 9000's Haben, marks
// the account "S" and writes one posted "EB-Wert" booking. A second set is refused. A reset asks
// first and accepts only dates within the year; a two-digit year is accepted. It brings EBWert and
// Stand back to zero and writes its own booking. A reset at zero is refused, and a Haben value
// marks the account "H".
TEST_F(PostingTest, OpeningBalanceSetTwiceRefusedAgainAfterReset)
{
    freshYear("b");
    setStatus(kYear, kYear);
    const std::int64_t bank = accountOf(1200);
    bookkeeping::BuchBuchEBWertLogic eb(tf);
    eb.setToday({kYear, 6, 30});
    ASSERT_TRUE(eb.open());
    EXPECT_EQ(eb.years(), (std::vector<int>{kYear, kYear + 1}));
    ASSERT_TRUE(eb.accounts().locate("IKNr", Value{bank}));

    struct Case {
        bookkeeping::OpeningInput in;
        const char* message;
    } const refused[] = {
        {{"", "100", "s"}, "Bitte Datum eingeben!"},
        {{"02.01.2027", "100", "s"}, "Falsches Buchungsjahr"},
        {{"02.01.2026", "", "s"}, "Bitte Betrag eingeben!"},
        {{"02.01.2026", "0", "s"}, "Bitte Betrag > 0 eingeben!"},
        {{"02.01.2026", "100", ""}, "Bitte Soll oder Haben auswählen!"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(eb.set(c.in));
        EXPECT_EQ(dialogs.errors().back(), c.message);
    }
    ASSERT_TRUE(eb.set({"02.01.2026", "1.500,00", "s"})) << dialogs.transcript();
    EXPECT_EQ(total(1200, true), Money::fromCents(150000));
    EXPECT_EQ(total(9000, false), Money::fromCents(150000));
    EXPECT_EQ(text("SELECT EBWertKz FROM KONTO WHERE IKNr = ?", {Value{bank}}), "S");
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG WHERE Gebucht = 1 AND Belegnr = 'EB-Wert'"), 1);

    EXPECT_FALSE(eb.beginSet());
    EXPECT_EQ(dialogs.errors().back(), "Der EB-Wert ist bereits gesetzt!");

    dialogs.confirm(true, "Soll der EB-Wert wirklich zurückgesetzt werden?");
    ASSERT_TRUE(eb.beginReset());
    std::string early = "31.12.2025", late = "01.01.27";
    EXPECT_FALSE(eb.checkResetDate(early));
    EXPECT_EQ(dialogs.errors().back(), "Es muß mindestens der 01.01.2026 eingegeben werden.");
    EXPECT_FALSE(eb.checkResetDate(late));
    EXPECT_EQ(dialogs.errors().back(), "Es darf höchstens der 31.12.2026 eingegeben werden.");
    ASSERT_TRUE(eb.reset("30.06.26")) << dialogs.transcript();
    EXPECT_EQ(integer("SELECT EBWert FROM KONTO WHERE IKNr = ?", {Value{bank}}), 0);
    // Soll and Haben keep both bookings; Stand and Saldo are back at zero.
    EXPECT_EQ(integer("SELECT Stand FROM KONTO WHERE IKNr = ?", {Value{bank}}), 0);
    EXPECT_EQ(integer("SELECT Stand FROM KONTO WHERE KNr = 9000 AND Jahr = ?", {Value{std::int64_t{kYear}}}), 0);
    EXPECT_EQ(text("SELECT Text FROM BUCHUNG ORDER BY BNr DESC LIMIT 1"), "EB-Wert zurücksetzen");

    dialogs.reset();
    EXPECT_FALSE(eb.beginReset());
    EXPECT_EQ(dialogs.informations().back(), "Der EB-Wert ist bereits 0!");
    EXPECT_TRUE(eb.set({"03.01.2026", "200,00", "h"})) << dialogs.transcript();
    EXPECT_EQ(text("SELECT EBWertKz FROM KONTO WHERE IKNr = ?", {Value{bank}}), "H");
    EXPECT_EQ(sumOf("Soll"), sumOf("Haben"));
}

}  // namespace
}  // namespace lumo::test
