#pragma once
// The billing year every definition and assignment window works on, read afresh when a
// window opens: PROGRAMMSTATUS.Jahresrechnung, and whether its invoices exist already, all or
// left by a run that did not end (display mode: the windows show the definitions and change
// nothing).

#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::billing {

struct BillingYear {
    int year = 0;
    bool displayMode = false;
    bool unfinishedRun = false;   // invoices left by a creation run that did not end
    std::string displayModeText;  // why: created, or a creation run that did not end
};

// Reads the status record (a data folder without one has year 0 and is not in display
// mode). Throws ds::DbError when the table cannot be read.
BillingYear readBillingYear(ds::Database& db);

// The header line of the definition windows: "Jahresrechnung 2026".
std::string yearHeader(int year);

// Shows the display-mode notice when the year is in display mode; returns displayMode.
bool announceDisplayMode(const BillingYear& y, frame::UserDialogs& dialogs);

}  // namespace lumo::billing
