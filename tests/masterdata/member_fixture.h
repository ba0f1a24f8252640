#pragma once
// A small club in a fresh data folder, the member window's logic on it, and the check of
// the member invariants.

#include "datastore/database.h"
#include "frame/scripted_dialogs.h"
#include "masterdata/stamm_mitglied_pflegen_logic.h"
#include "tests/datastore/fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::test {

struct PersonRow {
    std::string name{};
    std::string vorname = "Vorname";
    std::string key = "b";   // Beitragsschluessel
    std::string sex = "m";
    std::string joined{};     // Eintrittsdatum; non-empty makes the person a member
    bool deleted = false;
};

// Every row of the tables, as text: equal dumps mean equal data.
std::string tableDump(ds::Database& db, const std::vector<std::string>& tables);

// The invariants of persons, members and tenancies in a data folder; empty when they hold.
std::vector<std::string> memberInvariantViolations(ds::Database& db);

class MemberTest : public ::testing::Test {
public:  // the case tables of the tests reach the helpers through a reference
    MemberTest();

    // Status: calendar year K, billing year R; display mode when created == true (E = R).
    void setStatus(int k, int r, bool invoicesCreated);
    std::int64_t addPerson(const PersonRow& p);
    void addPartnership(std::int64_t pnr1, std::int64_t pnr2);
    std::int64_t addChild(const std::string& name, const std::vector<std::int64_t>& parents);
    void addGarden(const std::string& key, const std::string& designation, int colony = 1);
    void addTenant(std::int64_t pnr, const std::string& key);
    void addInvoice(std::int64_t pnr, int year, const std::string& rest);
    void addFunction(std::int64_t pnr, std::int64_t nr);

    // Opens the window logic on the data, "today" fixed at 15.06.2026.
    masterdata::StammMitgliedPflegenLogic& window();
    // Moves the list to the person (all persons shown).
    void select(std::int64_t pnr);

    std::int64_t count(const std::string& sql, const std::vector<ds::Value>& params = {});
    std::string text(const std::string& sql, const std::vector<ds::Value>& params = {});
    // Every row of the tables the window writes, as text: equal snapshots mean equal data.
    std::string snapshot();
    // The invariants of persons and members; empty when they hold.
    std::vector<std::string> invariantViolations();

    DataFolder folder;
    ds::Database& db;
    frame::ScriptedDialogs dialogs;
    std::unique_ptr<masterdata::StammMitgliedPflegenLogic> m_window;
};

}  // namespace lumo::test
