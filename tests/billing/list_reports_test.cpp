// The insurance and levy lists of the shipped RvP_Standard.rav through the list print module:
// definitions with their rates, participants per definition, only the chosen year.
#include "list_fixture.h"

#include "printing/render.h"

#include <QTemporaryDir>

using namespace lumo::print;
using namespace lumo::print::test;

namespace {

// Two persons, with 2026 definitions of a uniform insurance, a graduated insurance with one rate,
// and one levy. The 2025 insurance and its assignment exist only to show that the year filter
// keeps them out. Both filters are set to 2026 here, before any test runs.
struct DefinitionLists : ::testing::Test {
    RecordingOutput out;
    ListModule m{out, nullptr};

    DefinitionLists()
    {
        m.club("KGV Am Mühlenbach");
        m.status(2026);
        m.add("PERSON", {{"PNr", "1"}, {"Name", "Adler"}, {"Vorname", "Anna"}});
        m.add("PERSON", {{"PNr", "2"}, {"Name", "Becker"}, {"Vorname", "Hans"}});
        // Amounts are passed as German decimal strings: "4,5" is printed as 4,50.
        m.add("VERSICHERUNG", {{"VNr", "11"}, {"Jahr", "2026"}, {"Nummer", "1"}, {"Bezeichnung", "Gartenhaftpflicht"},
                               {"Kurzbezeichnung", "Haftpfl."}, {"Beitragsart", "1"}, {"Beitrag", "4,5"}, {"VRNr", "1"}});
        m.add("VERSICHERUNG", {{"VNr", "12"}, {"Jahr", "2026"}, {"Nummer", "2"}, {"Bezeichnung", "Unfall"},
                               {"Kurzbezeichnung", "Unfall"}, {"Beitragsart", "2"}, {"VRNr", "2"}});
        m.add("VERSICHERUNG", {{"VNr", "5"}, {"Jahr", "2025"}, {"Nummer", "1"}, {"Bezeichnung", "Vorjahr"},
                               {"Kurzbezeichnung", "Vorjahr"}, {"Beitragsart", "3"}, {"VRNr", "1"}});
        m.add("STAFFELBEITRAG", {{"ENr", "31"}, {"VNr", "12"}, {"SNr", "1"}, {"Bezeichnung", "5.000 EUR"}, {"Betrag", "12"}});
        m.add("MITGLIED_VERSICHERUNG", {{"MNr", "1"}, {"VNr", "11"}, {"Jahr", "2026"}, {"StaffelNr", "0"}, {"Betrag", "4,5"}, {"RNr", "1"}});
        m.add("MITGLIED_VERSICHERUNG", {{"MNr", "2"}, {"VNr", "11"}, {"Jahr", "2026"}, {"StaffelNr", "0"}, {"Betrag", "4,5"}, {"RNr", "1"}});
        // Becker's graduated assignment refers to the rate through its ENr, 31.
        m.add("MITGLIED_VERSICHERUNG", {{"MNr", "2"}, {"VNr", "12"}, {"Jahr", "2026"}, {"StaffelNr", "31"}, {"Betrag", "12"}, {"RNr", "2"}});
        m.add("MITGLIED_VERSICHERUNG", {{"MNr", "1"}, {"VNr", "5"}, {"Jahr", "2025"}, {"StaffelNr", "0"}, {"Betrag", "1"}, {"RNr", "1"}});
        m.add("UMLAGE", {{"UNr", "21"}, {"Jahr", "2026"}, {"Nummer", "1"}, {"Bezeichnung", "Wegebau"}, {"Kurzbezeichnung", "Wegebau"},
                         {"Betrag", "25"}, {"URNr", "1"}});
        m.add("MITGLIED_UMLAGE", {{"MNr", "1"}, {"UNr", "21"}, {"Jahr", "2026"}, {"RNr", "1"}});
        m.druck->InsuranceFilter = QStringLiteral("Jahr = 2026");
        m.druck->LevyFilter = QStringLiteral("Jahr = 2026");
    }

    // Joins the texts of the most recent recorded run. At least one run must have happened before
    // this is called.
    QString text() const { return out.runs.back().texts.join(QLatin1Char('\n')); }
};

}  // namespace

// A uniform insurance is listed as "einheitlich", and a graduated one with each rate's name and
// amount.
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

// Both persons hold Gartenhaftpflicht at 4,50 each, giving "2 Personen" and 9,00. Only Adler takes
// the levy, giving "1 Teilnehmer".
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

// The marked persons with their assignments, printed to PDF and read back.
namespace {

// Runs every report into a PDF file, or stops at a declined printer question.
class PdfOutput : public ReportOutput {
public:
    // The temporary folder, and the PDF inside it, are removed together with the output object.
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
    // The answer printerSetupDialog() gives. Setting it to false makes print runs stop at the
    // question.
    bool answerSetup = true;
    // One entry per run that reached output(). A declined printer question adds nothing.
    std::vector<Destination> destinations;

    bool printerSetupDialog() override { return answerSetup; }
    QString selectedPrinterName() const override { return QStringLiteral("Vereinsdrucker"); }
    ReportResult output(ReportJob& job, const QString& reportName, const EngineSettings& settings) override
    {
        destinations.push_back(settings.destination);
        job.setNow(fixedNow());
        // Deletes the previous run's PDF, so a failed render cannot pass off old text.
        QFile::remove(pdf);
        return reportToPdf(job, reportName, pdf);
    }
};

// Three marked persons and an unmarked Carl who still holds 2026 assignments. The second insurance
// is graduated with one rate. Adler also holds a 2025 row, and two levies are assigned across
// Becker, Özdemir and Carl.
struct MemberLists : ::testing::Test {
    PdfOutput out;
    ListModule m{out, nullptr};

    MemberLists()
    {
        m.club("KGV Am Mühlenbach");
        m.status(2026);
        // Marked in name order; Carl is not marked and must not appear.
        m.add("PERSON", {{"PNr", "1"}, {"Name", "Becker"}, {"Vorname", "Hans"}, {"Strasse", "Lindenweg 3"}, {"PLZ", "04109"},
                         {"Ort", "Leipzig"}, {"RNr", "2"}});
        m.add("PERSON", {{"PNr", "2"}, {"Name", "Özdemir"}, {"Vorname", "Aylin"}, {"PLZ", "04109"}, {"Ort", "Leipzig"}, {"RNr", "3"}});
        m.add("PERSON", {{"PNr", "3"}, {"Name", "Adler"}, {"Vorname", "Anna"}, {"RNr", "1"}});
        m.add("PERSON", {{"PNr", "4"}, {"Name", "Carl"}, {"Vorname", "Otto"}, {"RNr", "0"}});
        m.add("VERSICHERUNG", {{"VNr", "11"}, {"Jahr", "2026"}, {"Nummer", "1"}, {"Bezeichnung", "Gartenhaftpflicht"},
                               {"Kurzbezeichnung", "Haftpfl."}, {"Beitragsart", "1"}, {"Beitrag", "4,5"}, {"VRNr", "1"}});
        m.add("VERSICHERUNG", {{"VNr", "12"}, {"Jahr", "2026"}, {"Nummer", "2"}, {"Bezeichnung", "Laubenbrand"},
                               {"Kurzbezeichnung", "Brand"}, {"Beitragsart", "2"}, {"VRNr", "2"}});
        m.add("VERSICHERUNG", {{"VNr", "5"}, {"Jahr", "2025"}, {"Nummer", "1"}, {"Bezeichnung", "Vorjahresschutz"},
                               {"Kurzbezeichnung", "Vorjahr"}, {"Beitragsart", "3"}, {"VRNr", "1"}});
        m.add("STAFFELBEITRAG", {{"ENr", "31"}, {"VNr", "12"}, {"SNr", "1"}, {"Bezeichnung", "bis 20.000 EUR"}, {"Betrag", "12"}});
        // Adds one insurance assignment. `pos` is its RNr, the position within the person's
        // insurances.
        const auto insured = [this](const char* mnr, const char* vnr, const char* year, const char* rate, const char* amount,
                                    const char* pos) {
            m.add("MITGLIED_VERSICHERUNG",
                  {{"MNr", mnr}, {"VNr", vnr}, {"Jahr", year}, {"StaffelNr", rate}, {"Betrag", amount}, {"RNr", pos}});
        };
        insured("1", "12", "2026", "31", "12", "2");  // stored before the first position: listed after it
        insured("1", "11", "2026", "0", "4,5", "1");
        insured("3", "11", "2026", "0", "4,5", "1");
        // A 2025 row that the year filter must drop.
        insured("3", "5", "2025", "0", "1", "1");
        // Carl's assignment must stay out because his RNr is 0, not because of the year.
        insured("4", "11", "2026", "0", "4,5", "1");
        m.add("UMLAGE", {{"UNr", "21"}, {"Jahr", "2026"}, {"Nummer", "1"}, {"Bezeichnung", "Wegebau"}, {"Kurzbezeichnung", "Wegebau"},
                         {"Betrag", "25"}, {"URNr", "1"}});
        m.add("UMLAGE", {{"UNr", "22"}, {"Jahr", "2026"}, {"Nummer", "2"}, {"Bezeichnung", "Wasserleitung"},
                         {"Kurzbezeichnung", "Wasser"}, {"Betrag", "7,35"}, {"URNr", "2"}});
        m.add("MITGLIED_UMLAGE", {{"MNr", "1"}, {"UNr", "21"}, {"Jahr", "2026"}, {"RNr", "1"}});
        m.add("MITGLIED_UMLAGE", {{"MNr", "2"}, {"UNr", "21"}, {"Jahr", "2026"}, {"RNr", "1"}});
        // Özdemir takes both levies, which gives her two rows under one name.
        m.add("MITGLIED_UMLAGE", {{"MNr", "2"}, {"UNr", "22"}, {"Jahr", "2026"}, {"RNr", "2"}});
        m.add("MITGLIED_UMLAGE", {{"MNr", "4"}, {"UNr", "21"}, {"Jahr", "2026"}, {"RNr", "1"}});
    }

    // Ligatures of the PDF font ("ﬀ") read back as their letters.
    QString pdfText() const { return lumo::print::test::pdfText(out.pdf, true).normalized(QString::NormalizationForm_KC); }
};

// Positions of the texts in t, in the order given; every one must be found after the previous.
void expectInOrder(const QString& t, const QStringList& texts)
{
    // `at` moves past each match, so every text must come after the previous one. A missing text
    // leaves `at` where it was, and the following texts are searched from the last match.
    qsizetype at = 0;
    for (const QString& s : texts) {
        const qsizetype found = t.indexOf(s, at);
        EXPECT_GE(found, 0) << s.toStdString() << " fehlt oder steht zu früh in:\n" << t.toStdString();
        if (found >= 0) at = found + s.size();
    }
}

}  // namespace

TEST_F(MemberLists, InsurancesOfTheYearPerMarkedPerson)
{
    // Özdemir holds no insurance, so her mark is removed. The expected total is Adler's 4,50 plus
    // Becker's 4,50 and 12,00, which is 21,00 for 2 persons.
    m.inst.db->execute("UPDATE PERSON SET RNr = 0 WHERE PNr = 2");  // no insurance this year: not a participant
    m.druck->InsuranceFilter = QStringLiteral("Jahr = 2026");
    m.druck->ListHeading.clear();
    const ReportResult r = m.druck->Versicherung_Vorschau();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QString t = pdfText();
    // One line per assignment, persons in print order, their insurances in position order.
    expectInOrder(t, {QStringLiteral("KGV Am Mühlenbach"), QStringLiteral("Versicherungsteilnehmer"), QStringLiteral("Adler, Anna"),
                      QStringLiteral("Haftpfl."), QStringLiteral("4,50 €"), QStringLiteral("Becker, Hans"),
                      QStringLiteral("Lindenweg 3, 04109 Leipzig"), QStringLiteral("Haftpfl."), QStringLiteral("Becker, Hans"),
                      QStringLiteral("Brand"), QStringLiteral("bis 20.000 EUR"), QStringLiteral("12,00 €"),
                      QStringLiteral("Personen: 2"), QStringLiteral("Summe 21,00 €")});
    EXPECT_FALSE(t.contains(QStringLiteral("Carl"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Vorjahr"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Özdemir"))) << t.toStdString();
}

TEST_F(MemberLists, OneGraduatedRateUnderTheCallersHeading)
{
    // This filter names rate 31 of insurance 12, so only Becker's Brand row at 12,00 remains.
    m.druck->InsuranceFilter = QStringLiteral("(StaffelNr = 31)and (VNr = 12)");
    m.druck->ListHeading = QStringLiteral("Laubenbrand - Staffelbeitrag: bis 20.000 EUR");
    ASSERT_TRUE(m.druck->Versicherung_Vorschau().ok);
    const QString t = pdfText();
    EXPECT_TRUE(t.contains(QStringLiteral("Laubenbrand - Staffelbeitrag: bis 20.000 EUR"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Haftpfl."))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Summe 12,00 €"))) << t.toStdString();
}

TEST_F(MemberLists, LeviesWithTheirTotal)
{
    // With Adler and Carl unmarked, the total is Becker's Wegebau 25,00 plus Özdemir's Wegebau
    // 25,00 and Wasserleitung 7,35, which is 57,35.
    m.inst.db->execute("UPDATE PERSON SET RNr = 0 WHERE PNr = 3");  // Adler takes part in no levy
    m.druck->LevyFilter = QStringLiteral("Jahr = 2026");
    m.druck->ListHeading.clear();
    ASSERT_TRUE(m.druck->Umlagen_Vorschau().ok);
    QString t = pdfText();
    expectInOrder(t, {QStringLiteral("Umlagenteilnehmer"), QStringLiteral("Becker, Hans"), QStringLiteral("Wegebau"),
                      QStringLiteral("25,00 €"), QStringLiteral("Özdemir, Aylin"), QStringLiteral("Wegebau"),
                      QStringLiteral("Wasserleitung"), QStringLiteral("7,35 €"), QStringLiteral("Teilnehmer: 2"),
                      QStringLiteral("Summe 57,35 €")});
    EXPECT_FALSE(t.contains(QStringLiteral("Carl"))) << t.toStdString();
    // Özdemir has a postcode but no street. Only Becker's "Lindenweg 3, 04109 Leipzig" may contain
    // ", 04109", so her address must not begin with a comma.
    EXPECT_EQ(t.count(QStringLiteral(", 04109")), 1) << "Komma ohne Straße:\n" << t.toStdString();

    // One levy: only its rows count, also for a participant who has another one.
    m.druck->LevyFilter = QStringLiteral("(UNr = 21)");
    // Limited to levy 21, the total is Becker's and Özdemir's 25,00 each, 50,00. Özdemir's second
    // levy disappears.
    ASSERT_TRUE(m.druck->Umlagen_Vorschau().ok);
    t = pdfText();
    EXPECT_TRUE(t.contains(QStringLiteral("Summe 50,00 €"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Wasserleitung"))) << t.toStdString();
}

TEST_F(MemberLists, PrintRunsAskForThePrinterAndStopWhenDeclined)
{
    m.druck->InsuranceFilter = QStringLiteral("Jahr = 2026");
    m.druck->LevyFilter = QStringLiteral("Jahr = 2026");
    // With the printer question answered yes, both runs reach output() with the Printer
    // destination.
    ASSERT_TRUE(m.druck->Versicherung_Drucken().ok);
    ASSERT_TRUE(m.druck->Umlagen_Drucken().ok);
    EXPECT_EQ(out.destinations, (std::vector<Destination>{Destination::Printer, Destination::Printer}));
    out.answerSetup = false;
    // When declined, the runs report cancelled and never reach output(), so only the two earlier
    // destinations remain.
    EXPECT_TRUE(m.druck->Versicherung_Drucken().cancelled);
    EXPECT_TRUE(m.druck->Umlagen_Drucken().cancelled);
    EXPECT_EQ(out.destinations.size(), 2u);
}
