#include "frame/unit_of_work.h"

#include "datastore/engine_errors.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/user_dialogs.h"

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
            if (t && (t->state() == ds::TableState::Edit || t->state() == ds::TableState::Insert)) t->cancel();
        } catch (const std::exception&) {
            // a buffer that cannot be cancelled is dropped with the rollback
        }
    }
}

void report(ds::Database& db, const UnitReport& r, const std::exception& e)
{
    const auto* engine = dynamic_cast<const ds::DbError*>(&e);
    if (r.protocol) {
        try {
            // Its own small unit: the failed one is rolled back already.
            ds::Transaction t(db);
            if (!r.message.empty()) ds::appendProtocolLine(db, "F: " + r.message);
            if (engine) ds::BDE_Fehler_schreiben(db, *engine, r.table.empty() ? engine->table() : r.table);
            else ds::appendProtocolLine(db, std::string("  ") + e.what());
            t.commit();
        } catch (const std::exception&) {
            // the protocol never stops a run
        }
    }
    if (r.dialogs) {
        if (engine) showEngineError(*r.dialogs, *engine, r.message);
        else r.dialogs->error(r.message.empty() ? std::string(e.what()) : r.message + "\n" + e.what());
    }
}

}  // namespace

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
