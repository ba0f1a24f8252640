#pragma once
// Painting pages of the page model with QPainter (QtGui, no widgets).
//
// PainterSink paints every page it receives on a paged device (QPdfWriter, or a QPrinter that
// the window layer hands in) and drops it: memory stays flat however many pages the report has.
// Coordinates: the device's page is set to the report's paper with zero margins, so millimetres
// of the page model are measured from the paper's corner.

#include "printing/engine.h"
#include "printing/page_model.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPdfWriter;

namespace lumo::print {

class PainterSink : public PageSink {
public:
    // `setPageLayout`: give the device the report's paper size and orientation (zero margins).
    explicit PainterSink(QPagedPaintDevice* device, bool setPageLayout = true);
    ~PainterSink() override;

    void begin(const DocumentInfo& info) override;
    void page(Page&& page, int totalPages) override;
    void end() override;
    int pagesPainted() const { return m_pages; }

    // Paints one page with `painter` on a device of `dotsPerMm` resolution.
    static void paintPage(QPainter& painter, const Page& page, double dotsPerMm, QHash<QString, QImage>* images = nullptr);

private:
    QPagedPaintDevice* m_device;
    bool m_setLayout;
    QPainter m_painter;
    QHash<QString, QImage> m_images;
    int m_pages = 0;
};

// Writes the report to a PDF file (QPdfWriter), one page at a time. Returns the page count.
// Throws ReportError; a partly written file is removed.
int renderPdf(ReportJob& job, const QString& reportName, const QString& pdfPath);

// Non-throwing form for windows: the message of a failure is in the result.
ReportResult reportToPdf(ReportJob& job, const QString& reportName, const QString& pdfPath);

}  // namespace lumo::print
