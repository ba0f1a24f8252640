// Program status, currency rule, and the initialisation of a new data folder.
#include "frame/number.h"
#include "frame/program_status.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/year_init.h"

#include "datastore/table.h"
#include "datastore/transaction.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace lumo::frame;
using lumo::ds::Table;
using lumo::ds::Value;
using lumo::test::DataFolder;

namespace {

// The year every test initialises; DatenbankInit is expected to fill items for this year and the
// next one, and carry-forward accounts for this year only.
constexpr int Y = 2026;

// Wraps an integer as a Value so it can be passed as a query parameter or compared with a column
// read back.
Value I(std::int64_t v) { return Value{v}; }

// Each test gets a new data folder. Members are built in declaration order, so folder must precede
// db, which dereferences folder.db, and number and dialogs must precede tf, which is given all
// three.
struct YearInit : ::testing::Test {
    DataFolder folder;
    lumo::ds::Database& db = *folder.db;
    TFNumber number{db};
    ScriptedDialogs dialogs;
    TFTabFunc tf{db, number, dialogs};

    std::int64_t count(const std::string& sql, const std::vector<Value>& params = {}) { return db.queryInt(sql, params); }
    // The number of template records DatenbankInit should turn into items per year; "u" and "v"
    // are left out because RPEintragErgebnis reports them as Skipped.
    std::int64_t templateItems()
    {
        return count("SELECT count(*) FROM RECHNUNGSSTEUERUNG WHERE Kennzeichen NOT IN ('u','v')");
    }
    // KONTO row of (year, KNr) as {IKNr, Kontengruppe, Bezeichnung, SaldoText}; empty when none.
    std::vector<Value> account(int year, std::int64_t knr)
    {
        // The query also returns Steuerschluessel, Automatisch and Abgeschlossen at indices 4 to
        // 6, which the checks of "f" read.
        auto rows = db.queryRows("SELECT IKNr, Kontengruppe, Bezeichnung, SaldoText, Steuerschluessel, Automatisch, "
                                 "Abgeschlossen FROM KONTO WHERE Jahr = ? AND KNr = ?",
                                 {I(year), I(knr)});
        // Only the first matching row is returned. Callers test empty() for "no account", and
        // .at() on an empty result throws, which fails the test.
        return rows.empty() ? std::vector<Value>{} : rows[0];
    }
};

}  // namespace

TEST_F(YearInit, NewDataFolderGetsStatusItemsTextsAccountsAndClosingControl)
{
    ASSERT_FALSE(readProgramStatus(db).has_value()) << "a new data folder has no status record";
    // Every payment-control row gets KontoNr 5 first, so the later check that all rows hold 20000
    // shows that DatenbankInit rewrote them.
    db.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = 5");
    // A confirmed and booked closing record of type "e" already exists for Y; the end of the test
    // expects it to be replaced.
    db.execute("INSERT INTO ABSCHLUSSSTEUERUNG (Jahr, Abschlusstyp, Bestaetigt, Gebucht) VALUES (?, 'e', 1, 1)", {I(Y)});

    // DatenbankInit returns true on failure, so false here means success; the scripted dialogs'
    // transcript is printed if it fails.
    ASSERT_FALSE(DatenbankInit(tf, Y)) << dialogs.transcript();
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
    // The initialisation must leave no transaction open behind it.
    EXPECT_FALSE(db.inTransaction());

    auto s = readProgramStatus(db);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Kalenderjahr, Y);
    EXPECT_EQ(s->Jahresrechnung, Y);
    EXPECT_EQ(s->Jahresabschluss, Y);
    // JErstellung one below Jahresrechnung means no invoices are created yet, so displayMode() is
    // false; StatusWritersAndDisplayMode shows it turning true once JErstellung equals
    // Jahresrechnung.
    EXPECT_EQ(s->JErstellung, Y - 1);
    EXPECT_FALSE(s->displayMode());
    EXPECT_EQ(count("SELECT count(*) FROM PROGRAMMSTATUS"), 1);

    // One item per template record other than "u"/"v", for Y and Y + 1, with the accounts of its year.
    ASSERT_GT(templateItems(), 0);
    for (int year : {Y, Y + 1}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE Jahr = ?", {I(year)}), templateItems());
        // Template t is joined to the item r of the year by item number. Indices: 0 letter, 1 and
        // 2 the template's income and expense KNr, 3 and 4 the item's account numbers, 5 and 6 the
        // two names, 7 and 8 the two short texts.
        auto rows = db.queryRows(
            "SELECT t.Kennzeichen, t.EKontoNr, t.AKontoNr, r.Einnahmenkontonr, r.Ausgabenkontonr, r.Bezeichnung, "
            "t.Bezeichnung, r.Kurztext, t.Kurztext FROM RECHNUNGSSTEUERUNG t JOIN RECHNUNGSPOSTEN r "
            "ON r.PostenNr = t.Postennr AND r.Jahr = ?",
            {I(year)});
        ASSERT_EQ(static_cast<std::int64_t>(rows.size()), templateItems());
        for (const auto& r : rows) {
            const auto letter = std::get<std::string>(r[0]);
            SCOPED_TRACE(letter);
            // The item stores the IKNr of that year's KONTO row, not the template's KNr: the KNr
            // is looked up in the year and its IKNr compared. With no such account, .at(0) throws
            // and the test fails.
            EXPECT_EQ(account(year, std::get<std::int64_t>(r[1])).at(0), r[3]) << "income account of the year";
            EXPECT_EQ(account(year, std::get<std::int64_t>(r[2])).at(0), r[4]) << "expense account of the year";
            EXPECT_EQ(r[5], r[6]);
            EXPECT_EQ(r[7], r[8]);
            if (letter == "j") {
                EXPECT_EQ(r[3], r[4]) << "receivables: one account for both sides";
            }
        }
    }
    // "f" names its accounts "Beitrag Landesv."; income on "Haben", expense on "Soll".
    auto f = db.queryRows("SELECT EKontoNr, AKontoNr, EKgr FROM RECHNUNGSSTEUERUNG WHERE Kennzeichen = 'f'").at(0);
    // f[0] and f[1] are the template's income and expense KNr; f[2] is its group EKgr, which the
    // income account must carry as Kontengruppe.
    auto fIncome = account(Y, std::get<std::int64_t>(f[0]));
    auto fExpense = account(Y, std::get<std::int64_t>(f[1]));
    EXPECT_EQ(fIncome.at(2), Value{std::string("Beitrag Landesv.")});
    EXPECT_EQ(fExpense.at(2), Value{std::string("Beitrag Landesv.")});
    EXPECT_EQ(fIncome.at(3), Value{std::string("Haben")});
    EXPECT_EQ(fExpense.at(3), Value{std::string("Soll")});
    EXPECT_EQ(fIncome.at(1), f[2]);
    // Steuerschluessel is stored as the text "0", while Automatisch and Abgeschlossen are stored
    // as the integer 0.
    EXPECT_EQ(fIncome.at(4), Value{std::string("0")});
    EXPECT_EQ(fIncome.at(5), I(0));
    EXPECT_EQ(fIncome.at(6), I(0));

    // The four invoice texts of Y.
    auto texts = db.queryRows("SELECT Kennzeichen, Bezeichnung FROM RECHNUNGSTEXT WHERE Jahr = ? ORDER BY Kennzeichen", {I(Y)});
    // Pairs of (letter, text); ORDER BY Kennzeichen fixes the order the comparison below expects.
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& t : texts) got.emplace_back(std::get<std::string>(t[0]), std::get<std::string>(t[1]));
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"a", "Anlagen"}, {"l", "Lastschrift"}, {"u", "Überweisung"}, {"z", "Unterzeichner"}}));

    // No row may keep the 5 set above or be NULL; the next check keeps this from passing on an
    // empty table.
    EXPECT_EQ(count("SELECT count(*) FROM ZAHLUNGSSTEUERUNG WHERE KontoNr <> 20000 OR KontoNr IS NULL"), 0);
    EXPECT_GT(count("SELECT count(*) FROM ZAHLUNGSSTEUERUNG"), 0);

    // Carry-forward accounts of Y only, grouped by the chart.
    const std::map<std::int64_t, std::int64_t> groupStart{{9800, 9800}, {9801, 9800}, {9000, 9000}};
    for (auto [knr, start] : groupStart) {
        SCOPED_TRACE(knr);
        auto a = account(Y, knr);
        ASSERT_FALSE(a.empty());
        // The chart group whose number and name the account must copy; .at(0) fails the test if
        // the chart lacks it.
        auto group = db.queryRows("SELECT Kgr, Bezeichnung FROM KONTENRAHMEN WHERE Anfangskonto = ?", {I(start)}).at(0);
        EXPECT_EQ(a[1], group[0]);
        EXPECT_EQ(a[2], group[1]);
        EXPECT_EQ(a[3], Value{std::string("VORTR")});
        EXPECT_TRUE(account(Y + 1, knr).empty());
    }

    // The closing-control record of Y replaces the one that was there.
    auto closing = db.queryRows("SELECT Abschlusstyp, Bestaetigt, Gebucht FROM ABSCHLUSSSTEUERUNG WHERE Jahr = ?", {I(Y)});
    // Exactly one record for Y: the earlier "e" record is gone, not kept beside the new one.
    ASSERT_EQ(closing.size(), 1u);
    // The new record has type "b" and is neither confirmed nor booked.
    EXPECT_EQ(closing[0], (std::vector<Value>{Value{std::string("b")}, I(0), I(0)}));
}

// Whatever step fails, nothing of the initialisation stays, and the failure is named.
TEST_F(YearInit, AnyFailureRollsBackTheWholeInitialisation)
{
    // One way to break the initialisation, together with the start of the error it must report.
    struct Case {
        const char* what;
        const char* breakIt;        // SQL that makes one step fail
        const char* expectedError;  // first error box (prefix)
    };
    const Case cases[] = {
        // A template record whose name KONTO refuses: creating its accounts fails after
        // the items of the earlier letters were created.
        {"account refused", "INSERT INTO RECHNUNGSSTEUERUNG (Kennzeichen, Bezeichnung, Postennr, EKontoNr, AKontoNr, "
                            "Kurztext) VALUES ('y', '', 99, 3990, 3991, 'Leer')",
         "BDEFehler: Konto "},
        // The last step writes a table that is gone.
        {"engine error", "DROP TABLE ABSCHLUSSSTEUERUNG", "BDEFehler: ABSCHLUSSSTEUERUNG "},
    };
    // Each case gets its own data folder, scripted dialogs and TFTabFunc, so the breakage from one
    // case cannot reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder fresh;
        lumo::ds::Database& d = *fresh.db;
        TFNumber n{d};
        ScriptedDialogs dlg;
        TFTabFunc f{d, n, dlg};
        // The breakage is applied before anything else, so the initialisation runs into it partway
        // through.
        d.execute(c.breakIt);
        d.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = 5");
        // The folder may already hold accounts, so the rollback is checked against this count
        // rather than against zero.
        const auto accountsBefore = d.queryInt("SELECT count(*) FROM KONTO");
        // A change of an open transaction is a fault: the program keeps it (committed, with a
        // protocol line) before the initialisation starts.
        d.startTransaction();
        d.execute("INSERT INTO PROTOKOLL (Text) VALUES ('vorher')");
        installForeignTransactionProtocol(d);
        EXPECT_TRUE(DatenbankInit(f, Y));
        // The handler is process-wide, so it is cleared before the next case or test runs.
        lumo::ds::Transaction::setForeignTransactionHandler({});
        EXPECT_FALSE(d.inTransaction());
        ASSERT_FALSE(dlg.errors().empty());
        // rfind(prefix, 0) == 0 is a starts-with test on the first error box.
        EXPECT_EQ(dlg.errors()[0].rfind(c.expectedError, 0), 0u) << dlg.transcript();

        EXPECT_FALSE(readProgramStatus(d).has_value());
        EXPECT_EQ(d.queryInt("SELECT count(*) FROM RECHNUNGSPOSTEN"), 0);
        EXPECT_EQ(d.queryInt("SELECT count(*) FROM KONTO"), accountsBefore);
        EXPECT_EQ(d.queryInt("SELECT count(*) FROM RECHNUNGSTEXT"), 0);
        EXPECT_EQ(d.queryInt("SELECT count(*) FROM ZAHLUNGSSTEUERUNG WHERE KontoNr = 20000"), 0);
        // The protocol line from the transaction that was open before survives, although
        // everything the initialisation wrote is rolled back.
        EXPECT_EQ(d.queryInt("SELECT count(*) FROM PROTOKOLL WHERE Text = 'vorher'"), 1);
    }
}

TEST_F(YearInit, AccountFailureNamesTheIncomeAccountNumber)
{
    db.execute("INSERT INTO RECHNUNGSSTEUERUNG (Kennzeichen, Bezeichnung, Postennr, EKontoNr, AKontoNr, Kurztext) "
               "VALUES ('y', '', 99, 3990, 3991, 'Leer')");
    // RPEintrag returns true on failure. The error text ends with the template's income KNr, 3990,
    // appended directly without a separator.
    EXPECT_TRUE(RPEintrag(tf, "y", Y));
    ASSERT_FALSE(dialogs.errors().empty());
    EXPECT_EQ(dialogs.errors().back(), "Fehler beim Anlegen der Rechnungskonten.3990");
}

TEST_F(YearInit, RPEintragTwiceCreatesNothingTheSecondTime)
{
    const auto accounts = count("SELECT count(*) FROM KONTO");
    // "b" creates an item with two new accounts, one for income and one for expense.
    RPResult first = RPEintragErgebnis(tf, "b", Y);
    ASSERT_EQ(first.outcome, RPOutcome::Created);
    EXPECT_EQ(count("SELECT count(*) FROM KONTO"), accounts + 2);
    EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSPOSTEN"), 1);

    // A second call finds the item of the year and reports Exists with the same IPNr. It raises no
    // error and creates no accounts.
    RPResult second = RPEintragErgebnis(tf, "b", Y);
    EXPECT_EQ(second.outcome, RPOutcome::Exists);
    EXPECT_FALSE(second.Fehler());
    EXPECT_EQ(second.ipnr, first.ipnr);
    // RPEintrag treats Exists as success: it returns false and opens no dialog.
    EXPECT_FALSE(RPEintrag(tf, "b", Y));
    EXPECT_EQ(count("SELECT count(*) FROM KONTO"), accounts + 2);
    EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSPOSTEN"), 1);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(YearInit, RPEintragOutcomesPerKind)
{
    // "u" and "v" are skipped, and "?" has no template record; none of these creates an item.
    EXPECT_EQ(RPEintragErgebnis(tf, "u", Y).outcome, RPOutcome::Skipped);
    EXPECT_EQ(RPEintragErgebnis(tf, "v", Y).outcome, RPOutcome::Skipped);
    EXPECT_EQ(RPEintragErgebnis(tf, "?", Y).outcome, RPOutcome::TemplateMissing);

    // "e" shares the accounts of "b": without them it fails and creates nothing.
    RPResult e = RPEintragErgebnis(tf, "e", Y);
    EXPECT_EQ(e.outcome, RPOutcome::IncomeAccountMissing);
    EXPECT_TRUE(e.Fehler());
    // The failed "e" leaves no item behind.
    EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSPOSTEN"), 0);
    ASSERT_EQ(RPEintragErgebnis(tf, "b", Y).outcome, RPOutcome::Created);
    const auto accounts = count("SELECT count(*) FROM KONTO");
    // With the accounts of "b" in place, "e" reuses them and adds no KONTO row.
    e = RPEintragErgebnis(tf, "e", Y);
    EXPECT_EQ(e.outcome, RPOutcome::Created);
    EXPECT_EQ(count("SELECT count(*) FROM KONTO"), accounts) << "\"e\" creates no account";

    // "j": one account for both sides.
    RPResult j = RPEintragErgebnis(tf, "j", Y);
    ASSERT_EQ(j.outcome, RPOutcome::Created);
    auto item = db.queryRows("SELECT Einnahmenkontonr, Ausgabenkontonr FROM RECHNUNGSPOSTEN WHERE IPNr = ?", {I(j.ipnr)}).at(0);
    EXPECT_EQ(item[0], item[1]);
    // "j" adds only one account, which it uses for both sides.
    EXPECT_EQ(count("SELECT count(*) FROM KONTO"), accounts + 1);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(YearInit, RPEintragUsesAnAccountOfTheYearThatExists)
{
    // e.g. an item deleted by hand and filled again: its accounts are still there.
    ASSERT_EQ(RPEintragErgebnis(tf, "p", Y).outcome, RPOutcome::Created);
    // Only the item is removed; its two accounts for Y stay.
    db.execute("DELETE FROM RECHNUNGSPOSTEN");
    const auto accounts = count("SELECT count(*) FROM KONTO");
    EXPECT_EQ(RPEintragErgebnis(tf, "p", Y).outcome, RPOutcome::Created);
    // The refilled item finds the accounts of Y and adds none.
    EXPECT_EQ(count("SELECT count(*) FROM KONTO"), accounts);
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
}

TEST_F(YearInit, CarryForwardAccountOnceAndWithoutGroupWhenChartLacksIt)
{
    // It returns false on success; the second call finds the account of Y and adds no duplicate.
    EXPECT_FALSE(VortragKontoAnlegen(tf, Y, 9800));
    EXPECT_FALSE(VortragKontoAnlegen(tf, Y, 9800));
    EXPECT_EQ(count("SELECT count(*) FROM KONTO WHERE KNr = 9800 AND Jahr = ?", {I(Y)}), 1);

    // Without the chart group starting at 9000, the account is still created, with a NULL
    // Kontengruppe and no dialog.
    db.execute("DELETE FROM KONTENRAHMEN WHERE Anfangskonto = 9000");
    EXPECT_FALSE(VortragKontoAnlegen(tf, Y, 9000));
    auto a = account(Y, 9000);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(lumo::ds::isNull(a[1]));
    EXPECT_EQ(a[3], Value{std::string("VORTR")});
    EXPECT_TRUE(dialogs.calls().empty());

    // An SQLite trigger that aborts every insert into KONTO makes the next creation fail.
    db.execute("CREATE TRIGGER refuse BEFORE INSERT ON KONTO BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    EXPECT_TRUE(VortragKontoAnlegen(tf, Y, 9801));
    ASSERT_FALSE(dialogs.errors().empty());
    // The error text ends with the KNr, 9801, appended directly.
    EXPECT_EQ(dialogs.errors().back(), "Fehler beim Anlegen der Vortragskonten.9801");
}

TEST_F(YearInit, StatusWritersAndDisplayMode)
{
    ASSERT_FALSE(DatenbankInit(tf, Y));
    ProgramStatus s = *readProgramStatus(db);

    // JErstellung equal to Jahresrechnung turns displayMode on.
    s.JErstellung = s.Jahresrechnung;  // invoices created
    writeProgramStatus(db, s);
    EXPECT_TRUE(readProgramStatus(db)->displayMode());

    s.JErstellung = s.Jahresrechnung - 1;  // taken back
    // The backup date, time and folder are written and read back unchanged.
    s.SDatum = "2026-03-01";
    s.SZeit = "10:15:00";
    s.SOrdner = "/sicherung";
    writeProgramStatus(db, s);
    ProgramStatus back = *readProgramStatus(db);
    EXPECT_FALSE(back.displayMode());
    EXPECT_EQ(back.JErstellung, Y - 1);
    EXPECT_EQ(back.SDatum, "2026-03-01");
    EXPECT_EQ(back.SZeit, "10:15:00");
    EXPECT_EQ(back.SOrdner, "/sicherung");
    // After two writes there is still only one status row.
    EXPECT_EQ(count("SELECT count(*) FROM PROGRAMMSTATUS"), 1);
}

TEST(Currency, FollowsTheYear)
{
    // DM up to and including 2001, euro from 2002 on; the years on either side of that border
    // check it.
    const std::pair<int, const char*> cases[] = {{1990, "DM"}, {2001, "DM"}, {2002, "€"}, {2026, "€"}};
    for (auto [year, sign] : cases) {
        EXPECT_EQ(currencyForYear(year), sign) << year;
        // setCurrencyForYear sets the sign that currentCurrencySign returns afterwards, so both
        // must agree with currencyForYear.
        setCurrencyForYear(year);
        EXPECT_EQ(currentCurrencySign(), sign) << year;
    }
    // The sign is state that lives outside the test, so it is set back to the euro for the tests
    // that follow.
    setCurrencySign("€");
}
