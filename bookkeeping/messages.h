#pragma once
// Engine errors as the bookkeeping windows show them.

#include <string>

namespace lumo::ds {
class DbError;
}
namespace lumo::frame {
class UserDialogs;
}

namespace lumo::bookkeeping {

// One error box per entry: "BDEFehler: " + table + " " + entry (the error's own table when it
// names one).
void showEngineError(frame::UserDialogs& dialogs, const ds::DbError& e, const std::string& table);

}  // namespace lumo::bookkeeping
