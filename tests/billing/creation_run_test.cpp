// The annual invoice creation run: creating and posting, the take-back, the date rule, and
// what a failing person does to the run.
#include "billing/annual_invoice.h"
#include "billing/creation_run.h"
#include "billing/invoice_items.h"
#include "billing_fixture.h"
#include "datastore/engine_errors.h"
#include "datastore/money.h"
#include "frame/program_status.h"
#include "frame/protocol.h"
#include "frame/unit_of_work.h"
#include "generated_club.h"
#include "receivable_check.h"

#include <algorithm>

using namespace lumo::billing;
using lumo::ds::Money;
using lumo::ds::Value;
using lumo::test::BillingFixture;
using lumo::test::Y;
using Outcome = CreationRunResult::Outcome;

namespace {

Value I(std::int64_t v) { return Value{v}; }
const std::string kToday = "01.03.2026";

// Adler: rent 100.00 (400 m² at 0.25) + fee 48.00; Berg: fee 48.00 and 20.00 community work
// credited (-20.00); Null: nothing to bill; Zero: rent 30.00 and -30.00 community work;
// Gone: deleted.
struct Run : BillingFixture {
    std::int64_t adler = 0, berg = 0, null = 0, zero = 0, gone = 0;
    lumo::test::Books before;

    Run()
    {
        sql("INSERT INTO VEREIN (Name, Pachtpreis1) VALUES ('KGV', 0.25)");
        sql("UPDATE BEITRAGSSTATUS SET BeitragVerein = 480000 WHERE Kennzeichen = 'a'");
        sql("INSERT INTO KOLONIE (KolonieNr, Text) VALUES (3, 'Sonnenhang')");
        adler = addMember("Adler", "a");
        berg = addMember("Berg", "a");
        null = addMember("Null", "-");
        zero = addMember("Zero", "-");
        gone = addMember("Gone", "a", true, true);
        garden("12", 400, adler);
        garden("13", 120, zero);
        sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 0, 200000)", {I(berg), I(Y)});
        sql("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 0, 300000)", {I(zero), I(Y)});
        sql("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, VRNr) VALUES (1, ?, "
            "3, 'Haftpflicht', 'Haftpfl.', '3', 1)",
            {I(Y)});
        before = lumo::test::booksOf(db, Y);
    }

    void sql(const std::string& s, const std::vector<Value>& params = {}) { db.execute(s, params); }

    void garden(const std::string& gbez, double area, std::int64_t tenant)
    {
        const std::string gnr = std::string(10 - gbez.size(), '0') + gbez;
        sql("INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, Pachtpreis, Paechter, Wasserzaehler, Stromzaehler) "
            "VALUES (?, ?, 3, ?, 0, 1, 1, 0, 0)",
            {Value{gnr}, Value{gbez}, Value{area}});
        sql("INSERT INTO PAECHTER (MNr, GNr) VALUES (?, ?)", {I(tenant), Value{gnr}});
    }

    CreationRunResult create(std::optional<std::string> otherDate = std::nullopt)
    {
        CreationRun run(db, dialogs, progress);
        return run.createAndPost(Y, kToday, [&](const std::string&) { return otherDate; });
    }

    int jErstellung() { return lumo::frame::readProgramStatus(db)->JErstellung; }
    std::vector<std::string> protocol() { return lumo::frame::TFProtDruck(db, dialogs).lines(); }
    bool protocolHas(const std::string& line)
    {
        auto l = protocol();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    Money total(std::int64_t pnr)
    {
        return Money::fromScaled(count("SELECT Rechnungsbetrag FROM JAHRESRECHNUNG WHERE PNr = ?", {I(pnr)}));
    }
    std::int64_t invoices() { return count("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = '2026'"); }
};

TEST_F(Run, CreatesAndPostsEveryInvoiceOnceAndTheBooksBalance)
{
    dialogs.confirm(true, "Rechnungsdatum 01.03.2026");
    const CreationRunResult r = create();
    EXPECT_EQ(r.outcome, Outcome::Done) << dialogs.transcript();
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.invoices, 3);
    EXPECT_EQ(jErstellung(), Y);

    // Null has nothing on the invoice, Zero a total of 0 from +30 and -30, which stays.
    EXPECT_EQ(total(adler), euro(14800));
    EXPECT_EQ(total(berg), euro(2800));
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr IN (?, ?)", {I(null), I(gone)}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr = ?", {I(zero)}), 1);
    EXPECT_EQ(total(zero), Money{});
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsdatum <> ?", {Value{kToday}}), 0);

    // Billing year = calendar year: the bookings carry the invoice date. The work credit is
    // a debit of its absolute amount.
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG WHERE Datum <> ?", {Value{kToday}}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG WHERE Buchungstyp = 's' AND Betrag = 200000 AND Belegnr = ?",
                    {Value{std::to_string(invoiceNumber(Y, berg))}}),
              1);
    lumo::test::expectReceivablesBalance(db, Y, before);
    const std::int64_t receivables = GetEIKNr(db, "j", Y).value;
    EXPECT_EQ(Money::fromScaled(count("SELECT Soll - Haben FROM KONTO WHERE IKNr = ?", {I(receivables)})),
              Money::fromScaled(count("SELECT sum(Rechnungsbetrag) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = '2026'")));

    // The texts of the year for the print: the club's (here empty, so the defaults) and the
    // insurance's in its slot.
    EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSDATEN WHERE Jahr = ? AND TextBeitrag1 = 'Beitrag 1' AND "
                    "KurztextBeitrag2 = 'Beitr. 2' AND TextV3 = 'Haftpflicht' AND KurztextV3 = 'Haftpfl.'",
                    {I(Y)}),
              1);
    // The run ends with its summary; its protocol (creation, then posting) stays to be opened.
    EXPECT_EQ(dialogs.calls().back().text, std::string("Die Jahresrechnungen 2026 sind erstellt und gebucht: 3 Rechnungen "
                                                       "über insgesamt 176,00 €.\n") +
                                               kProtocolHintText);
    EXPECT_EQ(progress.calls().back().op, lumo::frame::ProgressCall::Close) << "closed before the summary";
    EXPECT_EQ(protocol(), (std::vector<std::string>{"Erstellung der Jahresrechnungen für 2026",
                                                    "Sollstellung Jahresrechnungen 2026"}));
    EXPECT_NE(progress.log().find("Start(Jahresrechnungen,Erstellen für 4 Personen,4,1,0) Step Step Step Step Complete"),
              std::string::npos)
        << progress.log();

    // A second run stops at once and changes nothing.
    const auto books = lumo::test::booksOf(db, Y);
    const std::int64_t bookings = count("SELECT count(*) FROM BUCHUNG");
    const CreationRunResult again = create();
    EXPECT_EQ(again.outcome, Outcome::AlreadyCreated);
    EXPECT_EQ(dialogs.calls().back().text, "Jahresrechnungen bereits erstellt");
    EXPECT_EQ(lumo::test::booksOf(db, Y), books);
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG"), bookings);
}

// Another program holding the data folder stops the run before anything is written, and the
// user is told so rather than that the rates could not be brought up to date.
TEST_F(Run, ADataFolderLockedByAnotherProgramIsNamed)
{
    auto other = lumo::ds::Database::open(folder.dir.path());
    other->startTransaction();
    other->execute("UPDATE VEREIN SET Name = 'Anderes Programm'");
    db.setBusyTimeout(20);
    dialogs.confirm(true, "Rechnungsdatum");
    EXPECT_EQ(create().outcome, Outcome::CreationFailed);
    other->rollback();
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{lumo::frame::kDataFolderLockedText});
    EXPECT_EQ(invoices(), 0);
    EXPECT_EQ(jErstellung(), Y - 1);
}

TEST_F(Run, AnotherBillingYearPostsOnTheFirstOfJanuary)
{
    auto status = *lumo::frame::readProgramStatus(db);
    status.Kalenderjahr = Y + 1;
    lumo::frame::writeProgramStatus(db, status);
    dialogs.confirm(false, "Rechnungsdatum");  // not today: the date dialog gives another
    EXPECT_EQ(create("15.02.2027").outcome, Outcome::Done) << dialogs.transcript();
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsdatum = '15.02.2027'"), 3);
    EXPECT_GT(count("SELECT count(*) FROM BUCHUNG"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG WHERE Datum <> '01.01.2026'"), 0);
}

TEST_F(Run, NoDateChosenChangesNothing)
{
    dialogs.confirm(false, "Rechnungsdatum");
    EXPECT_EQ(create(std::nullopt).outcome, Outcome::Cancelled);
    EXPECT_EQ(invoices(), 0);
    EXPECT_EQ(jErstellung(), Y - 1);
}

// A person whose invoice cannot be made is named in the protocol with the reason, rolled
// back alone, and the failed run takes every invoice back; mended, the next run succeeds.
TEST_F(Run, AFailingPersonFailsTheRunAndEverythingIsTakenBack)
{
    const struct {
        const char* what;
        std::string name;  // Berg's name in the protocol
        std::function<void()> spoil, mend;
        const char* reason;
    } cases[] = {
        {"status key without fees", "Berg",
         [&] { sql("UPDATE PERSON SET Beitragsschluessel = 'q' WHERE PNr = ?", {I(berg)}); },
         [&] { sql("UPDATE PERSON SET Beitragsschluessel = 'a' WHERE PNr = ?", {I(berg)}); }, "Beitragsschlüssel \"q\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        dialogs.confirm(true);
        const CreationRunResult r = create();
        EXPECT_EQ(r.outcome, Outcome::CreationFailed);
        EXPECT_EQ(r.errors, 1);
        EXPECT_EQ(r.invoices, 0);
        EXPECT_NE(dialogs.transcript().find("Fehler bei der Erstellung der Jahresrechnungen!"), std::string::npos);
        EXPECT_EQ(jErstellung(), Y - 1);
        EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSDETAIL") + count("SELECT count(*) FROM BUCHUNG"), 0);
        EXPECT_EQ(lumo::test::booksOf(db, Y), before);
        const auto lines = protocol();
        const auto at = std::find(lines.begin(), lines.end(), "Fehler: " + std::to_string(berg) + ":" + c.name + ",Eva");
        ASSERT_NE(at, lines.end()) << ::testing::PrintToString(lines);
        ASSERT_NE(at + 1, lines.end());
        EXPECT_NE((at + 1)->find(c.reason), std::string::npos) << *(at + 1);
        EXPECT_EQ(lines.back(), "Jahresrechnungen zurücknehmen 2026");
        c.mend();
    }
    dialogs.confirm(true);
    EXPECT_EQ(create().outcome, Outcome::Done) << dialogs.transcript();
    lumo::test::expectReceivablesBalance(db, Y, before);
}

// Without the year's common invoice data no invoice is made: the engine's error is in the
// protocol and the run counts as failed.
TEST_F(Run, CommonDataThatCannotBeWrittenStopsTheRun)
{
    sql("DROP TABLE RECHNUNGSDATEN");
    dialogs.confirm(true);
    EXPECT_EQ(create().outcome, Outcome::CreationFailed);
    EXPECT_EQ(invoices(), 0);
    EXPECT_EQ(jErstellung(), Y - 1);
    EXPECT_TRUE(protocolHas("Fehler beim Füllen der allgemeinen Rechnungsdaten."));
    const auto lines = protocol();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("BDEFehler: Rechnungsdaten ", 0) == 0; }))
        << ::testing::PrintToString(lines);
}

// A posting that fails (an item without its income account) takes back the postings of the
// year and leaves the invoices unposted; the next run posts them once the account is there.
TEST_F(Run, AFailedPostingIsTakenBackAndTheNextRunPostsTheRest)
{
    const std::int64_t rentItem = GetIPNr(db, "p", Y).value;
    const std::int64_t rentAccount = count("SELECT Einnahmenkontonr FROM RECHNUNGSPOSTEN WHERE IPNr = ?", {I(rentItem)});
    sql("UPDATE RECHNUNGSPOSTEN SET Einnahmenkontonr = 0 WHERE IPNr = ?", {I(rentItem)});
    dialogs.confirm(true);
    const CreationRunResult r = create();
    EXPECT_EQ(r.outcome, Outcome::PostingFailed);
    EXPECT_EQ(r.errors, 2);  // Adler and Zero rent a garden
    EXPECT_EQ(r.invoices, 3);
    EXPECT_EQ(jErstellung(), Y);
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM BUCHUNG") + count("SELECT count(*) FROM SOLLSTELLUNG"), 0);
    EXPECT_EQ(lumo::test::booksOf(db, Y), before);
    EXPECT_TRUE(protocolHas("Fehler: " + std::to_string(adler) + ":Adler,Eva"));
    EXPECT_TRUE(protocolHas("Sollstellung Jahresrechnungen zurücknehmen 2026"));
    EXPECT_NE(dialogs.transcript().find("Fehler bei der Sollstellung der Jahresrechnungen!"), std::string::npos);

    sql("UPDATE RECHNUNGSPOSTEN SET Einnahmenkontonr = ? WHERE IPNr = ?", {I(rentAccount), I(rentItem)});
    const CreationRunResult again = create();
    EXPECT_EQ(again.outcome, Outcome::Done) << dialogs.transcript();
    EXPECT_NE(dialogs.transcript().find(kPostingResumedText), std::string::npos);
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 0"), 0);
    lumo::test::expectReceivablesBalance(db, Y, before);
}

// The check runs whenever a window opens: it must read the unposted invoices' own index, not
// every invoice of the year.
TEST_F(Run, TheUnfinishedRunCheckReadsOnlyTheUnpostedInvoices)
{
    dialogs.confirm(true);
    ASSERT_EQ(create().outcome, Outcome::Done) << dialogs.transcript();
    std::string plan;
    for (const auto& row : db.queryRows("EXPLAIN QUERY PLAN " + lumo::frame::unfinishedRunQuery(), {Value{std::to_string(Y)}}))
        plan += std::get<std::string>(row.back()) + "\n";
    EXPECT_NE(plan.find("USING INDEX JAHRESRECHNUNG_iUnposted ("), std::string::npos) << plan;
    EXPECT_FALSE(lumo::frame::readProgramStatus(db)->unfinishedRun);
    sql("UPDATE JAHRESRECHNUNG SET Sollstellung = 0 WHERE PNr = ?", {I(berg)});
    EXPECT_TRUE(lumo::frame::readProgramStatus(db)->unfinishedRun);
}

// A run that ended before JErstellung was written (some persons created, others not) is
// completed by the next: one invoice per person, all posted once.
TEST_F(Run, ARunThatEndedEarlyIsCompleted)
{
    {
        ASSERT_TRUE(PersonenPruefen(db, Y, false, {}));
        CreationRun run(db, dialogs, progress);
        ASSERT_EQ(run.JahresrechnungenErstellen(Y, "02.03.2026"), 0);
    }
    auto status = *lumo::frame::readProgramStatus(db);
    status.JErstellung = Y - 1;
    lumo::frame::writeProgramStatus(db, status);
    sql("DELETE FROM RECHNUNGSDETAIL WHERE Rechnungsnr = ?", {I(invoiceNumber(Y, berg))});
    sql("DELETE FROM JAHRESRECHNUNG WHERE PNr = ?", {I(berg)});

    // The fee changed in between: the invoices the first run left are made again, so the
    // year carries one fee and one invoice date.
    sql("UPDATE BEITRAGSSTATUS SET BeitragVerein = 600000 WHERE Kennzeichen = 'a'");
    EXPECT_TRUE(lumo::frame::readProgramStatus(db)->unfinishedRun);
    dialogs.confirm(true);
    EXPECT_EQ(create().outcome, Outcome::Done) << dialogs.transcript();
    EXPECT_EQ(invoices(), 3);
    EXPECT_EQ(count("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsdatum = ?", {Value{kToday}}), 3);
    EXPECT_EQ(total(adler), euro(16000));
    EXPECT_EQ(total(berg), euro(4000));
    // Left: Adler, Zero and Null's empty one (the first run ended before the check).
    EXPECT_TRUE(protocolHas("W: 3 Jahresrechnungen einer nicht beendeten Erstellung werden neu erstellt."))
        << ::testing::PrintToString(protocol());
    lumo::test::expectReceivablesBalance(db, Y, before);
}

// The invoice label is made from name, colony and garden; one too long for its field is cut
// with a warning in the protocol, and the run goes on for everybody.
TEST_F(Run, ALongInvoiceLabelIsCutAndNeverStopsTheRun)
{
    // " 2026 Kol. 3 GNr. 2x" adds 20 characters to the name; the field holds 50.
    const struct {
        int nameLength;
        bool cut;
    } cases[] = {{5, false}, {30, false}, {31, true}, {40, true}};
    std::vector<std::pair<std::int64_t, std::string>> labels;
    int garden = 20;
    for (const auto& c : cases) {
        const std::string name = "Ö" + std::string(static_cast<std::size_t>(c.nameLength - 1), 'x');
        const std::int64_t pnr = addMember(name, "a");
        const std::string gbez = std::to_string(++garden);
        this->garden(gbez, 100, pnr);
        labels.emplace_back(pnr, name + " 2026 Kol. 3 GNr. " + gbez);
    }
    dialogs.confirm(true);
    ASSERT_EQ(create().outcome, Outcome::Done) << dialogs.transcript();
    EXPECT_EQ(jErstellung(), Y);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto& [pnr, full] = labels[i];
        SCOPED_TRACE(cases[i].nameLength);
        const auto rows = db.queryRows("SELECT Bezeichnung, Name FROM JAHRESRECHNUNG WHERE PNr = ?", {I(pnr)});
        ASSERT_EQ(rows.size(), 1u);
        const std::string label = std::get<std::string>(rows[0][0]);
        EXPECT_EQ(label, cases[i].cut ? lumo::ds::cutToCharacters(full, 50) : full);
        EXPECT_EQ(std::get<std::string>(rows[0][1]).size(), full.size() - 20) << "the name stays whole";
        EXPECT_EQ(protocolHas("W: " + std::to_string(pnr) + ":" + std::get<std::string>(rows[0][1]) +
                              ",Eva: Bezeichnung auf 50 Zeichen gekürzt"),
                  cases[i].cut);
    }
}

TEST_F(Run, TakeBackIsRefusedWhileABankCarrierExistsAndRestoresTheBooksAfter)
{
    dialogs.confirm(true);
    ASSERT_EQ(create().outcome, Outcome::Done);
    const struct {
        const char* typ;
        const char* text;
    } carriers[] = {
        {"L", "Lastschriftdatenträger wurde bereits erstellt.\n\rBitte erst zurücknehmen!"},
        {"G", "Gutschriftdatenträger wurde bereits erstellt.\n\rBitte erst zurücknehmen!"},
    };
    CreationRun run(db, dialogs, progress);
    for (const auto& c : carriers) {
        sql("INSERT INTO SAMMELZAHLUNG (SZNr, Typ, Jahr) VALUES (1, ?, ?)", {Value{std::string(c.typ)}, I(Y)});
        EXPECT_EQ(run.Zuruecknehmen(Y).outcome, TakeBackResult::Outcome::Refused);
        EXPECT_EQ(dialogs.calls().back().text, c.text);
        EXPECT_EQ(invoices(), 3);
        sql("DELETE FROM SAMMELZAHLUNG");
    }

    dialogs.confirm(false, "Die Jahresrechnungen werden zurückgenommen!");
    EXPECT_EQ(run.Zuruecknehmen(Y).outcome, TakeBackResult::Outcome::Cancelled);
    EXPECT_EQ(invoices(), 3);

    dialogs.confirm(true, "Die Jahresrechnungen werden zurückgenommen!");
    EXPECT_EQ(run.Zuruecknehmen(Y).outcome, TakeBackResult::Outcome::Done) << dialogs.transcript();
    EXPECT_EQ(jErstellung(), Y - 1);
    EXPECT_EQ(invoices() + count("SELECT count(*) FROM RECHNUNGSDETAIL") + count("SELECT count(*) FROM SOLLSTELLUNG") +
                  count("SELECT count(*) FROM BUCHUNG"),
              0);
    EXPECT_EQ(lumo::test::booksOf(db, Y), before);
    EXPECT_EQ(protocol(), (std::vector<std::string>{"Sollstellung Jahresrechnungen zurücknehmen 2026",
                                                    "Jahresrechnungen zurücknehmen 2026"}));
    EXPECT_EQ(dialogs.calls().back().text, std::string("Die Jahresrechnungen 2026 sind zurückgenommen: 3 Rechnungen über "
                                                       "insgesamt 176,00 €.\n") +
                                               kProtocolHintText);

    // And it can be created again.
    dialogs.confirm(true);
    EXPECT_EQ(create().outcome, Outcome::Done);
    lumo::test::expectReceivablesBalance(db, Y, before);
}

TEST_F(Run, InvoicesAreNotDeletedWhileTheyArePosted)
{
    dialogs.confirm(true);
    ASSERT_EQ(create().outcome, Outcome::Done);
    CreationRun run(db, dialogs, progress);
    EXPECT_FALSE(run.JahresrechnungenZuruecknehmen(Y));
    EXPECT_EQ(dialogs.calls().back().text, "Die Jahresrechnungen sind bereits sollgestellt!");
    EXPECT_EQ(invoices(), 3);
    EXPECT_EQ(jErstellung(), Y);
}

// In a run of more than 100 persons the persons of one bar step share a commit. A person that
// fails there is rolled back alone: the others of its step are stored once with their
// protocol lines, the failing one is named once, and the bar still counts every person.
TEST(RunInSteps, AFailingPersonIsRolledBackAloneAndTheRestOfItsStepIsStored)
{
    constexpr int kPersons = 250;  // steps of 25
    constexpr std::int64_t kLongName = 30;  // its invoice label is cut: a warning amid a step
    const std::string details = "SELECT Rechnungsnr, count(*), sum(Betrag) FROM RECHNUNGSDETAIL WHERE Rechnungsnr <> ? "
                                "GROUP BY Rechnungsnr ORDER BY Rechnungsnr";
    const auto club = [&](lumo::test::DataFolder& f) {
        lumo::test::generateClub(*f.db, Y, kPersons);
        f.db->execute("UPDATE PERSON SET Name = ? WHERE PNr = ?", {Value{std::string(40, 'x')}, I(kLongName)});
        ASSERT_TRUE(PersonenPruefen(*f.db, Y, false, {}));
    };
    lumo::test::DataFolder probe;
    club(probe);
    {
        lumo::frame::ScriptedDialogs dialogs;
        lumo::frame::RecordingProgress progress;
        ASSERT_EQ(CreationRun(*probe.db, dialogs, progress).JahresrechnungenErstellen(Y, kToday), 0);
    }

    const struct {
        const char* what;
        std::int64_t failing;  // PNr
        bool posting;          // fails while posting, else while creating
    } cases[] = {
        {"creating, first of a step", 26, false},
        {"creating, amid a step", 37, false},
        {"posting, last of a step", 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lumo::test::DataFolder folder;
        lumo::ds::Database& db = *folder.db;
        club(folder);
        const lumo::test::Books before = lumo::test::booksOf(db, Y);
        lumo::frame::ScriptedDialogs dialogs;
        lumo::frame::RecordingProgress progress;
        CreationRun run(db, dialogs, progress);
        const Value failingInvoice = I(invoiceNumber(Y, c.failing));
        if (!c.posting) db.execute("UPDATE PERSON SET Beitragsschluessel = 'q' WHERE PNr = ?", {I(c.failing)});
        EXPECT_EQ(run.JahresrechnungenErstellen(Y, kToday), c.posting ? 0 : 1);
        if (c.posting) {
            db.execute("UPDATE RECHNUNGSDETAIL SET PostenINr = 999999 WHERE ENr = (SELECT min(ENr) FROM RECHNUNGSDETAIL "
                       "WHERE Rechnungsnr = ?)",
                       {failingInvoice});
            progress.reset();
            EXPECT_EQ(run.JahresrechnungenSollstellen(Y), 1);
        }
        EXPECT_EQ(progress.count(lumo::frame::ProgressCall::Step), kPersons / 25);

        EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG"), c.posting ? kPersons : kPersons - 1);
        EXPECT_EQ(db.queryRows(details, {failingInvoice}), probe.db->queryRows(details, {failingInvoice}));
        if (c.posting) {
            EXPECT_EQ(db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Sollstellung = 1"), kPersons - 1);
            EXPECT_EQ(db.queryInt("SELECT count(*) FROM SOLLSTELLUNG WHERE Rechnungsnr = ?", {failingInvoice}), 0);
            lumo::test::expectReceivablesBalance(db, Y, before);
        }
        const auto lines = lumo::frame::TFProtDruck(db, dialogs).lines();
        const auto starting = [&](const std::string& prefix) {
            return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        };
        EXPECT_EQ(starting("Fehler: "), 1) << ::testing::PrintToString(lines);
        EXPECT_EQ(starting("Fehler: " + std::to_string(c.failing) + ":Name" + std::to_string(c.failing) + ",Eva"), 1);
        if (!c.posting) {
            EXPECT_EQ(starting("W: " + std::to_string(kLongName) + ":"), 1) << ::testing::PrintToString(lines);
        }
    }
}

}  // namespace
