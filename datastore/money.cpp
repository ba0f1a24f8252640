/*
 * Implements Money's conversions and text forms. Amounts are 64-bit counts of ten-thousandths.
 * Doubles enter only through fromDouble and scaledFromDouble, and both check the int64 range
 * before converting. parse turns German-style text into the scaled integer without floating point.
 * toString rounds to cents and formats with a comma and optional thousands dots, a form that parse
 * reads back. All overflow messages are built by the two throwMoneyOverflow overloads.
 */
#include "datastore/money.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumo::ds {

double RoundDecimal(double value, int n)
{
    // Fixed notation with 15 significant digits: the digits before the point plus
    // the decimals never exceed 15, so binary noise below the 15th digit is dropped
    // before the half-away-from-zero decision is taken on the decimal text.
    char buf[64];
    double mag = std::fabs(value);
    // Counts the digits before the point, e.g. 1234.5 gives floor(3.09) + 1 = 4, so 11 decimals
    // are printed.
    int intDigits = mag < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(mag))) + 1;
    int decimals = std::max(0, 15 - intDigits);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text(buf);
    // Round the decimal text to n places, halves away from zero.
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    auto dot = text.find('.');
    std::string intPart = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // When the printed text has no more than n decimals, nothing needs rounding and the input is
    // returned unchanged.
    if (static_cast<int>(frac.size()) <= n) return value;
    // Worked case: 2.675 with n = 2 is stored as slightly below 2.675 but prints as
    // "2.67500000000000". The third decimal is '5', so "267" becomes "268" and the result is 2.68.
    bool roundUp = frac[static_cast<size_t>(n)] >= '5';
    std::string digits = intPart + frac.substr(0, static_cast<size_t>(n));
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        // Carries from the right: "999" plus one becomes "000", and i < 0 then prepends '1', so
        // 9.995 with n = 2 gives "1000" and then "10.00".
        while (i >= 0) {
            if (digits[static_cast<size_t>(i)] == '9') { digits[static_cast<size_t>(i)] = '0'; --i; }
            else { ++digits[static_cast<size_t>(i)]; break; }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    std::string out = digits.substr(0, digits.size() - static_cast<size_t>(n));
    if (n > 0) out += "." + digits.substr(digits.size() - static_cast<size_t>(n));
    double r = std::strtod(out.c_str(), nullptr);
    return negative ? -r : r;
}

namespace {
// 2^63 as a double: every double below it in magnitude converts to int64 without overflow.
constexpr double kTwoTo63 = 9223372036854775808.0;

std::int64_t scaledInRange(double scaled, double original)
{
    // The negated comparison also refuses NaN; 2^63 itself is refused because it does not fit
    // int64.
    if (!std::isfinite(scaled) || !(std::fabs(scaled) < kTwoTo63)) throwMoneyOverflow(original);
    return static_cast<std::int64_t>(scaled);
}
}  // namespace

Money Money::fromDouble(double value)
{
    // Checks the range before scaling: |value| must stay below 2^63 / 10 000, about 9.22e14.
    if (!std::isfinite(value) || !(std::fabs(value) < kTwoTo63 / kScale)) throwMoneyOverflow(value);
    // RoundDecimal fixes the fourth decimal on the decimal text; std::round then only removes the
    // binary error of the multiplication by 10 000.
    return fromScaled(scaledInRange(std::round(RoundDecimal(value, 4) * kScale), value));
}

std::int64_t Money::scaledFromDouble(double scaled)
{
    // nearbyint follows the current rounding mode, which is to nearest with ties to even by
    // default; the message gets the amount divided back by kScale.
    return scaledInRange(std::nearbyint(scaled), scaled / kScale);
}

namespace {
bool allDigits(const std::string& s)
{
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "1.234.567" into "1234567" when it is grouped in thousands; false otherwise.
bool ungroup(const std::string& s, std::string& digits)
{
    // "1.234.567" has the lead group "1" and the groups "234" and "567", giving "1234567". "12.34"
    // fails on a two-digit group, and "1234.567" fails because its lead group is longer than three
    // digits.
    size_t dot = s.find('.');
    const std::string lead = s.substr(0, dot);
    if (lead.empty() || lead.size() > 3 || !allDigits(lead)) return false;
    digits = lead;
    while (dot != std::string::npos) {
        size_t nextDot = s.find('.', dot + 1);
        std::string group = s.substr(dot + 1, nextDot == std::string::npos ? std::string::npos : nextDot - dot - 1);
        if (group.size() != 3 || !allDigits(group)) return false;
        digits += group;
        dot = nextDot;
    }
    return true;
}
}  // namespace

std::optional<Money> Money::parse(const std::string& input)
{
    std::string s;
    // Blanks and tabs are dropped anywhere, so "1 234,5" reads as "1234,5".
    for (char c : input)
        if (c != ' ' && c != '\t') s += c;
    // Trailing currency signs as the program prints them.
    for (const char* sign : {"€", "EUR", "DM"}) {
        std::string sg(sign);
        // The text must be longer than the sign, so a lone sign is not stripped. At most one sign
        // is removed.
        if (s.size() > sg.size() && s.compare(s.size() - sg.size(), sg.size(), sg) == 0) {
            s.erase(s.size() - sg.size());
            break;
        }
    }
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    std::string intPart, frac;
    const auto comma = s.find(',');
    // A second comma stays in frac and is refused later by allDigits.
    if (comma != std::string::npos) {
        const std::string before = s.substr(0, comma);
        frac = s.substr(comma + 1);
        if (frac.empty()) return std::nullopt;
        if (before.find('.') == std::string::npos) intPart = before;
        else if (!ungroup(before, intPart)) return std::nullopt;
    } else if (s.find('.') == std::string::npos) {
        intPart = s;
    } else if (s[0] != '0' && ungroup(s, intPart)) {
        // "1.234": a German thousands group
    } else {
        // Decimal-point fallback: "1234.567" gives int "1234" and frac "567", and "0.125" lands
        // here because of its leading 0. "1.2.3" is refused.
        const auto dot = s.find('.');
        if (s.find('.', dot + 1) != std::string::npos) return std::nullopt;
        intPart = s.substr(0, dot);
        frac = s.substr(dot + 1);
        if (frac.empty()) return std::nullopt;
    }
    // Empty text or a bare sign ends here. ",5" passes with an empty int part and reads as 0,5.
    if (intPart.empty() && frac.empty()) return std::nullopt;
    if (!allDigits(intPart) || !allDigits(frac)) return std::nullopt;
    // Fourteen digits keep the value below about 1e18, under the int64 limit of about 9.22e18, so
    // neither stoll nor the product below can overflow.
    if (frac.size() > 4 || intPart.size() > 14) return std::nullopt;
    if (intPart.empty()) intPart = "0";
    while (frac.size() < 4) frac += '0';
    // "1.234,56" gives frac "5600" and 1234 * 10 000 + 5600 = 12 345 600.
    const std::int64_t v = std::stoll(intPart) * kScale + std::stoll(frac);
    return fromScaled(negative ? -v : v);
}

namespace {
// |v| without overflow, also for the lowest 64-bit value.
std::uint64_t magnitude(std::int64_t v)
{
    // For the lowest int64 value the unsigned subtraction gives 2^63, which fits uint64.
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}
}  // namespace

Money Money::roundedToCents() const
{
    // In unsigned magnitudes: no magnitude up to 2^63 (...808) ends in 50 or more above
    // ...800, so rounding never leaves the range.
    const std::uint64_t a = magnitude(m_v);
    // 12 345 (1,2345) becomes 12 300; 12 350 becomes 12 400.
    const std::uint64_t r = a / 100 * 100 + (a % 100 >= 50 ? 100 : 0);
    const auto signedR = static_cast<std::int64_t>(r);
    return fromScaled(m_v < 0 ? -signedR : signedR);
}

namespace {
std::string formatCents(std::int64_t scaledRounded, bool grouping)
{
    const bool negative = scaledRounded < 0;
    // The input is already rounded to cents, so dividing by 100 is exact: 12 345 600 gives 123 456
    // cents, then "1.234" and "56".
    const std::uint64_t cents = magnitude(scaledRounded) / 100;
    std::string whole = std::to_string(cents / 100);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A dot goes before each digit whose count of remaining digits is a multiple of three:
        // "1234567" becomes "1.234.567".
        if (grouping && i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
        grouped += whole[i];
    }
    char frac[4];
    // Two digits with a leading zero: 5 cents print as "05".
    std::snprintf(frac, sizeof frac, "%02u", static_cast<unsigned>(cents % 100));
    return (negative ? "-" : "") + grouped + "," + frac;
}
}  // namespace

std::string Money::toString() const { return formatCents(roundedToCents().m_v, true); }
std::string Money::toStringUngrouped() const { return formatCents(roundedToCents().m_v, false); }

void throwMoneyOverflow(const char* operation, std::int64_t a, std::int64_t b)
{
    // Operands written exactly (four decimals, no rounding that could overflow again).
    const auto exact = [](std::int64_t v) {
        const std::uint64_t m = magnitude(v);
        char frac[8];
        std::snprintf(frac, sizeof frac, "%04u", static_cast<unsigned>(m % Money::kScale));
        return (v < 0 ? "-" : "") + std::to_string(m / Money::kScale) + "," + frac;
    };
    const std::string op(operation);
    std::string what;
    // For "Cent", a is the count of cents and b is ignored.
    if (op == "Cent") what = std::to_string(a) + " Cent";
    else if (op == "*") what = exact(a) + " * " + std::to_string(b);
    else what = exact(a) + " " + op + " " + exact(b);
    throw MoneyOverflow("Betragsüberlauf: Das Ergebnis von " + what + " liegt außerhalb des darstellbaren Bereichs.");
}

void throwMoneyOverflow(double value)
{
    char text[64];
    // %.6g keeps the message short, e.g. 1e20 prints as "1e+20".
    std::snprintf(text, sizeof text, "%.6g", value);
    throw MoneyOverflow(std::string("Betragsüberlauf: ") + text + " liegt außerhalb des darstellbaren Bereichs.");
}

std::string Money::toString(int year) const
{
    return toString() + " " + currencySign(year);
}

const char* currencySign(int year)
{
    return year < 2002 ? "DM" : "€";
}

}  // namespace lumo::ds
