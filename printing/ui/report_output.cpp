/*
 * Implements ReportOutput with Qt widgets. output sends preview runs to preview() and printer runs
 * to print(). print prepares the job, picks the dialog's QPrinter or a separate one for the
 * configured name, and paints through a PainterSink. That sink is wrapped in a StatusSink, which
 * shows the page being printed in a modal progress window. A ReportError at any step comes back as
 * a failed ReportResult.
 */
#include "printing/ui/report_output.h"

#include "printing/layout.h"
#include "printing/render.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace lumo::print::ui {

namespace {

// Passes the pages on to the printer and shows which page is being printed.
class StatusSink : public PageSink {
public:
    StatusSink(PageSink& inner, const EngineSettings& settings, QWidget* parent)
        : m_inner(inner), m_text(settings.statusPrinting)
    {
        // With showStatus off no window exists, and the sink only forwards pages.
        if (!settings.showStatus) return;
        m_window = std::make_unique<QProgressDialog>(parent);
        m_window->setObjectName(QStringLiteral("DruckStatus"));
        m_window->setWindowTitle(settings.statusTitle);
        m_window->setCancelButton(nullptr);
        // Range 0..0 shows a busy indicator, since the sink does not use the total as a maximum.
        // Minimum duration 0 shows the window at once.
        m_window->setRange(0, 0);
        m_window->setMinimumDuration(0);
        m_window->setWindowModality(Qt::ApplicationModal);
    }

    void begin(const DocumentInfo& info) override
    {
        if (m_window) m_window->show();
        m_inner.begin(info);
    }
    void page(Page&& p, int totalPages) override
    {
        if (m_window) {
            // The page number replaces "%p", so "Drucke Seite %p" on page 3 reads "Drucke Seite
            // 3".
            m_window->setLabelText(QString(m_text).replace(QStringLiteral("%p"), QString::number(p.number)));
            // Lets the label repaint while keeping user input from reaching other windows during
            // printing.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        m_inner.page(std::move(p), totalPages);
    }
    void end() override
    {
        m_inner.end();
        if (m_window) m_window->close();
    }

private:
    PageSink& m_inner;
    QString m_text;
    std::unique_ptr<QProgressDialog> m_window;
};

}  // namespace

WidgetReportOutput::WidgetReportOutput(QWidget* parent, PrinterQuestion setupDialog)
    : m_parent(parent), m_setupDialog(std::move(setupDialog)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

WidgetReportOutput::~WidgetReportOutput() = default;

bool WidgetReportOutput::printerSetupDialog()
{
    // A supplied setupDialog function replaces QPrintDialog and receives the same printer.
    if (m_setupDialog) return m_setupDialog(*m_printer, m_parent);
    QPrintDialog dialog(m_printer.get(), m_parent);
    return dialog.exec() == QDialog::Accepted;
}

QString WidgetReportOutput::selectedPrinterName() const { return m_printer->printerName(); }

ReportResult WidgetReportOutput::output(ReportJob& job, const QString& reportName, const EngineSettings& settings)
{
    if (settings.destination == Destination::Printer) return print(job, reportName, settings);
    PreviewOptions o;
    o.title = settings.previewTitle;
    o.size = settings.previewSize;
    o.zoom = settings.previewZoom;
    return preview(job, reportName, o, m_parent);
}

ReportResult WidgetReportOutput::print(ReportJob& job, const QString& reportName, const EngineSettings& settings)
{
    try {
        const ReportLayout* layout = nullptr;
        // Prepares first, so a bad project or report fails before any printer is created.
        const auto project = job.prepare(reportName, &layout);  // owns *layout
        // An empty name means the dialog's printer (a PDF file or the default printer);
        // QPrinter would turn an empty name into PDF output without a file.
        QPrinter* printer = m_printer.get();
        std::unique_ptr<QPrinter> named;
        // A separate QPrinter is created only for a name that differs from the dialog's printer;
        // that printer's own settings are used otherwise.
        if (!settings.printerName.isEmpty() && settings.printerName != m_printer->printerName()) {
            named = std::make_unique<QPrinter>(QPrinter::HighResolution);
            named->setPrinterName(settings.printerName);
            printer = named.get();
        }
        printer->setDocName(settings.jobTitle.isEmpty() ? layout->title : settings.jobTitle);
        // Full-page mode makes painter coordinates start at the paper corner, matching the
        // zero-margin layout PainterSink sets.
        printer->setFullPage(true);
        PainterSink painter(printer, true);
        // Pages pass through StatusSink to PainterSink, so the label updates before each page is
        // painted.
        StatusSink sink(painter, settings, m_parent);
        ReportResult r;
        r.pages = job.run(reportName, sink);
        return r;
    } catch (const ReportError& e) {
        return ReportResult::failure(e.message());
    }
}

}  // namespace lumo::print::ui
