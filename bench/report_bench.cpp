// Report engine: a list of N pages rendered to PDF through the engine (layout -> page model ->
// QPainter -> QPdfWriter) against drawing the same texts and lines directly with QPainter into
// a QPdfWriter, in the same run.
//
//   report_bench                  Google Benchmark table (100 and 1000 pages, both ways)
//   report_bench --summary        time ratio engine/raw at 1000 pages (best of 3) and the
//                                 peak-memory growth at 100 and 1000 pages, each measured in a
//                                 fresh child process (VmHWM after rendering minus before)
// Runs offscreen (QT_QPA_PLATFORM=offscreen is set when unset).

#include "printing/engine.h"
#include "printing/layout_parser.h"
#include "printing/render.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace lumo::print;

namespace {

// A4, margins 20/15/15/15 mm; page header 17 mm, page footer 8 mm, rows of 5 mm: 50 rows a page.
constexpr int kRowsPerPage = 50;
// kFooterTop is 297 − 15 − 8 = 274 mm from the top of the A4 page, where the footer band starts;
// detail rows start at kTop + kHeader = 32 mm.
constexpr double kLeft = 20, kTop = 15, kHeader = 17, kRow = 5, kFooterTop = 297 - 15 - 8;

// The engine's layout; its margins, band heights, field positions and widths (0/16/140 mm wide
// 12/120/35) match the constants renderRaw draws with, so both sides produce the same pages.
const char* kLayout = R"(<project default="Liste">
  <report name="Liste" title="Mitgliederliste" margin-left="20" margin-top="15" margin-right="15" margin-bottom="15" size="9" year="2024">
    <page-header height="17">
      <text x="0" y="0" w="110" h="7" size="14" bold="true">Mitgliederliste</text>
      <text x="110" y="1.5" w="65" h="5" align="right">{date}</text>
      <line x1="0" y1="8" x2="175" y2="8" width="0.4"/>
    </page-header>
    <detail source="L">
      <row height="5">
        <field x="0" y="0" w="12" h="5" value="L.Nr" format="integer"/>
        <field x="16" y="0" w="120" h="5" value="L.Name"/>
        <field x="140" y="0" w="35" h="5" value="L.Betrag" format="money"/>
      </row>
    </detail>
    <page-footer height="8">
      <line x1="0" y1="1" x2="175" y2="1" width="0.2"/>
      <text x="0" y="2.5" w="175" h="5" size="8" align="center">Seite {page} von {pages}</text>
    </page-footer>
  </report>
</project>)";

// Each name carries its row number, so no two rows share a text.
QString rowName(int i) { return QStringLiteral("Mustermann-%1, Erika Gartenfreundin").arg(i); }

// kRowsPerPage rows per page; the amount is i × 12345, which renderRaw shows as value / 10000 with
// two decimals, e.g. row 2 is 24690 and prints as "2,47 €".
std::unique_ptr<MemorySource> makeRows(int pages)
{
    auto src = std::make_unique<MemorySource>(QStringLiteral("LISTE"),
                                              QStringList{QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Betrag")});
    const int n = pages * kRowsPerPage;
    for (int i = 1; i <= n; ++i)
        src->addRow({Value::integer(i), Value::text(rowName(i)), Value::money(static_cast<std::int64_t>(i) * 12345)});
    return src;
}

QString outFile(const char* tag)
{
    // The process id keeps the parent's and each --measure child's output files apart.
    return QDir::temp().filePath(QStringLiteral("lumo_report_bench_%1_%2.pdf").arg(QLatin1String(tag)).arg(QCoreApplication::applicationPid()));
}

int renderEngine(MemorySource& rows, const QString& pdf)
{
    // The layout is parsed on every call, so parsing is part of the measured engine time.
    ReportJob job;
    job.setProject(parseProject(QByteArray(kLayout), QStringLiteral("bench.rav")));
    job.setConnection(QStringLiteral("L"), &rows);
    return renderPdf(job, QString(), pdf);
}

// The same page content drawn directly: texts, fonts, lines and positions as the layout has them.
int renderRaw(MemorySource& rows, int pages, const QString& pdf)
{
    // 600 dpi and zero page margins make every position an absolute distance from the page corner
    // in millimetres.
    QPdfWriter w(pdf);
    w.setResolution(600);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&w);
    // Device units per millimetre: at 600 dpi k is 600 / 25.4 ≈ 23.6.
    const double k = w.logicalDpiX() / 25.4;
    auto R = [k](double x, double y, double ww, double hh) { return QRectF(x * k, y * k, ww * k, hh * k); };
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPointSizeF(14);
    title.setBold(true);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(9);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(8);
    // Taken once per render, so a run crossing midnight still prints one date on all pages.
    const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QLocale de(QLocale::German);
    // The source is rewound because the same rows are rendered again in every benchmark iteration.
    rows.first();
    for (int pg = 1; pg <= pages; ++pg) {
        // QPdfWriter starts with one page, so a new page is only needed from the second on.
        if (pg > 1) w.newPage();
        p.setFont(title);
        p.drawText(R(kLeft, kTop, 110, 7), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QStringLiteral("Mitgliederliste"));
        p.setFont(body);
        p.drawText(R(kLeft + 110, kTop + 1.5, 65, 5), Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, date);
        // Line width in device units: 0.4 mm times k; the default pen is restored afterwards for
        // the text.
        p.setPen(QPen(Qt::black, 0.4 * k));
        p.drawLine(QPointF(kLeft * k, (kTop + 8) * k), QPointF((kLeft + 175) * k, (kTop + 8) * k));
        p.setPen(Qt::black);
        // Stops at the end of the source too, so the last page can hold fewer than 50 rows.
        for (int r = 0; r < kRowsPerPage && !rows.eof(); ++r, rows.next()) {
            const double y = kTop + kHeader + r * kRow;
            // The German locale groups thousands, e.g. 1000 prints as "1.000".
            p.drawText(R(kLeft, y, 12, 5), Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, de.toString(rows.value(0).i));
            p.drawText(R(kLeft + 16, y, 120, 5), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, rows.value(1).s);
            p.drawText(R(kLeft + 140, y, 35, 5), Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
                       de.toString(rows.value(2).i / 10000.0, 'f', 2) + QStringLiteral(" €"));
        }
        p.setPen(QPen(Qt::black, 0.2 * k));
        p.drawLine(QPointF(kLeft * k, (kFooterTop + 1) * k), QPointF((kLeft + 175) * k, (kFooterTop + 1) * k));
        p.setPen(Qt::black);
        p.setFont(small);
        p.drawText(R(kLeft, kFooterTop + 2.5, 175, 5), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                   QStringLiteral("Seite %1 von %2").arg(pg).arg(pages));
    }
    p.end();
    // Returns the requested page count, not a count of pages actually drawn.
    return pages;
}

void BM_EngineToPdf(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    auto rows = makeRows(pages);
    const QString pdf = outFile("engine");
    // DoNotOptimize keeps the call's result alive so the render is not dropped.
    for (auto _ : state) benchmark::DoNotOptimize(renderEngine(*rows, pdf));
    state.counters["pages"] = pages;
    // An iteration-invariant rate is multiplied by the iteration count and divided by the elapsed
    // time, giving pages per second.
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
    QFile::remove(pdf);
}

void BM_RawQPainterToPdf(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    auto rows = makeRows(pages);
    const QString pdf = outFile("raw");
    for (auto _ : state) benchmark::DoNotOptimize(renderRaw(*rows, pages, pdf));
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
    QFile::remove(pdf);
}

// Two fixed iterations each, since a single 1000-page render already takes long.
BENCHMARK(BM_EngineToPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawQPainterToPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// VmHWM is the peak resident set in kB; -1 when the line is not found, as on systems without
// /proc.
long peakRssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Child mode: renders once and prints the growth of the peak resident set in kB.
int measureChild(const char* mode, int pages)
{
    // The rows are built before the first reading, so only the growth caused by rendering is
    // counted.
    auto rows = makeRows(pages);
    const QString pdf = outFile(mode);
    const long before = peakRssKb();
    if (std::strcmp(mode, "engine") == 0) renderEngine(*rows, pdf);
    else renderRaw(*rows, pages, pdf);
    const long after = peakRssKb();
    QFile::remove(pdf);
    std::printf("%ld\n", after - before);
    return 0;
}

// Runs this same program in --measure mode and waits without a timeout; output that does not parse
// as a number reads as 0.
long childGrowth(const char* mode, int pages)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), QLatin1String(mode), QString::number(pages)});
    p.waitForFinished(-1);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLong();
}

// The minimum of the runs, starting from 1e300 so the first run always replaces it.
double bestSeconds(const std::function<void()>& f, int runs = 3)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

int summary()
{
    constexpr int pages = 1000;
    auto rows = makeRows(pages);
    const QString pdfE = outFile("engine"), pdfR = outFile("raw");
    const double tEngine = bestSeconds([&] { renderEngine(*rows, pdfE); });
    const double tRaw = bestSeconds([&] { renderRaw(*rows, pages, pdfR); });
    std::printf("report_bench: %d-page list to PDF (%d rows)\n", pages, pages * kRowsPerPage);
    std::printf("  engine %.3f s, raw QPainter %.3f s, ratio engine/raw = %.2f\n", tEngine, tRaw, tEngine / tRaw);
    std::printf("  PDF size: engine %lld bytes, raw %lld bytes\n", static_cast<long long>(QFile(pdfE).size()),
                static_cast<long long>(QFile(pdfR).size()));
    QFile::remove(pdfE);
    QFile::remove(pdfR);
    // A peak resident set never drops within a process, so each size is measured in a fresh child
    // that an earlier render cannot have inflated.
    const long e100 = childGrowth("engine", 100), e1000 = childGrowth("engine", 1000);
    const long r100 = childGrowth("raw", 100), r1000 = childGrowth("raw", 1000);
    std::printf("  peak RSS growth while rendering (kB): engine 100 p. %ld, 1000 p. %ld; raw 100 p. %ld, 1000 p. %ld\n",
                e100, e1000, r100, r1000);
    std::printf("  engine growth from 100 to 1000 pages: %+ld kB (raw QPainter: %+ld kB)\n", e1000 - e100, r1000 - r100);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QGuiApplication is built, so the variable must be set
    // first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Child and summary modes are checked before benchmark::Initialize, which would not accept
    // these arguments.
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0) return measureChild(argv[2], std::atoi(argv[3]));
    if (argc == 2 && std::strcmp(argv[1], "--summary") == 0) return summary();
    benchmark::Initialize(&argc, argv);
    // An unknown argument ends the program with 1 instead of running a partial set.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
