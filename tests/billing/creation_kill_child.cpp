// Runs "Erstellen und Buchen" (or, with a fifth argument "zurueck", "Zurücknehmen") on the
// data folder and year given on the command line, as a user who takes the proposed invoice
// date and confirms; says "start" on stdout first, so the parent knows when the run begins and
// can kill it at a random moment. With a fifth argument "stopp=N" the child kills itself
// (SIGKILL) once N persons are created: an interruption at a known point.
#include "billing/creation_run.h"
#include "datastore/database.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace {

class StoppingProgress : public lumo::frame::RecordingProgress {
public:
    explicit StoppingProgress(int persons) : m_left(persons) {}
    void StartProgress(const std::string& caption, const std::string& text, int maximum, int step, int minimum) override
    {
        m_creating = text.rfind("Erstellen für", 0) == 0;
        m_step = step;
        RecordingProgress::StartProgress(caption, text, maximum, step, minimum);
    }
    void StepProgress() override
    {
        RecordingProgress::StepProgress();
        if (m_creating && m_left > 0 && (m_left -= m_step) <= 0) std::raise(SIGKILL);
    }

private:
    int m_left;
    int m_step = 1;
    bool m_creating = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    auto db = lumo::ds::Database::open(argv[1]);
    const std::string mode = argc > 4 ? argv[4] : "";
    const bool takeBack = mode == "zurueck";
    lumo::frame::ScriptedDialogs dialogs;
    dialogs.confirm(true, takeBack ? "Die Jahresrechnungen werden zurückgenommen!" : "Rechnungsdatum");
    StoppingProgress progress(mode.rfind("stopp=", 0) == 0 ? std::stoi(mode.substr(6)) : 0);
    std::printf("start\n");
    std::fflush(stdout);
    lumo::billing::CreationRun run(*db, dialogs, progress);
    if (takeBack) {
        const auto t = run.Zuruecknehmen(std::stoi(argv[2]));
        return t.outcome == lumo::billing::TakeBackResult::Outcome::Done ? 0 : 1;
    }
    const auto r = run.createAndPost(std::stoi(argv[2]), argv[3], [](const std::string&) { return std::nullopt; });
    std::printf("done %d %d %d\n", static_cast<int>(r.outcome), r.invoices, r.errors);
    std::fflush(stdout);
    return r.outcome == lumo::billing::CreationRunResult::Outcome::Done ||
                   r.outcome == lumo::billing::CreationRunResult::Outcome::AlreadyCreated
               ? 0
               : 1;
}
