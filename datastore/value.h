#pragma once
// One field value as held in a record buffer: empty, integer, real, text or money.
// Money fields hold Money (never a bare integer), logical fields 0/1, real dates ISO text.
// Values read through plain SQL (Database::queryRows) are SQLite's own: money columns
// come back there as their scaled integers.

#include "datastore/money.h"

#include <cstdint>
#include <string>
#include <variant>

namespace lumo::ds {

using Value = std::variant<std::monostate, std::int64_t, double, std::string, Money>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace lumo::ds
