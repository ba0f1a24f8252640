#include "printing/ui/report_preview.h"

#include "printing/protocol_report.h"
#include "printing/render.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

namespace lumo::print::ui {

namespace {

// Paints the report on a printer (or the preview's printer). Throws ReportError.
int paintOn(ReportJob& job, const QString& reportName, QPrinter& printer)
{
    printer.setFullPage(true);
    PainterSink sink(&printer, true);
    return job.run(reportName, sink);
}

class ReportPreviewDialog : public QPrintPreviewDialog {
public:
    ReportPreviewDialog(ReportJob& job, QString reportName, std::function<QString(QWidget*)> askPdfFile, QWidget* parent)
        : QPrintPreviewDialog(parent), m_job(job), m_report(std::move(reportName)), m_askPdfFile(std::move(askPdfFile))
    {
        connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
            try {
                paintOn(m_job, m_report, *printer);
            } catch (const ReportError& e) {
                m_error = e.message();
                QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            }
        });
        if (auto* bar = findChild<QToolBar*>()) {
            // First in the bar: should the window be made narrow, the bar's end is cut off
            // into an overflow menu, and saving a PDF is what a treasurer does most here.
            auto* pdf = new QAction(QStringLiteral("Als PDF speichern"), bar);
            pdf->setObjectName(QStringLiteral("PdfSpeichern"));
            pdf->setToolTip(QStringLiteral("Den Bericht als PDF-Datei speichern"));
            QAction* firstAction = bar->actions().value(0);
            bar->insertAction(firstAction, pdf);
            bar->insertSeparator(firstAction);
            // Small icons: at the default width of 800 pixels the bar then shows every button,
            // printing and page setup included, instead of hiding the last in its overflow.
            bar->setIconSize(QSize(16, 16));
            connect(pdf, &QAction::triggered, this, [this] { savePdf(); });
        }
    }
    QString error() const { return m_error; }
    void setZoomLimit(double zoom) { m_zoom = zoom; }

protected:
    // The window opens fit to width; when the caller's zoom is smaller than that, its zoom.
    // The fitting zoom is known once the window has its size, right after the first show.
    void showEvent(QShowEvent* event) override
    {
        QPrintPreviewDialog::showEvent(event);
        if (m_zoomPlaced) return;
        m_zoomPlaced = true;
        QTimer::singleShot(0, this, [this] {
            auto* w = findChild<QPrintPreviewWidget*>();
            if (w && w->zoomMode() == QPrintPreviewWidget::FitToWidth && m_zoom > 0 && m_zoom < w->zoomFactor())
                w->setZoomFactor(m_zoom);
        });
    }

private:
    QString askPdfFile()
    {
        if (m_askPdfFile) return m_askPdfFile(this);
        // The dialog appends the suffix itself and asks before it replaces that file.
        QFileDialog dialog(this, QStringLiteral("Als PDF speichern"), QString(), QStringLiteral("PDF-Dateien (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().front();
    }

    void savePdf()
    {
        const QString chosen = askPdfFile();
        if (chosen.isEmpty()) return;
        const QString file = pdfFileName(chosen);
        if (file != chosen && QFileInfo::exists(file) &&
            QMessageBox::question(this, QStringLiteral("Als PDF speichern"),
                                  QStringLiteral("Die Datei %1 ist bereits vorhanden.\nSoll sie ersetzt werden?")
                                      .arg(QDir::toNativeSeparators(file)),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        const ReportResult r = reportToPdf(m_job, m_report, file);
        if (!r.ok) QMessageBox::critical(this, QStringLiteral("Fehler"), r.message);
    }

    ReportJob& m_job;
    QString m_report;
    std::function<QString(QWidget*)> m_askPdfFile;
    QString m_error;
    double m_zoom = 0;
    bool m_zoomPlaced = false;
};

}  // namespace

QString pdfFileName(const QString& chosen)
{
    if (chosen.isEmpty() || chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return chosen;
    return chosen + QStringLiteral(".pdf");
}

std::unique_ptr<QPrintPreviewDialog> createPreview(ReportJob& job, const QString& reportName,
                                                   const PreviewOptions& options, QWidget* parent)
{
    // Checks the report before the window opens; the run itself prepares again.
    static_cast<void>(job.prepare(reportName, nullptr));
    auto dlg = std::make_unique<ReportPreviewDialog>(job, reportName, options.askPdfFile, parent);
    dlg->setWindowTitle(options.title);
    dlg->resize(options.size);
    if (auto* w = dlg->findChild<QPrintPreviewWidget*>()) w->setZoomMode(QPrintPreviewWidget::FitToWidth);
    dlg->setZoomLimit(options.zoom);
    return dlg;
}

ReportResult preview(ReportJob& job, const QString& reportName, const PreviewOptions& options, QWidget* parent)
{
    try {
        auto dlg = createPreview(job, reportName, options, parent);
        dlg->exec();
        const QString err = static_cast<ReportPreviewDialog*>(dlg.get())->error();
        if (!err.isEmpty()) return ReportResult::failure(err);
        return {};
    } catch (const ReportError& e) {
        return ReportResult::failure(e.message());
    }
}

ReportResult print(ReportJob& job, const QString& reportName, QWidget* parent, const PrinterQuestion& ask)
{
    try {
        const ReportLayout* layout = nullptr;
        // The layout lives in the project: keep the project while the layout is read.
        const auto project = job.prepare(reportName, &layout);
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(layout->title);
        const bool go = ask ? ask(printer, parent) : [&] {
            QPrintDialog dlg(&printer, parent);
            return dlg.exec() == QDialog::Accepted;
        }();
        if (!go) return ReportResult::cancel();
        ReportResult r;
        r.pages = paintOn(job, reportName, printer);
        return r;
    } catch (const ReportError& e) {
        return ReportResult::failure(e.message());
    }
}

ReportResult previewProtocol(const QString& installationFolder, lumo::ds::Database& db, QWidget* parent)
{
    try {
        ProtocolReport protocol(installationFolder, db);
        PreviewOptions o;
        o.title = QString::fromUtf8(kProtocolPreviewTitle);
        o.size = QSize(800, 800);
        o.zoom = 1.0;
        return preview(protocol.job(), QString(), o, parent);
    } catch (const ReportError& e) {
        return ReportResult::failure(e.message());
    }
}

ReportResult printProtocol(const QString& installationFolder, lumo::ds::Database& db, QWidget* parent, const PrinterQuestion& ask)
{
    try {
        ProtocolReport protocol(installationFolder, db);
        return print(protocol.job(), QString(), parent, ask);
    } catch (const ReportError& e) {
        return ReportResult::failure(e.message());
    }
}

}  // namespace lumo::print::ui
