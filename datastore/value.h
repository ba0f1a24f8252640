#pragma once
// One field value as held in a record buffer: empty, integer, real or text.
// Money is held as its scaled integer, logical as 0/1, dates as ISO text.

#include <cstdint>
#include <string>
#include <variant>

namespace lumo::ds {

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace lumo::ds
