// The year change: calendar-year change and billing-year change.
#include "yearend/wechsel.h"

#include "frame/number.h"
#include "frame/program_status.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
#include "frame/year_init.h"

#include "datastore/money.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace lumo::frame;
using lumo::yearend::TFWechsel;
using lumo::ds::Money;
using lumo::ds::Value;

namespace {

// The year the tests change into; every other year in the tests is written relative to Y.
constexpr int Y = 2026;

Value I(std::int64_t v) { return Value{v}; }
Value S(const std::string& v) { return Value{v}; }
// asInt and asText return 0 or the empty string when the column holds a different alternative of
// Value, for instance a column that was never filled.
std::int64_t asInt(const Value& v) { return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0; }
std::string asText(const Value& v) { return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : ""; }

// A data folder initialised for its first year, the modules on it and a few record helpers.
struct Env {
    // Members are initialised in declaration order, so db is bound after folder exists, and tf and
    // wechsel are built from the members declared above them. Reordering these lines would hand
    // them unconstructed objects.
    lumo::test::DataFolder folder;
    lumo::ds::Database& db = *folder.db;
    TFNumber number{db};
    ScriptedDialogs dialogs;
    TFTabFunc tf{db, number, dialogs};
    RecordingProgress progress;
    TFWechsel wechsel{tf, progress};

    explicit Env(int firstYear)
    {
        // A true result from DatenbankInit counts as failure. The dialog transcript goes into the
        // exception so the test log shows the reason.
        if (DatenbankInit(tf, firstYear)) throw std::runtime_error("DatenbankInit: " + dialogs.transcript());
    }

    // K, R (E = R - 1) and A.
    void setStatus(int k, int r, int a)
    {
        // The whole status is read, edited and written back, so the fields not set here keep their
        // values.
        ProgramStatus s = *readProgramStatus(db);
        s.Kalenderjahr = k;
        s.Jahresrechnung = r;
        s.JErstellung = r - 1;
        s.Jahresabschluss = a;
        writeProgramStatus(db, s);
    }
    ProgramStatus status() { return *readProgramStatus(db); }

    // count runs any query that yields one integer, not only count(*). groupStartingAt and the VNr
    // lookups use it to fetch a key.
    std::int64_t count(const std::string& sql, const std::vector<Value>& params = {}) { return db.queryInt(sql, params); }
    std::vector<std::vector<Value>> rows(const std::string& sql, const std::vector<Value>& params = {})
    {
        return db.queryRows(sql, params);
    }
    std::int64_t groupStartingAt(int anfangskonto)
    {
        // The account group whose range starts at the given account number. The tests use it to
        // check which group a created or carried account lands in.
        return count("SELECT Kgr FROM KONTENRAHMEN WHERE Anfangskonto = ?", {I(anfangskonto)});
    }

    std::int64_t levy(int year, int slot, int nummer, const std::string& name, const std::string& kurz, Money betrag)
    {
        // Keys are drawn from the same TFNumber counter the modules use and are not chosen by
        // hand.
        const std::int64_t unr = number.number_get_next("Umlage");
        db.execute("INSERT INTO UMLAGE (UNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, URNr) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {I(unr), I(year), I(nummer), S(name), S(kurz), I(betrag.scaled()), I(slot)});
        return unr;
    }
    std::int64_t insurance(int year, int slot, int nummer, const std::string& name, const std::string& art,
                           Money beitrag)
    {
        const std::int64_t vnr = number.number_get_next("Versicherung");
        db.execute("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, Beitrag, "
                   "VRNr) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {I(vnr), I(year), I(nummer), S(name), S(name.substr(0, 8)), S(art), I(beitrag.scaled()), I(slot)});
        return vnr;
    }
    std::int64_t rate(std::int64_t vnr, int snr, const std::string& name, Money betrag)
    {
        const std::int64_t enr = number.number_get_next("Staffelbeitrag");
        db.execute("INSERT INTO STAFFELBEITRAG (ENr, VNr, SNr, Bezeichnung, Betrag) VALUES (?, ?, ?, ?, ?)",
                   {I(enr), I(vnr), I(snr), S(name), I(betrag.scaled())});
        return enr;
    }
    void assignLevy(int mnr, std::int64_t unr, int year)
    {
        db.execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr) VALUES (?, ?, ?)", {I(mnr), I(unr), I(year)});
    }
    void assignInsurance(int mnr, std::int64_t vnr, int year, std::int64_t staffelNr, Money betrag)
    {
        // StaffelNr holds the ENr of a rate row, not its SNr. 0 stands for a uniform insurance
        // without a rate.
        db.execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag) VALUES (?, ?, ?, ?, ?)",
                   {I(mnr), I(vnr), I(year), I(staffelNr), I(betrag.scaled())});
    }
    std::int64_t account(int year, int knr, const std::string& name, int groupStart, const std::string& taxKey = "0")
    {
        AccountData k;
        k.KNr = knr;
        k.Jahr = year;
        // A groupStart of 0 leaves Kontengruppe unset, which gives an account without a group.
        if (groupStart) k.Kontengruppe = groupStartingAt(groupStart);
        k.Bezeichnung = name;
        k.Steuerschluessel = taxKey;
        k.SaldoText = "Soll";
        // The account is created through Konto_anlegen rather than plain SQL. A failure throws,
        // and the returned key is the IKNr that the other tables refer to.
        TabFuncResult r = tf.Konto_anlegen(k);
        if (r.Fehler) throw std::runtime_error("Konto_anlegen " + std::to_string(knr));
        return r.key;
    }
    std::set<std::int64_t> accountNumbers(int year)
    {
        std::set<std::int64_t> out;
        for (const auto& r : rows("SELECT KNr FROM KONTO WHERE Jahr = ?", {I(year)})) out.insert(asInt(r[0]));
        return out;
    }
    std::vector<std::string> protocol()
    {
        std::vector<std::string> out;
        // Ordered by Nr, so the lines come in the order they were written.
        for (const auto& r : rows("SELECT Text FROM PROTOKOLL ORDER BY Nr")) out.push_back(asText(r[0]));
        return out;
    }
    std::string report()
    {
        // This combined text is streamed into assertion messages: the dialog transcript first,
        // then one line per protocol entry.
        std::string s = dialogs.transcript();
        for (const auto& line : protocol()) s += "\nProtokoll: " + line;
        return s;
    }
};

// The progress calls that show captions and texts, as "Start(caption|text)", "SetText(text)", ...
std::vector<std::string> captions(const RecordingProgress& p)
{
    std::vector<std::string> out;
    for (const auto& c : p.calls()) {
        switch (c.op) {
        case ProgressCall::Start: out.push_back("Start(" + c.caption + "|" + c.text + ")"); break;
        case ProgressCall::SetText: out.push_back("SetText(" + c.text + ")"); break;
        case ProgressCall::HideBar: out.push_back("HideBar"); break;
        case ProgressCall::Show: out.push_back("Show"); break;
        case ProgressCall::Close: out.push_back("Close"); break;
        // Step, Complete and other operations are left out here; barOf counts them instead.
        default: break;
        }
    }
    return out;
}

// The bar of the first Start with this caption and text: maximum, step width, and the number
// of StepProgress calls up to its CompleteProgress (-1 when it never completes).
struct Bar {
    // -1 marks a value that was not found; a default Bar means no Start matched.
    int maximum = -1, step = -1, steps = -1;
};
Bar barOf(const RecordingProgress& p, const std::string& caption, const std::string& text)
{
    const auto& calls = p.calls();
    // Only the first matching Start is used. Steps are counted until its Complete. A new Start
    // before that, or the end of the calls, sets steps to -1.
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op != ProgressCall::Start || calls[i].caption != caption || calls[i].text != text) continue;
        Bar b{calls[i].maximum, calls[i].step, 0};
        for (size_t j = i + 1; j < calls.size(); ++j) {
            if (calls[j].op == ProgressCall::Step) ++b.steps;
            if (calls[j].op == ProgressCall::Complete) return b;
            if (calls[j].op == ProgressCall::Start) break;
        }
        b.steps = -1;
        return b;
    }
    return {};
}

}  // namespace

// With K = R = A = Y - 1, this sets up two levies in slots 1 and 3, a graduated insurance with
// three rates, a uniform insurance, their assignments, an edited text block and two billing
// periods. It then changes the billing year to Y and checks that each of them is carried into Y.
TEST(YearChange, BillingChangeCarriesTheSetUpAndMovesTheBillingYear)
{
    Env e(Y - 1);  // billing year R = Y - 1; items of Y exist already (from the initialisation)
    e.setStatus(Y - 1, Y - 1, Y - 1);
    const std::string longName = "Erneuerung der Wasserleitung im Kolonieweg Süd";  // 46 characters
    const auto u1 = e.levy(Y - 1, 1, 2, "Wegebau", "Wege", Money::fromCents(2500));
    const auto u3 = e.levy(Y - 1, 3, 1, longName, "Wasser", Money::fromCents(1250));
    const auto graded = e.insurance(Y - 1, 2, 1, "Unfallversicherung", "2", Money{});
    e.rate(graded, 1, "bis 5000", Money::fromCents(1000));
    const auto r2 = e.rate(graded, 2, "bis 10000", Money::fromCents(2000));
    const auto r3 = e.rate(graded, 3, "über 10000", Money::fromCents(3000));
    const auto uniform = e.insurance(Y - 1, 1, 2, "Haftpflicht", "1", Money::fromCents(750));
    e.assignLevy(1, u3, Y - 1);
    e.assignLevy(2, u3, Y - 1);
    e.assignLevy(2, u1, Y - 1);
    e.assignInsurance(1, graded, Y - 1, r2, Money::fromCents(2000));
    e.assignInsurance(2, graded, Y - 1, r3, Money::fromCents(3000));
    e.assignInsurance(3, uniform, Y - 1, 0, Money::fromCents(750));
    e.db.execute("UPDATE RECHNUNGSTEXT SET Zeile1 = 'Bitte überweisen Sie', Zeile3 = 'Danke' "
                 "WHERE Jahr = ? AND Kennzeichen = 'u'",
                 {I(Y - 1)});
    e.db.execute("INSERT INTO WZEITRAUM (AbrJahr, Zaehler1, Zaehler2) VALUES (?, ?, ?)", {I(Y - 1), I(Y - 3), I(Y - 2)});
    e.db.execute("INSERT INTO SZEITRAUM (AbrJahr, Zaehler1, Zaehler2) VALUES (?, ?, ?)", {I(Y - 1), I(Y - 2), I(Y - 1)});

    // A false result means success. No dialog and no protocol line may appear, and no transaction
    // may be left open. R moves from Y - 1 to Y and E from Y - 2 to Y - 1, while K stays at Y - 1.
    ASSERT_FALSE(e.wechsel.JahreswechselRechnung(Y)) << e.report();
    EXPECT_TRUE(e.dialogs.calls().empty()) << e.report();
    EXPECT_TRUE(e.protocol().empty()) << e.report();
    EXPECT_FALSE(e.db.inTransaction());
    EXPECT_EQ(e.status().Jahresrechnung, Y);
    EXPECT_EQ(e.status().JErstellung, Y - 1);
    EXPECT_EQ(e.status().Kalenderjahr, Y - 1);

    // Levies: same slot, position, texts and amount; the slot's item and accounts of Y.
    auto levies = e.rows("SELECT URNr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, Rechnungsposten, UNr FROM UMLAGE "
                         "WHERE Jahr = ? ORDER BY URNr",
                         {I(Y)});
    ASSERT_EQ(levies.size(), 2u);
    struct Expected { int slot, nummer; std::string name, kurz; std::int64_t cents; std::string itemName; };
    // The rows are listed in URNr order. The long name is kept whole in the levy but cut to 40
    // characters for the item.
    const Expected expected[] = {{1, 2, "Wegebau", "Wege", 2500, "Wegebau"},
                                 {3, 1, longName, "Wasser", 1250, longName.substr(0, 40)}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& l = levies[i];
        const auto& x = expected[i];
        SCOPED_TRACE(x.name);
        EXPECT_EQ(asInt(l[0]), x.slot);
        EXPECT_EQ(asInt(l[1]), x.nummer);
        EXPECT_EQ(asText(l[2]), x.name);
        EXPECT_EQ(asText(l[3]), x.kurz);
        EXPECT_EQ(asInt(l[4]), Money::fromCents(x.cents).scaled());
        auto item = e.rows("SELECT PostenNr, Jahr, Bezeichnung, Kurztext, Einnahmenkontonr, Ausgabenkontonr "
                           "FROM RECHNUNGSPOSTEN WHERE IPNr = ?",
                           {l[5]});
        ASSERT_EQ(item.size(), 1u);
        // The item and its two accounts are numbered from the slot. Slot 1 gets item 70 and
        // accounts 2320 and 2820; slot 3 gets item 72 and accounts 2322 and 2822.
        EXPECT_EQ(asInt(item[0][0]), 70 + x.slot - 1);
        EXPECT_EQ(asInt(item[0][1]), Y);
        EXPECT_EQ(asText(item[0][2]), x.itemName);  // cut to the item's 40 characters
        EXPECT_EQ(asText(item[0][3]), x.kurz);
        // Einnahmenkontonr and Ausgabenkontonr hold IKNr keys. Ordering by KNr puts the income
        // account (23xx, Haben) before the expense account (28xx, Soll).
        auto accounts = e.rows("SELECT KNr, Jahr, Kontengruppe, Bezeichnung, SaldoText FROM KONTO WHERE IKNr IN (?, ?) "
                               "ORDER BY KNr",
                               {item[0][4], item[0][5]});
        ASSERT_EQ(accounts.size(), 2u);
        EXPECT_EQ(asInt(accounts[0][0]), 2320 + x.slot - 1);
        EXPECT_EQ(asInt(accounts[0][2]), e.groupStartingAt(2320));
        EXPECT_EQ(asText(accounts[0][4]), "Haben");
        EXPECT_EQ(asInt(accounts[1][0]), 2820 + x.slot - 1);
        EXPECT_EQ(asInt(accounts[1][2]), e.groupStartingAt(2820));
        EXPECT_EQ(asText(accounts[1][4]), "Soll");
        // Both accounts belong to Y and carry the full levy name, not the 40-character item text.
        for (const auto& a : accounts) {
            EXPECT_EQ(asInt(a[1]), Y);
            EXPECT_EQ(asText(a[3]), x.name);
        }
    }

    // Insurances, the graduated one with its rates; assignments keep the rate number SNr.
    const std::int64_t newGraded = e.count("SELECT VNr FROM VERSICHERUNG WHERE Jahr = ? AND VRNr = 2", {I(Y)});
    const std::int64_t newUniform = e.count("SELECT VNr FROM VERSICHERUNG WHERE Jahr = ? AND VRNr = 1", {I(Y)});
    ASSERT_GT(newGraded, graded);
    ASSERT_GT(newUniform, 0);
    EXPECT_EQ(e.rows("SELECT Beitragsart, Nummer FROM VERSICHERUNG WHERE VNr = ?", {I(newGraded)})[0],
              (std::vector<Value>{S("2"), I(1)}));
    EXPECT_EQ(e.rows("SELECT Beitragsart, Beitrag FROM VERSICHERUNG WHERE VNr = ?", {I(newUniform)})[0],
              (std::vector<Value>{S("1"), I(Money::fromCents(750).scaled())}));
    auto rates = e.rows("SELECT SNr, Bezeichnung, Betrag FROM STAFFELBEITRAG WHERE VNr = ? ORDER BY SNr", {I(newGraded)});
    EXPECT_EQ(rates, (std::vector<std::vector<Value>>{{I(1), S("bis 5000"), I(Money::fromCents(1000).scaled())},
                                                      {I(2), S("bis 10000"), I(Money::fromCents(2000).scaled())},
                                                      {I(3), S("über 10000"), I(Money::fromCents(3000).scaled())}}));
    EXPECT_EQ(e.count("SELECT count(*) FROM STAFFELBEITRAG WHERE VNr = ?", {I(graded)}), 3) << "old rates stay";
    // coalesce turns the absent rate of the uniform insurance into 0, and m.StaffelNr = 0 yields 1
    // only for that row. The join on ENr and VNr checks that each carried StaffelNr points to a
    // rate of the new insurance, with the same SNr 2 and 3 as before.
    auto assigned = e.rows("SELECT m.MNr, v.VRNr, coalesce(s.SNr, 0), m.StaffelNr = 0, m.Betrag, m.RNr "
                           "FROM MITGLIED_VERSICHERUNG m JOIN VERSICHERUNG v ON v.VNr = m.VNr "
                           "LEFT JOIN STAFFELBEITRAG s ON s.ENr = m.StaffelNr AND s.VNr = m.VNr "
                           "WHERE m.Jahr = ? ORDER BY m.MNr",
                           {I(Y)});
    EXPECT_EQ(assigned, (std::vector<std::vector<Value>>{{I(1), I(2), I(2), I(0), I(Money::fromCents(2000).scaled()), I(1)},
                                                         {I(2), I(2), I(3), I(0), I(Money::fromCents(3000).scaled()), I(1)},
                                                         {I(3), I(1), I(0), I(1), I(Money::fromCents(750).scaled()), I(2)}}));
    auto levyAssigned = e.rows("SELECT m.MNr, u.URNr, m.RNr FROM MITGLIED_UMLAGE m JOIN UMLAGE u ON u.UNr = m.UNr "
                               "WHERE m.Jahr = ? AND u.Jahr = ? ORDER BY m.MNr, u.URNr",
                               {I(Y), I(Y)});
    // As assigned for Y - 1: member 1 holds only the slot 3 levy, and member 2 holds both levies.
    EXPECT_EQ(levyAssigned, (std::vector<std::vector<Value>>{{I(1), I(3), I(1)}, {I(2), I(1), I(2)}, {I(2), I(3), I(1)}}));

    // Texts: the four blocks of Y, with the lines of Y - 1.
    EXPECT_EQ(e.count("SELECT count(*) FROM RECHNUNGSTEXT WHERE Jahr = ?", {I(Y)}), 4);
    EXPECT_EQ(e.rows("SELECT Bezeichnung, Zeile1, Zeile2, Zeile3 FROM RECHNUNGSTEXT WHERE Jahr = ? AND Kennzeichen = 'u'",
                     {I(Y)})[0],
              (std::vector<Value>{S("Überweisung"), S("Bitte überweisen Sie"), Value{}, S("Danke")}));

    // Billing periods move on by one year.
    EXPECT_EQ(e.rows("SELECT Zaehler1, Zaehler2 FROM WZEITRAUM WHERE AbrJahr = ?", {I(Y)})[0],
              (std::vector<Value>{I(Y - 2), I(Y - 1)}));
    EXPECT_EQ(e.rows("SELECT Zaehler1, Zaehler2 FROM SZEITRAUM WHERE AbrJahr = ?", {I(Y)})[0],
              (std::vector<Value>{I(Y - 1), I(Y)}));

    // Running the change again for the same year adds nothing.
    const char* const tables[] = {"UMLAGE", "VERSICHERUNG", "STAFFELBEITRAG", "MITGLIED_UMLAGE",
                                  "MITGLIED_VERSICHERUNG", "RECHNUNGSPOSTEN", "KONTO", "RECHNUNGSTEXT", "WZEITRAUM"};
    // Every listed table is counted before the second run. The second run must also succeed and
    // leave each count unchanged.
    std::vector<std::int64_t> before;
    for (const char* t : tables) before.push_back(e.count(std::string("SELECT count(*) FROM ") + t));
    ASSERT_FALSE(e.wechsel.JahreswechselRechnung(Y)) << e.report();
    for (size_t i = 0; i < std::size(tables); ++i)
        EXPECT_EQ(e.count(std::string("SELECT count(*) FROM ") + tables[i]), before[i]) << tables[i];
}

// The billing year is three years behind (R = Y - 3) while K and A are Y - 1. The calendar change
// to Y must bring R to Y - 1 in a single billing change and leave no data for Y - 2.
TEST(YearChange, CalendarChangeCatchesUpALaggingBillingYearOnce)
{
    Env e(Y - 3);
    e.setStatus(Y - 1, Y - 3, Y - 1);  // billing three years behind the new calendar year
    // A levy, an assignment and an edited text block of Y - 3 must all reappear under Y - 1.
    const auto fence = e.levy(Y - 3, 1, 1, "Zaun", "Zaun", Money::fromCents(1500));
    e.assignLevy(7, fence, Y - 3);
    e.db.execute("UPDATE RECHNUNGSTEXT SET Zeile1 = 'Anlage: Lageplan' WHERE Jahr = ? AND Kennzeichen = 'a'", {I(Y - 3)});

    ASSERT_FALSE(e.wechsel.JahreswechselKalender(Y)) << e.report();

    const ProgramStatus s = e.status();
    EXPECT_EQ(s.Jahresrechnung, Y - 1);
    // E follows R as R - 1.
    EXPECT_EQ(s.JErstellung, Y - 2);
    EXPECT_EQ(s.Kalenderjahr, Y - 1) << "the caller sets the calendar year";
    // One change straight to Y - 1, not one per year; it carries what the billing year held.
    EXPECT_EQ(e.count("SELECT count(*) FROM UMLAGE WHERE Jahr = ?", {I(Y - 2)}), 0);
    EXPECT_EQ(e.count("SELECT count(*) FROM RECHNUNGSTEXT WHERE Jahr = ?", {I(Y - 2)}), 0);
    EXPECT_EQ(e.count("SELECT count(*) FROM UMLAGE WHERE Jahr = ? AND URNr = 1 AND Bezeichnung = 'Zaun'", {I(Y - 1)}), 1);
    EXPECT_EQ(e.count("SELECT count(*) FROM MITGLIED_UMLAGE WHERE Jahr = ? AND MNr = 7", {I(Y - 1)}), 1);
    EXPECT_EQ(e.rows("SELECT Zeile1 FROM RECHNUNGSTEXT WHERE Jahr = ? AND Kennzeichen = 'a'", {I(Y - 1)})[0][0],
              S("Anlage: Lageplan"));
    int runs = 0;
    // Each billing change is counted by its "Datenübernahme"/"Rechnungsdaten" Start call.
    for (const auto& c : e.progress.calls())
        runs += c.op == ProgressCall::Start && c.caption == "Datenübernahme" && c.text == "Rechnungsdaten";
    EXPECT_EQ(runs, 1);
}

TEST(YearChange, ClosingFormOfThePreviousYear)
{
    // Each case starts a fresh Env with K = R = Y - 1, sets the closing form of Y - 1 to type 'e'
    // with the given confirmed flag, and sets A as given.
    struct Case {
        const char* what;
        bool confirmed;    // form of Y - 1 confirmed before
        int openBooks;     // A before
        int openBooksAfter;
    };
    // Only the first case moves A: unconfirmed with A = Y - 1 makes A jump to Y. With A = Y - 2 it
    // stays, and a confirmed form leaves A at Y - 1.
    const Case cases[] = {
        {"never confirmed, books of Y - 1 open: the year is skipped", false, Y - 1, Y},
        {"never confirmed, books of Y - 2 still open", false, Y - 2, Y - 2},
        {"confirmed: the closing is left to the bookkeeping", true, Y - 1, Y - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Env e(Y - 1);
        e.setStatus(Y - 1, Y - 1, c.openBooks);
        e.db.execute("UPDATE ABSCHLUSSSTEUERUNG SET Abschlusstyp = 'e', Bestaetigt = ? WHERE Jahr = ?",
                     {I(c.confirmed), I(Y - 1)});

        ASSERT_FALSE(e.wechsel.JahreswechselKalender(Y)) << e.report();
        EXPECT_EQ(e.status().Jahresabschluss, c.openBooksAfter);
        // In every case the form of Y - 1 ends up confirmed, and Y gets a new form of type 'e'
        // that is neither confirmed nor booked.
        EXPECT_EQ(e.count("SELECT Bestaetigt FROM ABSCHLUSSSTEUERUNG WHERE Jahr = ?", {I(Y - 1)}), 1);
        EXPECT_EQ(e.rows("SELECT Abschlusstyp, Bestaetigt, Gebucht FROM ABSCHLUSSSTEUERUNG WHERE Jahr = ?", {I(Y)}),
                  (std::vector<std::vector<Value>>{{S("e"), I(0), I(0)}}));
        EXPECT_EQ(e.status().Jahresrechnung, Y - 1) << "billing year not lagging: no billing change";
    }
}

TEST(YearChange, AccountsAreCarriedExceptTheBillingAccounts)
{
    Env e(Y - 1);  // the invoice items brought their accounts (groups of usage "j") and 9000/9800/9801
    // Three accounts of Y - 1 are added: a bank account marked automatic and closed with balances,
    // one with tax key 1, and one without a group.
    const auto bank = e.account(Y - 1, 1200, "Girokonto", 1200);
    e.db.execute("UPDATE KONTO SET Automatisch = 1, Abgeschlossen = 1, Soll = 1000000, Stand = 1000000 WHERE IKNr = ?",
                 {I(bank)});
    e.account(Y - 1, 4130, "Miete Vereinsheim", 4130, "1");
    e.account(Y - 1, 5000, "Ohne Gruppe", 0);
    const std::int64_t previous = e.count("SELECT count(*) FROM KONTO WHERE Jahr = ?", {I(Y - 1)});
    ASSERT_TRUE(e.accountNumbers(Y - 1).count(2100)) << "billing accounts exist in the previous year";
    // The initialisation made the items of Y with their accounts already; start from an empty Y.
    e.db.execute("DELETE FROM RECHNUNGSPOSTEN WHERE Jahr = ?", {I(Y)});
    e.db.execute("DELETE FROM KONTO WHERE Jahr = ?", {I(Y)});

    ASSERT_FALSE(e.wechsel.JahreswechselKalender(Y)) << e.report();

    // Only 1200, 4130, 5000 and 9000, 9800, 9801 reach Y; billing accounts such as 2100 stay
    // behind.
    EXPECT_EQ(e.accountNumbers(Y), (std::set<std::int64_t>{1200, 4130, 5000, 9000, 9800, 9801}));
    auto get = [&](int knr) {
        return e.rows("SELECT Kontengruppe, Bezeichnung, Steuerschluessel, Automatisch, Abgeschlossen, SaldoText, Soll, "
                      "Stand FROM KONTO WHERE Jahr = ? AND KNr = ?",
                      {I(Y), I(knr)})[0];
    };
    // Group, name, tax key and Automatisch are carried, while Abgeschlossen, Soll and Stand start
    // at 0. SaldoText is not copied: 1200 keeps Soll, but 4130 and 5000, both created with Soll,
    // come out as Haben.
    EXPECT_EQ(get(1200), (std::vector<Value>{I(e.groupStartingAt(1200)), S("Girokonto"), S("0"), I(1), I(0), S("Soll"),
                                             I(0), I(0)}));
    EXPECT_EQ(get(4130), (std::vector<Value>{I(e.groupStartingAt(4130)), S("Miete Vereinsheim"), S("1"), I(0), I(0),
                                             S("Haben"), I(0), I(0)}));
    EXPECT_EQ(get(5000)[5], S("Haben"));
    // The group whose closing item is 9800; both 9800 and 9801 must land in it. The column name is
    // quoted because it contains ß.
    const std::int64_t carryForward = e.count("SELECT Kgr FROM KONTENRAHMEN WHERE \"Abschlußposten\" = 9800");
    for (int knr : {9800, 9801}) {
        SCOPED_TRACE(knr);
        EXPECT_EQ(asInt(get(knr)[0]), carryForward);
        EXPECT_EQ(get(knr)[5], S("Soll"));
    }

    // Worked numbers: with 25 accounts in Y - 1 the bar has maximum 25 and step (25 + 5) / 10 = 3,
    // and it completes after 25 / 3 = 8 steps.
    const Bar bar = barOf(e.progress, "Konten übernehmen", "Konten");
    EXPECT_EQ(bar.maximum, previous);
    EXPECT_EQ(bar.step, (previous + 5) / 10);
    EXPECT_EQ(bar.steps, previous / bar.step);
}

TEST(YearChange, ASkippedCalendarYearGetsItsAccountsAndClosingFormToo)
{
    // Changing from Y - 2 straight to Y, both Y - 1 and Y must receive the bank account and one
    // closing form each.
    Env e(Y - 2);  // the program was not started in Y - 1
    e.account(Y - 2, 1200, "Girokonto", 1200);

    ASSERT_FALSE(e.wechsel.JahreswechselKalender(Y)) << e.report();

    for (int year : {Y - 1, Y}) {
        SCOPED_TRACE(year);
        EXPECT_TRUE(e.accountNumbers(year).count(1200));
        EXPECT_EQ(e.count("SELECT count(*) FROM ABSCHLUSSSTEUERUNG WHERE Jahr = ?", {I(year)}), 1);
    }
    EXPECT_EQ(e.status().Jahresabschluss, Y) << "no closing form was ever confirmed";
    EXPECT_EQ(e.status().Jahresrechnung, Y - 1);
}

TEST(YearChange, AFailureWhileCopyingLeviesLeavesNoLevyAndKeepsTheBillingYear)
{
    // Each case sets up levies in slots 1 and 3, an assignment, an insurance and a billing period,
    // then makes the copy of the slot 3 levy fail in one way. The change must report the error,
    // close its transaction and leave R, E and every levy row of Y untouched.
    struct Case {
        const char* what;
        const char* provocation;  // makes the copy of the second levy (slot 3) fail
    };
    // Two triggers abort the insert of the slot 3 levy or of its expense account 2822. The update
    // makes the short name too long for the item. The last trigger takes item key 72 of the year
    // as soon as account 2822 is inserted.
    const Case cases[] = {
        {"the levy itself is refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON UMLAGE WHEN NEW.URNr = 3 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"},
        {"the expense account is refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON KONTO WHEN NEW.KNr = 2822 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"},
        {"a short name too long for the invoice item", "UPDATE UMLAGE SET Kurzbezeichnung = 'VIELZULANG' WHERE URNr = 3"},
        {"the item's key (Jahr, PostenNr) is taken by then",
         "CREATE TRIGGER clash AFTER INSERT ON KONTO WHEN NEW.KNr = 2822 BEGIN "
         "INSERT INTO RECHNUNGSPOSTEN (IPNr, PostenNr, Jahr, Bezeichnung, Kurztext, Einnahmenkontonr, Ausgabenkontonr) "
         "VALUES (5000, 72, NEW.Jahr, 'x', 'x', 0, 0); END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Env e(Y - 1);
        const auto first = e.levy(Y - 1, 1, 1, "Wegebau", "Wege", Money::fromCents(2500));
        e.levy(Y - 1, 3, 2, "Zaun", "Zaun", Money::fromCents(1500));
        e.assignLevy(1, first, Y - 1);
        e.insurance(Y - 1, 1, 1, "Haftpflicht", "1", Money::fromCents(750));
        e.db.execute("INSERT INTO WZEITRAUM (AbrJahr, Zaehler1, Zaehler2) VALUES (?, ?, ?)", {I(Y - 1), I(Y - 3), I(Y - 2)});
        const ProgramStatus before = e.status();
        e.db.execute(c.provocation);

        // Here true means failure, and Fehler() must agree with it.
        EXPECT_TRUE(e.wechsel.JahreswechselRechnung(Y));
        EXPECT_TRUE(e.wechsel.Fehler());
        EXPECT_FALSE(e.db.inTransaction());

        EXPECT_EQ(e.status().Jahresrechnung, before.Jahresrechnung);
        EXPECT_EQ(e.status().JErstellung, before.JErstellung);
        // Nothing of the levy unit may remain, not even the slot 1 levy and its assignment, item
        // 70 and accounts, which come before the failing one.
        EXPECT_EQ(e.count("SELECT count(*) FROM UMLAGE WHERE Jahr = ?", {I(Y)}), 0);
        EXPECT_EQ(e.count("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr BETWEEN 70 AND 79", {I(Y)}), 0);
        EXPECT_EQ(e.count("SELECT count(*) FROM KONTO WHERE Jahr = ? AND (KNr BETWEEN 2320 AND 2329 OR "
                          "KNr BETWEEN 2820 AND 2829)",
                          {I(Y)}),
                  0);
        EXPECT_EQ(e.count("SELECT count(*) FROM MITGLIED_UMLAGE WHERE Jahr = ?", {I(Y)}), 0);
        EXPECT_EQ(e.count("SELECT count(*) FROM WZEITRAUM WHERE AbrJahr = ?", {I(Y)}), 0) << "the change stopped";
        // The insurances are a unit of their own and were carried all the same.
        EXPECT_EQ(e.count("SELECT count(*) FROM VERSICHERUNG WHERE Jahr = ?", {I(Y)}), 1);

        const auto lines = e.protocol();
        // rfind(prefix, 0) == 0 is a starts-with test. The line names the levy by its Nummer 2 and
        // its name.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("F: Umlage 2 'Zaun' nicht übernommen", 0) == 0; }))
            << e.report();
    }
}

TEST(YearChange, InvoiceItemFailuresAreReportedAndTheOtherRowsStillCreated)
{
    // RechnungspostenFuellen for Y + 2 is made to fail on one template row. It must report the
    // failure and still create an item for every other counted row.
    struct Case {
        const char* what;
        const char* provocation;
        bool engineBoxes;           // the factory's "BDEFehler: Konto ..." boxes come first
        std::string error;          // then the change's own message
        std::int64_t missingItems;  // template rows without an item of the year afterwards
    };
    const Case cases[] = {
        {"partner fee finds no income account", "DELETE FROM RECHNUNGSSTEUERUNG WHERE Kennzeichen = 'b'", false,
         "Einnahmenkonto nicht gefunden 2100", 1},
        {"rent account refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON KONTO WHEN NEW.KNr = 4600 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
         true, "Fehler beim Anlegen Ausgabenkonto 4600", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Env e(Y);
        e.db.execute(c.provocation);
        // Template rows of kind 'u' and 'v' are not counted as expected items.
        const std::int64_t rows = e.count("SELECT count(*) FROM RECHNUNGSSTEUERUNG WHERE Kennzeichen NOT IN ('u', 'v')");

        EXPECT_TRUE(e.wechsel.RechnungspostenFuellen(Y + 2));
        EXPECT_TRUE(e.wechsel.Fehler());
        EXPECT_FALSE(e.db.inTransaction());
        // The last error box is the change's own message. Any boxes before it must start with
        // "BDEFehler: Konto ", and they appear only in the refused rent account case.
        auto errors = e.dialogs.errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), c.error);
        errors.pop_back();
        EXPECT_EQ(!errors.empty(), c.engineBoxes) << e.report();
        for (const auto& box : errors) EXPECT_EQ(box.rfind("BDEFehler: Konto ", 0), 0u) << box;
        EXPECT_EQ(e.count("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE Jahr = ?", {I(Y + 2)}), rows - c.missingItems);
    }
    {
        // The refused expense account 4600 must not leave the item's other account 4100 behind in
        // Y + 2.
        SCOPED_TRACE("the rent item leaves no account behind");
        Env e(Y);
        e.db.execute(cases[1].provocation);
        EXPECT_TRUE(e.wechsel.RechnungspostenFuellen(Y + 2));
        EXPECT_FALSE(e.accountNumbers(Y + 2).count(4100));
    }
}

TEST(YearChange, TheSlotAccountOfTheNewYearIsReplacedUnlessItCarriesPostings)
{
    // A stale item 70 of Y and its account 2320 exist before the levy definition of Y - 1 is
    // copied. Without postings the account is replaced; with a posting it is kept and reused. In
    // both cases the item is replaced, and the income account ends up with the levy's name.
    for (bool booked : {false, true}) {
        SCOPED_TRACE(booked ? "booked" : "stale");
        Env e(Y - 1);
        e.levy(Y - 1, 1, 1, "Wegebau", "Wege", Money::fromCents(2500));
        const auto old = e.account(Y, 2320, "alt", 2320);
        e.account(Y, 1200, "Girokonto", 1200);  // so that the old key is not simply drawn again
        e.db.execute("INSERT INTO RECHNUNGSPOSTEN (IPNr, PostenNr, Jahr, Bezeichnung, Kurztext, Einnahmenkontonr, "
                     "Ausgabenkontonr) VALUES (999, 70, ?, 'alt', 'alt', ?, ?)",
                     {I(Y), I(old), I(old)});
        // A posting on the old account, both as account and counter account, makes it booked.
        if (booked)
            e.db.execute("INSERT INTO BUCHUNG (BNr, Jahr, Konto, Gegenkonto, Betrag, Buchungstyp, Belegnr, Datum, Steuer, "
                         "Steuerschluessel, Gebucht) VALUES (1, ?, ?, ?, 10000, 'h', '1', '02.01.2026', 0, '0', 1)",
                         {I(Y), I(old), I(old)});

        ASSERT_FALSE(e.wechsel.UmlagenDef_uebernehmen(Y, Y - 1)) << e.report();

        auto item = e.rows("SELECT IPNr, Einnahmenkontonr FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = 70", {I(Y)});
        ASSERT_EQ(item.size(), 1u);
        EXPECT_NE(asInt(item[0][0]), 999) << "the stale item is replaced";
        const std::int64_t income = asInt(item[0][1]);
        EXPECT_EQ(e.count("SELECT count(*) FROM KONTO WHERE Jahr = ? AND KNr = 2320", {I(Y)}), 1);
        EXPECT_EQ(e.rows("SELECT Bezeichnung FROM KONTO WHERE IKNr = ?", {I(income)})[0][0], S("Wegebau"));
        // The income key equals the old key exactly when the old account was booked.
        EXPECT_EQ(income == old, booked);
        // Every posting must still find its account by IKNr.
        EXPECT_EQ(e.count("SELECT count(*) FROM BUCHUNG b WHERE NOT EXISTS (SELECT 1 FROM KONTO k WHERE k.IKNr = b.Konto)"),
                  0)
            << "no posting loses its account";
    }
}

TEST(YearChange, ProgressCaptionsAndTexts)
{
    // With R = Y - 2 and K = A = Y - 1, the calendar change runs one billing change. The caption
    // list fixes the order of the steps and their texts, including the trailing blank in the
    // second "Umlagen " and "Versicherungen ".
    Env e(Y - 2);
    e.setStatus(Y - 1, Y - 2, Y - 1);  // the calendar change also runs the billing change to Y - 1
    const auto u = e.levy(Y - 2, 1, 1, "Wegebau", "Wege", Money::fromCents(2500));
    e.assignLevy(1, u, Y - 2);
    e.assignLevy(2, u, Y - 2);

    ASSERT_FALSE(e.wechsel.JahreswechselKalender(Y)) << e.report();

    EXPECT_EQ(captions(e.progress), (std::vector<std::string>{
                                        "Show",
                                        "Start(Jahreswechsel durchführen|Bitte warten ...)", "HideBar",
                                        "SetText(Abschlussverfahren)",
                                        "SetText(Konten übernehmen)",
                                        "Start(Konten übernehmen|Konten)",
                                        "Start(Datenübernahme|Rechnungsdaten)", "HideBar",
                                        "Start(Rechnungsdaten übernehmen|Rechnungsposten)",
                                        "Start(Rechnungsdaten übernehmen|Rechnungstexte)",
                                        "Start(Datenübernahme|Umlagen )", "HideBar",
                                        "Start(Umlagen übernehmen|Definition)",
                                        "Start(Datenübernahme|Versicherungen)", "HideBar",
                                        "Start(Versicherungen übernehmen|Definition)",
                                        "Start(Datenübernahme|Umlagen )", "HideBar",
                                        "Start(Umlagen übernehmen|Zuordnungen)",
                                        "Start(Datenübernahme|Versicherungen )", "HideBar",
                                        "Start(Versicherungen übernehmen|Zuordnungen)",
                                        "Close",
                                    }));
    // Expected bars: one step per template row, four text blocks, one levy, no insurance (a bar
    // that completes after zero steps) and the two assignments of the levy.
    const int templateRows = static_cast<int>(e.count("SELECT count(*) FROM RECHNUNGSSTEUERUNG"));
    struct Expected { const char* caption; const char* text; int maximum, step, steps; };
    const Expected bars[] = {
        {"Rechnungsdaten übernehmen", "Rechnungsposten", templateRows, 1, templateRows},
        {"Rechnungsdaten übernehmen", "Rechnungstexte", 4, 1, 4},
        {"Umlagen übernehmen", "Definition", 1, 1, 1},
        {"Versicherungen übernehmen", "Definition", 0, 1, 0},
        {"Umlagen übernehmen", "Zuordnungen", 2, 1, 2},
    };
    for (const auto& x : bars) {
        SCOPED_TRACE(std::string(x.caption) + " / " + x.text);
        const Bar b = barOf(e.progress, x.caption, x.text);
        EXPECT_EQ(b.maximum, x.maximum);
        EXPECT_EQ(b.step, x.step);
        EXPECT_EQ(b.steps, x.steps);
    }
    // After Close the progress window must no longer be visible.
    EXPECT_FALSE(e.progress.visible());
}
