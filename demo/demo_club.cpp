/*
 * Builds the demo club into a new installation. buildDemoClub rejects a member count below 1 and a
 * data folder that already has a program status. It then runs the first-start sequence with
 * DemoDialogs, which accept every question, and runs each step of demoSteps() in order on one
 * shared DemoClub. DemoDialogs collects warnings and errors, and check() after each step turns
 * them into an exception naming that step.
 */
#include "demo/demo_club.h"

#include "datastore/folders.h"
#include "datastore/installation.h"
#include "datastore/transaction.h"
#include "frame/start_sequence.h"

#include <stdexcept>

namespace lumo::demo {

void DemoDialogs::check(const std::string& step)
{
    // If there are no messages, nothing happens.
    if (m_problems.empty()) return;
    std::string text = "Demo-Verein, Schritt \"" + step + "\":";
    for (const auto& p : m_problems) text += "\n" + p;
    // The list is cleared before throwing, so a later check never repeats these messages.
    m_problems.clear();
    throw std::runtime_error(text);
}

const std::vector<DemoStep>& demoSteps()
{
    // The list is built once, on the first call; later steps read what earlier ones stored.
    static const std::vector<DemoStep> steps = {
        {"Stammdaten", buildMasterdata},
        {"Kontenplan", buildBookkeeping},
        {"Abrechnungsdaten", buildBilling},
        {"Belege und EB-Werte", buildVouchers},
        {"Gemeinschaftsarbeit", buildCommunityWork},
        {"Jahresrechnungen", buildInvoices},
        // stays last: the copy holds what all steps before made
        {"Datensicherung", buildBackup},
    };
    return steps;
}

void buildDemoClub(const std::filesystem::path& dir, const DemoOptions& options,
                   const std::function<void(const std::string&)>& log)
{
    if (options.members < 1) throw std::runtime_error("Die Zahl der Mitglieder muss mindestens 1 sein.");
    ds::initInstallation(dir);
    auto db = ds::Database::open(dir / ds::kDefaultDataFolderName);
    // Any row in PROGRAMMSTATUS means the folder has already been used.
    if (db->queryInt("SELECT count(*) FROM PROGRAMMSTATUS") > 0)
        throw std::runtime_error("Der Datenordner in " + dir.string() + " wird schon benutzt; der Demo-Verein braucht einen neuen.");

    DemoDialogs dialogs;
    {
        // A new data folder is initialised by the start of the program, as on a first start.
        frame::StartSequence start(*db, dialogs, dir);
        const frame::StartResult r = start.run();
        start.release();
        // Messages collected during the start are checked before the outcome, so their text wins
        // over the generic failure.
        dialogs.check("Programmstart");
        if (r.outcome != frame::StartOutcome::Normal) throw std::runtime_error("Der Datenordner ließ sich nicht einrichten.");
    }
    DemoRandom random(options.seed);
    InventedNames names(random);
    // The year is read after the start sequence has written the status.
    const int year = static_cast<int>(db->queryInt("SELECT Kalenderjahr FROM PROGRAMMSTATUS"));
    // members, tenancy and colonies start empty; the master-data step fills them.
    DemoClub club{*db, random, names, dialogs, options, year, names.town(), random.digits(5), {}, {}, {}};
    for (const DemoStep& step : demoSteps()) {
        if (log) log(std::string("Demo-Verein: ") + step.name);
        step.build(club);
        dialogs.check(step.name);
    }
}

}  // namespace lumo::demo
