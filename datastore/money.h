#pragma once
// Money: a currency amount with four decimals, held as a 64-bit integer scaled by 10 000.
// No floating point is used on amounts, except fromDouble(), which rounds the product
// of a float quantity and a price exactly as RoundDecimal does.
//
// Arithmetic never wraps: a result outside the 64-bit range (about ±922 trillion euros; the
// lowest 64-bit value is left out, so that every amount can be negated) throws MoneyOverflow.
// Such a result is always a fault of the data or of the program, and a unit of work reports
// it and rolls back (frame/unit_of_work.h) instead of storing a wrapped amount.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumo::ds {

class MoneyOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// Throws MoneyOverflow with a German text naming the operation and its operands: "+" and
// "-" of two amounts in ten-thousandths, "*" of an amount and a quantity, "Cent" of a count
// of cents (b unused).
[[noreturn]] void throwMoneyOverflow(const char* operation, std::int64_t a, std::int64_t b);
// The same for a value that is no amount at all (a double out of range or not finite).
[[noreturn]] void throwMoneyOverflow(double value);

class Money {
public:
    static constexpr std::int64_t kScale = 10000;
    // The largest amount a user may enter (99.999.999,99): a club's amounts fit it, and any
    // invoice or voucher group made of such amounts stays far from the 64-bit range.
    static constexpr std::int64_t kLargestInputScaled = 999'999'999'900;

    constexpr Money() = default;
    static constexpr Money fromScaled(std::int64_t scaled) { Money m; m.m_v = scaled; return m; }
    static constexpr Money fromCents(std::int64_t cents) { return fromScaled(checkedMul(cents, 100, "Cent")); }
    static constexpr Money largestInput() { return fromScaled(kLargestInputScaled); }
    // Whether the amount lies within ±largestInput(): what a user may enter.
    constexpr bool fitsInput() const { return m_v <= kLargestInputScaled && m_v >= -kLargestInputScaled; }
    // value * 10 000 rounded half away from zero through RoundDecimal(value, 4); a value
    // outside the range (or not finite) throws MoneyOverflow.
    static Money fromDouble(double value);
    // A count of ten-thousandths given as a double (a float quantity times a price, times
    // 10 000), rounded half to even; outside the range (or not finite) throws MoneyOverflow.
    static std::int64_t scaledFromDouble(double scaled);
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

    // Checked: a result outside the range throws MoneyOverflow.
    constexpr Money operator+(Money o) const { return fromScaled(checkedAdd(m_v, o.m_v)); }
    constexpr Money operator-(Money o) const { return fromScaled(checkedSub(m_v, o.m_v)); }
    constexpr Money operator-() const { return fromScaled(checkedSub(0, m_v)); }
    // An amount times a whole quantity (a count, a number of units).
    constexpr Money operator*(std::int64_t quantity) const { return fromScaled(checkedMul(m_v, quantity, "*")); }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    static constexpr std::int64_t kLowest = -9'223'372'036'854'775'807;  // -(2^63 - 1)

    static constexpr std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r) || r < kLowest) throwMoneyOverflow("+", a, b);
        return r;
    }
    static constexpr std::int64_t checkedSub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r) || r < kLowest) throwMoneyOverflow("-", a, b);
        return r;
    }
    static constexpr std::int64_t checkedMul(std::int64_t a, std::int64_t b, const char* op)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r) || r < kLowest) throwMoneyOverflow(op, a, b);
        return r;
    }

    std::int64_t m_v = 0;
};

inline constexpr Money operator*(std::int64_t quantity, Money m) { return m * quantity; }

// The currency sign of a year: "DM" before 2002, "€" from 2002.
const char* currencySign(int year);

// Rounds value to n decimals by printing it with 15 significant digits in fixed
// notation and reading it back; halves go away from zero.
double RoundDecimal(double value, int n);

}  // namespace lumo::ds
