// Runs "Erstellen und Buchen" (or, with a fifth argument "zurueck", "Zurücknehmen") on the
// data folder and year given on the command line, as a user who takes the proposed invoice
// date and confirms; says "start" on stdout first, so the parent knows when the run begins and
// can kill it at a random moment.
#include "billing/creation_run.h"
#include "datastore/database.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    auto db = lumo::ds::Database::open(argv[1]);
    const bool takeBack = argc > 4 && std::string(argv[4]) == "zurueck";
    lumo::frame::ScriptedDialogs dialogs;
    dialogs.confirm(true, takeBack ? "Die Jahresrechnungen werden zurückgenommen!" : "Rechnungsdatum");
    lumo::frame::RecordingProgress progress;
    std::printf("start\n");
    std::fflush(stdout);
    lumo::billing::CreationRun run(*db, dialogs, progress);
    if (takeBack) {
        const auto t = run.Zuruecknehmen(std::stoi(argv[2]));
        return t.outcome == lumo::billing::TakeBackResult::Outcome::Done ? 0 : 1;
    }
    const auto r = run.ErstellenUndBuchen(std::stoi(argv[2]), argv[3], [](const std::string&) { return std::nullopt; });
    std::printf("done %d %d %d\n", static_cast<int>(r.outcome), r.invoices, r.errors);
    std::fflush(stdout);
    return r.outcome == lumo::billing::CreationRunResult::Outcome::Done ||
                   r.outcome == lumo::billing::CreationRunResult::Outcome::AlreadyCreated
               ? 0
               : 1;
}
