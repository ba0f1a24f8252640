// The chart-of-accounts window and its dialogs: delete, change, align, search, adding fixed
// accounts, new accounts in a range, tax choices.
#include "bookkeeping/chart_account_logic.h"
#include "bookkeeping/chart_logic.h"
#include "bookkeeping/tax_accounts.h"
#include "bookkeeping/chart_tax_logic.h"
#include "datastore/table.h"
#include "fixture.h"

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

using namespace bookkeeping;
using ds::Value;
using frame::DialogKind;

// Test fixture for the chart-of-accounts window; the window logic is created lazily, so each test
// can add accounts, bookings and payment roles before the window first opens.
class Chart : public BookTest {
protected:
    BuchStammKPlanLogic& chart()
    {
        if (!m_chart) {
            m_chart = std::make_unique<BuchStammKPlanLogic>(db, dialogs);
            // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
            // functions returning void, and this one returns a reference.
            EXPECT_TRUE(m_chart->open());
        }
        return *m_chart;
    }
    // Search positions at the nearest following account, so the assertion is what proves the exact
    // number exists; a fatal failure here returns only from this helper, not from the test.
    void go(std::int64_t knr)
    {
        chart().search(std::to_string(knr));
        ASSERT_EQ(chart().currentKnr(), knr);
    }
    // Yields 0 or 1 in these tests, used to check whether an account of that number exists in that
    // year.
    std::int64_t accounts(int year, std::int64_t knr)
    {
        return count("SELECT count(*) FROM KONTO WHERE Jahr = ? AND KNr = ?",
                     {Value{std::int64_t{year}}, Value{knr}});
    }
    // Expects a group whose first account is exactly `first`; the tests pass range starts such as
    // 1200 or fixed accounts such as 1360.
    AccountGroup groupAt(std::int64_t first) { return groupByFirstAccount(db, first).value(); }
    // Chooses the group starting at `first` in an add dialog, as the user would.
    static void choose(GroupBrowser& dialog, const AccountGroup& g)
    {
        // The kind must be set first: result groups are picked under Result, all others under
        // Balance, and positioning then searches items of that kind.
        dialog.setKind(g.isResultGroup() ? ItemKind::Result : ItemKind::Balance);
        // positionItem echoes the typed number when it finds the holding item and returns "" for
        // non-digit input, as the fixed-account test shows.
        EXPECT_EQ(dialog.positionItem(std::to_string(g.anfangskonto)), std::to_string(g.anfangskonto));
        ASSERT_TRUE(dialog.selectGroup(g.kgr)) << g.anfangskonto;
    }

    // Stays null until chart() is first called.
    std::unique_ptr<BuchStammKPlanLogic> m_chart;
};

TEST_F(Chart, DeleteIsRefusedForBookedInvoiceAndTaxAccounts)
{
    const std::int64_t cash = addAccount(kYear, 1000);
    const std::int64_t bank = addAccount(kYear, 1200);
    const std::int64_t spare = addAccount(kYear, 2200);
    addAccount(kYear, 1776);
    // The booking makes 1000 the account and 1200 only the contra account, so the second case
    // shows a contra entry alone also blocks deletion.
    addBooking(cash, bank);  // 1200 appears only as contra account
    // The snapshot is compared after each refusal, which proves a refused delete writes nothing.
    const std::string before = snapshot();

    struct Case {
        std::int64_t knr;
        const char* message;
    };
    // 1401 and 1776 are not booked here: 1401 comes from the data folder's initialisation and is
    // refused as an invoice account, 1776 as a tax account.
    for (const Case& c : {Case{1000, "Buchungsdaten vorhanden, löschen nicht möglich!"},
                          Case{1200, "Buchungsdaten vorhanden, löschen nicht möglich!"},
                          Case{1401, "Jahresrechnungskonto, löschen nicht möglich!"},
                          Case{1776, "Steuerkonto, löschen nicht möglich!"}}) {
        SCOPED_TRACE(c.knr);
        // Clears the recorded messages so each case expects exactly one error.
        dialogs.reset();
        go(c.knr);
        EXPECT_FALSE(chart().remove());
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(snapshot(), before);

    go(2200);
    dialogs.reset();
    // A No to the deletion question keeps the account; the following Yes deletes it and reports
    // once.
    dialogs.confirm(false, "Soll das Konto 2200 wirklich gelöscht werden?");
    EXPECT_FALSE(chart().remove());
    EXPECT_EQ(snapshot(), before);
    dialogs.confirm(true);
    EXPECT_TRUE(chart().remove());
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Kontendefinition wurde gelöscht"});
    EXPECT_EQ(count("SELECT count(*) FROM KONTO WHERE IKNr = ?", {Value{spare}}), 0);
}

TEST_F(Chart, DeleteIsRefusedForPaymentAccountsAndAccountsWithTotals)
{
    for (std::int64_t knr : {1000, 1200, 1210, 1220, 2200}) addAccount(kYear, knr);
    // The previous year's 1200 is refused too, because the payment roles set below are not tied to
    // a year.
    addAccount(kYear - 1, 1200);
    // Per the expected messages, roles "1" and "2" are named Bank 1 and Bank 2, "5" Kasse 1 and
    // "6" Kasse 2; two roles on one account are joined with "und".
    db.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = 1200 WHERE Kennzeichen IN ('1', '2')");
    db.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = 1000 WHERE Kennzeichen = '5'");
    db.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = 1210 WHERE Kennzeichen = '6'");
    // An opening balance changes the totals without a booking row.
    db.execute("UPDATE KONTO SET Soll = 50000, Stand = 50000, Saldo = 50000 WHERE KNr = 2200");
    const std::string before = snapshot();

    struct Case {
        int year;
        std::int64_t knr;
        const char* message;
    };
    for (const Case& c :
         {Case{kYear, 1200, "Das Konto 1200 ist als Zahlungskonto „Bank 1“ und „Bank 2“ eingetragen und kann nicht gelöscht werden."},
          Case{kYear - 1, 1200, "Das Konto 1200 ist als Zahlungskonto „Bank 1“ und „Bank 2“ eingetragen und kann nicht gelöscht werden."},
          Case{kYear, 1000, "Das Konto 1000 ist als Zahlungskonto „Kasse 1“ eingetragen und kann nicht gelöscht werden."},
          Case{kYear, 1210, "Das Konto 1210 ist als Zahlungskonto „Kasse 2“ eingetragen und kann nicht gelöscht werden."},
          Case{kYear, 2200, "Buchungsdaten vorhanden, löschen nicht möglich!"}}) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.knr));
        dialogs.reset();
        // The year is set before searching, since search only positions within the shown year.
        ASSERT_TRUE(chart().setYear(c.year));
        go(c.knr);
        EXPECT_FALSE(chart().remove());
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(snapshot(), before);

    // A payment-range account no role names goes after the question.
    ASSERT_TRUE(chart().setYear(kYear));
    // 1220 lies in the payment range but no role points to it, so only the usual question stands
    // in the way.
    go(1220);
    dialogs.reset();
    dialogs.confirm(true, "Soll das Konto 1220 wirklich gelöscht werden?");
    // On failure the dialog transcript is printed to show which question or error came instead.
    EXPECT_TRUE(chart().remove()) << dialogs.transcript();
    EXPECT_EQ(accounts(kYear, 1220), 0);
}

// Button states follow the group: a maintainable range allows change but not align, fixed usage
// "t" allows both, fixed usage "f" only align; delete stays enabled for all.
TEST_F(Chart, ButtonsChangeAndAlignFollowTheGroup)
{
    addAccount(kYear, 1200);  // maintainable range
    addAccount(kYear, 120);   // fixed, usage "t"
    addAccount(kYear, 1360);  // fixed, usage "f"
    struct Case {
        std::int64_t knr;
        bool change, align;
    };
    for (const Case& c : {Case{1200, true, false}, Case{120, true, true}, Case{1360, false, true}}) {
        SCOPED_TRACE(c.knr);
        go(c.knr);
        const frame::FormState s = chart().state();
        EXPECT_EQ(s.enabled("ButtonAendern"), c.change);
        // The menu item follows the same rule as the button.
        EXPECT_EQ(s.enabled("Aendern1"), c.change);
        EXPECT_EQ(s.enabled("ButtonAbgleich"), c.align);
        EXPECT_TRUE(s.enabled("ButtonLoeschen"));
    }

    go(1200);
    EXPECT_EQ(chart().change(), ChangeDialog::Full);
    go(120);
    // For a fixed "t" account a question comes first; No gives no dialog, Yes only the name
    // dialog.
    dialogs.confirm(false, "Es sollte nur die Prozentangabe");
    EXPECT_EQ(chart().change(), ChangeDialog::None);
    dialogs.confirm(true);
    EXPECT_EQ(chart().change(), ChangeDialog::NameOnly);
    // 1401 has no booking in this test, yet change is refused with the booked-data message.
    go(1401);
    dialogs.reset();
    EXPECT_EQ(chart().change(), ChangeDialog::None);
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Buchungsdaten vorhanden, ändern nicht möglich!"});

    // Align: "j" needs nothing, an equal name says so, a changed one is taken back on OK.
    dialogs.reset();
    EXPECT_FALSE(chart().align());
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Jahresrechnungskonto, keine Textübernahme nötig."});
    go(1360);
    EXPECT_FALSE(chart().align());
    EXPECT_EQ(dialogs.informations().back(), "Die Bezeichungen stimmen überein.");
    // The name is changed behind the window's back, so refresh() is needed before align compares
    // it with the group's name.
    db.execute("UPDATE KONTO SET Bezeichnung = 'Transit' WHERE KNr = 1360");
    chart().refresh();
    // The question text is matched verbatim, including its "\n\r" pairs and the trailing space.
    dialogs.confirm(false, "Neue Bezeichnung: \n\rGeldtransit\n\r\n\rNeue Beschriftung übernehmen? ");
    EXPECT_FALSE(chart().align());
    EXPECT_EQ(text("SELECT Bezeichnung FROM KONTO WHERE KNr = 1360"), "Transit");
    dialogs.confirm(true);
    EXPECT_TRUE(chart().align());
    EXPECT_EQ(text("SELECT Bezeichnung FROM KONTO WHERE KNr = 1360"), "Geldtransit");
}

TEST_F(Chart, SearchPositionsInTheShownYear)
{
    addAccount(kYear - 1, 1200);
    addAccount(kYear + 1, 1000);
    addAccount(kYear + 1, 2200);
    // Years are listed ascending and include every year that has accounts.
    ASSERT_EQ(chart().years(), (std::vector<int>{kYear - 1, kYear, kYear + 1}));
    EXPECT_EQ(chart().year(), kYear);
    chart().setYear(kYear + 1);
    // Non-digit input positions nowhere and returns "".
    EXPECT_EQ(chart().search("12a"), "");
    EXPECT_EQ(chart().search("1100"), "1100");
    // In the next year only 1000, 2200 and the initialised 1401 exist, so 1100 lands on 1401, the
    // first number at or above it.
    EXPECT_EQ(chart().currentKnr(), 1401);  // nearest following account of that year
    EXPECT_EQ(chart().accounts().field("Jahr").asInteger(), kYear + 1);
    // A number past the last account leaves the cursor inside the shown year rather than moving
    // into another.
    chart().search("99999");
    EXPECT_EQ(chart().accounts().field("Jahr").asInteger(), kYear + 1);
    chart().setYear(kYear - 1);
    // The previous year holds only 1200 here, so "1" lands on it.
    chart().search("1");
    EXPECT_EQ(chart().currentKnr(), 1200);
    const frame::FormState s = chart().state();
    EXPECT_EQ(s.text("LabelBezeichnung"), "Bank");
    EXPECT_EQ(s.text("LabelKontenstatus"), "Aktivkonto");
    EXPECT_EQ(s.text("LabelPostenArt"), "Vermögensposten:");
    EXPECT_EQ(s.text("ComboBoxJahr"), std::to_string(kYear - 1));
    EXPECT_EQ(s.lists.at("ComboBoxJahr").size(), 3u);
}

TEST_F(Chart, FixedAccountOncePerYear)
{
    // The add-fixed-account dialog is bound to one year; a second instance below covers the next
    // year.
    BuchStammKPlanKEinLogic add(tf, kYear);
    // Typing an account number finds the item holding it; its fixed groups are offered.
    EXPECT_EQ(add.positionItem("13x"), "");
    EXPECT_EQ(add.positionItem("1360"), "1360");
    EXPECT_EQ(add.items()[static_cast<size_t>(add.itemIndex())].nr, 1000);
    // Only fixed groups are offered; the item's number ranges are left to the new-account dialog.
    ASSERT_EQ(add.groups().size(), 1u);  // 1360; the ranges of the item are not offered
    EXPECT_EQ(add.groups()[0].anfangskonto, 1360);
    EXPECT_TRUE(add.state().enabled("ButtonUebernehmen"));
    EXPECT_EQ(add.state().text("LabelPosten"), "&Vermögensposten:");

    // An empty tax callback suffices, since 1360's group is not asked for a tax key here.
    EXPECT_TRUE(add.takeOver({}));
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Kontendefinition wird übernommen"});
    const std::string after = snapshot();
    // A second take-over in the same year is refused and writes nothing; the same group in the
    // next year is accepted.
    EXPECT_FALSE(add.takeOver({}));
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Konto existiert bereits!"});
    EXPECT_EQ(snapshot(), after);

    BuchStammKPlanKEinLogic nextYear(tf, kYear + 1);
    choose(nextYear, groupAt(1360));
    EXPECT_TRUE(nextYear.takeOver({}));
    EXPECT_EQ(accounts(kYear, 1360), 1);
    EXPECT_EQ(accounts(kYear + 1, 1360), 1);

    // An item without fixed groups: nothing to take over.
    add.positionItem("10");
    // With no fixed group to choose, take-over is disabled.
    EXPECT_TRUE(add.groups().empty());
    EXPECT_FALSE(add.state().enabled("ButtonUebernehmen"));
}

TEST_F(Chart, FixedAccountWithTaxKindAsksForTheKey)
{
    BuchStammKPlanKEinLogic add(tf, kYear);
    choose(add, groupAt(8606));  // tax kind "v"
    int asked = 0;
    // The callback is the tax question; it receives the chosen group and its answer is stored as
    // key and Automatisch.
    EXPECT_TRUE(add.takeOver([&](const AccountGroup& g) {
        ++asked;
        EXPECT_EQ(g.steuerart, "v");
        return TaxChoice{"3", true};
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text("SELECT Steuerschluessel FROM KONTO WHERE KNr = 8606"), "3");
    EXPECT_EQ(integer("SELECT Automatisch FROM KONTO WHERE KNr = 8606"), 1);

    // No tax kind: no question, key "0".
    choose(add, groupAt(8611));
    // The group has no tax kind, so the callback must not run: asked stays 1 and the key is stored
    // as "0".
    EXPECT_TRUE(add.takeOver([&](const AccountGroup&) {
        ++asked;
        return TaxChoice{"3", true};
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text("SELECT Steuerschluessel FROM KONTO WHERE KNr = 8611"), "0");
}

// The "Steuerabzug" choice: keys of the group's kind and "0"; "0" unticks "Automatisch".
TEST_F(Chart, TaxChoiceRules)
{
    BuchStammKPlanSteuerLogic tax(db);
    // The second argument is the starting choice, key "1" with Automatisch ticked.
    tax.setGroup(groupAt(3000), {"1", true});  // kind "m"
    frame::FormState s;
    tax.draw(s);
    EXPECT_TRUE(s.visible("PanelSteuer"));
    EXPECT_EQ(s.lists.at("ComboBoxSteuerschluessel").size(), 3u);  // "0", "1", "2"
    EXPECT_EQ(s.text("LabelProzent"), "19 %");
    EXPECT_TRUE(s.visible("CheckBoxAutomatisch"));
    // Key "3" is not among the keys offered for kind "m", so it is refused and the choice is
    // unchanged.
    EXPECT_FALSE(tax.chooseKey("3"));  // input tax on an income group
    EXPECT_TRUE(tax.chooseKey("0"));
    EXPECT_FALSE(tax.choice().automatic);
    // While the key is "0", ticking Automatisch has no effect and the checkbox is hidden; after
    // key "2" it takes.
    tax.setAutomatic(true);
    EXPECT_FALSE(tax.choice().automatic);
    s = {};
    tax.draw(s);
    EXPECT_FALSE(s.visible("CheckBoxAutomatisch"));
    EXPECT_TRUE(tax.chooseKey("2"));
    tax.setAutomatic(true);
    EXPECT_TRUE(tax.choice().automatic);

    // Without a tax kind the panel hides and the choice falls back to "0" and unticked, whatever
    // was passed in.
    tax.setGroup(groupAt(2200), {"1", true});  // no tax kind
    s = {};
    tax.draw(s);
    EXPECT_FALSE(s.visible("PanelSteuer"));
    EXPECT_EQ(tax.choice().key, "0");
    EXPECT_FALSE(tax.choice().automatic);
}

TEST_F(Chart, NewAccountNumberChecks)
{
    BuchStammKPlanKNeuLogic add(tf, kYear);
    choose(add, groupAt(1200));  // Bank 1200-1299
    // The number starts at the range's first account.
    EXPECT_EQ(add.number(), "1200");
    struct Case {
        const char* text;
        bool ok;
        const char* message;
        const char* afterwards;
    };
    // Both range ends are inclusive; a number outside the range or with non-digits is reset to the
    // range start, while an empty field stays empty.
    const Case cases[] = {
        {"1299", true, nullptr, "1299"},
        {"1300", false, "Kontonummer liegt nicht im ausgewählten Bereich!", "1200"},
        {"1199", false, "Kontonummer liegt nicht im ausgewählten Bereich!", "1200"},
        {"", false, "Bitte Kontonummer eingeben!", ""},
        {"12a4", false, "Die Kontonummer darf nur aus Ziffern bestehen!", "1200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dialogs.reset();
        add.setNumber(c.text);
        // leaveNumber runs the check made when the number field is left.
        EXPECT_EQ(add.leaveNumber(), c.ok);
        if (c.message) EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.message});
        else EXPECT_TRUE(dialogs.errors().empty());
        EXPECT_EQ(add.number(), c.afterwards);
    }

    const std::string before = snapshot();
    add.setNumber("1299");
    dialogs.reset();
    add.setName("   ");
    // A name of only spaces counts as empty.
    EXPECT_FALSE(add.takeOver());
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Bitte Kontenbezeichnung eingeben!"});
    add.setNumber("1300");
    add.setName("Sparkasse");
    // take-over repeats the range check, so an out-of-range number cannot be saved even without
    // leaving the field.
    EXPECT_FALSE(add.takeOver());
    add.setNumber("1299");
    add.setName(std::string(81, 'x'));
    EXPECT_FALSE(add.takeOver());
    // None of the three refused take-overs wrote anything.
    EXPECT_EQ(snapshot(), before);

    add.setNumber("1299");
    add.setName("Sparkasse");
    EXPECT_TRUE(add.takeOver());
    EXPECT_EQ(accounts(kYear, 1299), 1);
    // After a successful take-over the number returns to the range start and the name is cleared.
    EXPECT_EQ(add.number(), "1200");  // ready for the next account
    EXPECT_EQ(add.state().text("EditBezeichnung"), "");
    dialogs.reset();
    add.setNumber("1299");
    // An existing number is refused both on leaving the field and at take-over; the count stays 1.
    EXPECT_FALSE(add.leaveNumber());
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Konto existiert bereits!"});
    add.setName("Nochmal");
    EXPECT_FALSE(add.takeOver());
    EXPECT_EQ(accounts(kYear, 1299), 1);
}

TEST_F(Chart, NewAccountSideAndTaxChoice)
{
    BuchStammKPlanKNeuLogic add(tf, kYear);
    struct Case {
        std::int64_t group;  // Anfangskonto of the range
        TaxChoice tax;
        const char* saldoText;
        const char* kz;
        const char* key;
        bool automatic;
    };
    // SaldoText and EBWertKz follow the group's natural side: "vp" and "ee" give Haben/"H", "ea"
    // and "va" give Soll/"S".
    const Case cases[] = {
        {600, {"0", false}, "Haben", "H", "0", false},   // vp
        {2200, {"1", true}, "Haben", "H", "0", false},   // ee without tax kind: key stays "0"
        {3000, {"1", true}, "Haben", "H", "1", true},    // ee, output tax
        {3000, {"0", true}, "Haben", "H", "0", false},   // key "0" unticks "Automatisch"
        {3500, {"3", false}, "Soll", "S", "3", false},   // ea, input tax
        {1000, {"0", false}, "Soll", "S", "0", false},   // va
    };
    // The offset keeps numbers distinct when a group repeats: 601, 2202, 3003, 3004, 3505, 1006.
    std::int64_t offset = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const AccountGroup g = groupAt(c.group);
        choose(add, g);
        EXPECT_EQ(add.state().visible("PanelSteuer"), g.allowsTax());
        const std::int64_t knr = c.group + offset++;
        add.setNumber(std::to_string(knr));
        add.setName("Konto " + std::to_string(knr));
        // Return values are not checked; a key refused or reset for a group, as "1" on 2200,
        // leaves the stored key "0".
        add.tax().chooseKey(c.tax.key);
        add.tax().setAutomatic(c.tax.automatic);
        ASSERT_TRUE(add.takeOver()) << dialogs.transcript();
        const auto row = db.queryRows("SELECT SaldoText, EBWertKz, Steuerschluessel, Automatisch, Kontengruppe FROM "
                                      "KONTO WHERE IKNr = ?",
                                      {Value{add.createdIknr()}})
                             .at(0);
        EXPECT_EQ(row[0], Value{std::string(c.saldoText)});
        EXPECT_EQ(row[1], Value{std::string(c.kz)});
        EXPECT_EQ(row[2], Value{std::string(c.key)});
        EXPECT_EQ(row[3], Value{std::int64_t{c.automatic}});
        EXPECT_EQ(row[4], Value{g.kgr});
    }
    // The keys offered to a group of kind "m": "0", "1", "2".
    std::vector<std::string> keys;
    for (const auto& k : offeredTaxKeys(db, "m")) keys.push_back(k.kennzeichen);
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(Chart, ChangeAccountAndName)
{
    const std::int64_t iknr = addAccount(kYear, 3001);
    BuchStammKPlanKAendernLogic change(db, dialogs, iknr);
    ASSERT_TRUE(change.load());
    EXPECT_TRUE(change.state().visible("PanelSteuer"));
    change.setName("");
    EXPECT_FALSE(change.ok());
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Bitte Kontenbezeichnung eingeben!"});
    change.setName("Kurse");
    change.tax().chooseKey("2");
    change.tax().setAutomatic(true);
    EXPECT_TRUE(change.ok());
    // Concatenation checks three columns in one query: name "Kurse", key "2", Automatisch 1.
    EXPECT_EQ(text("SELECT Bezeichnung || Steuerschluessel || Automatisch FROM KONTO WHERE IKNr = ?", {Value{iknr}}),
              "Kurse21");
    // Choosing key "0" also stores Automatisch 0, although it was ticked before.
    change.tax().chooseKey("0");
    EXPECT_TRUE(change.ok());
    EXPECT_EQ(integer("SELECT Automatisch FROM KONTO WHERE IKNr = ?", {Value{iknr}}), 0);

    // A group without tax kind shows no panel and keeps the account's key.
    const std::int64_t gift = addAccount(kYear, 2201);
    BuchStammKPlanKAendernLogic plain(db, dialogs, gift);
    ASSERT_TRUE(plain.load());
    EXPECT_FALSE(plain.state().visible("PanelSteuer"));

    // The name-only dialog has its own wording for an empty name, "eintragen" instead of
    // "eingeben".
    BuchStammKPlanTextAendernLogic name(db, dialogs, iknr);
    ASSERT_TRUE(name.load());
    EXPECT_EQ(name.state().text("LabelKontoNr"), "Konto Nr.: 3001");
    dialogs.reset();
    name.setName(" ");
    EXPECT_FALSE(name.ok());
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Bitte Kontenbezeichnung eintragen!"});
    name.setName("Vereinsheim Sonnenschein");
    EXPECT_TRUE(name.ok());
    EXPECT_EQ(text("SELECT Bezeichnung FROM KONTO WHERE IKNr = ?", {Value{iknr}}), "Vereinsheim Sonnenschein");
}

}  // namespace
}  // namespace lumo::test
