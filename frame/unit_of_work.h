#pragma once
// runUnit: the one way a unit of work changes data.
//
// A unit runs inside one ds::Transaction. When the work returns true the unit commits; when
// it returns false it refused (it has shown its own message) and everything it wrote is
// rolled back. When it throws, everything is rolled back, the pending buffers named in the
// report are cancelled, and the failure is reported as the report says:
//   - dialogs:  an error box with the unit's message and the engine's entries below it;
//   - protocol: "F: " + message and one "BDEFehler: " + table + " " + entry line per entry
//               into PROTOKOLL (after the rollback, so the lines survive it).
// Nothing escapes to the caller: the result says what happened.
//
// runGuarded is the same guard for work that opens no transaction of its own: a read, or a
// step inside the transaction an edit session holds. Its failure is reported exactly so.
//
// A transaction someone else left open where a unit starts is a programming fault: tests
// see it as std::logic_error from ds::Transaction; the program writes a protocol line
// (installForeignTransactionProtocol) and keeps the work that was open.
//
// Runs that commit per record or per batch call Transaction::restart() inside the work.

#include "datastore/db_error.h"

#include <functional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
class Transaction;
}  // namespace lumo::ds

namespace lumo::frame {

class UserDialogs;

struct UnitReport {
    std::string message{};             // what failed, in the user's words; empty: the engine's text alone
    UserDialogs* dialogs = nullptr;    // error box
    bool protocol = false;             // protocol lines
    std::string table{};               // named in BDEFehler lines (default: the error's own table)
    // Dialogs: instead of the one error box, one box per engine entry, "BDEFehler: " + table
    // (here the report's own name wins) + " " + entry, then the message in a box of its own.
    bool entryBoxes = false;
    std::vector<ds::Table*> buffers{}; // cursors whose pending Edit/Insert is cancelled on failure
    // Called after the rollback with what was thrown, for a run's own protocol and flags.
    std::function<void(const std::exception&)> onFailure{};
};

enum class UnitResult { Done, Refused, Failed };

// Shown instead of a unit's own failure message when the data could not be written because
// another program holds the lock on the database: the user's data are not at fault.
inline constexpr const char* kDataFolderLockedText =
    "Die Daten können gerade nicht geschrieben werden: Ein anderes Programm hält den Datenordner gesperrt. "
    "Bitte das andere Programm beenden und den Vorgang wiederholen.";

// True when `error` is the engine's report of a lock held by another program.
bool lockedByOtherProgram(const std::exception& error);

UnitResult runUnitFor(ds::Database& db, const UnitReport& report, const std::function<bool(ds::Transaction&)>& work);
// true only when the unit committed.
inline bool runUnit(ds::Database& db, const UnitReport& report, const std::function<bool(ds::Transaction&)>& work)
{
    return runUnitFor(db, report, work) == UnitResult::Done;
}

// A read, or a step of an edit session, that may fail: nothing is begun or committed here.
// A failure cancels the buffers named and is reported as a unit's. true when the work
// returned true.
bool runGuarded(ds::Database& db, const UnitReport& report, const std::function<bool()>& work);

// A unit that reports its failure with one message of its own (a run's "... konnten nicht
// ... werden!"); a lock held by another program is reported as such instead. true when the
// unit committed.
bool runUnitOrReport(ds::Database& db, UserDialogs& dialogs, const std::string& failureMessage,
                     const std::function<bool(ds::Transaction&)>& work);

// The error box of an engine error: the message (when given) and the engine's entries.
void showEngineError(UserDialogs& dialogs, const ds::DbError& error, const std::string& message = {});
std::string engineErrorText(const ds::DbError& error);

// The protocol lines of a failure: "F: " + message (when given), then "BDEFehler: " + table +
// " " + entry per engine entry, or "  " + what() for other errors. Written in a unit of their
// own; they never stop a run.
void protocolFailure(ds::Database& db, const std::string& message, const std::exception* cause,
                     const std::string& table);

// The program's reaction to a foreign open transaction: a "W: " line in PROTOKOLL.
void installForeignTransactionProtocol(ds::Database& db);

}  // namespace lumo::frame
