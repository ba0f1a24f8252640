// The annual invoices of the demo club's billing year, created and posted by the creation
// run as the treasurer starts it from the billing window ("Erstellen und Buchen"), taking the
// proposed invoice date. It runs after every step that puts something on an invoice.
#include "billing/creation_run.h"
#include "demo/demo_club.h"
#include "frame/program_status.h"
#include "frame/recording_progress.h"

#include <stdexcept>

namespace lumo::demo {

void buildInvoices(DemoClub& club)
{
    const auto status = frame::readProgramStatus(club.db);
    if (!status) throw std::runtime_error("Demo-Verein: kein Programmstatus");
    const int year = status->Jahresrechnung;
    frame::RecordingProgress progress;
    billing::CreationRun run(club.db, club.dialogs, progress);
    // A fixed date, so that the same seed gives the same club on any day.
    const auto r = run.createAndPost(year, "01.03." + std::to_string(year), {});
    if (r.outcome != billing::CreationRunResult::Outcome::Done)
        throw std::runtime_error("Demo-Verein: Die Jahresrechnungen wurden nicht erstellt und gebucht (" +
                                 std::to_string(r.errors) + " Personen mit Fehlern).");
}

}  // namespace lumo::demo
