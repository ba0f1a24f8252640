#include "datastore/money.h"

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
    if (static_cast<int>(frac.size()) <= n) return value;
    bool roundUp = frac[static_cast<size_t>(n)] >= '5';
    std::string digits = intPart + frac.substr(0, static_cast<size_t>(n));
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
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

Money Money::fromDouble(double value)
{
    return fromScaled(static_cast<std::int64_t>(std::llround(RoundDecimal(value, 4) * kScale)));
}

std::optional<Money> Money::parse(const std::string& input)
{
    std::string s;
    for (char c : input)
        if (c != ' ' && c != '\t') s += c;
    // Trailing currency signs as the program prints them.
    for (const char* sign : {"€", "EUR", "DM"}) {
        std::string sg(sign);
        if (s.size() >= sg.size() && s.compare(s.size() - sg.size(), sg.size(), sg) == 0) s.erase(s.size() - sg.size());
    }
    if (s.empty()) return std::nullopt;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') { negative = s[0] == '-'; s.erase(0, 1); }
    if (s.empty()) return std::nullopt;

    std::string intPart, frac;
    auto comma = s.find(',');
    if (comma != std::string::npos) {
        intPart = s.substr(0, comma);
        frac = s.substr(comma + 1);
        // Dots before the comma are thousands separators, in groups of three.
        std::string clean;
        size_t group = 0;
        bool sawDot = false;
        for (size_t i = intPart.size(); i-- > 0;) {
            char c = intPart[i];
            if (c == '.') {
                if (group != 3) return std::nullopt;
                group = 0; sawDot = true;
                continue;
            }
            clean.insert(clean.begin(), c);
            ++group;
        }
        if (sawDot && (group == 0 || group > 3)) return std::nullopt;
        intPart = clean;
    } else {
        auto dot = s.find('.');
        // "1.234" is a thousands group, "12.5" a decimal point.
        if (dot != std::string::npos && s.find('.', dot + 1) == std::string::npos && s.size() - dot - 1 != 3) {
            intPart = s.substr(0, dot);
            frac = s.substr(dot + 1);
        } else {
            std::string clean;
            size_t group = 0;
            bool sawDot = false;
            for (size_t i = s.size(); i-- > 0;) {
                if (s[i] == '.') {
                    if (group != 3) return std::nullopt;
                    group = 0; sawDot = true;
                    continue;
                }
                clean.insert(clean.begin(), s[i]);
                ++group;
            }
            if (sawDot && (group == 0 || group > 3)) return std::nullopt;
            intPart = clean;
        }
    }
    if (intPart.empty()) intPart = "0";
    if (frac.size() > 4) return std::nullopt;
    for (char c : intPart + frac)
        if (c < '0' || c > '9') return std::nullopt;
    if (intPart.size() > 14) return std::nullopt;
    while (frac.size() < 4) frac += '0';
    std::int64_t v = std::stoll(intPart) * kScale + std::stoll(frac);
    return fromScaled(negative ? -v : v);
}

Money Money::roundedToCents() const
{
    std::int64_t a = m_v < 0 ? -m_v : m_v;
    std::int64_t r = (a + 50) / 100 * 100;
    return fromScaled(m_v < 0 ? -r : r);
}

namespace {
std::string formatCents(std::int64_t scaledRounded, bool grouping)
{
    std::int64_t cents = scaledRounded / 100;
    bool negative = cents < 0;
    if (negative) cents = -cents;
    std::string whole = std::to_string(cents / 100);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (grouping && i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
        grouped += whole[i];
    }
    char frac[4];
    std::snprintf(frac, sizeof frac, "%02lld", static_cast<long long>(cents % 100));
    return (negative ? "-" : "") + grouped + "," + frac;
}
}  // namespace

std::string Money::toString() const { return formatCents(roundedToCents().m_v, true); }
std::string Money::toStringUngrouped() const { return formatCents(roundedToCents().m_v, false); }

std::string Money::toString(int year) const
{
    return toString() + " " + currencySign(year);
}

const char* currencySign(int year)
{
    return year < 2002 ? "DM" : "€";
}

}  // namespace lumo::ds
