// The billing windows, offscreen: their main paths through the widgets, checked in the
// database, and pictures for the documentation (written when LUMO_SCREENSHOT_DIR is set).
#include "billing/bulk_assignment.h"
#include "billing/ui/assignment_window.h"
#include "lists/ui/participant_list_window.h"
#include "billing/ui/definition_window.h"
#include "billing/ui/tf_ab_stamm_pacht.h"
#include "billing/ui/tf_ab_jahres_arbeit.h"
#include "billing/ui/tf_ab_jahres_vorschau.h"
#include "billing/ui/tf_ab_jahres_erstellung.h"
#include "frame/ui/cursor_grid.h"
#include "datastore/table.h"
#include "billing/annual_invoice.h"
#include "datastore/transaction.h"
#include "billing_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace lumo::billing;
using namespace lumo::billing::ui;
using lumo::ds::Value;
using lumo::test::BillingFixture;
using lumo::test::Y;

namespace {

// Fixture for the offscreen window tests, adding helpers that drive widgets by object name and
// seed the tables the windows read. The members db, dialogs, tf, progress and addMember used here
// come from BillingFixture.
struct BillingWindows : BillingFixture {
    // Grabs the window on every run, so each call at least checks that the widget renders. The
    // file is written only when LUMO_SCREENSHOT_DIR is non-empty, named billing-<name>.png in that
    // directory.
    void shot(QWidget& w, const char* name)
    {
        w.show();
        // Lets the shown window lay itself out and paint before grab(); without it the picture can
        // show an unpolished or empty frame.
        QApplication::processEvents();
        const QPixmap p = w.grab();
        EXPECT_FALSE(p.isNull());
        const QString dir = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(p.save(QDir(dir).filePath(QStringLiteral("billing-%1.png").arg(QLatin1String(name)))));
        }
    }
    // Replaces the contents of the named line edit by typing. Select-all first makes the keys
    // overwrite rather than append. keyClicks sends real key events, so handlers tied to user
    // edits fire as they would for a person typing.
    static void type(QWidget& w, const char* name, const QString& text)
    {
        auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        // A failed ASSERT here ends only this helper, not the calling test; the streamed name
        // tells which widget was missing.
        ASSERT_NE(e, nullptr) << name;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Clicks the named button with the mouse. It insists that the button is enabled, because a
    // mouse click on a disabled button does nothing, and the test would otherwise go on silently.
    static void click(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // n members "Person 00001" .. with PNr 1 .., first name "Eva".
    void manyPersons(int n)
    {
        // The recursive CTE counts i from 1 to n, bound as a parameter. substr('0000' || i, -5)
        // keeps the last five characters, so i = 42 gives '000042' → "Person 00042", and i = 4321
        // gives "Person 04321". Every row gets fee key 'a', Mitglied 1 and Geloescht 0.
        db.execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                   "INSERT INTO PERSON (PNr, Name, Vorname, Beitragsschluessel, Mitglied, Geloescht) "
                   "SELECT i, 'Person ' || substr('0000' || i, -5), 'Eva', 'a', 1, 0 FROM k",
                   {Value{std::int64_t{n}}});
    }
    // Seeds the single club row the windows read: four rent prices, the living-space and
    // property-tax prices, and the community-work texts. The preview's garden case expects 0,30
    // per m², the value given here as Pachtpreis2.
    void club()
    {
        db.execute("INSERT INTO VEREIN (Name, Pachtpreis1, Pachtpreis2, Pachtpreis3, Pachtpreis4, Wohnpreis, Grundsteuerpreis, "
                   "TextGemArbeit, KurztextGemArbeit) VALUES ('Kleingärtnerverein Am Mühlenbach e. V.', 0.25, 0.3, 0.35, 0.4, "
                   "1.1, 0.0815, 'Ersatz für nicht geleistete Gemeinschaftsarbeit', 'GemArb.')");
        // Fees for key 'a' use the four-decimal money scale seen throughout these tests: 480000 is
        // shown as 48,00 and 150000 as 15,00 in the preview.
        db.execute("UPDATE BEITRAGSSTATUS SET BeitragVerein = 480000, BeitragLand = 150000 WHERE Kennzeichen = 'a'");
        // Fills the invoice text for key 'u', which the texts grid selects later by row.
        db.execute("UPDATE RECHNUNGSTEXT SET Zeile1 = 'Bitte überweisen Sie den Betrag bis zum 31.03.', Zeile2 = "
                   "'auf das Konto des Vereins.' WHERE Kennzeichen = 'u'");
    }
};

}  // namespace

// Typing uses a decimal comma; 0,23456 is stored rounded to four places. The fifth digit 6 rounds
// 0.2345 up to 0.2346.
TEST_F(BillingWindows, RentPricesAreTypedRoundedAndSaved)
{
    club();
    TFAbStammPacht w(db, dialogs);
    ASSERT_TRUE(w.prepare());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stammdaten Gartenpacht"));
    EXPECT_EQ(w.findChild<QLabel*>("LabelJahr")->text(), QStringLiteral("Jahresrechnung 2026"));
    shot(w, "pacht");
    type(w, "EditPacht1", QStringLiteral("0,23456"));
    click(w, "ButtonOK");
    // The dialog transcript is printed on failure, so a refused OK shows which message the window
    // raised.
    EXPECT_EQ(w.result(), QDialog::Accepted) << dialogs.transcript();
    EXPECT_EQ(db.queryRows("SELECT Pachtpreis1 FROM VEREIN")[0][0], Value{0.2346});
}

// The names dialog edits fees.logic() directly. Its inner scope destroys it before the fees
// window's own OK writes TextBeitrag1 to VEREIN.
TEST_F(BillingWindows, FeesNamesAndTexts)
{
    club();
    TFAbStammBeitraege fees(db, dialogs);
    ASSERT_TRUE(fees.prepare());
    EXPECT_EQ(fees.findChild<QLabel*>("LabelBeitrag1")->text(), QStringLiteral("Beitrag 1:"));
    shot(fees, "beitraege");
    {
        TFAbStammBeitraegeText names(fees.logic(), &fees);
        type(names, "EditTextBeitrag1", QStringLiteral("Wasserumlage"));
        shot(names, "beitraege-bezeichnungen");
        click(names, "ButtonOK");
    }
    // Only this OK persists the name typed into the child dialog; the check below reads it back
    // from VEREIN.
    fees.findChild<QPushButton*>("ButtonOK")->click();
    EXPECT_EQ(db.queryRows("SELECT TextBeitrag1 FROM VEREIN")[0][0], Value{std::string("Wasserumlage")});

    TFAbStammRechnungstexte texts(db, dialogs);
    ASSERT_TRUE(texts.prepare());
    auto* grid = texts.findChild<QTableView*>("GridTexte");
    ASSERT_NE(grid, nullptr);
    // One row per invoice-text key. Row 2 is 'u' because the keys sort as a, l, u, z.
    EXPECT_EQ(grid->model()->rowCount(), 4);
    grid->selectRow(2);  // "u" Überweisung in key order a, l, u, z
    // Lets the selection change reach the label before its text is read.
    QApplication::processEvents();
    EXPECT_EQ(texts.findChild<QLabel*>("LabelBlock")->text(), QStringLiteral("Rechnungstext für Überweisung"));
    shot(texts, "rechnungstexte");
}

TEST_F(BillingWindows, InsuranceDefinitionThroughTheWindow)
{
    TFAbStammVersicherung w(db, tf, dialogs, progress);
    ASSERT_TRUE(w.prepare());
    click(w, "ButtonAnlegen");
    type(w, "EditBezeichnung", QStringLiteral("Gartenhaftpflicht"));
    click(w, "ButtonOK");
    // The short name was left empty and comes out as the first eight characters of the name:
    // "Gartenhaftpflicht" → "Gartenha".
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM VERSICHERUNG WHERE Bezeichnung = 'Gartenhaftpflicht' AND Kurzbezeichnung = "
                          "'Gartenha'"),
              1)
        << dialogs.transcript();
    click(w, "ButtonAnlegen");
    type(w, "EditBezeichnung", QStringLiteral("Unfallversicherung"));
    type(w, "EditKurzbezeichnung", QStringLiteral("Unfall"));
    click(w, "ButtonOK");
    // The second insurance is altered behind the window, so the window must be prepared again
    // before it can show it.
    db.execute("UPDATE VERSICHERUNG SET Beitragsart = '2' WHERE Bezeichnung = 'Unfallversicherung'");
    const auto vnr = db.queryInt("SELECT VNr FROM VERSICHERUNG WHERE Bezeichnung = 'Unfallversicherung'");
    // Each pair gives a step with ENr 900 + cents (2100 and 2750). Its Betrag is cents × 100, e.g.
    // 1200 → 120000, the same four-decimal scale as the other amounts.
    for (auto [name, cents] : {std::pair{"5.000 EUR", 1200}, {"10.000 EUR", 1850}})
        db.execute("INSERT INTO STAFFELBEITRAG (ENr, VNr, SNr, Bezeichnung, Betrag) VALUES (?, ?, ?, ?, ?)",
                   {Value{std::int64_t{900 + cents}}, Value{vnr}, Value{std::int64_t{cents / 1000}}, Value{std::string(name)},
                    Value{std::int64_t{cents} * 100}});
    // Reloads the window after the direct database edits. It then selects the insurance with steps
    // and prepares again, so the screenshot shows that insurance.
    ASSERT_TRUE(w.prepare());
    w.logic().select(vnr);
    w.prepare();
    shot(w, "versicherungen");

    TFAbStammVersicherungBeitrag rates(db, tf, dialogs, progress, vnr, &w);
    ASSERT_TRUE(rates.prepare());
    shot(rates, "versicherungsbeitrag-gestaffelt");
    // The check callback accepts any input; this dialog is built only for its picture.
    TFAbStammVersicherungBeitragStaffel staffel([](const std::string&, const std::string&) { return true; }, "20.000 EUR",
                                                "24,00", &w);
    shot(staffel, "beitragssatz-gestaffelt");

    TFAbStammUmlage levies(db, tf, dialogs, progress);
    ASSERT_TRUE(levies.prepare());
    click(levies, "ButtonAnlegen");
    type(levies, "EditBezeichnung", QStringLiteral("Umlage Wegebau"));
    type(levies, "EditBetrag", QStringLiteral("25"));
    click(levies, "ButtonOK");
    // Typed "25" is stored as 250000 on the four-decimal scale.
    EXPECT_EQ(db.queryInt("SELECT Betrag FROM UMLAGE"), 250000) << dialogs.transcript();
    shot(levies, "umlagen");
}

TEST_F(BillingWindows, AssignmentWindows)
{
    club();
    // Five members with keys a, a, f, - and a; three of them carry key 'a'.
    for (auto [n, v, k] : {std::tuple{"Adler", "Anna", "a"}, {"Becker", "Hans", "a"}, {"Dietrich", "Monika", "f"},
                           {"Fischer", "Jürgen", "-"}, {"Krüger", "Sabine", "a"}}) {
        const auto p = addMember(n, k);
        db.execute("UPDATE PERSON SET Vorname = ? WHERE PNr = ?", {Value{std::string(v)}, Value{p}});
    }
    {
        // Creates a uniform-rate insurance through the logic rather than the window. The fee is
        // then set directly: 45000 is 4,50 on the money scale.
        DefinitionLogic defs(db, tf, dialogs, DefinitionKind::Insurance);
        ASSERT_TRUE(defs.open());
        ASSERT_TRUE(defs.create());
        defs.setField(defs.traits().name, "Gartenhaftpflicht");
        ASSERT_TRUE(defs.setRule(kRuleUniform));
        ASSERT_TRUE(defs.ok());
        db.execute("UPDATE VERSICHERUNG SET Beitrag = 45000");
    }
    {
        BulkAssignmentWindow bulk(db, dialogs, progress, DefinitionKind::Insurance);
        ASSERT_TRUE(bulk.prepare());
        // Ticking the active filter narrows the candidates to three persons, and assigning
        // insurance row 0 writes one MITGLIED_VERSICHERUNG row per listed person.
        bulk.findChild<QCheckBox*>("CheckAktiv")->click();
        EXPECT_EQ(bulk.findChild<QLabel*>("LabelAnzahl")->text(), QStringLiteral("3 Personen"));
        bulk.findChild<QTableView*>("GridDefinitionen")->selectRow(0);
        click(bulk, "ButtonZuordnen");
        EXPECT_EQ(db.queryInt("SELECT count(*) FROM MITGLIED_VERSICHERUNG"), 3) << dialogs.transcript();
        shot(bulk, "versicherungen-einheitlich-zuordnen");
    }
    TFAbJahresVersicherung w(db, dialogs, progress);
    ASSERT_TRUE(w.prepare());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Jahresrechnung: Versicherungen zuordnen"));
    EXPECT_EQ(w.findChild<QTableView*>("GridZuordnungen")->model()->rowCount(), 1) << "Adler, Anna is active";
    shot(w, "versicherungen-zuordnen");

    // The participant list of the year's insurances: Vorschau hands the marked run over.
    lumo::lists::ui::TFListSonderVersicherung list(db, dialogs, &w);
    // Captures each print request instead of printing, as the pair (toPrinter, run).
    std::vector<std::pair<bool, lumo::lists::ParticipantRun>> runs;
    list.setPrint([&runs](bool toPrinter, const lumo::lists::ParticipantRun& r) { runs.emplace_back(toPrinter, r); });
    ASSERT_TRUE(list.prepare());
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Liste der Versicherungsteilnehmner"));
    // The control-file button starts disabled for this list.
    EXPECT_FALSE(list.findChild<QPushButton*>("ButtonSteuerdatei")->isEnabled());
    shot(list, "versicherungsteilnehmer");
    // Drucken hands over exactly one run, meant for the printer, whose heading joins the insurance
    // name and its rate kind.
    click(list, "ButtonDrucken");
    ASSERT_EQ(runs.size(), 1u) << dialogs.transcript();
    EXPECT_TRUE(runs[0].first);
    EXPECT_EQ(runs[0].second.heading, "Gartenhaftpflicht - einheitlicher Beitrag");
    // After printing, three persons have RNr > 0, the same count as were assigned.
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM PERSON WHERE RNr > 0"), 3);

    // Built from fixed rows, only to photograph the choice dialog; it reads nothing from the
    // database.
    RowChoiceDialog choice("TFAbJahresVersicherungAuswahl", QStringLiteral("Jahresrechung: Versicherung zuordnen"),
                             {QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("Beitragsart")},
                             {{"1", {"1", "Gartenhaftpflicht", "einheitlich"}}, {"2", {"2", "Unfallversicherung", "individuell"}}},
                             QStringLiteral("&Zuordnen"), &w);
    shot(choice, "versicherung-auswahl");
    TFAbJahresVersicherungBeitragInd ind(dialogs, "Unfallversicherung", "Adler, Anna", &w);
    shot(ind, "individualbeitrag");
}

// Community work, individual amounts and the preview on a small club with gardens.
TEST_F(BillingWindows, CommunityWorkIndividualAmountsAndPreview)
{
    club();
    db.execute("INSERT INTO KOLONIE (KolonieNr, Text) VALUES (1, 'Am Mühlenbach')");
    std::vector<std::int64_t> people;
    int garden = 1;
    for (auto [n, v, k] : {std::tuple{"Adler", "Anna", "a"}, {"Becker", "Hans", "a"}, {"Dietrich", "Monika", "f"},
                           {"Fischer", "Jürgen", "-"}, {"Krüger", "Sabine", "a"}}) {
        const auto p = addMember(n, k);
        people.push_back(p);
        db.execute("UPDATE PERSON SET Vorname = ?, Geschlecht = 'w', Strasse = 'Mühlenweg 3', PLZ = '12345', Ort = 'Gartenstadt' "
                   "WHERE PNr = ?",
                   {Value{std::string(v)}, Value{p}});
        db.execute("INSERT INTO MITGLIED (MNr, Eintrittsdatum) VALUES (?, '01.04.2001')", {Value{p}});
        // Garden numbers are left-padded with zeros to ten characters: garden 1 → "0000000001",
        // GBez "1". Each garden has 380 m² and Pachtpreis 2.
        const std::string gnr = std::to_string(garden++);
        db.execute("INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, Pachtpreis, Paechter, Wasserzaehler, "
                   "Stromzaehler) VALUES (?, ?, 1, 380, 0, 2, 1, 0, 0)",
                   {Value{std::string(10 - gnr.size(), '0') + gnr}, Value{gnr}});
        db.execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (?, ?)", {Value{p}, Value{std::string(10 - gnr.size(), '0') + gnr}});
    }
    {
        TFAbJahresArbeit w(db, dialogs);
        ASSERT_TRUE(w.prepare());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Jahresrechnung: Ersatz für nicht geleistete Gemeinschaftsarbeit"));
        // "Anteile zuweisen": 60,00 to every member.
        TFAbJahresArbeitAnteil share(dialogs, Y, &w);
        // Accepting with "60" yields an amount. The second dialog then assigns it to all five
        // persons, giving Anteil 600000 = 60,00 with nothing done yet.
        share.edit()->setText(QStringLiteral("60"));
        share.accept();
        ASSERT_TRUE(share.amount());
        TFAbJahresArbeitViele many(w.logic(), *share.amount(), &w);
        shot(many, "gemeinschaftsarbeit-zuweisen");
        many.accept();
        EXPECT_EQ(db.queryInt("SELECT count(*) FROM ARBEIT WHERE Anteil = 600000 AND Geleistet = 0"), 5);
        // A credit for Becker, typed and confirmed.
        type(w, "EditSuchen", QStringLiteral("Beck"));
        // The search moves the person cursor, so the credit typed next belongs to Becker.
        EXPECT_EQ(w.logic().persons().pnr(), people[1]);
        type(w, "EditGuthaben", QStringLiteral("45,00"));
        click(w, "ButtonOK");
        // 45,00 is stored as 450000 only after OK confirms it.
        EXPECT_EQ(db.queryInt("SELECT Geleistet FROM ARBEIT WHERE PNr = ?", {Value{people[1]}}), 450000);
        shot(w, "gemeinschaftsarbeit");
        TFAbJahresArbeitAnteil shown(dialogs, Y, &w);
        shot(shown, "gemeinschaftsarbeit-anteil");
        w.reject();
    }
    {
        TFAbJahresIndividual w(db, dialogs);
        ASSERT_TRUE(w.prepare());
        type(w, "EditSuchen", QStringLiteral("Adl"));
        type(w, "EditText1", QStringLiteral("Pfand Vereinsheim"));
        type(w, "EditBetrag1", QStringLiteral("15"));
        type(w, "EditText2", QStringLiteral("Gutschrift Heckenschnitt"));
        type(w, "EditBetrag2", QStringLiteral("-7,50"));
        // Moving to the next person saves Adler's inputs: -7,50 becomes -75000, and the cursor
        // lands on Becker.
        click(w, "ButtonNaechster");  // the navigator commits
        EXPECT_EQ(db.queryInt("SELECT BetragInd2 FROM MITGLIED WHERE MNr = ?", {Value{people[0]}}), -75000);
        EXPECT_EQ(w.logic().persons().pnr(), people[1]);
        // Steps back to Adler so the screenshot shows the filled-in amounts.
        click(w, "ButtonVoriger");
        shot(w, "individualbetraege");
        w.reject();
    }
    {
        TFAbJahresVorschau w(db, dialogs, progress);
        ASSERT_TRUE(w.prepare()) << dialogs.transcript();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Jahresrechnung: Vorschau"));
        w.pages()->setCurrentIndex(1);
        type(w, "EditSuchen", QStringLiteral("Beck"));
        // Searching changes the person but must keep the garden page open.
        EXPECT_EQ(w.pages()->currentIndex(), 1) << "the page shown stays";
        // 380 m² at 0,30 = 114,00; fees 48,00 + 15,00; work 60,00 - 45,00.
        EXPECT_EQ(w.findChild<QLabel*>("LabelPacht")->text(), QStringLiteral("114,00 €"));
        // Becker: 114,00 rent + 48,00 + 15,00 fees + 60,00 work share − 45,00 credit = 192,00.
        EXPECT_EQ(w.findChild<QLabel*>("LabelSumme")->text(), QStringLiteral("192,00 €"));
        shot(w, "vorschau-garten");
        w.pages()->setCurrentIndex(0);
        type(w, "EditSuchen", QStringLiteral("Adl"));
        // Adler has no work credit but two individual amounts: 114 + 63 + 60 + 15 − 7,50 = 244,50.
        EXPECT_EQ(w.findChild<QLabel*>("LabelSumme")->text(), QStringLiteral("244,50 €"));
        shot(w, "vorschau");
        w.pages()->setCurrentIndex(4);
        shot(w, "vorschau-sonstiges");
    }
    // The computation stores the total the preview shows.
    ASSERT_TRUE(PersonenPruefen(db, Y, false, {}));
    lumo::ds::Transaction tx(db);
    InvoiceYear year(db, Y, InvoiceOptions::creation());
    EXPECT_EQ(Jahresrechnung(year, people[1], "01.03.2026").total, lumo::ds::Money::fromCents(19200));
    tx.commit();
}

// The search field shows the person the list stands on; reaching the field and typing
// replaces that name instead of appending to it ("Adler, EvaBeck" found nobody).
TEST_F(BillingWindows, SearchFieldTypingReplacesTheShownName)
{
    addMember("Adler", "a");
    const auto becker = addMember("Becker", "a");
    addMember("Dietrich", "a");
    TFAbJahresIndividual w(db, dialogs);
    ASSERT_TRUE(w.prepare());
    w.show();
    // The window must be active before focus can reach the search field; otherwise hasFocus()
    // below would fail for reasons unrelated to the behaviour under test.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* search = w.findChild<QLineEdit*>(QStringLiteral("EditSuchen"));
    ASSERT_NE(search, nullptr);
    // Focus arrives once by mouse and once by code. Both paths must leave the shown name selected,
    // because the test types without the select-all that the type() helper would add.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"click", [&] {
             QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
             QApplication::processEvents();
         }},
        {"program", [&] { search->setFocus(); }},
    };
    for (const auto& [how, focus] : ways) {
        SCOPED_TRACE(how);
        // Each pass restarts on the first person, so the field holds "Adler, Eva" before focusing.
        click(w, "ButtonErster");
        ASSERT_EQ(search->text().toStdString(), "Adler, Eva");
        focus();
        ASSERT_TRUE(search->hasFocus());
        QTest::keyClicks(search, QStringLiteral("Beck"));
        EXPECT_EQ(search->text().toStdString(), "Beck");
        EXPECT_EQ(w.logic().persons().pnr(), becker);
    }
    // No dialog may be raised while searching.
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
    w.reject();
}

// The billing window over many persons reads only the rows its grid shows, and the search
// and the panel follow the cursor.
TEST_F(BillingWindows, CreationWindowOverManyPersonsReadsOnlyWhatItShows)
{
    constexpr int n = 5000;
    manyPersons(n);
    // One printed invoice for person 4321: 1000000 is 100,00, and Gedruckt = 1 is shown as the
    // status "Gedruckt".
    db.execute("INSERT INTO JAHRESRECHNUNG (Rechnungsnr, PNr, Rechnungsjahr, Rechnungsdatum, Bezeichnung, Rechnungsbetrag, "
               "Restbetrag, Sollstellung, Gedruckt) VALUES (20264321, 4321, '2026', '05.01.2026', 'Person 04321 2026', "
               "1000000, 1000000, 1, 1)");
    TFAbJahresErstellung w(db, dialogs, progress);
    ASSERT_TRUE(w.prepare());
    shot(w, "erstellung");
    auto& model = w.grid()->tableModel();
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Person 00001"));
    EXPECT_EQ(model.totalCount(), n);
    // Fewer than a quarter of the rows are cached although totalCount reports all 5000, so the
    // grid fetches rows lazily.
    EXPECT_LT(model.cachedRows(), n / 4);

    // The lower-case search still finds "Person 04321", and the invoice panel follows the cursor
    // to that person's invoice.
    type(w, "EditSuchen", QStringLiteral("person 04321"));
    EXPECT_EQ(w.logic().persons().pnr(), 4321);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LabelRechnung"))->text(), QStringLiteral("Rechnung: Person 04321 2026"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LabelStatus"))->text(), QStringLiteral("Gedruckt"));
    EXPECT_LT(model.cachedRows(), n / 4);
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
}

// The community work window over many persons: the grid reads only the rows it shows, each
// with its garden; search and panel follow, and a move away from an unconfirmed change is
// refused in the grid too.
TEST_F(BillingWindows, CommunityWorkOverManyPersonsReadsOnlyWhatItShows)
{
    constexpr int n = 4000;
    manyPersons(n);
    // Every second person rents the garden numbered like him.
    db.execute("INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, Paechter, Wasserzaehler, Stromzaehler) "
               "SELECT substr('0000000000' || PNr, -10), PNr, 1, 300, 0, 1, 0, 0 FROM PERSON WHERE PNr % 2 = 0");
    db.execute("INSERT INTO PAECHTER (MNr, GNr) SELECT PNr, substr('0000000000' || PNr, -10) FROM PERSON WHERE PNr % 2 = 0");
    // Person 2346 has a share of 60,00 with 15,00 done, so 45,00 is left to pay.
    db.execute("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (2346, ?, 600000, 150000)", {Value{std::int64_t{Y}}});
    TFAbJahresArbeit w(db, dialogs);
    ASSERT_TRUE(w.prepare());
    auto* grid = w.findChild<lumo::frame::ui::CursorGrid*>(QStringLiteral("GridPersonen"));
    ASSERT_NE(grid, nullptr);
    auto& model = grid->tableModel();
    auto cell = [&model](int row, int column) { return model.index(row, column).data().toString(); };
    EXPECT_EQ(model.totalCount(), n);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Person 00001, Eva"));
    EXPECT_EQ(cell(0, 1), QString());
    EXPECT_EQ(cell(1, 1), QStringLiteral("2"));
    EXPECT_LT(model.cachedRows(), n / 4);

    type(w, "EditSuchen", QStringLiteral("person 02346"));
    EXPECT_EQ(w.logic().persons().pnr(), 2346);
    // Rows follow PNr from 1, so PNr 2346 sits in row 2345.
    EXPECT_EQ(grid->currentIndex().row(), 2345);
    EXPECT_EQ(cell(2345, 1), QStringLiteral("2346"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("EditAnteil"))->text(), QStringLiteral("60,00"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LabelBetrag"))->text(), QStringLiteral("zu zahlen: 45,00 €"));
    EXPECT_LT(model.cachedRows(), n / 4);

    // An unconfirmed change: a click on another row is refused and the grid goes back.
    type(w, "EditGuthaben", QStringLiteral("20"));
    // The credit typed above is not yet confirmed. The click is refused with one information
    // message, and the cursor and the grid both stay on 2346.
    grid->selectRow(10);
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{kConfirmInputsFirst});
    EXPECT_EQ(w.logic().persons().pnr(), 2346);
    EXPECT_EQ(grid->currentIndex().row(), 2345);
    click(w, "ButtonOK");
    // After OK the 20 is saved as 200000, and the same row change is then allowed: row 10 is PNr
    // 11.
    EXPECT_EQ(db.queryInt("SELECT Geleistet FROM ARBEIT WHERE PNr = 2346"), 200000);
    grid->selectRow(10);
    EXPECT_EQ(w.logic().persons().pnr(), 11);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("EditSuchen"))->text(), QStringLiteral("Person 00011, Eva"));
    EXPECT_LT(model.cachedRows(), n / 4);
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{});
    shot(w, "gemeinschaftsarbeit-viele");
    w.reject();
}

// The invoice date question takes only a date: normalised into the field and closed, or
// refused with the check's message and kept open (the check's cases: creation_logic_test).
TEST_F(BillingWindows, InvoiceDateDialogAcceptsOnlyADate)
{
    // Each case types a date into a fresh dialog prefilled with 13.12.2026. An accepted case gives
    // the normalised date; a refused case gives the expected error message.
    const struct {
        const char* typed;
        const char* date;   // accepted date, or nullptr
        const char* error;  // message when refused
    } cases[] = {
        {"1.2.27", "01.02.2027", nullptr},
        {"", nullptr, "''  ist kein gültiges Datum!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new scripted-dialogs object per case keeps each case's error list separate.
        lumo::frame::ScriptedDialogs answers;
        TFAbJahresErstellungDatum d(answers, "13.12.2026");
        EXPECT_EQ(d.edit()->text(), QStringLiteral("13.12.2026"));
        if (&c == &cases[0]) shot(d, "erstellung-datum");
        // The dialog is shown before accept so that a refused date can be seen to leave it open.
        d.show();
        d.edit()->setText(QString::fromUtf8(c.typed));
        d.accept();
        // "1.2.27" is expanded to 01.02.2027, both in date() and written back into the field,
        // without any message; the empty input is refused with the check's error.
        if (c.date) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.date(), c.date);
            EXPECT_EQ(d.edit()->text().toStdString(), c.date);
            EXPECT_TRUE(answers.calls().empty()) << answers.transcript();
        } else {
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(answers.errors(), std::vector<std::string>{c.error});
        }
    }
}
