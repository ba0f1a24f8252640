// The invoice item list of the billing window through the shipped RvP_RPosten.rav: the items
// of the billing year only, each with its income and expense account, the year and the club
// in the heading; rendered to PDF and read back with pdftotext.
#include "billing/ui/item_list_print.h"
#include "frame/number.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
#include "frame/year_init.h"
#include "helpers.h"
#include "printing/render.h"
#include "table_fixture.h"

using namespace lumo;
using namespace lumo::print::test;

namespace {

// Writes every run into a PDF and keeps the engine settings it was given.
class PdfOutput : public print::ReportOutput {
public:
    QString pdfPath;
    std::vector<print::EngineSettings> runs;

    bool printerSetupDialog() override { return true; }
    QString selectedPrinterName() const override { return {}; }
    print::ReportResult output(print::ReportJob& job, const QString& reportName, const print::EngineSettings& settings) override
    {
        runs.push_back(settings);
        job.setNow(fixedNow());
        return print::reportToPdf(job, reportName, pdfPath);
    }
};

}  // namespace

TEST(ItemList, ItemsOfTheYearWithTheirAccounts)
{
    Installation inst;
    ds::Database& db = *inst.db;
    {
        frame::ScriptedDialogs dialogs;
        frame::TFNumber number(db);
        frame::TFTabFunc tf(db, number, dialogs);
        ASSERT_FALSE(frame::DatenbankInit(tf, 2026)) << dialogs.transcript();  // items of 2026 and 2027
    }
    db.execute("DELETE FROM VEREIN");
    db.execute("INSERT INTO VEREIN (Name) VALUES ('Kleingärtnerverein Am Auwald e. V.')");
    db.execute("UPDATE RECHNUNGSPOSTEN SET Bezeichnung = 'Posten des Folgejahres' WHERE Jahr = 2027");

    PdfOutput out;
    out.pdfPath = inst.folder() + QStringLiteral("/posten.pdf");
    const print::ReportResult r = billing::ui::Rechnungsposten_Vorschau(db, inst.folder(), out, 2026);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(out.runs.size(), 1u);
    EXPECT_EQ(out.runs[0].destination, print::Destination::Preview);
    EXPECT_EQ(out.runs[0].previewSize, QSize(800, 800));
    EXPECT_DOUBLE_EQ(out.runs[0].previewZoom, 0.9);

    // Compatibility form: the PDF's "ff" ligature reads as two letters.
    const QString text = pdfText(out.pdfPath).normalized(QString::NormalizationForm_KC);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) fehlt oder die PDF-Datei ist leer";
    EXPECT_TRUE(text.contains(QStringLiteral("Rechnungsposten 2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kleingärtnerverein Am Auwald e. V.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Posten des Folgejahres")));
    const std::int64_t items = db.queryInt("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE Jahr = 2026");
    EXPECT_TRUE(text.contains(QString::number(items) + QStringLiteral(" Rechnungsposten")));

    // Every item with the number and name of both of its accounts.
    const auto rows = db.queryRows(
        "SELECT p.Bezeichnung, e.KNr, e.Bezeichnung, a.KNr, a.Bezeichnung FROM RECHNUNGSPOSTEN p "
        "JOIN KONTO e ON e.IKNr = p.Einnahmenkontonr JOIN KONTO a ON a.IKNr = p.Ausgabenkontonr WHERE p.Jahr = 2026");
    ASSERT_EQ(static_cast<std::int64_t>(rows.size()), items);
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const auto& row : rows) {
        const auto str = [](const ds::Value& v) {
            return std::holds_alternative<std::string>(v) ? QString::fromStdString(std::get<std::string>(v))
                                                          : QString::number(std::get<std::int64_t>(v));
        };
        EXPECT_TRUE(flat.contains(str(row[0]))) << str(row[0]).toStdString();
        EXPECT_TRUE(flat.contains(str(row[1]) + QLatin1Char(' ') + str(row[2]).section(QLatin1Char(' '), 0, 0)))
            << str(row[1]).toStdString();
        EXPECT_TRUE(flat.contains(str(row[3]) + QLatin1Char(' ') + str(row[4]).section(QLatin1Char(' '), 0, 0)))
            << str(row[3]).toStdString();
    }
}

TEST(ItemList, AMissingLayoutIsAMessageNotACrash)
{
    Installation inst;
    QFile::remove(inst.folder() + QStringLiteral("/Reports/RvP_RPosten.rav"));
    PdfOutput out;
    out.pdfPath = inst.folder() + QStringLiteral("/posten.pdf");
    const print::ReportResult r = billing::ui::Rechnungsposten_Vorschau(*inst.db, inst.folder(), out, 2026);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("RvP_RPosten.rav"))) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(out.pdfPath));
}
