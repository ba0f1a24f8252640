// The window layer of the print procedure with the list print module: the printer chosen in
// the setup dialog gets the output, a cancelled dialog prints nothing, and the preview window
// opens with the module's settings.
#include "list_fixture.h"

#include "printing/ui/report_output.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTimer>

using namespace lumo::print;
using namespace lumo::print::test;

namespace {

// Runs the external pdfinfo tool on the file, waiting up to 60 seconds, and returns the text after
// "Title:"; it returns an empty string if the tool does not finish or prints no title line.
QString pdfTitle(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000)) return {};
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Title:"))) return line.mid(6).trimmed();
    return {};
}

// The person list with default heading "Adressen" and no preparation of its own.
const ListReport kPersons{QStringLiteral("RepPersonen"), QStringLiteral("Adressen"), false, {}};

}  // namespace

TEST(ListOutput, PrintRunGoesToThePrinterOfTheSetupDialog)
{
    QString pdf;
    int asked = 0;
    // The setup callback turns the printer into a PDF writer; it reads pdf by reference, so the
    // path assigned after the installation exists is the one used.
    ui::WidgetReportOutput out(nullptr, [&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ListModule m(out);
    pdf = QDir(m.inst.folder()).filePath(QStringLiteral("liste.pdf"));
    m.person(1, "Meier", 2);
    m.person(2, "Adam", 0);
    m.person(3, "Zander", 1);
    // With an empty heading the report's default "Adressen" is printed, as the Kopf line checks.
    m.druck->ListHeading.clear();

    const ReportResult r = m.druck->runReport(Destination::Printer, kPersons);

    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.pages, 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Kopf: Adressen")));
    // Adam has RNr 0 and is not printed; Zander (RNr 1) comes before Meier (RNr 2).
    const auto zander = text.indexOf(QStringLiteral("1: Zander")), meier = text.indexOf(QStringLiteral("2: Meier"));
    EXPECT_GE(zander, 0);
    EXPECT_GT(meier, zander);
    EXPECT_FALSE(text.contains(QStringLiteral("Adam")));
    // The job title set by the module's preparation becomes the PDF's title.
    EXPECT_EQ(pdfTitle(pdf), QStringLiteral("Druckausgabe"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->objectName() == QStringLiteral("DruckStatus")) << "status window closed";
}

// Returning false from the callback counts as a cancelled dialog: the result is ok and cancelled
// with no message, and no PDF is written.
TEST(ListOutput, CancelledSetupDialogPrintsNothing)
{
    QString pdf;
    ui::WidgetReportOutput out(nullptr, [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    ListModule m(out);
    pdf = QDir(m.inst.folder()).filePath(QStringLiteral("liste.pdf"));
    m.person(1, "Meier", 1);

    const ReportResult r = m.druck->runReport(Destination::Printer, kPersons);

    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

// The default output shows a real modal preview dialog, which blocks runReport; a 20 ms timer
// polls for it, reads its title, size, zoom and page count once pages exist, and rejects it so the
// run can return.
TEST(ListOutput, PreviewWindowHasTheSettingsOfTheRun)
{
    ui::WidgetReportOutput out;
    ListModule m(out);
    m.person(1, "Meier", 1);
    // The preparation sets zoom 0.8 after the common preparation has reset it to 1.0, so the
    // dialog must open at 0.8.
    const ListReport zoomed{QStringLiteral("RepPersonen"), QStringLiteral("Hebeliste"), false,
                            [](TFListStandardDruck& d) { d.procedure().settings().previewZoom = 0.8; }};

    QString title;
    QSize size;
    double zoom = 0;
    int pages = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        auto* w = dlg->findChild<QPrintPreviewWidget*>();
        // Until the preview has pages, the next tick tries again.
        if (!w || w->pageCount() == 0) return;
        title = dlg->windowTitle();
        size = dlg->size();
        zoom = w->zoomFactor();
        pages = w->pageCount();
        // Stopped before reject so no later tick touches the closing dialog.
        poll.stop();
        dlg->reject();
    });
    poll.start();

    const ReportResult r = m.druck->runReport(Destination::Preview, zoomed);

    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(title, QStringLiteral("Vorschau Liste"));
    EXPECT_EQ(size, QSize(800, 800));
    EXPECT_DOUBLE_EQ(zoom, 0.8);
    EXPECT_EQ(pages, 1);
}
