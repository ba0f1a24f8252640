#pragma once
// Values read from queries as the program uses them: as text and as integer. One place for
// these conversions, so that every caller reads an empty, integer, real or text column alike.

#include "datastore/value.h"

#include <cstdint>
#include <string>

namespace lumo::ds {

// Text as stored; integers in decimal; empty for NULL and reals.
inline std::string textOf(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return {};
}

// Integers as stored, reals cut towards zero; 0 for NULL and text.
inline std::int64_t integerOf(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}

}  // namespace lumo::ds
