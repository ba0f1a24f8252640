#pragma once
// Money: a currency amount with four decimals, held as a 64-bit integer scaled by 10 000.
// No floating point is used on amounts, except fromDouble(), which rounds the product
// of a float quantity and a price exactly as RoundDecimal does.

#include <cstdint>
#include <optional>
#include <string>

namespace lumo::ds {

class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromScaled(std::int64_t scaled) { Money m; m.m_v = scaled; return m; }
    static constexpr Money fromCents(std::int64_t cents) { return fromScaled(cents * 100); }
    // value * 10 000 rounded half away from zero through RoundDecimal(value, 4).
    static Money fromDouble(double value);
    // Reads German input: "1.234,56", "-12,5", "12", "0,0001"; also "1234.56" when no comma
    // is present and the dot is not a thousands separator. Empty or invalid text: nullopt.
    static std::optional<Money> parse(const std::string& text);

    constexpr std::int64_t scaled() const { return m_v; }
    double toDouble() const { return static_cast<double>(m_v) / kScale; }
    constexpr bool isZero() const { return m_v == 0; }

    // Rounds to whole cents, halves away from zero.
    Money roundedToCents() const;

    // "1.234,56" (two decimals, thousands dots); ungrouped "1234,56".
    std::string toString() const;
    std::string toStringUngrouped() const;
    // "1.234,56 €" from 2002, "1.234,56 DM" before.
    std::string toString(int year) const;

    constexpr Money operator+(Money o) const { return fromScaled(m_v + o.m_v); }
    constexpr Money operator-(Money o) const { return fromScaled(m_v - o.m_v); }
    constexpr Money operator-() const { return fromScaled(-m_v); }
    Money& operator+=(Money o) { m_v += o.m_v; return *this; }
    Money& operator-=(Money o) { m_v -= o.m_v; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    std::int64_t m_v = 0;
};

// The currency sign of a year: "DM" before 2002, "€" from 2002.
const char* currencySign(int year);

// Rounds value to n decimals by printing it with 15 significant digits in fixed
// notation and reading it back; halves go away from zero.
double RoundDecimal(double value, int n);

}  // namespace lumo::ds
