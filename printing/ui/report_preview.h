#pragma once
// Window layer of the report engine: the screen preview and the printer dialog.
//
// preview(): a QPrintPreviewDialog with the caller's title and size, opened at the caller's
// zoom or, when a page is wider than the window at that zoom, fit to width (at 100 % an A4
// page does not fit the default 800 pixels and its right edge was hidden); the report is
// painted into it page by page; from it the user prints (Qt's printer
// dialog) or saves a PDF ("Als PDF speichern", the first button of the toolbar, so that a
// narrow window never pushes it into the toolbar's overflow menu). Qt's preview records every page as a QPicture while it is open, so
// the memory of a preview grows with the page count: about 20 kB per page of a 50-row list
// (measured: 1000 pages ~ 40 MB). PDF and printer output stay flat.
// print(): the system's printer dialog first; cancelled: nothing printed, no message.
// Errors come back in the ReportResult (German message, shown by the caller).

#include "printing/engine.h"
#include "printing/report_error.h"

#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace lumo::ds {
class Database;
}

namespace lumo::print::ui {

struct PreviewOptions {
    QString title = QStringLiteral("Vorschau");
    QSize size{800, 800};
    double zoom = 1.0;   // 1.0 = 100 %; never more than fits the width
    // Asks where "Als PDF speichern" writes ("" = cancelled). Default: the file dialog.
    std::function<QString(QWidget* parent)> askPdfFile;
};

// The file a PDF is written to: the chosen name, with ".pdf" appended unless it ends so
// (any case). Without it the file would not open as a PDF by a double click.
QString pdfFileName(const QString& chosen);

// The preview window, not yet shown. Checks the report first (ReportError).
// Tests show() it; preview() runs it modally.
std::unique_ptr<QPrintPreviewDialog> createPreview(ReportJob& job, const QString& reportName,
                                                   const PreviewOptions& options, QWidget* parent = nullptr);
ReportResult preview(ReportJob& job, const QString& reportName, const PreviewOptions& options, QWidget* parent = nullptr);

// Asks for the printer; returns false when the user cancels. Default: QPrintDialog.
using PrinterQuestion = std::function<bool(QPrinter& printer, QWidget* parent)>;
ReportResult print(ReportJob& job, const QString& reportName, QWidget* parent = nullptr, const PrinterQuestion& ask = {});

// The run protocol, for Protokoll_Vorschau and Protokoll_drucken of the frame:
// preview "Vorschau Protokoll", 800 x 800, zoom 100 %; print after the printer dialog.
ReportResult previewProtocol(const QString& installationFolder, lumo::ds::Database& db, QWidget* parent = nullptr);
ReportResult printProtocol(const QString& installationFolder, lumo::ds::Database& db, QWidget* parent = nullptr,
                           const PrinterQuestion& ask = {});

}  // namespace lumo::print::ui
