// Tax rates, payment accounts with the stale-invoice dialog, and the accounting form with the
// tax accounts of each year.
#include "bookkeeping/accounting_form.h"
#include "bookkeeping/payment_accounts.h"
#include "bookkeeping/tax_accounts.h"
#include "bookkeeping/tax_rates.h"
#include "datastore/table.h"
#include "fixture.h"

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

using namespace bookkeeping;
using ds::Value;

Value I(std::int64_t v) { return Value{v}; }

class Settings : public BookTest {
protected:
    // Returns, in ascending order, the numbers of the tax accounts that have a KONTO row for the
    // year. It checks the four that form 'b' uses (15xx/17xx) and the four that form 'e' uses
    // (95xx/97xx), so one vector shows which form's set is present.
    std::vector<std::int64_t> taxAccountsOf(int year)
    {
        std::vector<std::int64_t> knr;
        for (const auto& r : db.queryRows("SELECT KNr FROM KONTO WHERE Jahr = ? AND KNr IN "
                                          "(1571, 1576, 1771, 1776, 9571, 9576, 9771, 9776) ORDER BY KNr",
                                          {I(year)}))
            knr.push_back(std::get<std::int64_t>(r[0]));
        return knr;
    }
};

TEST_F(Settings, TaxRatesRenameOnlyTheChangedRate)
{
    BuchStammSteuerLogic rates(db, dialogs);
    ASSERT_TRUE(rates.open());
    EXPECT_EQ(rates.rateText(1), "19");
    EXPECT_EQ(rates.rateText(2), "7");

    const std::string before = snapshot();
    // Empty, non-numeric, too large and negative values for the first rate must each be refused
    // with exactly one error.
    for (const char* bad : {"", "1x", "100", "-5"}) {
        // Cleared per input so that the error count belongs to that one value, not to the whole
        // loop.
        dialogs.reset();
        EXPECT_FALSE(rates.ok(bad, "7")) << bad;
        EXPECT_EQ(dialogs.errors().size(), 1u);
    }
    // Resubmitting the stored rates is accepted, and the snapshot comparison proves that neither
    // it nor the refusals wrote anything.
    EXPECT_TRUE(rates.ok("19", "7"));
    EXPECT_EQ(snapshot(), before);

    // Changing only rate 1 from 19 to 16 renames the rate-1 tax accounts (bm1, ev1) and leaves bm2
    // at 7%. Two key rows then carry each percentage.
    EXPECT_TRUE(rates.ok("16", "7"));
    EXPECT_EQ(text("SELECT Bezeichnung FROM STEUERKONTO WHERE Kennzeichen = 'bm1'"), "Bilanz Mehrwert 16%");
    EXPECT_EQ(text("SELECT Bezeichnung FROM STEUERKONTO WHERE Kennzeichen = 'ev1'"), "EAÜ Vorsteuer 16%");
    EXPECT_EQ(text("SELECT Bezeichnung FROM STEUERKONTO WHERE Kennzeichen = 'bm2'"), "Bilanz Mehrwert 7%");
    EXPECT_EQ(count("SELECT count(*) FROM STEUERSCHLUESSEL WHERE Prozent = 16"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM STEUERSCHLUESSEL WHERE Prozent = 7"), 2);
}

TEST_F(Settings, PaymentAccountsPresetCheckAndStore)
{
    BuchStammKPlanZKontenLogic pay(tf);
    int staleAsked = 0;
    // open calls the callback with a year when earlier years still have open invoices. With none
    // here, it must not be called.
    ASSERT_TRUE(pay.open([&](int) { ++staleAsked; }));
    EXPECT_EQ(staleAsked, 0);  // nothing open from earlier years
    EXPECT_EQ(dialogs.informations().size(), 1u);  // no accounts in 1000-1299 yet
    EXPECT_EQ(pay.roles()[0].number, "");

    const std::string before = snapshot();
    // With every role empty, checkAll still returns a non-negative count, and ok() refuses without
    // writing anything.
    EXPECT_GE(pay.checkAll(), 0);
    EXPECT_FALSE(pay.ok());
    EXPECT_EQ(snapshot(), before);

    // preset fills role 0 with 1200 and role 3 with 1000, and the 1200 account it creates has
    // opening-balance flag 'S'.
    ASSERT_TRUE(pay.preset());
    EXPECT_EQ(pay.roles()[0].number, "1200");
    EXPECT_EQ(pay.roles()[3].number, "1000");
    EXPECT_EQ(text("SELECT EBWertKz FROM KONTO WHERE KNr = 1200 AND Jahr = ?", {I(kYear)}), "S");
    EXPECT_EQ(pay.accountName("1000"), "Kasse");

    dialogs.reset();
    // Leaving an emptied number raises an information. 1100 lies inside the range but is refused
    // with an error, and checkAll then counts one faulty role.
    pay.setNumber(1, "");
    EXPECT_FALSE(pay.leaveNumber(1));
    EXPECT_EQ(dialogs.informations().size(), 1u);
    pay.setNumber(1, "1100");
    EXPECT_FALSE(pay.leaveNumber(1));
    EXPECT_EQ(dialogs.errors().size(), 1u);
    EXPECT_EQ(pay.checkAll(), 1);
    EXPECT_FALSE(pay.ok());
    pay.setNumber(1, "1200");
    // Once the role is valid again, ok() stores the roles: 1200 and 1000 each end up in two
    // ZAHLUNGSSTEUERUNG rows.
    EXPECT_TRUE(pay.ok());
    EXPECT_EQ(count("SELECT count(*) FROM ZAHLUNGSSTEUERUNG WHERE KontoNr = 1200"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM ZAHLUNGSSTEUERUNG WHERE KontoNr = 1000"), 2);

    // A stored role outside the range is cleared with the error.
    db.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = 1400 WHERE Kennzeichen = '6'");
    dialogs.reset();
    // A fresh logic reads the stored roles back. The role moved to 1400 comes back empty with a
    // single error, while role 0 keeps 1200.
    BuchStammKPlanZKontenLogic again(tf);
    ASSERT_TRUE(again.open({}));
    EXPECT_EQ(again.roles()[3].number, "");
    EXPECT_EQ(again.roles()[0].number, "1200");
    EXPECT_EQ(dialogs.errors().size(), 1u);
}

// The choice "Zahlungskonto auswählen" lists the accounts of the calendar year in the payment
// range only; the one chosen becomes the role's number.
TEST_F(Settings, PaymentAccountChoiceOffersThePaymentRangeOfTheYear)
{
    BuchStammKPlanZKontenLogic pay(tf);
    ASSERT_TRUE(pay.open({}));
    ASSERT_TRUE(pay.preset());  // 1000 and 1200
    // 1299 is inside the range and in the current year, 1300 is just outside the range, and 1250
    // belongs to the previous year. Only 1299 joins the two preset accounts in the list.
    const std::pair<int, std::int64_t> more[] = {{kYear, 1299}, {kYear, 1300}, {kYear - 1, 1250}};
    for (const auto& [year, knr] : more) addAccount(year, knr);
    const auto accounts = pay.selectableAccounts();
    std::vector<std::int64_t> listed;
    for (accounts->first(); !accounts->eof() && accounts->hasRecord(); accounts->next())
        listed.push_back(accounts->field("KNr").asInteger());
    EXPECT_EQ(listed, (std::vector<std::int64_t>{1000, 1200, 1299}));
    // locate positions the cursor, and chooseAccount takes the current record, so role 2 becomes
    // 1299.
    ASSERT_TRUE(accounts->locate("KNr", Value{std::int64_t{1299}}));
    pay.chooseAccount(2, *accounts);
    EXPECT_EQ(pay.roles()[2].number, "1299");
}

TEST_F(Settings, StaleInvoicesAreOfferedAndClosed)
{
    // Gives the previous year two invoices with a nonzero amount and one with zero, adds one three
    // years back, and one in the current year that must stay open throughout.
    addInvoice(kYear - 1, 1, 5000);
    addInvoice(kYear - 1, 2, 100);
    addInvoice(kYear - 1, 3, 0);
    addInvoice(kYear - 3, 1, 700);
    addInvoice(kYear, 1, 900);
    BuchStammKPlanZKontenLogic pay(tf);
    int askedFor = 0;
    ASSERT_TRUE(pay.open([&](int year) { askedFor = year; }));
    EXPECT_EQ(askedFor, kYear);

    BuchStammKPlanZKJRLogic stale(db, dialogs, kYear);
    // Entries run downward from the previous year, one per year. A year without open invoices is
    // listed but disabled.
    ASSERT_EQ(stale.years().size(), 5u);
    EXPECT_EQ(stale.years()[0].text, "2025:  2 Jahresrechnungen offen");
    EXPECT_EQ(stale.years()[1].text, "2024 Keine Jahresrechnungen offen");
    EXPECT_FALSE(stale.years()[1].enabled);
    EXPECT_EQ(stale.years()[2].text, "2023: Eine Jahresrechnung offen");

    dialogs.reset();
    // Closing the year three back raises no message. Closing the previous year asks for a check of
    // account 1401's opening balance.
    EXPECT_TRUE(stale.ok({kYear - 3}));
    EXPECT_TRUE(dialogs.informations().empty());
    EXPECT_TRUE(stale.ok({kYear - 1}));
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Bitte EB-Wert für das Konto 1401 prüfen!"});
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE Restbetrag > 0"), 1);  // the current year's
}

TEST_F(Settings, AccountingFormConfirmAndSwitch)
{
    // With a single open year, the form starts unconfirmed and editable, and lists the four
    // 15xx/17xx accounts.
    BuchStammKPlanAbschlussLogic form(tf);
    ASSERT_TRUE(form.open());
    EXPECT_EQ(form.data().years, std::vector<int>{kYear});  // J = C: one year
    EXPECT_FALSE(form.data().confirmed);
    EXPECT_TRUE(form.data().formEditable);
    EXPECT_EQ(taxAccountsOf(kYear), (std::vector<std::int64_t>{1571, 1576, 1771, 1776}));
    EXPECT_EQ(form.data().taxAccounts.size(), 4u);

    // A booking on the old output-tax account 1776 keeps it through the switch.
    const std::int64_t cash = addAccount(kYear, 1000);
    addBooking(cash, accountOfYear(db, kYear, 2100).value(), accountOfYear(db, kYear, 1776).value());

    // Switching to 'e' relists the tax accounts before anything is stored, so the first entry is
    // already 9776.
    form.chooseForm("e");
    EXPECT_EQ(form.data().taxAccounts.at(0).konto, 9776);
    // Confirming stores 'e' with Bestaetigt 1 and creates the 9xxx accounts. Of the old accounts,
    // only 1776, which carries the booking, remains. Key '1' then points to 9776, and key '0'
    // resolves to no tax account.
    ASSERT_TRUE(form.ok()) << dialogs.transcript();
    EXPECT_EQ(integer("SELECT Bestaetigt FROM ABSCHLUSSSTEUERUNG WHERE Jahr = ?", {I(kYear)}), 1);
    EXPECT_EQ(text("SELECT Abschlusstyp FROM ABSCHLUSSSTEUERUNG WHERE Jahr = ?", {I(kYear)}), "e");
    EXPECT_EQ(taxAccountsOf(kYear), (std::vector<std::int64_t>{1776, 9571, 9576, 9771, 9776}));
    EXPECT_EQ(integer("SELECT Kontonr FROM STEUERSCHLUESSEL WHERE Kennzeichen = '1'"), 9776);
    EXPECT_EQ(taxAccountFor(db, "1", kYear).value().knr, 9776);
    EXPECT_FALSE(taxAccountFor(db, "0", kYear));

    // Posted: read-only.
    db.execute("UPDATE ABSCHLUSSSTEUERUNG SET Gebucht = 1 WHERE Jahr = ?", {I(kYear)});
    dialogs.reset();
    BuchStammKPlanAbschlussLogic posted(tf);
    // With Gebucht set, opening shows the one error and stays read-only. The radio button is
    // disabled, and chooseForm leaves the form at 'e'.
    ASSERT_TRUE(posted.open());
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Steuerkonten bereits bebucht, nur Anzeige möglich!"});
    EXPECT_FALSE(posted.data().formEditable);
    EXPECT_FALSE(posted.state().enabled("RadioBilanz"));
    EXPECT_EQ(posted.state().text("RadioEAUE"), "1");
    posted.chooseForm("b");
    EXPECT_EQ(posted.data().form, "e");
}

// Two open years with different forms: each year's tax goes to its own form's account, and
// showing a year does not rewrite the keys of the closing year.
TEST_F(Settings, TaxAccountsFollowTheFormOfTheirYear)
{
    // With two open years and kYear+1 on form 'b', the form lists both years and opens on the
    // requested one.
    setStatus(kYear + 1, kYear);
    db.execute("INSERT INTO ABSCHLUSSSTEUERUNG (Jahr, Abschlusstyp, Bestaetigt, Gebucht) VALUES (?, 'b', 0, 0)",
               {I(kYear + 1)});
    BuchStammKPlanAbschlussLogic form(tf);
    ASSERT_TRUE(form.open(kYear + 1));
    EXPECT_EQ(form.data().years, (std::vector<int>{kYear, kYear + 1}));
    EXPECT_EQ(form.data().year, kYear + 1);
    // Switching only kYear+1 to 'e' gives that year the four 9xxx accounts.
    form.chooseForm("e");
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(taxAccountsOf(kYear + 1), (std::vector<std::int64_t>{9571, 9576, 9771, 9776}));

    // Confirming kYear afterwards keeps its 15xx/17xx set. taxAccountFor resolves key '3' per year
    // to 1576 or 9576, and iknr is the internal number of that year's own account.
    ASSERT_TRUE(form.selectYear(kYear));
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(taxAccountsOf(kYear), (std::vector<std::int64_t>{1571, 1576, 1771, 1776}));
    EXPECT_EQ(taxAccountFor(db, "3", kYear).value().knr, 1576);
    EXPECT_EQ(taxAccountFor(db, "3", kYear + 1).value().knr, 9576);
    EXPECT_EQ(taxAccountFor(db, "3", kYear + 1).value().iknr, accountOfYear(db, kYear + 1, 9576).value());
    // The key rows describe the closing year.
    EXPECT_EQ(integer("SELECT Kontonr FROM STEUERSCHLUESSEL WHERE Kennzeichen = '3'"), 1576);
    EXPECT_EQ(integer("SELECT KontonrIntern FROM STEUERSCHLUESSEL WHERE Kennzeichen = '3'"),
              accountOfYear(db, kYear, 1576).value());
}

}  // namespace
}  // namespace lumo::test
