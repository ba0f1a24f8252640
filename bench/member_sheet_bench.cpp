// The member sheet ("Stammblatt" in the member window) of one person on a club of 100 000
// persons against the same on a club of 100 persons, in one run. Timed is what the button
// does: the person is marked, the list print module is created, the sheet runs into pages
// (the preview's part without painting), the mark is taken back and the window's cursor
// finds the person again. A sheet that reads only that person's rows costs about the same
// on both clubs.
#include "generated_club.h"
#include "ratio_main.h"

#include "masterdata/stamm_mitglied_pflegen_logic.h"
#include "printing/list_standard_druck.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace lumo;

namespace {

const bool registered =
    bench::scaling("MemberSheet", 2.0, "member sheet of one person: club of 100 000 persons vs 100 persons");


// Pages are counted, not kept.
class CountingSink : public print::PageSink {
public:
    int pages = 0;
    void page(print::Page&&, int) override { ++pages; }
};

class PagesOutput : public print::ReportOutput {
public:
    int pages = 0;
    bool printerSetupDialog() override { return false; }
    QString selectedPrinterName() const override { return {}; }
    print::ReportResult output(print::ReportJob& job, const QString& reportName, const print::EngineSettings&) override
    {
        CountingSink sink;
        try {
            print::ReportResult r;
            r.pages = job.run(reportName, sink);
            pages = r.pages;
            return r;
        } catch (const print::ReportError& e) {
            return print::ReportResult::failure(e.message());
        }
    }
};

QApplication& app() { return bench::offscreenApp(); }

// Built once per process (Google Benchmark calls a benchmark function several times).
bench::GeneratedClub& generated(int persons)
{
    if (persons > 1000) {
        static bench::GeneratedClub large("lumo-sheet-bench", persons);
        return large;
    }
    static bench::GeneratedClub small("lumo-sheet-bench", persons);
    return small;
}

void sheet(benchmark::State& state, int persons)
{
    app();
    bench::GeneratedClub* club = &generated(persons);
    bench::SilentDialogs dialogs;
    masterdata::StammMitgliedPflegenLogic logic(*club->db, dialogs);
    if (!logic.open()) return state.SkipWithError("open");
    // A member in the middle of the club with a partner, children, a garden and a function.
    const std::int64_t pnr = persons / 2 + 2;
    if (!logic.list().persons().locate("PNr", ds::Value{pnr})) return state.SkipWithError("person");
    const QString folder = QString::fromStdString(club->dir.string());
    PagesOutput output;
    auto preview = [&] {
        print::TFListStandardDruck module(*club->db, folder, output);
        const print::ReportResult r = module.Stammblatt_Vorschau();
        if (!r.ok) state.SkipWithError(r.message.toStdString().c_str());
    };
    for (auto _ : state)
        if (!logic.list().memberSheet(preview) || output.pages != 1) state.SkipWithError("sheet");
    state.counters["persons"] = persons;
}

void MemberSheet_large(benchmark::State& state) { sheet(state, 100000); }
void MemberSheet_small(benchmark::State& state) { sheet(state, 100); }

}  // namespace

BENCHMARK(MemberSheet_small)->Unit(benchmark::kMillisecond)->Name("MemberSheet/small");
BENCHMARK(MemberSheet_large)->Unit(benchmark::kMillisecond)->Name("MemberSheet/large");
