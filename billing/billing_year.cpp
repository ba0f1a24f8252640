/*
 * Builds the BillingYear snapshot from the program status record and formats the header line and
 * display-mode notice that the definition and assignment windows show.
 */
#include "billing/billing_year.h"

#include "frame/program_status.h"
#include "frame/user_dialogs.h"

namespace lumo::billing {

BillingYear readBillingYear(ds::Database& db)
{
    BillingYear y;
    if (auto s = frame::readProgramStatus(db)) {
        y.year = s->Jahresrechnung;
        y.displayMode = s->displayMode();
        y.unfinishedRun = s->unfinishedRun;
        // The notice text is fetched only in display mode, so otherwise displayModeText stays
        // empty.
        if (y.displayMode) y.displayModeText = frame::displayModeText(*s);
    }
    return y;
}

std::string yearHeader(int year) { return "Jahresrechnung " + std::to_string(year); }

bool announceDisplayMode(const BillingYear& y, frame::UserDialogs& dialogs)
{
    if (y.displayMode) dialogs.information(y.displayModeText);
    return y.displayMode;
}

}  // namespace lumo::billing
