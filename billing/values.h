#pragma once
// Reading the values of SQL result rows (ds::Database::queryRows) in the billing logic.

#include "datastore/value.h"

#include <cstdint>
#include <string>

namespace lumo::billing {

inline ds::Value I(std::int64_t v) { return ds::Value{v}; }
// An empty value reads as 0 / "".
inline std::int64_t intOf(const ds::Value& v) { return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0; }
inline std::string textOf(const ds::Value& v) { return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : ""; }

}  // namespace lumo::billing
