#pragma once
// PrintProcedure: the project and the engine object of one printing window, and the common
// procedure of a preview run and a print run.
//
// A printing window (the list print module, the bookkeeping and the invoice print, ...) owns
// one PrintProcedure. It assigns the project file once, binds its tables as named data
// connections and sets named text parameters on job(); the engine settings say where a run
// goes (preview window or printer), how the preview window looks, which status texts are
// shown and which printer is used.
//
// A preview run:  prepare(Destination::Preview, ...); <window's preparation>; run(report)
// A print run:    prepare(Destination::Printer, ...); <window's preparation>;
//                 if (!printerSetup()) stop silently;      // user cancelled the dialog
//                 run(report)                               // on the printer chosen there
//
// The window layer is reached only through ReportOutput (printing/ui/report_output.h
// implements it with Qt's dialogs; tests record the runs). The chosen printer lives in the
// engine settings until the next choice, as a printer selected in a window stays selected.

#include "printing/engine.h"
#include "printing/report_error.h"

#include <QSize>
#include <QString>

namespace lumo::ds {
class Table;
}

namespace lumo::print {

enum class Destination { Preview, Printer };

// What the engine object of a printing window is set to.
struct EngineSettings {
    Destination destination = Destination::Preview;

    // Preview window, shown in normal window state.
    QString previewTitle = QStringLiteral("Vorschau");
    QSize previewSize{800, 800};   // pixels
    double previewZoom = 1.0;      // 1.0 = 100 %

    // Status window while the pages are generated or printed; "%p" is the page number.
    bool showStatus = true;
    QString statusTitle = QStringLiteral("Status");
    QString statusGenerating = QStringLiteral("Generiere Seite %p");
    QString statusPrinting = QStringLiteral("Drucke Seite %p");

    // Title of the print job in the printer queue; empty: the report's title.
    QString jobTitle;
    // Device name of the printer a print run goes to; empty: the system's default printer.
    QString printerName;
};

// The window layer's part of a run.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // The system's printer setup dialog. false: the user cancelled it.
    virtual bool printerSetupDialog() = 0;
    // Device name of the printer the setup dialog left selected.
    virtual QString selectedPrinterName() const = 0;
    // Outputs `reportName` of `job` to settings.destination. Does not throw.
    virtual ReportResult output(ReportJob& job, const QString& reportName, const EngineSettings& settings) = 0;
};

class PrintProcedure {
public:
    // `projectFile` is a file name of the report folder ("\RvP_Standard.rav" or without "\").
    PrintProcedure(const QString& installationFolder, const QString& projectFile, ReportOutput& output);
    PrintProcedure(const PrintProcedure&) = delete;
    PrintProcedure& operator=(const PrintProcedure&) = delete;

    // Parameters and data connections of the project.
    ReportJob& job() { return m_job; }
    void setParameter(const QString& name, const QString& value) { m_job.setParameter(name, value); }
    QString parameter(const QString& name) const { return m_job.parameter(name); }
    // Binds `table` as data connection `name`; the layout reads it as it stands at the run.
    void connect(const QString& name, lumo::ds::Table& table);

    EngineSettings& settings() { return m_settings; }
    const EngineSettings& settings() const { return m_settings; }
    ReportOutput& output() { return m_output; }

    // Sets the destination and the preview window: `title`, `size`, `zoom`.
    // The chosen printer is kept.
    void prepare(Destination destination, const QString& previewTitle, QSize previewSize = {800, 800},
                 double previewZoom = 1.0);

    // Hands the printer that the printer setup dialog left selected to the engine.
    void GetPrinterSettingsForRave();
    // The printer setup dialog, then GetPrinterSettingsForRave(). false: cancelled, nothing changed.
    bool printerSetup();

    // Runs `reportName` ("" = the project's default report) to the destination.
    ReportResult run(const QString& reportName);

private:
    ReportJob m_job;
    EngineSettings m_settings;
    ReportOutput& m_output;
};

}  // namespace lumo::print
