// The window layer: preview window settings, printer dialog cancel, printing.
#include "helpers.h"
#include "table_fixture.h"

#include "printing/protocol_report.h"
#include "printing/ui/report_preview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

using namespace lumo::print;
using namespace lumo::print::test;

TEST(Preview, ProtocolPreviewWindow)
{
    Installation inst;
    // 200 protocol lines give at least the four pages checked below.
    inst.writeProtocol(200);
    ProtocolReport protocol(inst.folder(), *inst.db);
    ui::PreviewOptions o;
    o.title = QStringLiteral("Vorschau Protokoll");
    auto dlg = ui::createPreview(protocol.job(), QString(), o);
    dlg->show();
    // Lets show and layout finish before the window size and toolbar geometry are read.
    QApplication::processEvents();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Vorschau Protokoll"));
    // With no size in the options, the window opens at 800 by 800.
    EXPECT_EQ(dlg->size(), QSize(800, 800));
    auto* w = dlg->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_GE(w->pageCount(), 4);

    // "Als PDF speichern" and every other button of the toolbar (printing too) is one the
    // user sees at the default size, none is pushed into the toolbar's overflow menu.
    auto* bar = dlg->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(dlg->findChild<QAction*>(QStringLiteral("PdfSpeichern")), nullptr);
    EXPECT_EQ(bar->actions().value(0)->objectName(), QStringLiteral("PdfSpeichern"));
    for (QAction* a : bar->actions()) {
        // Separators and hidden actions have no button to check.
        if (a->isSeparator() || !a->isVisible()) continue;
        QWidget* button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->text().toStdString();
        EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
        // A button moved to the overflow menu would lie outside the bar's rectangle or be hidden.
        EXPECT_TRUE(bar->rect().contains(button->geometry()))
            << a->text().toStdString() << " at " << button->geometry().right() << " in " << bar->width();
    }

    const QString shots = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        // A screenshot is written only when LUMO_SCREENSHOT_DIR is set.
        EXPECT_TRUE(dlg->grab().save(QDir(shots).filePath(QStringLiteral("report-preview.png"))));
    }
    dlg->close();
}

TEST(Preview, PrintCancelledPrintsNothing)
{
    Installation inst;
    inst.writeProtocol(10);
    int asked = 0;
    // The callback stands in for the printer dialog; returning false acts like the user cancelling
    // it.
    const ReportResult r = ui::printProtocol(inst.folder(), *inst.db, nullptr, [&](QPrinter&, QWidget*) {
        ++asked;
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.message.isEmpty());
    // A cancelled print counts as success with no message and no pages.
    EXPECT_EQ(r.pages, 0);
}

TEST(Preview, PrintGoesToTheChosenPrinter)
{
    Installation inst;
    inst.writeProtocol(120);
    const QString out = QDir(inst.folder()).filePath(QStringLiteral("drucker.pdf"));
    // The callback sends the printer to a PDF file, so the printed lines can be read back with
    // pdftotext.
    const ReportResult r = ui::printProtocol(inst.folder(), *inst.db, nullptr, [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_FALSE(r.cancelled);
    EXPECT_GE(r.pages, 2);
    const QString text = pdfText(out);
    EXPECT_TRUE(text.contains(QStringLiteral("Protokollzeile 120")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von %1").arg(r.pages)));
}

TEST(Preview, ErrorsComeBackAsMessagesBeforeAnyWindow)
{
    Installation inst;
    // With the layout gone, both entry points must fail before any window or printer dialog
    // appears.
    QFile::remove(QDir(inst.folder()).filePath(QStringLiteral("Reports/RvP_Protokoll.rav")));
    int asked = 0;
    const ReportResult p = ui::printProtocol(inst.folder(), *inst.db, nullptr, [&](QPrinter&, QWidget*) { ++asked; return true; });
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(p.message.contains(QStringLiteral("wurde nicht gefunden"))) << p.message.toStdString();
    const ReportResult v = ui::previewProtocol(inst.folder(), *inst.db);
    EXPECT_FALSE(v.ok);
    // Preview and print report the same message text.
    EXPECT_EQ(v.message, p.message);
}

TEST(Preview, OffersPdfSaving)
{
    Installation inst;
    inst.writeProtocol(3);
    ProtocolReport protocol(inst.folder(), *inst.db);
    auto dlg = ui::createPreview(protocol.job(), QString(), ui::PreviewOptions{});
    EXPECT_NE(dlg->findChild<QAction*>(QStringLiteral("PdfSpeichern")), nullptr);
}

TEST(Preview, SavedPdfAlwaysEndsInPdf)
{
    // ".pdf" is appended unless the name already ends in it in any letter case; "Bericht.2026"
    // still gets the suffix.
    for (const auto& [chosen, written] : {std::pair{"Bericht", "Bericht.pdf"}, {"Bericht.pdf", "Bericht.pdf"},
                                          {"Bericht.PDF", "Bericht.PDF"}, {"Bericht.2026", "Bericht.2026.pdf"}})
        EXPECT_EQ(ui::pdfFileName(QString::fromLatin1(chosen)), QString::fromLatin1(written)) << chosen;
    // An empty name, as from a cancelled save dialog, stays empty, so nothing is written.
    EXPECT_EQ(ui::pdfFileName(QString()), QString());  // cancelled

    // Through the window's button: a name typed without ".pdf" gets it.
    Installation inst;
    inst.writeProtocol(3);
    ProtocolReport protocol(inst.folder(), *inst.db);
    const QDir out(inst.folder());
    ui::PreviewOptions o;
    // askPdfFile replaces the file dialog and returns a name without a suffix.
    o.askPdfFile = [&](QWidget*) { return out.filePath(QStringLiteral("Bericht")); };
    auto dlg = ui::createPreview(protocol.job(), QString(), o);
    // The file is checked right after trigger, so saving has finished by the time trigger returns.
    dlg->findChild<QAction*>(QStringLiteral("PdfSpeichern"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("Bericht"))));
    QFile pdf(out.filePath(QStringLiteral("Bericht.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with the header "%PDF-".
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}
