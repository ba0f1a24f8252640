// End to end: a report rendered to PDF and read back with pdftotext.
#include "helpers.h"

#include "printing/render.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace lumo::print;
using namespace lumo::print::test;

TEST(Pdf, ProtocolLayoutToPdfAndBack)
{
    // The temporary folder acts as the installation; the job reads layouts from its Reports
    // subfolder.
    QTemporaryDir inst;
    QDir(inst.path()).mkpath(QStringLiteral("Reports"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMO_SOURCE_DIR "/reports/RvP_Protokoll.rav"), inst.filePath(QStringLiteral("Reports/RvP_Protokoll.rav"))));
    MemorySource prot(QStringLiteral("PROTOKOLL"), {QStringLiteral("Nr"), QStringLiteral("Text")});
    // 120 rows are enough to spread over at least two pages.
    for (int i = 1; i <= 120; ++i)
        prot.addRow({Value::integer(i), Value::text(QStringLiteral("Prüfzeile %1 für Gärten").arg(i))});
    ReportJob job(inst.path());
    job.setProjectFile(QStringLiteral("RvP_Protokoll.rav"));
    // Binds the in-memory rows to the layout's connection name RvTC_Protokoll.
    job.setConnection(QStringLiteral("RvTC_Protokoll"), &prot);
    const QString pdf = inst.filePath(QStringLiteral("protokoll.pdf"));
    // An empty report name selects the project's default report.
    const ReportResult r = reportToPdf(job, QString(), pdf);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_GE(r.pages, 2);
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext lieferte nichts";
    EXPECT_TRUE(text.contains(QStringLiteral("Protokoll")));
    EXPECT_TRUE(text.contains(QStringLiteral("Prüfzeile 1 für Gärten")));
    EXPECT_TRUE(text.contains(QStringLiteral("Prüfzeile 120 für Gärten")));
    for (int p = 1; p <= r.pages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(p).arg(r.pages))) << p;
    // pdftotext ends each page with a form feed, so their count equals the page count.
    EXPECT_EQ(text.count(QLatin1Char('\f')), r.pages);   // one form feed per page
}

TEST(Pdf, ImagesBoxesAndLandscape)
{
    QTemporaryDir inst;
    QDir(inst.path()).mkpath(QStringLiteral("Images"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(inst.filePath(QStringLiteral("Images/Logo.png"))));
    ReportJob job(inst.path());
    // The project is built from inline XML, so no layout file is needed; the report is set to
    // landscape.
    job.setProject(project(R"(<project default="R"><report name="R" orientation="landscape">
        <report-header height="40">
          <image x="0" y="0" w="40" h="40" file="Logo.png"/>
          <box x="50" y="0" w="60" h="20" width="0.5" fill="#ddeedd"/>
          <text x="52" y="2" w="56" h="10" size="12" bold="true">Überweisung</text>
        </report-header></report></project>)"));
    PageCollector pages;
    job.run(QString(), pages);
    // The image keeps its 40 by 40 box from the layout. Its position in the dump is 20, 15 instead
    // of the header's 0, 0.
    EXPECT_TRUE(pages.dump().contains(QStringLiteral("I 20.00 15.00 40.00 40.00 \"Logo.png\"")));
    // 297 is the long side of A4, so the page is laid out in landscape.
    EXPECT_DOUBLE_EQ(pages.pages().at(0).width, 297.0);
    const QString pdf = inst.filePath(QStringLiteral("bild.pdf"));
    const ReportResult r = reportToPdf(job, QString(), pdf);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Überweisung")));
}
