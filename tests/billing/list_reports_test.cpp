// The insurance and levy lists of the shipped RvP_Standard.rav through the list print module:
// definitions with their rates, participants per definition, only the chosen year.
#include "list_fixture.h"

using namespace lumo::print;
using namespace lumo::print::test;

namespace {

struct DefinitionLists : ::testing::Test {
    RecordingOutput out;
    ListModule m{out, nullptr};

    DefinitionLists()
    {
        m.club("KGV Am Mühlenbach");
        m.status(2026);
        m.add("PERSON", {{"PNr", "1"}, {"Name", "Adler"}, {"Vorname", "Anna"}});
        m.add("PERSON", {{"PNr", "2"}, {"Name", "Becker"}, {"Vorname", "Hans"}});
        m.add("VERSICHERUNG", {{"VNr", "11"}, {"Jahr", "2026"}, {"Nummer", "1"}, {"Bezeichnung", "Gartenhaftpflicht"},
                               {"Kurzbezeichnung", "Haftpfl."}, {"Beitragsart", "1"}, {"Beitrag", "4,5"}, {"VRNr", "1"}});
        m.add("VERSICHERUNG", {{"VNr", "12"}, {"Jahr", "2026"}, {"Nummer", "2"}, {"Bezeichnung", "Unfall"},
                               {"Kurzbezeichnung", "Unfall"}, {"Beitragsart", "2"}, {"VRNr", "2"}});
        m.add("VERSICHERUNG", {{"VNr", "5"}, {"Jahr", "2025"}, {"Nummer", "1"}, {"Bezeichnung", "Vorjahr"},
                               {"Kurzbezeichnung", "Vorjahr"}, {"Beitragsart", "3"}, {"VRNr", "1"}});
        m.add("STAFFELBEITRAG", {{"ENr", "31"}, {"VNr", "12"}, {"SNr", "1"}, {"Bezeichnung", "5.000 EUR"}, {"Betrag", "12"}});
        m.add("MITGLIED_VERSICHERUNG", {{"MNr", "1"}, {"VNr", "11"}, {"Jahr", "2026"}, {"StaffelNr", "0"}, {"Betrag", "4,5"}, {"RNr", "1"}});
        m.add("MITGLIED_VERSICHERUNG", {{"MNr", "2"}, {"VNr", "11"}, {"Jahr", "2026"}, {"StaffelNr", "0"}, {"Betrag", "4,5"}, {"RNr", "1"}});
        m.add("MITGLIED_VERSICHERUNG", {{"MNr", "2"}, {"VNr", "12"}, {"Jahr", "2026"}, {"StaffelNr", "31"}, {"Betrag", "12"}, {"RNr", "2"}});
        m.add("MITGLIED_VERSICHERUNG", {{"MNr", "1"}, {"VNr", "5"}, {"Jahr", "2025"}, {"StaffelNr", "0"}, {"Betrag", "1"}, {"RNr", "1"}});
        m.add("UMLAGE", {{"UNr", "21"}, {"Jahr", "2026"}, {"Nummer", "1"}, {"Bezeichnung", "Wegebau"}, {"Kurzbezeichnung", "Wegebau"},
                         {"Betrag", "25"}, {"URNr", "1"}});
        m.add("MITGLIED_UMLAGE", {{"MNr", "1"}, {"UNr", "21"}, {"Jahr", "2026"}, {"RNr", "1"}});
        m.druck->InsuranceFilter = QStringLiteral("Jahr = 2026");
        m.druck->LevyFilter = QStringLiteral("Jahr = 2026");
    }

    QString text() const { return out.runs.back().texts.join(QLatin1Char('\n')); }
};

}  // namespace

TEST_F(DefinitionLists, DefinitionsWithRatesOfTheYear)
{
    ASSERT_TRUE(m.druck->VersicherungenDef_Vorschau().ok);
    const QString t = text();
    EXPECT_TRUE(t.contains(QStringLiteral("Versicherungen"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Gartenhaftpflicht")));
    EXPECT_TRUE(t.contains(QStringLiteral("einheitlich")));
    EXPECT_TRUE(t.contains(QStringLiteral("5.000 EUR")));
    EXPECT_TRUE(t.contains(QStringLiteral("12,00")));
    EXPECT_FALSE(t.contains(QStringLiteral("Vorjahr")));

    ASSERT_TRUE(m.druck->UmlagenDef_Vorschau().ok);
    EXPECT_TRUE(text().contains(QStringLiteral("Wegebau")));
    EXPECT_TRUE(text().contains(QStringLiteral("25,00")));
}

TEST_F(DefinitionLists, ParticipantsPerDefinition)
{
    ASSERT_TRUE(m.druck->Versicherungsnehmer_Vorschau().ok);
    const QString t = text();
    EXPECT_TRUE(t.contains(QStringLiteral("Übersicht Versicherungsnehmer"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("1. Gartenhaftpflicht")));
    EXPECT_TRUE(t.contains(QStringLiteral("Becker, Hans")));
    EXPECT_TRUE(t.contains(QStringLiteral("2 Personen")));
    EXPECT_TRUE(t.contains(QStringLiteral("9,00")));
    EXPECT_FALSE(t.contains(QStringLiteral("Vorjahr")));

    ASSERT_TRUE(m.druck->Umlagenteilnehmer_Vorschau().ok);
    EXPECT_TRUE(text().contains(QStringLiteral("Adler, Anna")));
    EXPECT_TRUE(text().contains(QStringLiteral("1 Teilnehmer")));
}
