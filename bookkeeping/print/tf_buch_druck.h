#pragma once
// TFBuchDruck: the bookkeeping print module. It holds the bookkeeping tables as the data
// connections of the report project "RvP_Buch.rav" and runs its printouts to the preview or
// the printer; built the same way as the list print module (printing/list_standard_druck.h).
//
// Tables: every table of kBookTables stays open for the module's life under its connection
// name (spelled as the layouts use them, "TvTC_..." included); VEREIN (club name) and
// PROGRAMMSTATUS (closing year) are open, not connected. A layout reads each table in the
// filter and order it has at the moment of the run.
//
// Job variables: BookHeading (passed as "P_Ueberschrift") and BookReportYear (invoice year of
// the open- and paid-invoice printouts) are set by the calling windows and keep their value.
//
// A report run (runReport, the frame of every printout of the catalogue):
//   1. KONTENRAHMEN, KONTO and JAHRESRECHNUNG back to their primary order; KONTENRAHMEN,
//      KONTO, KONTENBLATT and JAHRESRECHNUNG unfiltered (what another printout left is
//      replaced, never combined);
//   2. print runs: destination printer and the printer setup dialog; cancelled -> stop,
//      nothing printed, no message. Preview runs: the preview window, 800 x 800 at 100 %;
//   3. the printout's own selection, order, heading and preview size;
//   4. "P_Verein" := VEREIN.Name, "P_Ueberschrift" := BookHeading (unless the printout takes
//      no parameters);
//   5. every table closed and opened again, then the report runs by name.
// Failures (engine errors, a missing project file or report, a faulty layout) come back as a
// ReportResult with a German message.

#include "printing/module_tables.h"
#include "printing/print_procedure.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::bookkeeping {

inline constexpr const char* kBookProjectFile = "\\RvP_Buch.rav";
inline constexpr const char* kBookPreviewTitle = "Vorschau Buchhaltung";

enum class BookTable {
    Kontenrahmen, Kontennutzung, Kontenart, Kontenstatus, Steuer, Steuerkonto, Steuerschluessel,
    Konto, Gegenkonto, Buchung, Buchungstyp, BuchungDruck, Journal, Kontenblatt, Kontenblattdetail,
    GuV, GuVAufbau, GuVZeilen, Bilanz, BilanzAufbau, BilanzZeilen, BilanzText,
    Ergebnisposten, Vermoegensposten, Jahresrechnung, Zahlung, Zahlungsart,
    Verein, Programmstatus,  // open, not connected
};
inline constexpr int kBookTableCount = 29;

struct BookTableInfo {
    BookTable id;
    const char* table;
    const char* connection;  // nullptr: not connected
};
const std::array<BookTableInfo, kBookTableCount>& bookTables();

class TFBuchDruck;

// One printout of the catalogue.
struct BookReport {
    QString name;                  // report in the project, e.g. "RepKontenrahmen"
    bool parameters = true;        // false: no "P_Verein"/"P_Ueberschrift" (the statements)
    // Selection, order, heading and preview size. May throw ds::DbError.
    std::function<void(TFBuchDruck&)> prepare;
};

class TFBuchDruck {
public:
    // Opens the tables and binds the connections; assigns "\RvP_Buch.rav" of the
    // installation's report folder. Throws ds::DbError when a table cannot be opened.
    TFBuchDruck(ds::Database& db, const QString& installationFolder, print::ReportOutput& output);
    ~TFBuchDruck();
    TFBuchDruck(const TFBuchDruck&) = delete;
    TFBuchDruck& operator=(const TFBuchDruck&) = delete;

    QString BookHeading;
    int BookReportYear = 0;

    ds::Table& table(BookTable t);
    print::PrintProcedure& procedure() { return m_procedure; }

    // Closes every table and opens it again; filters and orders stay. Throws ds::DbError.
    void ResetTables();
    // The closing year A of the status (0 without status).
    int closingYear();

    print::ReportResult runReport(print::Destination destination, const BookReport& report);

    // --- the chart printouts (chart-of-accounts window, menus "Kontenrahmen" and "Kontenplan")
    // The template, groups with Anfangskonto > 0 by Anfangskonto, heading "Kontenrahmen".
    print::ReportResult Kontenrahmen_Vorschau();
    print::ReportResult Kontenrahmen_Drucken();
    // The accounts of `year` by number, heading "Kontenplan  " + year.
    print::ReportResult Kontenplan_Vorschau(int year);
    print::ReportResult Kontenplan_Drucken(int year);

private:
    void resetSelections();
    QString clubName();

    // Declared before the procedure: its connections read these tables.
    print::ModuleTables<BookTableInfo, kBookTableCount> m_tables;
    print::PrintProcedure m_procedure;
};

// The catalogue entries of the chart printouts (the tests run them as the module does).
BookReport chartTemplateReport();
BookReport chartOfYearReport(int year);

}  // namespace lumo::bookkeeping
