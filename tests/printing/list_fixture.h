/*
 * Sets up the list print module for tests on a temporary installation. ListModule writes a project
 * text to Reports/RvP_Standard.rav in the installation folder and only then constructs
 * TFListStandardDruck over the installation's database, so the module finds that file when it
 * starts. RecordingOutput is the module's report output: it answers the printer setup dialog with
 * a preset value, counts how often it was asked, and runs each job into a PageCollector, keeping
 * the report name, settings and page texts. The row helpers append test data through table handles
 * of their own, and column reads one field back over a table's current view.
 */
#pragma once
// The list print module on a temporary installation: a small project "RvP_Standard.rav" of
// test layouts, a recording report output and helpers that write the few rows a case needs.
#include "helpers.h"
#include "table_fixture.h"

#include "datastore/table.h"
#include "printing/list_standard_druck.h"
#include "printing/table_source.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <vector>

namespace lumo::print::test {

// Two layouts over the module's connections: the person list and an invoice-year list.
inline constexpr const char* kStandardTestProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<project default="RepPersonen">
  <report name="RepPersonen" title="Personen">
    <report-header height="10">
      <text x="0" y="0" w="170" h="5">Verein: {P_Verein}</text>
      <text x="0" y="5" w="170" h="5">Kopf: {P_Ueberschrift}</text>
    </report-header>
    <detail source="RvTC_Standard_Person">
      <row height="5"><text x="0" y="0" w="170" h="5">{RvTC_Standard_Person.RNr}: {RvTC_Standard_Person.Name}</text></row>
    </detail>
  </report>
  <report name="RepRechnungen" title="Rechnungen">
    <report-header height="5">
      <text x="0" y="0" w="170" h="5">{P_Ueberschrift}|{P_Vers1}|{P_Vers2}|{P_Vers3}|{P_Vers4}|{P_Vers11}</text>
    </report-header>
    <detail source="RvTC_Standard_Jahresrechnung">
      <row height="5"><text x="0" y="0" w="170" h="5">R {RvTC_Standard_Jahresrechnung.Rechnungsjahr}/{RvTC_Standard_Jahresrechnung.PNr}</text></row>
    </detail>
    <detail source="RvTC_Standard_Versicherung">
      <row height="5"><text x="0" y="0" w="170" h="5">V {RvTC_Standard_Versicherung.Kurzbezeichnung}</text></row>
    </detail>
  </report>
</project>
)";

// Records every run; the report is run into a page collector.
class RecordingOutput : public ReportOutput {
public:
    // One successful run: the report name, the settings passed in, and the texts the page
    // collector gathered.
    struct Run {
        QString report;
        EngineSettings settings;
        QStringList texts;
    };

    // printerSetupDialog returns this, so false makes a print run end as a cancelled setup;
    // printer is what selectedPrinterName reports.
    bool answerSetup = true;
    QString printer = QStringLiteral("Büro-Drucker im Vereinsheim");
    // Counted on each setup call, so tests can tell which runs asked for a printer.
    int setupShown = 0;
    std::vector<Run> runs;

    bool printerSetupDialog() override
    {
        ++setupShown;
        return answerSetup;
    }
    QString selectedPrinterName() const override { return printer; }
    // Only ReportError is caught and turned into a failure result with its message; since the run
    // is recorded after job.run returns, a failed run leaves runs unchanged.
    ReportResult output(ReportJob& job, const QString& reportName, const EngineSettings& settings) override
    {
        try {
            PageCollector pages;
            // The job's clock is set through fixedNow before run is called.
            job.setNow(fixedNow());
            ReportResult r;
            r.pages = job.run(reportName, pages);
            runs.push_back({reportName, settings, pages.texts()});
            return r;
        } catch (const ReportError& e) {
            return ReportResult::failure(e.message());
        }
    }
};

// inst is declared before druck, so the installation is built first and destroyed last, after the
// module that uses its database and folder.
struct ListModule {
    Installation inst;
    std::unique_ptr<TFListStandardDruck> druck;

    // A null project writes nothing; a file that cannot be opened throws std::runtime_error naming
    // the relative path.
    explicit ListModule(ReportOutput& output, const char* project = kStandardTestProject)
    {
        if (project) {
            QFile f(QDir(inst.folder()).filePath(QStringLiteral("Reports/RvP_Standard.rav")));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("Reports/RvP_Standard.rav");
            // QIODevice::write with a C string writes up to the terminating NUL, so the layout
            // text goes in without it.
            f.write(project);
        }
        druck = std::make_unique<TFListStandardDruck>(*inst.db, inst.folder(), output);
    }

    lumo::ds::Table& table(ListTable t) { return druck->table(t); }

    // Appends a row through a handle of its own; fields as name/text pairs.
    void add(const char* tableName, std::initializer_list<std::pair<const char*, std::string>> fields)
    {
        // Opened, appended and posted here, so each call stores exactly one row.
        lumo::ds::Table t(*inst.db, tableName);
        t.open();
        t.append();
        // Every value goes in as text through setString, numbers and the boolean "FALSE" alike.
        for (const auto& [name, value] : fields) t.field(name).setString(value);
        t.post();
    }

    void person(int pnr, const std::string& name, int rnr)
    {
        add("PERSON", {{"PNr", std::to_string(pnr)}, {"Name", name}, {"RNr", std::to_string(rnr)}});
    }
    // PROGRAMMSTATUS.Jahresrechnung is the billing year the tests expect Jahresrechnung_Filtern to
    // start from.
    void status(int invoiceYear) { add("PROGRAMMSTATUS", {{"Jahresrechnung", std::to_string(invoiceYear)}}); }
    void club(const std::string& name) { add("VEREIN", {{"Name", name}}); }
    void invoice(int pnr, int year)
    {
        // Rechnungsnr joins year and PNr as text: invoice(7, 2024) gives "20247".
        add("JAHRESRECHNUNG", {{"Rechnungsnr", std::to_string(year) + std::to_string(pnr)},
                               {"PNr", std::to_string(pnr)},
                               {"Rechnungsjahr", std::to_string(year)},
                               {"Rechnungsdatum", "01.03." + std::to_string(year)},
                               {"Rechnungsbetrag", "10"},
                               {"Restbetrag", "10"},
                               {"Sollstellung", "FALSE"},
                               {"Gedruckt", "FALSE"}});
    }
    // An insurance (levy) of `year` at invoice column `nummer` and account slot `slot`.
    void insurance(int year, int nummer, int slot, const std::string& shortName)
    {
        // VNr is year * 100 + nummer, e.g. year 2024 and column 2 give 202402, distinct per year
        // and column while nummer stays below 100.
        add("VERSICHERUNG", {{"VNr", std::to_string(year * 100 + nummer)},
                             {"Jahr", std::to_string(year)},
                             {"Nummer", std::to_string(nummer)},
                             {"Bezeichnung", "Versicherung " + shortName},
                             {"Kurzbezeichnung", shortName},
                             {"VRNr", std::to_string(slot)}});
    }
    void levy(int year, int nummer, int slot, const std::string& shortName)
    {
        // UNr is built the same way; every levy has Betrag 5.
        add("UMLAGE", {{"UNr", std::to_string(year * 100 + nummer)},
                       {"Jahr", std::to_string(year)},
                       {"Nummer", std::to_string(nummer)},
                       {"Bezeichnung", "Umlage " + shortName},
                       {"Kurzbezeichnung", shortName},
                       {"Betrag", "5"},
                       {"URNr", std::to_string(slot)}});
    }
};

// The values of one field over a table's view, in its order.
inline std::vector<std::string> column(lumo::ds::Table& t, const char* field)
{
    std::vector<std::string> r;
    // hasRecord guards an empty view before eof is read; each value is read as a string.
    for (t.first(); t.hasRecord() && !t.eof(); t.next()) r.push_back(t.field(field).asString());
    // Rewinds so the caller finds the table on its first row again.
    t.first();
    return r;
}

}  // namespace lumo::print::test
