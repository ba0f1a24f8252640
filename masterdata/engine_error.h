#pragma once
// How the master-data windows show an engine error: one error box with every entry of the
// error, one per line.

#include "datastore/db_error.h"
#include "frame/user_dialogs.h"

#include <string>

namespace lumo::masterdata {

inline std::string engineErrorText(const ds::DbError& e)
{
    std::string msg;
    for (const auto& entry : e.entries()) msg += (msg.empty() ? "" : "\n") + entry;
    return msg.empty() ? std::string(e.what()) : msg;
}

// Always false, so that an operation can end with `return showEngineError(...)`.
inline bool showEngineError(frame::UserDialogs& dialogs, const ds::DbError& e)
{
    dialogs.error(engineErrorText(e));
    return false;
}

}  // namespace lumo::masterdata
