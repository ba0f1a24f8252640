// The billing windows, offscreen: their main paths through the widgets, checked in the
// database, and pictures for the documentation (written when LUMO_SCREENSHOT_DIR is set).
#include "billing/bulk_assignment.h"
#include "billing/ui/tf_ab_jahres_zuordnung.h"
#include "billing/ui/tf_ab_stamm_definition.h"
#include "billing/ui/tf_ab_stamm_pacht.h"
#include "billing_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace lumo::billing;
using namespace lumo::billing::ui;
using lumo::ds::Value;
using lumo::test::BillingFixture;
using lumo::test::Y;

namespace {

struct BillingWindows : BillingFixture {
    void shot(QWidget& w, const char* name)
    {
        w.show();
        QApplication::processEvents();
        const QPixmap p = w.grab();
        EXPECT_FALSE(p.isNull());
        const QString dir = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(p.save(QDir(dir).filePath(QStringLiteral("billing-%1.png").arg(QLatin1String(name)))));
        }
    }
    static void type(QWidget& w, const char* name, const QString& text)
    {
        auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    static void click(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void club()
    {
        db.execute("INSERT INTO VEREIN (Name, Pachtpreis1, Pachtpreis2, Pachtpreis3, Pachtpreis4, Wohnpreis, Grundsteuerpreis, "
                   "TextGemArbeit, KurztextGemArbeit) VALUES ('Kleingärtnerverein Am Mühlenbach e. V.', 0.25, 0.3, 0.35, 0.4, "
                   "1.1, 0.0815, 'Ersatz für nicht geleistete Gemeinschaftsarbeit', 'GemArb.')");
        db.execute("UPDATE BEITRAGSSTATUS SET BeitragVerein = 480000, BeitragLand = 150000 WHERE Kennzeichen = 'a'");
        db.execute("UPDATE RECHNUNGSTEXT SET Zeile1 = 'Bitte überweisen Sie den Betrag bis zum 31.03.', Zeile2 = "
                   "'auf das Konto des Vereins.' WHERE Kennzeichen = 'u'");
    }
};

}  // namespace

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
    EXPECT_EQ(w.result(), QDialog::Accepted) << dialogs.transcript();
    EXPECT_EQ(db.queryRows("SELECT Pachtpreis1 FROM VEREIN")[0][0], Value{0.2346});
}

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
    fees.findChild<QPushButton*>("ButtonOK")->click();
    EXPECT_EQ(db.queryRows("SELECT TextBeitrag1 FROM VEREIN")[0][0], Value{std::string("Wasserumlage")});

    TFAbStammRechnungstexte texts(db, dialogs);
    ASSERT_TRUE(texts.prepare());
    auto* grid = texts.findChild<QTableView*>("GridTexte");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    grid->selectRow(2);  // "u" Überweisung in key order a, l, u, z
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
    EXPECT_EQ(db.queryInt("SELECT count(*) FROM VERSICHERUNG WHERE Bezeichnung = 'Gartenhaftpflicht' AND Kurzbezeichnung = "
                          "'Gartenha'"),
              1)
        << dialogs.transcript();
    click(w, "ButtonAnlegen");
    type(w, "EditBezeichnung", QStringLiteral("Unfallversicherung"));
    type(w, "EditKurzbezeichnung", QStringLiteral("Unfall"));
    click(w, "ButtonOK");
    db.execute("UPDATE VERSICHERUNG SET Beitragsart = '2' WHERE Bezeichnung = 'Unfallversicherung'");
    const auto vnr = db.queryInt("SELECT VNr FROM VERSICHERUNG WHERE Bezeichnung = 'Unfallversicherung'");
    for (auto [name, cents] : {std::pair{"5.000 EUR", 1200}, {"10.000 EUR", 1850}})
        db.execute("INSERT INTO STAFFELBEITRAG (ENr, VNr, SNr, Bezeichnung, Betrag) VALUES (?, ?, ?, ?, ?)",
                   {Value{std::int64_t{900 + cents}}, Value{vnr}, Value{std::int64_t{cents / 1000}}, Value{std::string(name)},
                    Value{std::int64_t{cents} * 100}});
    ASSERT_TRUE(w.prepare());
    w.logic().select(vnr);
    w.prepare();
    shot(w, "versicherungen");

    TFAbStammVersicherungBeitrag rates(db, tf, dialogs, progress, vnr, &w);
    ASSERT_TRUE(rates.prepare());
    shot(rates, "versicherungsbeitrag-gestaffelt");
    TFAbStammVersicherungBeitragStaffel staffel([](const std::string&, const std::string&) { return true; }, "20.000 EUR",
                                                "24,00", &w);
    shot(staffel, "beitragssatz-gestaffelt");

    TFAbStammUmlage levies(db, tf, dialogs, progress);
    ASSERT_TRUE(levies.prepare());
    click(levies, "ButtonAnlegen");
    type(levies, "EditBezeichnung", QStringLiteral("Umlage Wegebau"));
    type(levies, "EditBetrag", QStringLiteral("25"));
    click(levies, "ButtonOK");
    EXPECT_EQ(db.queryInt("SELECT Betrag FROM UMLAGE"), 250000) << dialogs.transcript();
    shot(levies, "umlagen");
}

TEST_F(BillingWindows, AssignmentWindows)
{
    club();
    for (auto [n, v, k] : {std::tuple{"Adler", "Anna", "a"}, {"Becker", "Hans", "a"}, {"Dietrich", "Monika", "f"},
                           {"Fischer", "Jürgen", "-"}, {"Krüger", "Sabine", "a"}}) {
        const auto p = addMember(n, k);
        db.execute("UPDATE PERSON SET Vorname = ? WHERE PNr = ?", {Value{std::string(v)}, Value{p}});
    }
    {
        DefinitionLogic defs(db, tf, dialogs, DefinitionKind::Insurance);
        ASSERT_TRUE(defs.open());
        ASSERT_TRUE(defs.create());
        defs.setField(defs.traits().name, "Gartenhaftpflicht");
        ASSERT_TRUE(defs.setRule(kRuleUniform));
        ASSERT_TRUE(defs.ok());
        db.execute("UPDATE VERSICHERUNG SET Beitrag = 45000");
    }
    {
        TFAbJahresZuordnen bulk(db, dialogs, progress, DefinitionKind::Insurance);
        ASSERT_TRUE(bulk.prepare());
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

    TFAbJahresAuswahl choice("TFAbJahresVersicherungAuswahl", QStringLiteral("Jahresrechung: Versicherung zuordnen"),
                             {QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("Beitragsart")},
                             {{"1", {"1", "Gartenhaftpflicht", "einheitlich"}}, {"2", {"2", "Unfallversicherung", "individuell"}}},
                             QStringLiteral("&Zuordnen"), &w);
    shot(choice, "versicherung-auswahl");
    TFAbJahresVersicherungBeitragInd ind(dialogs, "Unfallversicherung", "Adler, Anna", &w);
    shot(ind, "individualbeitrag");
}
