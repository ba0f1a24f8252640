#include "frame/unit_of_work.h"

#include "datastore/engine_errors.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/user_dialogs.h"

#include <optional>

namespace lumo::frame {

std::string engineErrorText(const ds::DbError& error)
{
    std::string text;
    for (const auto& entry : error.entries()) text += (text.empty() ? "" : "\n") + entry;
    return text.empty() ? std::string(error.what()) : text;
}

void showEngineError(UserDialogs& dialogs, const ds::DbError& error, const std::string& message)
{
    const std::string detail = engineErrorText(error);
    dialogs.error(message.empty() ? detail : message + "\n" + detail);
}

namespace {

void cancelBuffers(const UnitReport& report)
{
    for (ds::Table* t : report.buffers) {
        try {
            if (t && t->isPending()) t->cancel();
        } catch (const std::exception&) {
            // a buffer that cannot be cancelled is dropped with the rollback
        }
    }
}

void report(ds::Database& db, const UnitReport& r, const std::exception& e)
{
    const auto* engine = dynamic_cast<const ds::DbError*>(&e);
    const bool locked = lockedByOtherProgram(e);
    if (r.protocol) protocolFailure(db, locked ? std::string(kDataFolderLockedText) : r.message, &e, r.table);
    if (r.onFailure) r.onFailure(e);
    if (r.dialogs) {
        if (locked) {
            r.dialogs->error(kDataFolderLockedText);
        } else if (engine && r.entryBoxes) {
            const std::string table = r.table.empty() ? engine->table() : r.table;
            const auto entries = engine->entries().empty() ? std::vector<std::string>{engine->what()} : engine->entries();
            for (const auto& entry : entries) r.dialogs->error("BDEFehler: " + table + " " + entry);
            if (!r.message.empty()) r.dialogs->error(r.message);
        } else if (engine) {
            showEngineError(*r.dialogs, *engine, r.message);
        } else {
            r.dialogs->error(r.message.empty() ? std::string(e.what()) : r.message + "\n" + e.what());
        }
    }
}

}  // namespace

bool lockedByOtherProgram(const std::exception& error)
{
    const auto* engine = dynamic_cast<const ds::DbError*>(&error);
    return engine && engine->locked();
}

bool runUnitOrReport(ds::Database& db, UserDialogs& dialogs, const std::string& failureMessage,
                     const std::function<bool(ds::Transaction&)>& work)
{
    bool locked = false;
    UnitReport r;
    r.onFailure = [&](const std::exception& e) { locked = lockedByOtherProgram(e); };
    const UnitResult result = runUnitFor(db, r, work);
    if (result == UnitResult::Failed) dialogs.error(locked ? kDataFolderLockedText : failureMessage);
    return result == UnitResult::Done;
}

void protocolFailure(ds::Database& db, const std::string& message, const std::exception* cause,
                     const std::string& table)
{
    try {
        // Its own small unit when none is open (the failed one is rolled back already);
        // otherwise the lines belong to the unit that is still open.
        std::optional<ds::Transaction> t;
        if (!db.inTransaction()) t.emplace(db);
        if (!message.empty()) ds::appendProtocolLine(db, "F: " + message);
        const auto* engine = dynamic_cast<const ds::DbError*>(cause);
        // The table the engine names is more precise than the step's own.
        const std::string where = engine && !engine->table().empty() ? engine->table() : table;
        if (engine && !engine->entries().empty()) ds::BDE_Fehler_schreiben(db, *engine, where);
        else if (engine) ds::appendProtocolLine(db, "BDEFehler: " + where + " " + engine->what());
        else if (cause) ds::appendProtocolLine(db, std::string("  ") + cause->what());
        if (t) t->commit();
    } catch (const std::exception&) {
        // the protocol never stops a run
    }
}

UnitResult runUnitFor(ds::Database& db, const UnitReport& r, const std::function<bool(ds::Transaction&)>& work)
{
    try {
        ds::Transaction t(db);
        if (!work(t)) {
            cancelBuffers(r);
            return UnitResult::Refused;
        }
        t.commit();
        return UnitResult::Done;
    } catch (const std::logic_error&) {
        // A programming fault (a foreign open transaction in a test) is not a failed unit.
        cancelBuffers(r);
        throw;
    } catch (const std::exception& e) {
        cancelBuffers(r);
        report(db, r, e);
        return UnitResult::Failed;
    }
}

bool runGuarded(ds::Database& db, const UnitReport& r, const std::function<bool()>& work)
{
    try {
        return work();
    } catch (const std::logic_error&) {
        throw;  // a programming fault, as in a unit
    } catch (const std::exception& e) {
        cancelBuffers(r);
        report(db, r, e);
        return false;
    }
}

void installForeignTransactionProtocol(ds::Database& db)
{
    ds::Transaction::setForeignTransactionHandler([&db](const std::string& what) {
        try {
            // Inside the open transaction: it is committed right after, with this line.
            ds::appendProtocolLine(db, "W: " + what);
        } catch (const std::exception&) {
        }
    });
}

}  // namespace lumo::frame
