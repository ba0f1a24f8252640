#pragma once
// The demo club: `lumo --demo-club DIR [--members N] [--seed S]` lays out an installation at
// DIR whose data folder holds a complete invented club, for trying the program and for
// measuring it on large data.
//
// The club is built through the program's own logic - the start sequence that initialises a
// new data folder, the numbering and record factories, and the logic classes of the windows
// with their checks - never by writing rows directly. So it satisfies every rule the windows
// keep, and a rule that refuses the data stops the build with the window's own message.
//
// Extension point: every capability adds its data in one step function, registered in
// demoSteps() in the order the capabilities build on each other (master data first, then
// billing definitions, readings, vouchers ...). A step reads what the earlier ones made from
// the database or from DemoClub, and adds what it made for the later ones.

#include "datastore/database.h"
#include "demo/demo_random.h"
#include "frame/user_dialogs.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumo::demo {

struct DemoOptions {
    int members = 150;
    std::uint64_t seed = 1;
};

// The user of the demo build: answers every question with OK / Ja, like a user who accepts
// what the program proposes, and keeps every error and warning, which fail the build.
class DemoDialogs : public frame::UserDialogs {
public:
    void information(const std::string&) override {}
    void warning(const std::string& text) override { m_problems.push_back(text); }
    void error(const std::string& text) override { m_problems.push_back(text); }
    bool confirmOkCancel(const std::string&) override { return true; }
    bool confirmYesNo(const std::string&, bool) override { return true; }
    std::optional<std::string> chooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }

    // Throws std::runtime_error naming the step and the messages when there were any.
    void check(const std::string& step);

private:
    std::vector<std::string> m_problems;
};

// What the steps share.
struct DemoClub {
    ds::Database& db;
    DemoRandom& random;
    InventedNames& names;
    DemoDialogs& dialogs;
    const DemoOptions& options;
    int year = 0;  // the calendar year of the data
    std::string town, postcode;  // where the club is and most members live

    // Made by the master-data step for the later ones.
    std::vector<std::int64_t> members;            // PNr of every member
    std::map<std::int64_t, std::string> tenancy;  // member PNr -> garden key
    std::vector<int> colonies;
};

struct DemoStep {
    const char* name;  // shown in the progress lines and in a failure
    std::function<void(DemoClub&)> build;
};

// The steps in the order they run.
const std::vector<DemoStep>& demoSteps();

// Lays out the installation at dir (an existing one must hold an unused data folder), runs
// the start sequence of a new data folder, then every step. `log` receives one line per step.
// Throws std::runtime_error when a step fails.
void buildDemoClub(const std::filesystem::path& dir, const DemoOptions& options,
                   const std::function<void(const std::string&)>& log = {});

// The master-data step: club record, catalogues, gardens and colonies, persons with
// partners and children, memberships, tenancies, colony leaders, board, functions, awards.
void buildMasterdata(DemoClub& club);

// The bookkeeping set-up: the accounting form of the year confirmed, the payment accounts
// preset, fixed accounts of the template and accounts of the club's own in the free ranges.
void buildBookkeeping(DemoClub& club);

// The billing step: prices, fees, invoice texts, two insurances (uniform and graduated) and a
// levy with their assignments, through the billing logic.
void buildBilling(DemoClub& club);
// The community-work step: shares of the active members with some credits, and individual
// amounts of some members, through the logic of their windows.
void buildCommunityWork(DemoClub& club);

// A year of vouchers (bank fees, water supplier, insurance, donations, festival drinks with
// tax) typed in the voucher window and posted, and the opening balances of bank and cash.
void buildVouchers(DemoClub& club);

// The annual invoices of the billing year, created and posted by the creation run (after
// every step that puts an amount on an invoice).
void buildInvoices(DemoClub& club);

// The backup step (last): a dated copy of the data folder below COPY, made by the copy run.
void buildBackup(DemoClub& club);

}  // namespace lumo::demo
