#pragma once
// A fresh data folder initialised for one year (invoice items with their accounts, carry-forward
// accounts, accounting form "b" not confirmed), with the numbering and the factories on it.

#include "datastore/database.h"
#include "frame/number.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
#include "tests/datastore/fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::test {

class BookTest : public ::testing::Test {
protected:
    static constexpr int kYear = 2026;

    BookTest();

    // Status: calendar year, closing year.
    void setStatus(int calendarYear, int closingYear);
    // An account from its group (the group starting at `first`, or the group holding knr).
    std::int64_t addAccount(int year, std::int64_t knr);
    void addBooking(std::int64_t konto, std::int64_t gegenkonto, std::int64_t steuerkonto = 0);
    void addInvoice(int year, std::int64_t pnr, std::int64_t restCents);

    std::int64_t count(const std::string& sql, const std::vector<ds::Value>& params = {});
    std::string text(const std::string& sql, const std::vector<ds::Value>& params = {});
    std::int64_t integer(const std::string& sql, const std::vector<ds::Value>& params = {});
    // Every row of KONTO, STEUERSCHLUESSEL, ZAHLUNGSSTEUERUNG and ABSCHLUSSSTEUERUNG as text.
    std::string snapshot();

    DataFolder folder;
    ds::Database& db;
    frame::ScriptedDialogs dialogs;
    frame::TFNumber number{db};
    frame::TFTabFunc tf{db, number, dialogs};
};

}  // namespace lumo::test
