#pragma once
// A data folder initialised for billing year Y (status, invoice items, texts), with the
// numbering, the record factories, scripted dialogs and a recording progress window.

#include "datastore/database.h"
#include "datastore/money.h"
#include "fixture.h"
#include "frame/number.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo::test {

inline constexpr int Y = 2026;

struct BillingFixture : ::testing::Test {
    DataFolder folder;
    ds::Database& db = *folder.db;
    frame::TFNumber number{db};
    frame::ScriptedDialogs dialogs;
    frame::RecordingProgress progress;
    frame::TFTabFunc tf{db, number, dialogs};

    BillingFixture();

    std::int64_t count(const std::string& sql, const std::vector<ds::Value>& params = {}) { return db.queryInt(sql, params); }
    // A member (not deleted) with status key; returns PNr.
    std::int64_t addMember(const std::string& name, const std::string& statusKey, bool member = true, bool deleted = false);
    // Invoices of Y created: the definition windows only show.
    void setDisplayMode();
    static ds::Money euro(std::int64_t cents) { return ds::Money::fromCents(cents); }
};

}  // namespace lumo::test
