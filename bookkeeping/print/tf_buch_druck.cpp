/*
 * Runs the bookkeeping reports. kTables gives each BookTable its database table and a second name;
 * TFBuchDruck opens them as m_tables and binds them to the report procedure. runReport clears
 * earlier selections, lets a BookReport set its own index, filter, heading and preview settings,
 * and starts the named report. chartTemplateReport and chartOfYearReport are the catalogue
 * entries, each reachable as preview or print.
 */
#include "bookkeeping/print/tf_buch_druck.h"

#include "datastore/table.h"

namespace lumo::bookkeeping {

using ds::Table;
using print::Destination;
using print::ReportResult;

namespace {

// Konto and Gegenkonto both open KONTO, giving two separate cursors on the accounts; Verein and
// Programmstatus carry no second name.
constexpr std::array<BookTableInfo, kBookTableCount> kTables{{
    {BookTable::Kontenrahmen, "KONTENRAHMEN", "RvTC_Buch_Kontenrahmen"},
    {BookTable::Kontennutzung, "KONTENNUTZUNG", "RvTC_Buch_Kontennutzung"},
    {BookTable::Kontenart, "KONTENART", "TvTC_Buch_Kontenart"},
    {BookTable::Kontenstatus, "KONTENSTATUS", "RvTC_Buch_Kontenstatus"},
    {BookTable::Steuer, "STEUER", "RvTC_Buch_Steuer"},
    {BookTable::Steuerkonto, "STEUERKONTO", "TvTC_Buch_Steuerkonto"},
    {BookTable::Steuerschluessel, "STEUERSCHLUESSEL", "RvTC_Buch_Steuerschluessel"},
    {BookTable::Konto, "KONTO", "RvTC_Buch_Konto"},
    {BookTable::Gegenkonto, "KONTO", "RvTC_Buch_Gegenkonto"},
    {BookTable::Buchung, "BUCHUNG", "RvTC_Buch_Buchung"},
    {BookTable::Buchungstyp, "BUCHUNGSTYP", "RvTC_Buch_Buchungstyp"},
    {BookTable::BuchungDruck, "BUCHUNGDRUCK", "RvTC_Buch_BuchungDruck"},
    {BookTable::Journal, "JOURNAL", "RvTC_Buch_Journal"},
    {BookTable::Kontenblatt, "KONTENBLATT", "RvTC_Buch_Kontenblatt"},
    {BookTable::Kontenblattdetail, "KONTENBLATTDETAIL", "RvTC_Buch_Kontenblattdetail"},
    {BookTable::GuV, "GUV", "RvTC_Buch_GuV"},
    {BookTable::GuVAufbau, "GUVAUFBAU", "RvTC_Buch_GuVAufbau"},
    {BookTable::GuVZeilen, "GUVZEILEN", "RvTC_Buch_GuVZeilen"},
    {BookTable::Bilanz, "BILANZ", "RvTC_Buch_Bilanz"},
    {BookTable::BilanzAufbau, "BILANZAUFBAU", "RvTC_Buch_BilanzAufbau"},
    {BookTable::BilanzZeilen, "BILANZZEILEN", "RvTC_Buch_BilanzZeilen"},
    {BookTable::BilanzText, "BILANZTEXT", "RvTC_Buch_BilanzText"},
    {BookTable::Ergebnisposten, "ERGEBNISPOSTEN", "RvTC_Buch_Ergebnisposten"},
    {BookTable::Vermoegensposten, "VERMOEGENSPOSTEN", "RvTC_Buch_Vermoegensposten"},
    {BookTable::Jahresrechnung, "JAHRESRECHNUNG", "RvTC_Buch_Jahresrechnung"},
    {BookTable::Zahlung, "ZAHLUNG", "RvTC_Buch_Zahlung"},
    {BookTable::Zahlungsart, "ZAHLUNGSART", "RvTC_Buch_Zahlungsart"},
    {BookTable::Verein, "VEREIN", nullptr},
    {BookTable::Programmstatus, "PROGRAMMSTATUS", nullptr},
}};

// Each entry's position must equal its enum value, so bookTables()[t] finds table t; an entry out
// of order fails the build.
constexpr bool inEnumOrder()
{
    for (int i = 0; i < kBookTableCount; ++i)
        if (static_cast<int>(kTables[static_cast<std::size_t>(i)].id) != i) return false;
    return true;
}
static_assert(inEnumOrder(), "kTables must follow the order of BookTable");

}  // namespace

const std::array<BookTableInfo, kBookTableCount>& bookTables() { return kTables; }

TFBuchDruck::TFBuchDruck(ds::Database& db, const QString& installationFolder, print::ReportOutput& output)
    : m_tables(db, kTables), m_procedure(installationFolder, QString::fromLatin1(kBookProjectFile), output)
{
    m_tables.bind(m_procedure);
}

TFBuchDruck::~TFBuchDruck() = default;

Table& TFBuchDruck::table(BookTable t) { return m_tables[t]; }

void TFBuchDruck::ResetTables() { m_tables.reopen(); }

int TFBuchDruck::closingYear()
{
    Table& status = table(BookTable::Programmstatus);
    status.first();
    // The first PROGRAMMSTATUS row gives Jahresabschluss; an empty table gives 0.
    return status.hasRecord() ? static_cast<int>(status.field("Jahresabschluss").asInteger()) : 0;
}

QString TFBuchDruck::clubName() { return print::firstRecordText(table(BookTable::Verein), "Name"); }

void TFBuchDruck::resetSelections()
{
    // Clears what a previous report's prepare left behind: indexes on three tables and filters on
    // four, so for example the year filter on Konto does not carry into the next report.
    for (BookTable t : {BookTable::Kontenrahmen, BookTable::Konto, BookTable::Jahresrechnung}) table(t).setIndexName({});
    for (BookTable t : {BookTable::Kontenrahmen, BookTable::Konto, BookTable::Kontenblatt, BookTable::Jahresrechnung})
        table(t).setFiltered(false);
}

ReportResult TFBuchDruck::runReport(Destination destination, const BookReport& report)
{
    try {
        resetSelections();
        // The defaults are set before report.prepare so that a report can change them
        // (chartTemplateReport uses width 900 and zoom 0.9). A cancelled printer setup returns
        // before any selection or parameter is set.
        m_procedure.prepare(destination, QString::fromUtf8(kBookPreviewTitle), QSize(800, 800), 1.0);
        if (destination == Destination::Printer && !m_procedure.printerSetup()) return ReportResult::cancel();
        if (report.prepare) report.prepare(*this);
        // Parameters come after prepare because prepare sets BookHeading.
        if (report.parameters) {
            m_procedure.setParameter(QStringLiteral("P_Verein"), clubName());
            m_procedure.setParameter(QStringLiteral("P_Ueberschrift"), BookHeading);
        }
        // The tables are reopened only once prepare has set its index and filter.
        ResetTables();
    } catch (const ds::DbError& e) {
        return ReportResult::failure(QString::fromUtf8(e.what()));
    }
    return m_procedure.run(report.name);
}

// ------------------------------------------------------------------ catalogue

BookReport chartTemplateReport()
{
    // true asks for the club and heading parameters. Only chart-template rows with an Anfangskonto
    // above 0 are shown, in iAnfangskonto order.
    return {QStringLiteral("RepKontenrahmen"), true, [](TFBuchDruck& m) {
                Table& chart = m.table(BookTable::Kontenrahmen);
                chart.setIndexName("iAnfangskonto");
                chart.setFilter("Anfangskonto > 0");
                chart.setFiltered(true);
                m.BookHeading = QStringLiteral("Kontenrahmen");
                m.procedure().settings().previewSize.setWidth(900);
                m.procedure().settings().previewZoom = 0.9;
            }};
}

BookReport chartOfYearReport(int year)
{
    return {QStringLiteral("RepKontenplan"), true, [year](TFBuchDruck& m) {
                Table& accounts = m.table(BookTable::Konto);
                accounts.setIndexName("iJahrKNr");
                accounts.setFilter("Jahr = " + std::to_string(year));
                accounts.setFiltered(true);
                // The heading is Kontenplan, two spaces, then the year that the filter also uses.
                m.BookHeading = QStringLiteral("Kontenplan  ") + QString::number(year);
                m.procedure().settings().previewSize.setWidth(900);
            }};
}

// Preview and print differ only in the Destination; each call builds a fresh BookReport.
ReportResult TFBuchDruck::Kontenrahmen_Vorschau() { return runReport(Destination::Preview, chartTemplateReport()); }

ReportResult TFBuchDruck::Kontenrahmen_Drucken() { return runReport(Destination::Printer, chartTemplateReport()); }

ReportResult TFBuchDruck::Kontenplan_Vorschau(int year) { return runReport(Destination::Preview, chartOfYearReport(year)); }

ReportResult TFBuchDruck::Kontenplan_Drucken(int year) { return runReport(Destination::Printer, chartOfYearReport(year)); }

}  // namespace lumo::bookkeeping
