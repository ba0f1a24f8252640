#pragma once
// TFListStandardDruck: the list print module. It holds the tables and the report project
// "RvP_Standard.rav" of every member, garden, colony, insurance and levy list, and runs those
// lists to the preview or the printer. One instance lives from start-up (after the data folder
// is open) until the program ends; windows call it directly.
//
// Tables: 29 handles stay open for the module's life; 27 of them are the data connections
// of the layouts (listTables() names them). VEREIN gives the club name, PROGRAMMSTATUS the
// invoice year; neither is connected. A layout reads each table in the filter and order the
// table has at the moment of the run; filters and orders set by one report stay until the
// next common preparation or report preparation changes them.
//
// Job variables: ListHeading, InsuranceFilter, LevyFilter, GardenFilter are set by the calling
// windows before they call a report and are never cleared by the module. A caller that wants
// a report's default heading clears ListHeading first.
//
// A report run (runReport, the frame of every catalogue operation such as Adressen_Vorschau):
//   1. Vorschau_Vorbereiten() or Druck_Vorbereiten()
//   2. ListHeading := the report's default heading when it is empty (the data sheet clears it)
//   3. the report's own preparation
//   4. print runs: the printer setup dialog; cancelled -> stop without output and message,
//      ListHeading as it was; otherwise GetPrinterSettingsForRave()
//   5. "P_Verein" := VEREIN.Name, "P_Ueberschrift" := ListHeading
//   6. ResetTables(), then the report runs by name
// Failures (engine errors of the tables, a missing project file or report, a faulty layout)
// come back as a ReportResult with a German message for the caller to show.

#include "printing/module_tables.h"
#include "printing/print_procedure.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::print {

inline constexpr const char* kStandardProjectFile = "\\RvP_Standard.rav";
inline constexpr const char* kStandardPreviewTitle = "Vorschau Liste";
inline constexpr const char* kStandardStatusTitle = "Status Liste";
inline constexpr const char* kStandardJobTitle = "Druckausgabe";
// The person lists print the rows with RNr > 0 in ascending RNr through this index of PERSON.
inline constexpr const char* kPersonPrintOrderIndex = "IRNr";
// Column heading parameters "P_Vers1" ... "P_Vers11" of the insurance and levy lists.
inline constexpr int kColumnHeadingCount = 11;

// The module's tables, connected ones first in the order of their connections.
enum class ListTable {
    Person, Mitglied, Paechter, Garten, Kind, Beziehung, Partnerschaft,
    PersonP, MitgliedP, Partnerschaft2, PersonP2, Beitragsstatus, Kolonie,
    Auszeichnungstraeger, Auszeichnung, Zahlungsart, PersonO, PersonAus,
    Jahresrechnung, Versicherung, Umlage, Vorstand, MitgliedVersicherung, MitgliedUmlage,
    Staffelbeitrag, Feier, Druckausrichtung,
    Verein, Programmstatus,   // open, not connected
};
inline constexpr int kListTableCount = 29;

struct ListTableInfo {
    ListTable id;
    const char* table;       // table of the data folder
    const char* connection;  // data connection of the layouts; nullptr: not connected
};
// All 29, in ListTable order. The connection names are spelled as the layouts use them.
const std::array<ListTableInfo, kListTableCount>& listTables();

// Connections that only the data sheet reads: the special functions of a person are held in
// tables that are not among the module's 29. Bound at the sheet's first run and re-opened at
// every run of the sheet, so it reads the current contents.
inline constexpr std::array<std::pair<const char*, const char*>, 2> kSheetTables{{
    {"FUNKTIONSTRAEGER", "RvTC_Standard_Funktionstraeger"},
    {"SONDERFUNKTION", "RvTC_Standard_Sonderfunktion"},
}};

class TFListStandardDruck;

// One report of the catalogue of "RvP_Standard.rav".
struct ListReport {
    QString name;              // report in the project, e.g. "RepAdressen"
    QString defaultHeading;    // taken when ListHeading is empty
    bool clearHeading = false; // runs without a heading (the data sheet)
    // The report's own preparation (filters, orders, parameters, preview zoom). May throw
    // ds::DbError.
    std::function<void(TFListStandardDruck&)> prepare;
};

// The data sheet "RepStammblatt": no heading; its own preparation binds kSheetTables.
ListReport memberSheetReport();

enum class ColumnKind { Insurance, Levy };

class TFListStandardDruck {
public:
    // Opens the 29 tables and binds the connections; assigns "\RvP_Standard.rav" of the
    // installation's report folder. Throws ds::DbError when a table cannot be opened.
    TFListStandardDruck(lumo::ds::Database& db, const QString& installationFolder, ReportOutput& output);
    ~TFListStandardDruck();
    TFListStandardDruck(const TFListStandardDruck&) = delete;
    TFListStandardDruck& operator=(const TFListStandardDruck&) = delete;

    // --- job variables ---
    QString ListHeading;      // passed as "P_Ueberschrift"
    QString InsuranceFilter;  // filter on the insurance tables, e.g. "(Jahr = 2024)"
    QString LevyFilter;       // filter on the levy tables
    QString GardenFilter;     // filter on GARTEN, e.g. "Kolonie = '3'"

    lumo::ds::Table& table(ListTable t);
    PrintProcedure& procedure() { return m_procedure; }

    // Closes every table and opens it again so that the next run reads the current data.
    // Filters, filter flags and index names stay. Throws ds::DbError.
    void ResetTables();
    // Hands the printer the printer setup dialog left selected to the engine.
    void GetPrinterSettingsForRave();

    // The common preparation of a preview run / a print run: the filters of JAHRESRECHNUNG,
    // UMLAGE, MITGLIED_UMLAGE, VERSICHERUNG, STAFFELBEITRAG, MITGLIED_VERSICHERUNG and GARTEN
    // off; PERSON re-read and shown "RNr > 0" in ascending RNr; the destination; the preview
    // window "Vorschau Liste" 800 x 800, normal, zoom 100 %; status window "Status Liste";
    // print job "Druckausgabe". Throws ds::DbError.
    void Vorschau_Vorbereiten();
    void Druck_Vorbereiten();

    // The invoice-year filter: JAHRESRECHNUNG re-read and shown for the invoice year Y of
    // PROGRAMMSTATUS, or for Y - 1 when Y has no invoice; "  " + that year is appended to
    // ListHeading. Returns the year used. Throws ds::DbError.
    int Jahresrechnung_Filtern();
    // VERSICHERUNG (UMLAGE) shown for the year of the current invoice of the filtered
    // JAHRESRECHNUNG, in the order of the definitions on the invoice (iJahrVRNr, iJahrURNr).
    // Without an invoice no definition is shown. Throws ds::DbError.
    void Versicherung_Filtern();
    void Umlage_Filtern();
    // Column headings of the insurance (levy) lists: "P_Vers" + Nummer := Kurzbezeichnung
    // for every definition shown by Versicherung_Filtern (Umlage_Filtern); every other number
    // from 1 to 11 gets "Vers." + n ("Uml." + n). Throws ds::DbError.
    void setColumnHeadings(ColumnKind kind);

    // A report run to the preview or the printer (steps above).
    ReportResult runReport(Destination destination, const ListReport& report);

    // --- catalogue ---
    // The data sheet "RepStammblatt" of every person with RNr > 0, one page each, without
    // a heading (ListHeading is cleared). Besides the module's connections the sheet reads
    // the person's special functions through RvTC_Standard_Funktionstraeger and
    // RvTC_Standard_Sonderfunktion, which are bound for it (kSheetTables).
    ReportResult Stammblatt_Vorschau();
    ReportResult Stammblatt_Drucken();
    // The garden list "RepGarten" (default heading "Gärten"): GARTEN in the filter
    // GardenFilter (all gardens when it is empty), PERSON unfiltered; GARTEN, PERSON and
    // PAECHTER re-read.
    ReportResult Garten_Vorschau();
    // The colony overview "RepKolonie" (default heading "Kolonien"): PERSON shown without
    // the deleted persons, in primary order.
    ReportResult Kolonie_Vorschau();

    // The lists of the insurance and levy windows (list_definition_reports.cpp), preview only:
    // the definitions of InsuranceFilter / LevyFilter ("Übersicht" of the definition windows)
    // and the persons assigned to each of them ("Übersicht" of the assignment windows).
    ReportResult VersicherungenDef_Vorschau();
    ReportResult Versicherungsnehmer_Vorschau();
    ReportResult UmlagenDef_Vorschau();
    ReportResult Umlagenteilnehmer_Vorschau();
    // The persons marked with RNr > 0, in that order, each with the assignments of
    // InsuranceFilter / LevyFilter in position order (iJahrRNr): "RepVersicherung" (default
    // heading "Versicherungsteilnehmer") and "RepUmlage" ("Umlagenteilnehmer"). The levy list
    // gets the total of its assignments as the parameter "P_Summe".
    ReportResult Versicherung_Vorschau();
    ReportResult Versicherung_Drucken();
    ReportResult Umlagen_Vorschau();
    ReportResult Umlagen_Drucken();

private:
    void prepareCommon(Destination destination);
    int invoiceYear();
    QString clubName();

    // Declared before the procedure: its connections read these tables.
    ModuleTables<ListTableInfo, kListTableCount> m_tables;
    PrintProcedure m_procedure;
};

}  // namespace lumo::print
