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
    // The one rule for reading amounts typed by users, written in files or filters:
    //  - blanks are ignored, a leading "-" or "+" and a trailing "€", "EUR" or "DM" are allowed;
    //  - with a comma, the comma is the decimal sign and dots before it group thousands
    //    ("1.234,56"); groups are a leading group of 1-3 digits and then groups of three;
    //  - without a comma, dots group thousands when the text is grouped exactly so and the
    //    leading group does not start with 0 ("1.234", "12.345.678"); otherwise a single dot is
    //    the decimal point ("12.5", "0.125", "1234.567");
    //  - at most four decimals, at most 14 digits before them, digits on at least one side.
    // Anything else (empty text, letters, misplaced separators) is refused: nullopt.
    static std::optional<Money> parse(const std::string& text);

    constexpr std::int64_t scaled() const { return m_v; }
    double toDouble() const { return static_cast<double>(m_v) / kScale; }
    constexpr bool isZero() const { return m_v == 0; }

    // Rounds to whole cents, halves away from zero.
    Money roundedToCents() const;

    // "1.234,56" (two decimals, rounded half away from zero, thousands dots); ungrouped
    // "1234,56". parse() reads both back.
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
