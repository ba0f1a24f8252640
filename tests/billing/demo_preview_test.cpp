// The preview on the demo club, opened as a new user would: for every person it shows the
// total that the creation's computation stores, and every kind of amount appears on someone.
#include "billing/annual_invoice.h"
#include "billing/ui/tf_ab_jahres_vorschau.h"
#include "datastore/table.h"
#include "demo/demo_club.h"
#include "fixture.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace lumo;

// Reads the billing year from PROGRAMMSTATUS. It first checks that the demo has at least one
// person credited with more work than owed and at least one negative individual amount, so both of
// those cases reach the preview.
TEST(DemoPreview, ShowsWhatTheComputationStores)
{
    test::TempDir dir;
    demo::buildDemoClub(dir.path(), {60, 11});
    auto db = ds::Database::open(dir.path() / "Daten");
    const int year = static_cast<int>(db->queryInt("SELECT Jahresrechnung FROM PROGRAMMSTATUS"));
    EXPECT_GT(db->queryInt("SELECT count(*) FROM ARBEIT WHERE Jahr = ? AND Geleistet > Anteil", {ds::Value{std::int64_t{year}}}), 0);
    EXPECT_GT(db->queryInt("SELECT count(*) FROM MITGLIED WHERE BetragInd2 < 0"), 0);

    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;
    billing::ui::TFAbJahresVorschau w(*db, dialogs, progress);
    ASSERT_TRUE(w.prepare()) << dialogs.transcript();
    auto& logic = w.logic();
    std::map<std::int64_t, ds::Money> shown;
    bool rent = false, work = false, individual = false, insurance = false, levy = false, fees = false;
    std::vector<std::int64_t> listed;
    auto& cursor = logic.persons().cursor();
    // Collects every listed PNr in cursor order before choosing any of them.
    for (cursor.first(); !cursor.eof(); cursor.next()) listed.push_back(cursor.field("PNr").asInteger());
    for (size_t i = 0; i < listed.size(); ++i) {
        w.choose(listed[i]);
        const billing::Invoice& v = logic.current().invoice;
        shown[v.pnr] = v.rechnungsbetrag;
        rent = rent || v.pacht.has_value();
        work = work || v.gemArb.has_value();
        individual = individual || !v.individualSumme.isZero();
        insurance = insurance || !v.versSumme.isZero();
        levy = levy || !v.umlSumme.isZero();
        fees = fees || !v.beitragSumme.isZero();
        // Screenshots page 1 for a person who has rent, work and an individual amount, skipping
        // the first person. Each match saves over the same file, so the last such person is the
        // one that remains.
        if (v.pacht && v.gemArb && !v.individualSumme.isZero() && i > 0) {
            w.pages()->setCurrentIndex(1);
            const QString dirName = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
            w.show();
            QApplication::processEvents();
            if (!dirName.isEmpty()) w.grab().save(QDir(dirName).filePath(QStringLiteral("billing-vorschau-demo.png")));
        }
    }
    // Each kind of amount must appear on at least one person.
    EXPECT_TRUE(rent && work && individual && insurance && levy && fees);
    // After the loop, the label shows the total of the last person chosen, formatted with the
    // year.
    EXPECT_EQ(w.findChild<QLabel*>("LabelSumme")->text(),
              QString::fromStdString(logic.current().invoice.rechnungsbetrag.toString(year)));

    // The demo club's invoices were made by the creation run: each shows the stored total.
    int stored = 0;
    for (const auto& [pnr, total] : shown) {
        const auto rows = db->queryRows("SELECT Rechnungsbetrag FROM JAHRESRECHNUNG WHERE PNr = ? AND Rechnungsjahr = ?",
                                        {ds::Value{pnr}, ds::Value{std::to_string(year)}});
        // Persons without an invoice stored for the year are skipped. At least 41 must have one
        // and match it.
        if (rows.empty()) continue;
        ++stored;
        EXPECT_EQ(ds::Money::fromScaled(std::get<std::int64_t>(rows[0][0])), total) << pnr;
    }
    EXPECT_GT(stored, 40);
    // Each stored invoice's amount must equal the sum of its RECHNUNGSDETAIL rows. An invoice with
    // no detail rows compares against 0.
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM JAHRESRECHNUNG j WHERE Rechnungsbetrag <> "
                           "(SELECT coalesce(sum(Betrag), 0) FROM RECHNUNGSDETAIL d WHERE d.Rechnungsnr = j.Rechnungsnr)"),
              0);
}
