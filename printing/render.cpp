/*
 * Turns page-model pages into QPainter calls. PainterSink paints each page onto a paged device,
 * converting millimetres to device dots. It caches images by path and opens a new device page only
 * from the second page on. PdfSink wraps a PainterSink around a QPdfWriter it creates in begin.
 * renderPdf first validates the job and the target file, then runs the report into a PdfSink and
 * deletes the file on any failure. reportToPdf turns a thrown ReportError into a failed
 * ReportResult.
 */
#include "printing/render.h"

#include "printing/layout.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace lumo::print {

namespace {

QFont fontFor(const TextStyle& s)
{
    QFont f(s.family);
    f.setPointSizeF(s.size);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    return f;
}

int qtFlags(const TextStyle& s)
{
    // TextDontClip lets text run past its item rectangle instead of being cut off.
    int f = Qt::TextDontClip;
    f |= (s.align & AlignRight) ? Qt::AlignRight : (s.align & AlignHCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    f |= (s.align & AlignBottom) ? Qt::AlignBottom : (s.align & AlignVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    f |= s.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    return f;
}

// Takes a 0xRRGGBB value: 0x102030 gives red 16, green 32, blue 48.
QColor rgb(unsigned c) { return QColor::fromRgb((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff); }

class QtMeasurer : public TextMeasurer {
public:
    double height(const QString& text, const TextStyle& style, double widthMm) const override
    {
        // Without a QGuiApplication no font metrics are available, so every text measures 0 mm
        // high.
        if (!QGuiApplication::instance()) return 0.0;
        // Measures on a 1x1 image set to 1200 dpi (about 47.24 dots per mm), so a 50 mm width
        // becomes about 2362 dots. The 1e9 height leaves the height unbounded, and the result is
        // divided back into millimetres.
        constexpr double dpi = 1200.0;
        constexpr double dpmm = dpi / 25.4;
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
        device.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
        const QFontMetricsF fm(fontFor(style), &device);
        const QRectF r = fm.boundingRect(QRectF(0, 0, widthMm * dpmm, 1e9), qtFlags(style) & ~Qt::TextDontClip, text);
        return r.height() / dpmm;
    }
};

}  // namespace

const TextMeasurer& defaultTextMeasurer()
{
    static const QtMeasurer m;
    return m;
}

PainterSink::PainterSink(QPagedPaintDevice* device, bool setPageLayout) : m_device(device), m_setLayout(setPageLayout) {}

PainterSink::~PainterSink()
{
    if (m_painter.isActive()) m_painter.end();
}

void PainterSink::begin(const DocumentInfo& info)
{
    if (m_setLayout) {
        // The page size is always given short side first, and orientation does the turning: 297 ×
        // 210 with landscape becomes a 210 × 297 size marked Landscape.
        const double w = std::min(info.width, info.height), h = std::max(info.width, info.height);
        QPageLayout layout(QPageSize(QSizeF(w, h), QPageSize::Millimeter), info.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        m_device->setPageLayout(layout);
    }
    if (!m_painter.begin(m_device))
        throw ReportError(QStringLiteral("Die Ausgabe für \"%1\" kann nicht begonnen werden.").arg(info.title));
    // Reset so the newPage check in page() starts again for each document.
    m_pages = 0;
}

void PainterSink::page(Page&& page, int)
{
    // The device already has a first page after begin, so newPage is called only from the second
    // page on.
    if (m_pages > 0 && !m_device->newPage())
        throw ReportError(QStringLiteral("Die Seite %1 kann nicht ausgegeben werden.").arg(page.number));
    // k is dots per millimetre: at 600 dpi it is 600 / 25.4 ≈ 23.62.
    paintPage(m_painter, page, m_device->logicalDpiX() / 25.4, &m_images);
    ++m_pages;
}

void PainterSink::end()
{
    if (m_painter.isActive()) m_painter.end();
}

void PainterSink::paintPage(QPainter& p, const Page& page, double k, QHash<QString, QImage>* images)
{
    QFont current;
    TextStyle currentStyle;
    bool haveFont = false;
    for (const auto& it : page.items) {
        const QRectF r(it.x * k, it.y * k, it.w * k, it.h * k);
        switch (it.kind) {
        case PageItem::Kind::Text:
            // The font is rebuilt and set only when family, size or a style flag differs from the
            // last text item; the pen colour is set for every item.
            if (!haveFont || !(it.style.family == currentStyle.family && it.style.size == currentStyle.size &&
                               it.style.bold == currentStyle.bold && it.style.italic == currentStyle.italic &&
                               it.style.underline == currentStyle.underline)) {
                current = fontFor(it.style);
                currentStyle = it.style;
                haveFont = true;
                p.setFont(current);
            }
            p.setPen(rgb(it.style.color));
            p.drawText(r, qtFlags(it.style), it.text);
            break;
        case PageItem::Kind::Line:
            p.setPen(QPen(Qt::black, it.lineWidth * k));
            p.drawLine(QPointF(it.x * k, it.y * k), QPointF((it.x + it.w) * k, (it.y + it.h) * k));
            break;
        case PageItem::Kind::Box:
            // A line width of 0 draws the box without an outline, for example a plain filled area.
            p.setPen(it.lineWidth > 0 ? QPen(Qt::black, it.lineWidth * k) : QPen(Qt::NoPen));
            p.setBrush(it.fill ? QBrush(rgb(it.fillColor)) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            p.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Image: {
            QImage img;
            // Loaded images are cached by path, including failed loads, which stay null and are
            // not retried on later pages.
            if (images && images->contains(it.text)) img = images->value(it.text);
            else {
                img.load(it.text);
                if (images) images->insert(it.text, img);
            }
            if (img.isNull()) break;
            QRectF target = r;
            // Scales to fit inside the rectangle at its top-left corner: a 200 × 100 image in a 50
            // × 50 area is drawn 50 × 25.
            if (it.keepAspect) {
                QSizeF s = img.size();
                s.scale(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), s);
            }
            p.drawImage(target, img);
            break;
        }
        }
    }
}

namespace {
class PdfSink : public PageSink {
public:
    explicit PdfSink(QString path) : m_path(std::move(path)) {}
    void begin(const DocumentInfo& info) override
    {
        m_writer = std::make_unique<QPdfWriter>(m_path);
        // At 600 dpi the PainterSink's k becomes about 23.62 dots per mm.
        m_writer->setResolution(600);
        m_writer->setTitle(info.title);
        m_writer->setCreator(QStringLiteral("LUMO 5.0"));
        m_inner = std::make_unique<PainterSink>(m_writer.get(), true);
        m_inner->begin(info);
    }
    void page(Page&& p, int total) override { m_inner->page(std::move(p), total); }
    void end() override { m_inner->end(); }

private:
    QString m_path;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<PainterSink> m_inner;
};
}  // namespace

int renderPdf(ReportJob& job, const QString& reportName, const QString& pdfPath)
{
    // Checks before anything is written: the project, the report and its connections.
    static_cast<void>(job.prepare(reportName, nullptr));
    {
        QFile probe(pdfPath);
        const bool existed = probe.exists();
        // Append mode opens the file for writing without truncating an existing one.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            throw ReportError(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden: %2").arg(pdfPath, probe.errorString()));
        probe.close();
        // An empty file created only by the probe is removed again.
        if (!existed) QFile::remove(pdfPath);
    }
    try {
        PdfSink sink(pdfPath);
        return job.run(reportName, sink);
    } catch (...) {
        // Removes the file on any exception, including one that already existed before this run.
        QFile::remove(pdfPath);
        throw;
    }
}

ReportResult reportToPdf(ReportJob& job, const QString& reportName, const QString& pdfPath)
{
    try {
        ReportResult r;
        r.pages = renderPdf(job, reportName, pdfPath);
        return r;
    } catch (const ReportError& e) {
        return ReportResult::failure(e.message());
    }
}

}  // namespace lumo::print
