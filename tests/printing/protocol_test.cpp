// The run protocol printout through the shipped layout "RvP_Protokoll.rav".
#include "helpers.h"
#include "table_fixture.h"

#include "printing/protocol_report.h"

#include <QDir>

using namespace lumo::print;
using namespace lumo::print::test;

TEST(ProtocolReport, TwoHundredLinesGiveSeveralNumberedPages)
{
    Installation inst;
    // 200 lines give at least the four pages asserted below.
    inst.writeProtocol(200);
    ProtocolReport protocol(inst.folder(), *inst.db);
    PageCollector pages;
    // run returns the page count, which must match the pages collected.
    const int n = protocol.run(pages);
    ASSERT_GE(n, 4);
    ASSERT_EQ(static_cast<int>(pages.pages().size()), n);
    int expected = 1;
    for (const auto& p : pages.pages()) {
        const QString t = textsOf(p);
        // Each page must begin with the title "Protokoll" and end with its "Seite x von n" footer.
        EXPECT_TRUE(t.startsWith(QStringLiteral("Protokoll|"))) << t.toStdString();
        EXPECT_TRUE(t.endsWith(QStringLiteral("|Seite %1 von %2").arg(p.number).arg(n))) << t.toStdString();
        for (const auto& it : p.items)
            if (it.text.startsWith(QLatin1String("Protokollzeile "))) {
                EXPECT_TRUE(it.text.startsWith(QStringLiteral("Protokollzeile %1").arg(expected))) << it.text.toStdString();
                ++expected;
            }
    }
    EXPECT_EQ(expected, 201);   // every line once, in ascending Nr
}

TEST(ProtocolReport, PdfCarriesTheLinesAndPageNumbers)
{
    Installation inst;
    inst.writeProtocol(200);
    ProtocolReport protocol(inst.folder(), *inst.db);
    const QString pdf = QDir(inst.folder()).filePath(QStringLiteral("protokoll.pdf"));
    const ReportResult r = protocol.toPdf(pdf);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Protokollzeile 200 - Prüfung")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von %1").arg(r.pages)));
    // The last page's footer reads "Seite n von n".
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %1").arg(r.pages)));
}

TEST(ProtocolReport, MissingLayoutIsReported)
{
    Installation inst;
    const QString file = QDir(inst.folder()).filePath(QStringLiteral("Reports/RvP_Protokoll.rav"));
    ASSERT_TRUE(QFile::remove(file));
    ProtocolReport protocol(inst.folder(), *inst.db);
    const ReportResult r = protocol.toPdf(QDir(inst.folder()).filePath(QStringLiteral("p.pdf")));
    EXPECT_FALSE(r.ok);
    // The message names the full path of the missing layout file.
    EXPECT_EQ(r.message, QStringLiteral("Die Reportdatei \"%1\" wurde nicht gefunden.").arg(file));
}
