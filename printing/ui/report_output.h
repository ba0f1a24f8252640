#pragma once
// WidgetReportOutput: the window layer of a PrintProcedure (printing/print_procedure.h).
//
// - The printer setup dialog is Qt's QPrintDialog on a printer that this object keeps, so the
//   printer chosen once stays selected for the next dialog, as the system's selection does.
// - A preview run opens the preview window of report_preview.h with the engine settings'
//   title, size and zoom (fit to width when a page is wider than the window at that zoom);
//   printing and saving a PDF are offered there. The preview window
//   renders its pages itself and shows no status window (statusGenerating is not used).
// - A print run goes straight to the printer named in the engine settings, under the job
//   title of the settings, with a status window ("Drucke Seite %p") while the pages are
//   painted. When that is the printer of the setup dialog, the dialog's other choices
//   (copies, paper, duplex) are kept.
// One object serves one printing window (or module); it must outlive the procedure's runs.

#include "printing/print_procedure.h"
#include "printing/ui/report_preview.h"

#include <memory>

class QPrinter;
class QWidget;

namespace lumo::print::ui {

class WidgetReportOutput : public ReportOutput {
public:
    // `setupDialog` replaces QPrintDialog (tests); it answers false for "Abbrechen".
    explicit WidgetReportOutput(QWidget* parent = nullptr, PrinterQuestion setupDialog = {});
    ~WidgetReportOutput() override;
    WidgetReportOutput(const WidgetReportOutput&) = delete;
    WidgetReportOutput& operator=(const WidgetReportOutput&) = delete;

    // The window the dialogs and the preview belong to.
    void setParent(QWidget* parent) { m_parent = parent; }

    bool printerSetupDialog() override;
    QString selectedPrinterName() const override;
    ReportResult output(ReportJob& job, const QString& reportName, const EngineSettings& settings) override;

    // The printer of the setup dialog.
    QPrinter& printer() { return *m_printer; }

private:
    ReportResult print(ReportJob& job, const QString& reportName, const EngineSettings& settings);

    QWidget* m_parent;
    PrinterQuestion m_setupDialog;
    std::unique_ptr<QPrinter> m_printer;
};

}  // namespace lumo::print::ui
