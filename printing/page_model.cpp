/*
 * Turns pages into the stable text form that reference-file tests compare, and gives PageCollector
 * its text and dump views. dumpPage writes one header line per page and one line per item, with
 * numbers through n2 and strings through quoted, so equal pages give identical text;
 * PageCollector::dump joins the pages in the order collected.
 */
#include "printing/page_model.h"

#include "printing/layout.h"

#include <QFileInfo>

namespace lumo::print {

namespace {
QString n2(double v)
{
    // Values within half a hundredth of zero become zero, so -0.001 prints 0.00 rather than -0.00.
    if (v > -0.005 && v < 0.005) v = 0.0;
    return QString::number(v, 'f', 2);
}

QString quoted(const QString& s)
{
    QString r = s;
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled too; text a"b becomes "a\"b".
    r.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    r.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}
}  // namespace

QString dumpPage(const Page& p)
{
    QString out = QStringLiteral("Seite %1 (%2 x %3)\n").arg(p.number).arg(n2(p.width), n2(p.height));
    for (const auto& it : p.items) {
        switch (it.kind) {
        case PageItem::Kind::Text: {
            const auto& s = it.style;
            QString flags;
            flags += s.bold ? QLatin1Char('b') : QLatin1Char('-');
            flags += s.italic ? QLatin1Char('i') : QLatin1Char('-');
            flags += s.underline ? QLatin1Char('u') : QLatin1Char('-');
            flags += s.wrap ? QLatin1Char('w') : QLatin1Char('-');
            // Right wins when both right and centre flags are set; every other case prints L.
            const QChar al = (s.align & AlignRight) ? QLatin1Char('R') : (s.align & AlignHCenter) ? QLatin1Char('C') : QLatin1Char('L');
            out += QStringLiteral("  T %1 %2 %3 %4 %5 %6 %7 %8").arg(n2(it.x), n2(it.y), n2(it.w), n2(it.h), quoted(s.family))
                       .arg(s.size).arg(flags).arg(al);
            // Written only when not black, as six lower-case hex digits, e.g. #ff0000.
            if (s.color != 0) out += QStringLiteral(" #%1").arg(s.color, 6, 16, QLatin1Char('0'));
            out += QLatin1Char(' ') + quoted(it.text) + QLatin1Char('\n');
            break;
        }
        case PageItem::Kind::Line:
            out += QStringLiteral("  L %1 %2 -> %3 %4 w%5\n").arg(n2(it.x), n2(it.y), n2(it.x + it.w), n2(it.y + it.h), n2(it.lineWidth));
            break;
        case PageItem::Kind::Box:
            out += QStringLiteral("  B %1 %2 %3 %4 w%5").arg(n2(it.x), n2(it.y), n2(it.w), n2(it.h), n2(it.lineWidth));
            if (it.fill) out += QStringLiteral(" fill #%1").arg(it.fillColor, 6, 16, QLatin1Char('0'));
            out += QLatin1Char('\n');
            break;
        case PageItem::Kind::Image:
            // Only the file name is written, so the dump does not depend on the picture's folder.
            out += QStringLiteral("  I %1 %2 %3 %4 %5\n").arg(n2(it.x), n2(it.y), n2(it.w), n2(it.h), quoted(QFileInfo(it.text).fileName()));
            break;
        }
    }
    return out;
}

// Page order, then item order within each page; items other than texts are skipped.
QStringList PageCollector::texts() const
{
    QStringList r;
    for (const auto& p : m_pages)
        for (const auto& it : p.items)
            if (it.kind == PageItem::Kind::Text) r << it.text;
    return r;
}

QString PageCollector::dump() const
{
    QString r;
    for (const auto& p : m_pages) r += dumpPage(p);
    return r;
}

}  // namespace lumo::print
