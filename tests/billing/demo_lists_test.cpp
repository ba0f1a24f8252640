// The participant lists on the demo club: every insurance (every rate of a graduated one)
// and every levy marks exactly its participants, and the printed list names them with the
// right total. LUMO_LIST_PDF=<dir> keeps the PDF files (the screenshot of the documentation
// is made from them with pdftoppm).
#include "demo/demo_club.h"
#include "fixture.h"
#include "frame/scripted_dialogs.h"
#include "lists/participant_list.h"
#include "printing/format.h"
#include "printing/list_standard_druck.h"
#include "printing/render.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace lumo;

namespace {

// Answers the printer question with yes and names no printer. It renders every job into the one
// file at `pdf` and deletes that file first, so a render that fails cannot leave the previous list
// behind to be read back.
class PdfOutput : public print::ReportOutput {
public:
    QString pdf;
    bool printerSetupDialog() override { return true; }
    QString selectedPrinterName() const override { return {}; }
    print::ReportResult output(print::ReportJob& job, const QString& reportName, const print::EngineSettings&) override
    {
        QFile::remove(pdf);
        return print::reportToPdf(job, reportName, pdf);
    }
};

// Runs pdftotext with -layout and "-", so the text arrives on standard output, and waits up to 60
// seconds. It returns the UTF-8 text in compatibility form KC, so ligatures read as their separate
// letters. If pdftotext cannot be run, the result is empty and every contains() check below fails.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

}  // namespace

TEST(DemoLists, EveryDefinitionListsItsParticipants)
{
    test::TempDir dir;
    demo::buildDemoClub(dir.path(), {60, 11});
    const QString install = QString::fromStdString(dir.path().string());
    QDir(install).mkpath(QStringLiteral("Reports"));
    // TFListStandardDruck is given the install folder, so the shipped layout must sit in its
    // Reports subfolder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMO_SOURCE_DIR "/reports/RvP_Standard.rav"), install + "/Reports/RvP_Standard.rav"));
    auto db = ds::Database::open(dir.path() / "Daten");
    frame::ScriptedDialogs dialogs;
    PdfOutput out;
    const QString keep = qEnvironmentVariable("LUMO_LIST_PDF");
    // With LUMO_LIST_PDF unset, the working PDF lives in the temporary install folder and is lost
    // with it.
    out.pdf = QDir(keep.isEmpty() ? install : keep).filePath(QStringLiteral("liste.pdf"));
    print::TFListStandardDruck druck(*db, install, out);

    // Counts the kept copies, naming them liste-1.pdf, liste-2.pdf and so on in run order.
    int lists = 0;
    for (auto kind : {billing::DefinitionKind::Insurance, billing::DefinitionKind::Levy}) {
        lists::ParticipantListLogic logic(*db, dialogs, kind);
        ASSERT_TRUE(logic.open());
        // at() throws if the logic's state holds no "GridDefinitionen" list.
        const auto rows = logic.state().lists.at("GridDefinitionen");
        for (const auto& row : rows) {
            ASSERT_FALSE(row.key.empty()) << "the demo club defines insurances and levies";
            logic.select(std::stoll(row.key));
            // Every rate of a graduated insurance in turn; one run for the others.
            std::vector<std::int64_t> rates;
            // The rates are the ENr values of the definition's STAFFELBEITRAG rows, taken in SNr
            // order.
            for (const auto& r : db->queryRows("SELECT ENr FROM STAFFELBEITRAG WHERE VNr = ? ORDER BY SNr", {ds::Value{std::stoll(row.key)}}))
                rates.push_back(std::get<std::int64_t>(r[0]));
            // A rate of 0 stands for "no rate": one run, and the StaffelNr condition is left out
            // of the queries.
            if (rates.empty()) rates.push_back(0);
            for (const std::int64_t rate : rates) {
                // The callback answers the run's rate question with the current rate. An empty
                // result means nothing was listed.
                const auto run = logic.run([rate](const auto&) { return std::optional<std::int64_t>(rate); });
                // The same FROM/WHERE clause feeds both the participant count and the expected
                // total, so the two always describe the same rows.
                const std::string where = kind == billing::DefinitionKind::Insurance
                                              ? "FROM MITGLIED_VERSICHERUNG WHERE VNr = ?" + std::string(rate ? " AND StaffelNr = ?" : "")
                                              : "FROM MITGLIED_UMLAGE WHERE UNr = ?";
                std::vector<ds::Value> params{ds::Value{std::stoll(row.key)}};
                if (rate) params.push_back(ds::Value{rate});
                // Counts distinct persons, not assignment rows.
                const std::int64_t participants = db->queryInt("SELECT count(DISTINCT MNr) " + where, params);
                if (participants == 0) {
                    EXPECT_FALSE(run.has_value());
                    continue;
                }
                ASSERT_TRUE(run.has_value()) << dialogs.transcript();
                // A run marks its participants with RNr 1 to n and every other person with 0. For
                // example, 7 participants give exactly 7 positive RNr values, with a maximum of 7.
                EXPECT_EQ(db->queryInt("SELECT count(*) FROM PERSON WHERE RNr > 0"), participants);
                EXPECT_EQ(db->queryInt("SELECT max(RNr) FROM PERSON"), participants);

                // The heading and filter the run produced are handed to the print module
                // unchanged, so the printed heading must match the run's heading.
                druck.ListHeading = QString::fromStdString(run->heading);
                const bool insurance = kind == billing::DefinitionKind::Insurance;
                (insurance ? druck.InsuranceFilter : druck.LevyFilter) = QString::fromStdString(run->filter);
                const print::ReportResult r = insurance ? druck.Versicherung_Vorschau() : druck.Umlagen_Vorschau();
                ASSERT_TRUE(r.ok) << r.message.toStdString();
                const QString t = pdfText(out.pdf);
                EXPECT_TRUE(t.contains(QString::fromStdString(run->heading))) << t.toStdString();
                // RNr 1 is the first person in print order, printed as "Name, Vorname".
                const auto first = db->queryRows("SELECT Name, Vorname FROM PERSON WHERE RNr = 1");
                EXPECT_TRUE(t.contains(QString::fromStdString(std::get<std::string>(first[0][0]) + ", " +
                                                              std::get<std::string>(first[0][1]))))
                    << t.toStdString();
                // Insurance lists end with "Personen:" and levy lists with "Teilnehmer:".
                EXPECT_TRUE(t.contains((insurance ? QStringLiteral("Personen: ") : QStringLiteral("Teilnehmer: ")) +
                                       QString::number(participants)))
                    << t.toStdString();
                // The total of the printed assignments.
                const std::int64_t total =
                    insurance ? db->queryInt("SELECT sum(Betrag) " + where, params)
                              : db->queryInt("SELECT sum(u.Betrag) FROM MITGLIED_UMLAGE a JOIN UMLAGE u ON u.UNr = a.UNr WHERE a.UNr = ?", params);
                EXPECT_TRUE(t.contains(QStringLiteral("Summe ") + print::formatMoney(total) + QStringLiteral(" €"))) << t.toStdString();
                if (!keep.isEmpty()) QFile::copy(out.pdf, QDir(keep).filePath(QStringLiteral("liste-%1.pdf").arg(++lists)));
            }
        }
    }
}
