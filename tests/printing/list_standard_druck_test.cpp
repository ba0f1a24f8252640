// The list print module: its tables and connections, the common preparation, ResetTables,
// the invoice-year filters and column headings, and report runs through a recording output.
#include "list_fixture.h"

#include <map>

using namespace lumo::print;
using namespace lumo::print::test;
using lumo::ds::Table;

namespace {

// The connection names as the layouts of "RvP_Standard.rav" read them, with their tables.
const std::map<QString, QString> kConnections{
    {"RvTC_Standard_Person", "PERSON"},
    {"RvTC_Standard_Mitglied", "MITGLIED"},
    {"RvTC_Standard_Paechter", "PAECHTER"},
    {"RvTC_Standard_Garten", "GARTEN"},
    {"RvTC_Standard_Kind", "KIND"},
    {"RvTC_Standard_Beziehung", "BEZIEHUNG"},
    {"RvTC_Standard_Partnerschaft", "PARTNERSCHAFT"},
    {"RvTC_Standard_PersonP", "PERSON"},
    {"RvTC_Standard_MitgliedP", "MITGLIED"},
    {"RvTC_Standard_Partnerschaft2", "PARTNERSCHAFT"},
    {"RvTC_Standard_PersonP2", "PERSON"},
    {"RVTC_Standard_Beitragsstatus", "BEITRAGSSTATUS"},
    {"RvTC_Standard_Kolonie", "KOLONIE"},
    {"RvTC_Standard_Auszeichnungstraeger", "AUSZEICHNUNGSTRAEGER"},
    {"RvTC_Standard_Auszeichnung", "AUSZEICHNUNG"},
    {"RvTC_Standard_Zahlungsart", "ZAHLUNGSART"},
    {"RvTC_Standard_PersonO", "PERSON"},
    {"RvTC_Standard_PersonAus", "PERSON"},
    {"RvTC_Standard_Jahresrechnung", "JAHRESRECHNUNG"},
    {"RvTC_Standard_Versicherung", "VERSICHERUNG"},
    {"RvTC_Standard_Umlage", "UMLAGE"},
    {"RvTC_Standard_Vorstand", "VORSTAND"},
    {"RvTC_Standard_Mtglied_Versicherung", "MITGLIED_VERSICHERUNG"},
    {"RvTC_Standard_Mitglied_Umlage", "MITGLIED_UMLAGE"},
    {"RvTC_Standard_Staffelbeitrag", "STAFFELBEITRAG"},
    {"RvTC_Standard_Feier", "FEIER"},
    {"RvTC_Standard_Druckausrichtung", "DRUCKAUSRICHTUNG"},
};

// The tables whose filter the common preparation switches off, with a filter to switch off.
const std::vector<std::pair<ListTable, const char*>> kPreparedUnfiltered{
    {ListTable::Jahresrechnung, "Rechnungsjahr = '1999'"},
    {ListTable::Umlage, "Jahr = 1999"},
    {ListTable::MitgliedUmlage, "Jahr = 1999"},
    {ListTable::Versicherung, "Jahr = 1999"},
    {ListTable::Staffelbeitrag, "VNr = 7"},
    {ListTable::MitgliedVersicherung, "Jahr = 1999"},
    {ListTable::Garten, "Kolonie = '3'"},
};

// The person list with a chosen default heading, not the data sheet, and no preparation.
ListReport personList(QString defaultHeading = QStringLiteral("Adressen"))
{
    return {QStringLiteral("RepPersonen"), std::move(defaultHeading), false, {}};
}

}  // namespace

// The module opens every table in listTables and binds the layouts' connection names to them.
TEST(ListModule, OpensItsTablesAndBindsTheConnectionsByName)
{
    RecordingOutput out;
    ListModule m(out);
    ReportJob& job = m.druck->procedure().job();

    // cleanPath normalises the stored path so only the location is compared.
    EXPECT_EQ(QDir::cleanPath(job.projectPath()), QDir(m.inst.folder()).filePath(QStringLiteral("Reports/RvP_Standard.rav")));
    int connected = 0;
    for (const ListTableInfo& info : listTables()) {
        Table& t = m.table(info.id);
        EXPECT_TRUE(t.isOpen()) << info.table;
        EXPECT_EQ(t.tableName(), info.table);
        if (info.connection) ++connected;
    }
    // 27 of the 29 tables are bound to a connection, as many as kConnections holds.
    EXPECT_EQ(connected, 27);
    EXPECT_EQ(listTables().size(), 29u);
    // Several names map to one table, PERSON five times; the name spelled
    // "RVTC_Standard_Beitragsstatus" must resolve as written.
    for (const auto& [name, table] : kConnections) {
        DataSource* source = job.connection(name);
        ASSERT_NE(source, nullptr) << name.toStdString();
        EXPECT_EQ(source->sourceName(), table) << name.toStdString();
    }
    // Club and status are read by the module itself.
    EXPECT_EQ(m.table(ListTable::Verein).tableName(), "VEREIN");
    EXPECT_EQ(m.table(ListTable::Programmstatus).tableName(), "PROGRAMMSTATUS");
}

// Both destinations share one preparation, checked against leftover state: filters switched on,
// the person view filtered and ordered otherwise, and preview settings from an earlier list.
TEST(ListModule, CommonPreparationOfPreviewAndPrint)
{
    for (Destination d : {Destination::Preview, Destination::Printer}) {
        SCOPED_TRACE(d == Destination::Preview ? "Vorschau_Vorbereiten" : "Druck_Vorbereiten");
        RecordingOutput out;
        ListModule m(out);
        // Each filter is switched on so the preparation has something to switch off.
        for (const auto& [t, filter] : kPreparedUnfiltered) {
            m.table(t).setFilter(filter);
            m.table(t).setFiltered(true);
        }
        Table& person = m.table(ListTable::Person);
        person.setFilter("Geloescht = 'FALSE'");
        person.setFiltered(true);
        person.setIndexName("iNameVorname");
        // Kolonie is not in kPreparedUnfiltered and must keep its filter.
        m.table(ListTable::Kolonie).setFilter("KolonieNr = 1");
        m.table(ListTable::Kolonie).setFiltered(true);
        EngineSettings& s = m.druck->procedure().settings();
        s.previewZoom = 0.8;  // left by an earlier list
        s.previewTitle = QStringLiteral("anders");
        s.printerName = QStringLiteral("Drucker 2");

        if (d == Destination::Preview) m.druck->Vorschau_Vorbereiten();
        else m.druck->Druck_Vorbereiten();

        for (const auto& [t, filter] : kPreparedUnfiltered) {
            EXPECT_FALSE(m.table(t).filtered()) << m.table(t).tableName();
            EXPECT_EQ(m.table(t).filter(), filter) << "the expression stays for the next switch-on";
        }
        EXPECT_TRUE(m.table(ListTable::Kolonie).filtered()) << "other tables keep their filter";
        // The person view is reset to marked persons, RNr > 0 in IRNr order, replacing the stale
        // filter and index.
        EXPECT_EQ(person.filter(), "RNr > 0");
        EXPECT_TRUE(person.filtered());
        EXPECT_EQ(person.indexName(), "IRNr");

        // The settings are rewritten: destination from the call, fixed titles and status texts,
        // preview size 800 x 800 and zoom back to 1.0, while printerName is kept.
        EXPECT_EQ(s.destination, d);
        EXPECT_EQ(s.previewTitle, QStringLiteral("Vorschau Liste"));
        EXPECT_EQ(s.previewSize, QSize(800, 800));
        EXPECT_DOUBLE_EQ(s.previewZoom, 1.0);
        EXPECT_TRUE(s.showStatus);
        EXPECT_EQ(s.statusTitle, QStringLiteral("Status Liste"));
        EXPECT_EQ(s.statusGenerating, QStringLiteral("Generiere Seite %p"));
        EXPECT_EQ(s.statusPrinting, QStringLiteral("Drucke Seite %p"));
        EXPECT_EQ(s.jobTitle, QStringLiteral("Druckausgabe"));
        EXPECT_EQ(s.printerName, QStringLiteral("Drucker 2")) << "the chosen printer stays chosen";
        // Preparation alone does not show the printer setup dialog.
        EXPECT_EQ(out.setupShown, 0);
    }
}

// Puts the person view into print order on its last row, gives the invoices a filter that is set
// but off plus another index, and closes Feier, then checks that ResetTables reopens all tables
// and restores each view.
TEST(ListModule, ResetTablesReopensEveryTableAndKeepsFiltersAndOrders)
{
    RecordingOutput out;
    ListModule m(out);
    m.person(1, "Meier", 2);
    m.person(2, "Adam", 1);
    // Zander has RNr 0, so the RNr > 0 view holds only Adam (1) and Meier (2), in that order.
    m.person(3, "Zander", 0);
    Table& person = m.table(ListTable::Person);
    selectPrintOrder(person, QStringLiteral("IRNr"));
    person.last();
    Table& invoices = m.table(ListTable::Jahresrechnung);
    invoices.setFilter("Rechnungsjahr = '2024'");  // set, not switched on
    invoices.setIndexName("iRNr");
    m.table(ListTable::Feier).close();

    m.druck->ResetTables();

    for (const ListTableInfo& info : listTables()) EXPECT_TRUE(m.table(info.id).isOpen()) << info.table;
    EXPECT_EQ(person.filter(), "RNr > 0");
    EXPECT_TRUE(person.filtered());
    EXPECT_EQ(person.indexName(), "IRNr");
    EXPECT_EQ(person.field("Name").asString(), "Adam") << "reopened on the first row of its view";
    EXPECT_EQ(column(person, "Name"), (std::vector<std::string>{"Adam", "Meier"}));
    EXPECT_EQ(invoices.filter(), "Rechnungsjahr = '2024'");
    // A filter that was off stays off after the reopen, with its expression kept.
    EXPECT_FALSE(invoices.filtered());
    EXPECT_EQ(invoices.indexName(), "iRNr");
}

// With billing year 2024 the filter uses 2024 if any invoice has it and 2023 otherwise, even when
// 2023 has none; the chosen year is returned and appended to the heading.
TEST(ListModule, InvoiceYearFilterFallsBackToThePreviousYear)
{
    struct Case {
        const char* name;
        std::vector<int> invoiceYears;
        int expectedYear;
        std::size_t expectedInvoices;
    };
    // E.g. years {2023, 2024, 2024} give 2024 with two invoices, while {2022} gives 2023 with
    // none.
    const Case cases[] = {
        {"invoices of the billing year", {2023, 2024, 2024}, 2024, 2},
        {"only the previous year", {2022, 2023}, 2023, 1},
        {"none in either year", {2022}, 2023, 0},
        {"no invoices at all", {}, 2023, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOutput out;
        ListModule m(out);
        m.status(2024);
        int pnr = 1;
        // Each invoice gets the next PNr, so their Rechnungsnr differ.
        for (int y : c.invoiceYears) m.invoice(pnr++, y);
        m.druck->ListHeading = QStringLiteral("Hebeliste");

        EXPECT_EQ(m.druck->Jahresrechnung_Filtern(), c.expectedYear);

        // The year follows the heading after two spaces: "Hebeliste  2024".
        EXPECT_EQ(m.druck->ListHeading, QStringLiteral("Hebeliste  %1").arg(c.expectedYear));
        Table& invoices = m.table(ListTable::Jahresrechnung);
        EXPECT_TRUE(invoices.filtered());
        // The year is written quoted, as a text comparison.
        EXPECT_EQ(invoices.filter(), "Rechnungsjahr = '" + std::to_string(c.expectedYear) + "'");
        const auto years = column(invoices, "Rechnungsjahr");
        EXPECT_EQ(years.size(), c.expectedInvoices);
        for (const auto& y : years) EXPECT_EQ(y, std::to_string(c.expectedYear));
    }
}

// Definitions of the invoice year are listed by account slot but headed by column Nummer; those of
// 2023 and 2025 are left out.
TEST(ListModule, DefinitionsOfTheInvoiceYearInInvoiceOrderGiveTheColumnHeadings)
{
    RecordingOutput out;
    ListModule m(out);
    m.status(2024);
    m.invoice(1, 2024);
    m.invoice(2, 2023);
    // Column (Nummer) and position on the invoice (account slot) differ on purpose.
    m.insurance(2024, 1, 3, "Haftpfl");
    m.insurance(2024, 2, 1, "Unfall");
    m.insurance(2024, 3, 2, "Glas");
    m.insurance(2023, 1, 1, "Alt");
    m.levy(2024, 1, 2, "Wege");
    m.levy(2024, 2, 1, "Zaun");
    m.levy(2025, 1, 1, "Neu");

    // Parameters left by an earlier list must not survive.
    m.druck->procedure().setParameter(QStringLiteral("P_Vers4"), QStringLiteral("Alt4"));

    ASSERT_EQ(m.druck->Jahresrechnung_Filtern(), 2024);
    m.druck->Versicherung_Filtern();
    m.druck->Umlage_Filtern();

    Table& ins = m.table(ListTable::Versicherung);
    EXPECT_TRUE(ins.filtered());
    EXPECT_EQ(ins.filter(), "Jahr = '2024'");
    EXPECT_EQ(ins.indexName(), "iJahrVRNr");
    // The view is in account-slot order: Unfall (slot 1), Glas (2), Haftpfl (3).
    EXPECT_EQ(column(ins, "Kurzbezeichnung"), (std::vector<std::string>{"Unfall", "Glas", "Haftpfl"}));
    Table& levies = m.table(ListTable::Umlage);
    EXPECT_TRUE(levies.filtered());
    EXPECT_EQ(levies.filter(), "Jahr = '2024'");
    EXPECT_EQ(levies.indexName(), "iJahrURNr");
    // Zaun has slot 1 and Wege slot 2; Neu of 2025 is filtered out.
    EXPECT_EQ(column(levies, "Kurzbezeichnung"), (std::vector<std::string>{"Zaun", "Wege"}));

    // Reads P_Vers1 to P_Vers<kColumnHeadingCount>, eleven here, joined by '|'.
    const auto headings = [&] {
        QStringList r;
        for (int n = 1; n <= kColumnHeadingCount; ++n)
            r << m.druck->procedure().parameter(QStringLiteral("P_Vers%1").arg(n));
        return r.join(QLatin1Char('|'));
    };
    m.druck->setColumnHeadings(ColumnKind::Insurance);
    // Headings follow Nummer: Haftpfl is column 1 although slot 3; unused columns read "Vers.n",
    // which also replaces the stale "Alt4".
    EXPECT_EQ(headings(), QStringLiteral("Haftpfl|Unfall|Glas|Vers.4|Vers.5|Vers.6|Vers.7|Vers.8|Vers.9|Vers.10|Vers.11"));
    m.druck->setColumnHeadings(ColumnKind::Levy);
    // Levy headings use the same P_Vers parameters with the prefix "Uml.", overwriting the
    // insurance headings.
    EXPECT_EQ(headings(), QStringLiteral("Wege|Zaun|Uml.3|Uml.4|Uml.5|Uml.6|Uml.7|Uml.8|Uml.9|Uml.10|Uml.11"));
}

// With no invoices the year falls back to 2023; although an insurance of 2023 exists, the
// insurance view is expected empty, so every heading is the numbered default.
TEST(ListModule, WithoutInvoicesNoDefinitionIsShownAndAllColumnsAreNumbered)
{
    RecordingOutput out;
    ListModule m(out);
    m.status(2024);
    m.insurance(2023, 1, 1, "Haftpfl");
    m.insurance(2024, 1, 1, "Unfall");

    ASSERT_EQ(m.druck->Jahresrechnung_Filtern(), 2023);
    m.druck->Versicherung_Filtern();
    EXPECT_TRUE(m.table(ListTable::Versicherung).isEmpty());
    m.druck->setColumnHeadings(ColumnKind::Insurance);
    for (int n = 1; n <= kColumnHeadingCount; ++n)
        EXPECT_EQ(m.druck->procedure().parameter(QStringLiteral("P_Vers%1").arg(n)), QStringLiteral("Vers.%1").arg(n));
}

// Only persons with RNr > 0 are printed, ordered by RNr, even though a window left the person view
// filtered on Geloescht.
TEST(ListModule, PersonListsPrintTheMarkedPersonsInPrintOrder)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> persons;  // name, RNr
        QStringList expectedLines;
    };
    const Case cases[] = {
        {"marked persons, ascending RNr", {{"Meier", 2}, {"Adam", 0}, {"Zander", 1}, {"Berg", 3}},
         {"1: Zander", "2: Meier", "3: Berg"}},
        {"nobody marked", {{"Meier", 0}, {"Adam", 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOutput out;
        ListModule m(out);
        int pnr = 1;
        for (const auto& [name, rnr] : c.persons) m.person(pnr++, name, rnr);
        // A window left the person view in another state.
        m.table(ListTable::Person).setFilter("Geloescht = 'FALSE'");
        m.table(ListTable::Person).setFiltered(true);

        const ReportResult r = m.druck->runReport(Destination::Preview, personList());
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // With nobody marked the report still runs once and prints no detail row.
        ASSERT_EQ(out.runs.size(), 1u);
        QStringList lines;
        // Header lines also contain ": ", so those starting "Verein" or "Kopf" are dropped to
        // leave the detail rows.
        for (const QString& t : out.runs[0].texts)
            if (t.contains(QStringLiteral(": ")) && !t.startsWith(QStringLiteral("Verein")) && !t.startsWith(QStringLiteral("Kopf")))
                lines << t;
        EXPECT_EQ(lines, c.expectedLines);
    }
}

// Heading and club name reach the layout as P_Ueberschrift and P_Verein: an empty heading takes
// the report's default, a caller's heading is used as given, and a report flagged as data sheet
// runs with an empty heading.
TEST(ListModule, HeadingAndClubNameReachTheEngineAsParameters)
{
    struct Case {
        const char* name;
        QString headingBefore;
        ListReport report;
        QString expectedHeading;
    };
    const Case cases[] = {
        {"empty heading: the report's default", "", personList("Adressen"), "Adressen"},
        {"a caller's heading exactly", "Pächter", personList("Adressen"), "Pächter"},
        {"the data sheet runs without heading", "Pächter", {"RepPersonen", "", true, {}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOutput out;
        ListModule m(out);
        // The club name comes from the VEREIN row.
        m.club("KGV Sonnenschein e. V.");
        m.druck->ListHeading = c.headingBefore;
        // The module's filter variables are set only to check that the run leaves them untouched.
        m.druck->InsuranceFilter = QStringLiteral("(Jahr = 2024)");
        m.druck->LevyFilter = QStringLiteral("(Jahr = 2023)");
        m.druck->GardenFilter = QStringLiteral("Kolonie = '2'");

        const ReportResult r = m.druck->runReport(Destination::Preview, c.report);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        ASSERT_EQ(out.runs.size(), 1u);
        EXPECT_EQ(out.runs[0].report, QStringLiteral("RepPersonen"));
        EXPECT_TRUE(out.runs[0].texts.contains(QStringLiteral("Verein: KGV Sonnenschein e. V.")));
        EXPECT_TRUE(out.runs[0].texts.contains(QStringLiteral("Kopf: ") + c.expectedHeading)) << out.runs[0].texts.join('|').toStdString();
        EXPECT_EQ(m.druck->procedure().parameter(QStringLiteral("P_Ueberschrift")), c.expectedHeading);
        // The module keeps its job variables after the run.
        EXPECT_EQ(m.druck->ListHeading, c.expectedHeading);
        EXPECT_EQ(m.druck->InsuranceFilter, QStringLiteral("(Jahr = 2024)"));
        EXPECT_EQ(m.druck->LevyFilter, QStringLiteral("(Jahr = 2023)"));
        EXPECT_EQ(m.druck->GardenFilter, QStringLiteral("Kolonie = '2'"));
    }
}

// The preparation closure runs after the common preparation: it filters invoices and insurances to
// 2024, sets the insurance headings and a zoom of 0.8.
TEST(ListModule, InvoiceYearListRunsWithItsOwnPreparation)
{
    RecordingOutput out;
    ListModule m(out);
    m.status(2024);
    m.invoice(7, 2024);
    m.invoice(8, 2023);
    m.insurance(2024, 1, 1, "Unfall");
    m.insurance(2024, 2, 2, "Glas");
    m.insurance(2023, 1, 1, "Alt");
    m.druck->ListHeading.clear();
    const ListReport hebeVers{QStringLiteral("RepRechnungen"), QStringLiteral("Hebeliste Versicherungen"), false,
                              [](TFListStandardDruck& d) {
                                  d.Jahresrechnung_Filtern();
                                  d.Versicherung_Filtern();
                                  d.setColumnHeadings(ColumnKind::Insurance);
                                  d.procedure().settings().previewZoom = 0.8;
                              }};

    const ReportResult r = m.druck->runReport(Destination::Preview, hebeVers);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(out.runs.size(), 1u);
    // The heading is the report default with the year appended, so the default is in place before
    // the closure runs; only invoice 2024/7 remains, and insurances follow slot order.
    EXPECT_EQ(out.runs[0].texts,
              (QStringList{"Hebeliste Versicherungen  2024|Unfall|Glas|Vers.3|Vers.4|Vers.11", "R 2024/7", "V Unfall", "V Glas"}));
    EXPECT_DOUBLE_EQ(out.runs[0].settings.previewZoom, 0.8);
    EXPECT_EQ(out.runs[0].settings.destination, Destination::Preview);

    // The next run's common preparation shows the invoice tables whole again, at 100 %.
    m.druck->ListHeading = QStringLiteral("Alle");
    // This report has no default heading, so the caller's "Alle" is used; with no closure, the
    // invoice filter stays off.
    ASSERT_TRUE(m.druck->runReport(Destination::Preview, {QStringLiteral("RepRechnungen"), {}, false, {}}).ok);
    ASSERT_EQ(out.runs.size(), 2u);
    // mid(1, 2) skips the header line and takes the two invoice rows.
    EXPECT_EQ(out.runs[1].texts.mid(1, 2), (QStringList{"R 2024/7", "R 2023/8"}));
    EXPECT_DOUBLE_EQ(out.runs[1].settings.previewZoom, 1.0);
}

// A print run asks once for the printer and passes the output's selectedPrinterName and the job
// title in the settings.
TEST(ListModule, PrintRunAsksForThePrinterAndHandsItToTheEngine)
{
    RecordingOutput out;
    ListModule m(out);
    m.person(1, "Meier", 1);
    m.druck->ListHeading.clear();

    const ReportResult r = m.druck->runReport(Destination::Printer, personList());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(out.setupShown, 1);
    ASSERT_EQ(out.runs.size(), 1u);
    EXPECT_EQ(out.runs[0].settings.destination, Destination::Printer);
    EXPECT_EQ(out.runs[0].settings.printerName, out.printer);
    EXPECT_EQ(out.runs[0].settings.jobTitle, QStringLiteral("Druckausgabe"));
    EXPECT_TRUE(out.runs[0].texts.contains(QStringLiteral("1: Meier")));

    // A preview never asks for the printer.
    ASSERT_TRUE(m.druck->runReport(Destination::Preview, personList()).ok);
    EXPECT_EQ(out.setupShown, 1);
}

// A cancelled dialog returns ok and cancelled with no message and records no run; the old printer
// name and the empty heading stay, while the person filter shows the common preparation ran before
// the dialog.
TEST(ListModule, CancelledPrinterSetupEndsTheRunSilently)
{
    RecordingOutput out;
    ListModule m(out);
    m.person(1, "Meier", 1);
    m.druck->procedure().settings().printerName = QStringLiteral("Alter Drucker");
    m.druck->ListHeading.clear();
    out.answerSetup = false;

    const ReportResult r = m.druck->runReport(Destination::Printer, personList());

    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(out.setupShown, 1);
    EXPECT_TRUE(out.runs.empty());
    EXPECT_EQ(m.druck->procedure().settings().printerName, QStringLiteral("Alter Drucker"));
    EXPECT_TRUE(m.druck->ListHeading.isEmpty()) << "the caller's heading is left as it was";
    EXPECT_EQ(m.table(ListTable::Person).filter(), "RNr > 0") << "filters already set stay";
}

// Each failure returns ok false with a message and records no run.
TEST(ListModule, FailuresComeBackAsMessages)
{
    struct Case {
        const char* name;
        const char* project;  // nullptr: no project file
        ListReport report;
        QString expected;
    };
    // Sets the InsuranceFilter text as a filter, so its year 'zweitausend' reaches the engine and
    // its error message.
    const auto insuranceFilter = [](TFListStandardDruck& d) {
        d.table(ListTable::MitgliedVersicherung).setFilter(d.InsuranceFilter.toStdString());
    };
    const Case cases[] = {
        // A catalogue report whose layout is not in the project yet.
        {"report not in the project", kStandardTestProject, {"RepAdressen", "Adressen", false, {}},
         "Der Report \"RepAdressen\" ist in der Reportdatei"},
        {"no project file", nullptr, personList(), "wurde nicht gefunden"},
        {"engine error in the report's preparation", kStandardTestProject, {"RepPersonen", "", false, insuranceFilter},
         "zweitausend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOutput out;
        ListModule m(out, c.project);
        // The file is removed too, so no project exists at that path.
        if (!c.project) QFile::remove(QDir(m.inst.folder()).filePath(QStringLiteral("Reports/RvP_Standard.rav")));
        // Set for all cases; only the third case's preparation reads it.
        m.druck->InsuranceFilter = QStringLiteral("(Jahr = 'zweitausend')");
        const ReportResult r = m.druck->runReport(Destination::Preview, c.report);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(c.expected)) << r.message.toStdString();
        EXPECT_TRUE(out.runs.empty());
    }
}
