/*
 * Turns an engine error into error boxes: one box with what() when there are no entries, otherwise
 * one per entry, each naming the error's own table or the given one.
 */
#include "bookkeeping/messages.h"

#include "datastore/db_error.h"
#include "frame/user_dialogs.h"

namespace lumo::bookkeeping {

void showEngineError(frame::UserDialogs& dialogs, const ds::DbError& e, const std::string& table)
{
    const std::string name = e.table().empty() ? table : e.table();
    if (e.entries().empty()) {
        dialogs.error("BDEFehler: " + name + " " + e.what());
        return;
    }
    for (const auto& entry : e.entries()) dialogs.error("BDEFehler: " + name + " " + entry);
}

}  // namespace lumo::bookkeeping
