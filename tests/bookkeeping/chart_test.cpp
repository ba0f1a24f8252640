// The chart-of-accounts window and its dialogs: delete, change, align, search, adding fixed
// accounts, new accounts in a range, tax choices.
#include "bookkeeping/chart_dialogs.h"
#include "bookkeeping/chart_window.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/table.h"
#include "fixture.h"

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

using namespace bookkeeping;
using ds::Value;
using frame::DialogKind;

class Chart : public BookTest {
protected:
    ChartLogic& chart()
    {
        if (!m_chart) {
            m_chart = std::make_unique<ChartLogic>(db, dialogs);
            EXPECT_TRUE(m_chart->open());
        }
        return *m_chart;
    }
    void go(std::int64_t knr)
    {
        chart().search(std::to_string(knr));
        ASSERT_EQ(chart().currentKnr(), knr);
    }
    std::int64_t accounts(int year, std::int64_t knr)
    {
        return count("SELECT count(*) FROM KONTO WHERE Jahr = ? AND KNr = ?",
                     {Value{std::int64_t{year}}, Value{knr}});
    }
    AccountGroup groupAt(std::int64_t first) { return groupByFirstAccount(db, first).value(); }

    std::unique_ptr<ChartLogic> m_chart;
};

TEST_F(Chart, DeleteIsRefusedForBookedInvoiceAndTaxAccounts)
{
    const std::int64_t cash = addAccount(kYear, 1000);
    const std::int64_t bank = addAccount(kYear, 1200);
    const std::int64_t spare = addAccount(kYear, 2200);
    addAccount(kYear, 1776);
    addBooking(cash, bank);  // 1200 appears only as contra account
    const std::string before = snapshot();

    struct Case {
        std::int64_t knr;
        const char* message;
    };
    for (const Case& c : {Case{1000, "Buchungsdaten vorhanden, löschen nicht möglich!"},
                          Case{1200, "Buchungsdaten vorhanden, löschen nicht möglich!"},
                          Case{1401, "Jahresrechnungskonto, löschen nicht möglich!"},
                          Case{1776, "Steuerkonto, löschen nicht möglich!"}}) {
        SCOPED_TRACE(c.knr);
        dialogs.reset();
        go(c.knr);
        EXPECT_FALSE(chart().remove());
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(snapshot(), before);

    go(2200);
    dialogs.reset();
    dialogs.confirm(false, "Soll das Konto 2200 wirklich gelöscht werden?");
    EXPECT_FALSE(chart().remove());
    EXPECT_EQ(snapshot(), before);
    dialogs.confirm(true);
    EXPECT_TRUE(chart().remove());
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Kontendefinition wurde gelöscht"});
    EXPECT_EQ(count("SELECT count(*) FROM KONTO WHERE IKNr = ?", {Value{spare}}), 0);
}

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
        EXPECT_EQ(chart().buttons().change, c.change);
        EXPECT_EQ(chart().buttons().align, c.align);
    }

    go(1200);
    EXPECT_EQ(chart().change(), ChangeDialog::Full);
    go(120);
    dialogs.confirm(false, "Es sollte nur die Prozentangabe");
    EXPECT_EQ(chart().change(), ChangeDialog::None);
    dialogs.confirm(true);
    EXPECT_EQ(chart().change(), ChangeDialog::NameOnly);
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
    db.execute("UPDATE KONTO SET Bezeichnung = 'Transit' WHERE KNr = 1360");
    chart().refresh();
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
    ASSERT_EQ(chart().years(), (std::vector<int>{kYear - 1, kYear, kYear + 1}));
    EXPECT_EQ(chart().year(), kYear);
    chart().setYear(kYear + 1);
    EXPECT_EQ(chart().search("12a"), "");
    EXPECT_EQ(chart().search("1100"), "1100");
    EXPECT_EQ(chart().currentKnr(), 1401);  // nearest following account of that year
    EXPECT_EQ(chart().accounts().field("Jahr").asInteger(), kYear + 1);
    chart().search("99999");
    EXPECT_EQ(chart().accounts().field("Jahr").asInteger(), kYear + 1);
    chart().setYear(kYear - 1);
    chart().search("1");
    EXPECT_EQ(chart().currentKnr(), 1200);
    EXPECT_EQ(chart().detail().name, "Bank");
    EXPECT_EQ(chart().detail().status, "Aktivkonto");
    EXPECT_EQ(chart().detail().itemLabel, "Vermögensposten");
}

TEST_F(Chart, FixedAccountOncePerYear)
{
    AddFixedAccountLogic add(tf, kYear);
    const auto items = add.items();
    const int item = itemIndexFor(items, 1360);
    ASSERT_GE(item, 0);
    EXPECT_EQ(items[static_cast<size_t>(item)].nr, 1000);
    const auto groups = add.groupsOf(item);
    ASSERT_EQ(groups.size(), 1u);  // 1360; the ranges of the item are not offered
    EXPECT_EQ(groups[0].anfangskonto, 1360);

    EXPECT_TRUE(add.takeOver(groups[0], {}));
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Kontendefinition wird übernommen"});
    const std::string after = snapshot();
    EXPECT_FALSE(add.takeOver(groups[0], {}));
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Konto existiert bereits!"});
    EXPECT_EQ(snapshot(), after);

    AddFixedAccountLogic nextYear(tf, kYear + 1);
    EXPECT_TRUE(nextYear.takeOver(groups[0], {}));
    EXPECT_EQ(accounts(kYear, 1360), 1);
    EXPECT_EQ(accounts(kYear + 1, 1360), 1);
}

TEST_F(Chart, FixedAccountWithTaxKindAsksForTheKey)
{
    AddFixedAccountLogic add(tf, kYear);
    add.setKind(ItemKind::Result);
    const AccountGroup gifts = groupAt(8606);  // tax kind "v"
    int asked = 0;
    EXPECT_TRUE(add.takeOver(gifts, [&](const AccountGroup& g) {
        ++asked;
        EXPECT_EQ(g.steuerart, "v");
        return TaxChoice{"3", true};
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text("SELECT Steuerschluessel FROM KONTO WHERE KNr = 8606"), "3");
    EXPECT_EQ(integer("SELECT Automatisch FROM KONTO WHERE KNr = 8606"), 1);

    // No tax kind: no question, key "0".
    EXPECT_TRUE(add.takeOver(groupAt(8611), [&](const AccountGroup&) {
        ++asked;
        return TaxChoice{"3", true};
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text("SELECT Steuerschluessel FROM KONTO WHERE KNr = 8611"), "0");
}

TEST_F(Chart, NewAccountNumberChecks)
{
    NewAccountLogic add(tf, kYear);
    add.selectGroup(groupAt(1200));  // Bank 1200-1299
    EXPECT_EQ(add.number(), "1200");
    struct Case {
        const char* text;
        bool ok;
        const char* message;
        const char* afterwards;
    };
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
        EXPECT_EQ(add.leaveNumber(), c.ok);
        if (c.message) EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.message});
        else EXPECT_TRUE(dialogs.errors().empty());
        EXPECT_EQ(add.number(), c.afterwards);
    }

    const std::string before = snapshot();
    add.setNumber("1299");
    dialogs.reset();
    EXPECT_FALSE(add.takeOver("   ", {}));
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Bitte Kontenbezeichnung eingeben!"});
    add.setNumber("1300");
    EXPECT_FALSE(add.takeOver("Sparkasse", {}));
    EXPECT_EQ(snapshot(), before);

    add.setNumber("1299");
    EXPECT_TRUE(add.takeOver("Sparkasse", {}));
    EXPECT_EQ(accounts(kYear, 1299), 1);
    dialogs.reset();
    add.setNumber("1299");
    EXPECT_FALSE(add.leaveNumber());
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Konto existiert bereits!"});
    EXPECT_FALSE(add.takeOver("Nochmal", {}));
    EXPECT_EQ(accounts(kYear, 1299), 1);
}

TEST_F(Chart, NewAccountSideAndTaxChoice)
{
    NewAccountLogic add(tf, kYear);
    struct Case {
        std::int64_t group;  // Anfangskonto of the range
        TaxChoice tax;
        const char* saldoText;
        const char* kz;
        const char* key;
        bool automatic;
    };
    const Case cases[] = {
        {600, {"0", false}, "Haben", "H", "0", false},   // vp
        {2200, {"1", true}, "Haben", "H", "0", false},   // ee without tax kind: key stays "0"
        {3000, {"1", true}, "Haben", "H", "1", true},    // ee, output tax
        {3000, {"0", true}, "Haben", "H", "0", false},   // key "0" unticks "Automatisch"
        {3500, {"3", false}, "Soll", "S", "3", false},   // ea, input tax
        {1000, {"0", false}, "Soll", "S", "0", false},   // va
    };
    std::int64_t offset = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const AccountGroup g = groupAt(c.group);
        add.selectGroup(g);
        const std::int64_t knr = c.group + offset++;
        add.setNumber(std::to_string(knr));
        ASSERT_TRUE(add.takeOver("Konto " + std::to_string(knr), c.tax)) << dialogs.transcript();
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
    ChangeAccountLogic change(db, dialogs, iknr);
    ASSERT_TRUE(change.load());
    EXPECT_TRUE(change.taxPanelVisible());
    EXPECT_FALSE(change.save("", {"1", true}));
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Bitte Kontenbezeichnung eingeben!"});
    EXPECT_TRUE(change.save("Kurse", {"2", true}));
    EXPECT_EQ(text("SELECT Bezeichnung || Steuerschluessel || Automatisch FROM KONTO WHERE IKNr = ?", {Value{iknr}}),
              "Kurse21");
    EXPECT_TRUE(change.save("Kurse", {"0", true}));
    EXPECT_EQ(integer("SELECT Automatisch FROM KONTO WHERE IKNr = ?", {Value{iknr}}), 0);

    dialogs.reset();
    EXPECT_FALSE(change.saveName(" "));
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Bitte Kontenbezeichnung eintragen!"});
    EXPECT_TRUE(change.saveName("Vereinsheim Sonnenschein"));
    EXPECT_EQ(text("SELECT Bezeichnung FROM KONTO WHERE IKNr = ?", {Value{iknr}}), "Vereinsheim Sonnenschein");
}

}  // namespace
}  // namespace lumo::test
