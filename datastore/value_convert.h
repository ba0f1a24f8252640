#pragma once
// The one set of readers for values as the logic takes them from query rows
// (Database::queryRows) and record buffers (Field::value). A reader never throws: a value of
// a kind it cannot read gives the empty result, so a NULL column reads like an empty one.
//
// Through plain SQL a text column always comes back as text (TEXT affinity) and a money
// column as its scaled integer; expressions (max(), coalesce(), ...) and columns of older
// data folders may come back as any kind, hence the conversions between integer and real.

#include "datastore/value.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace lumo::ds {

// Text as stored; integers in decimal; empty for NULL, reals and money.
inline std::string textOf(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return {};
}

// Integers as stored, reals cut towards zero; 0 for NULL, text, money and reals outside the
// 64-bit range (the cast would be undefined there).
inline std::int64_t intOf(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) {
        // 2^63 is exact as a double; every double below it and above -2^63 fits.
        constexpr double kLimit = 9223372036854775808.0;
        return std::isfinite(*d) && *d < kLimit && *d >= -kLimit ? static_cast<std::int64_t>(*d) : 0;
    }
    return 0;
}

// Reals as stored, integers converted; 0.0 for NULL, text and money.
inline double realOf(const Value& v)
{
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return 0.0;
}

// Money as held in a record buffer, or a money column's scaled integer from a query; zero
// for NULL, text and reals (an amount is never stored as a real).
inline Money moneyOf(const Value& v)
{
    if (const auto* m = std::get_if<Money>(&v)) return *m;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::fromScaled(*i);
    return {};
}

// A logical column: any integer but 0 is true; NULL and everything else false.
inline bool boolOf(const Value& v) { return intOf(v) != 0; }

}  // namespace lumo::ds
