// The bookkeeping print module with the shipped RvP_Buch.rav: the chart printouts of the
// template and of a year, their selection, heading and preview settings, and the printer run.
//
// A PDF of both printouts for a look (docs/screenshots/chart-*.png are made from it):
//   LUMO_CHART_PDF_DIR=/tmp ctest -L bookkeeping -R print
//   pdftoppm -png -r 70 -f 1 -l 1 -singlefile /tmp/kontenplan.pdf docs/screenshots/chart-kontenplan-print
#include "bookkeeping/print/tf_buch_druck.h"
#include "datastore/table.h"
#include "frame/number.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
#include "frame/year_init.h"
#include "printing/render.h"
#include "tests/printing/helpers.h"
#include "tests/printing/table_fixture.h"

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

using bookkeeping::TFBuchDruck;
using print::Destination;
using print::EngineSettings;
using print::PageCollector;
using print::ReportJob;
using print::ReportResult;

// Records the engine settings and report name of every run it is asked for, and answers the
// printer setup with answerSetup. It collects the rendered pages, or writes a PDF when pdfPath is
// set.
class BookOutput : public print::ReportOutput {
public:
    bool answerSetup = true;
    int setupShown = 0;
    QString pdfPath;
    std::vector<EngineSettings> runs;
    std::vector<QString> reports;
    PageCollector pages;

    // Counts each setup request, so a test can see the dialog was shown even when it was declined.
    bool printerSetupDialog() override
    {
        ++setupShown;
        return answerSetup;
    }
    QString selectedPrinterName() const override { return QStringLiteral("Vereinsdrucker"); }
    ReportResult output(ReportJob& job, const QString& reportName, const EngineSettings& settings) override
    {
        runs.push_back(settings);
        reports.push_back(reportName);
        // A fixed clock keeps any printed date the same on every run.
        job.setNow(print::test::fixedNow());
        if (!pdfPath.isEmpty()) return print::reportToPdf(job, reportName, pdfPath);
        try {
            // pages is reset on every run, so text() reflects only the last report. A ReportError
            // becomes a failed result instead of escaping the test.
            pages = PageCollector{};
            ReportResult r;
            r.pages = job.run(reportName, pages);
            return r;
        } catch (const print::ReportError& e) {
            return ReportResult::failure(e.message());
        }
    }
    QString text() const { return pages.texts().join(QLatin1Char('|')); }
};

class BookPrint : public ::testing::Test {
protected:
    // Initialises year 2026 on the installation's database and adds one VEREIN row whose name the
    // report text must contain. It then builds the print module on that database, its folder and
    // out. number and tf exist only inside this constructor.
    BookPrint()
    {
        frame::TFNumber number(*inst.db);
        frame::TFTabFunc tf(*inst.db, number, dialogs);
        if (frame::DatenbankInit(tf, 2026)) throw std::runtime_error(dialogs.transcript());
        inst.db->execute("INSERT INTO VEREIN (Name) VALUES ('Kleingärtnerverein Am Auwald e. V.')");
        druck = std::make_unique<TFBuchDruck>(*inst.db, inst.folder(), out);
    }

    print::test::Installation inst;
    frame::ScriptedDialogs dialogs;
    BookOutput out;
    std::unique_ptr<TFBuchDruck> druck;
};

TEST_F(BookPrint, TemplatePreview)
{
    const ReportResult r = druck->Kontenrahmen_Vorschau();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(out.runs.size(), 1u);
    EXPECT_EQ(out.reports[0], QStringLiteral("RepKontenrahmen"));
    EXPECT_EQ(out.runs[0].destination, Destination::Preview);
    // The template preview uses a 900x800 window at zoom 0.9, whereas the year chart later uses
    // zoom 1.0.
    EXPECT_EQ(out.runs[0].previewSize, QSize(900, 800));
    EXPECT_DOUBLE_EQ(out.runs[0].previewZoom, 0.9);
    EXPECT_EQ(druck->procedure().parameter(QStringLiteral("P_Ueberschrift")), QStringLiteral("Kontenrahmen"));
    const QString text = out.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Kontenrahmen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kleingärtnerverein Am Auwald e. V.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Forderungen aus Jahresrechnungen")));
    EXPECT_TRUE(text.contains(QStringLiteral("Aktivkonto")));
    EXPECT_TRUE(text.contains(QStringLiteral("Jahresrechnung")));
    // The number of groups with a positive Anfangskonto must appear as "<n> Kontengruppen", so the
    // report's count and the table agree.
    const std::int64_t groups = inst.db->queryInt("SELECT count(*) FROM KONTENRAHMEN WHERE Anfangskonto > 0");
    EXPECT_TRUE(text.contains(QString::number(groups) + QStringLiteral(" Kontengruppen"))) << groups;
}

// The year filter of one chart printout is replaced by the next, not combined; the heading
// names the year.
TEST_F(BookPrint, ChartOfAYearShowsThatYearOnly)
{
    // The two years must hold different account counts, or a leftover 2027 filter could not be
    // told apart from the 2026 one.
    const std::int64_t year2027 = inst.db->queryInt("SELECT count(*) FROM KONTO WHERE Jahr = 2027");
    const std::int64_t year2026 = inst.db->queryInt("SELECT count(*) FROM KONTO WHERE Jahr = 2026");
    ASSERT_NE(year2026, year2027);
    ASSERT_TRUE(druck->Kontenplan_Vorschau(2027).ok);
    EXPECT_TRUE(out.text().contains(QString::number(year2027) + QStringLiteral(" Konten")));
    // Printing 2026 after 2027 checks that the filter is replaced: the text must count the 2026
    // accounts.
    const ReportResult r = druck->Kontenplan_Vorschau(2026);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QString text = out.text();
    EXPECT_TRUE(text.contains(QString::number(year2026) + QStringLiteral(" Konten"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kontenplan  2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Saldenvorträge Sachkonten")));
    EXPECT_EQ(out.runs.back().previewSize, QSize(900, 800));
    EXPECT_DOUBLE_EQ(out.runs.back().previewZoom, 1.0);
}

TEST_F(BookPrint, PrintAsksForThePrinterFirst)
{
    // With the setup declined, the print is cancelled before any report runs. The next call is
    // answered yes and runs once to the printer, so the dialog was shown twice.
    out.answerSetup = false;
    const ReportResult cancelled = druck->Kontenplan_Drucken(2026);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(out.runs.empty());
    out.answerSetup = true;
    ASSERT_TRUE(druck->Kontenrahmen_Drucken().ok);
    ASSERT_EQ(out.runs.size(), 1u);
    EXPECT_EQ(out.runs[0].destination, Destination::Printer);
    EXPECT_EQ(out.runs[0].printerName, QStringLiteral("Vereinsdrucker"));
    EXPECT_EQ(out.setupShown, 2);
}

TEST_F(BookPrint, PdfForALook)
{
    const QString dir = qEnvironmentVariable("LUMO_CHART_PDF_DIR");
    // Writes the two PDFs only when the directory variable is set; otherwise the test is skipped.
    if (dir.isEmpty()) GTEST_SKIP() << "LUMO_CHART_PDF_DIR not set";
    out.pdfPath = dir + QStringLiteral("/kontenrahmen.pdf");
    ASSERT_TRUE(druck->Kontenrahmen_Vorschau().ok);
    out.pdfPath = dir + QStringLiteral("/kontenplan.pdf");
    ASSERT_TRUE(druck->Kontenplan_Vorschau(2026).ok);
}

}  // namespace
}  // namespace lumo::test
