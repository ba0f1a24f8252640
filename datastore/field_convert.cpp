/*
 * Translates values between the program's variant Value and the stored form of a typed field, and
 * back into German display text. convertForField dispatches on the field type: numbers, amounts,
 * truth values, texts and ISO dates and times each get their own checks, built on small helpers
 * that parse integers, German decimals, dates and times. displayText reverses the stored forms, so
 * a date stored as 2012-02-01 shows as 01.02.2012 and a float uses a decimal comma. Each refusal
 * goes through refuse, which throws a DbError naming field and table.
 */
#include "datastore/field_convert.h"

#include "datastore/db_error.h"
#include "datastore/money.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumo::ds {

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "ä", two bytes, counts as
// one character.
size_t utf8Length(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

namespace {
[[noreturn]] void refuse(const FieldDef& f, const std::string& table, const std::string& why)
{
    throw DbError("Feld " + f.name + " (" + table + "): " + why, table);
}

// Strips only spaces and tabs; an all-blank text gives an empty string.
std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Accepts an optional sign followed by digits only, so "+007" gives 7 while "1.000" and "12a"
// fail. At most 18 digits are allowed, which keeps the number inside the int64 range so std::stoll
// cannot throw.
bool parseInteger(const std::string& text, std::int64_t& out)
{
    std::string t = trim(text);
    if (t.empty()) return false;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    if (t.size() - i > 18) return false;
    out = std::stoll(t);
    return true;
}

bool parseReal(const std::string& text, double& out)
{
    std::string t = trim(text);
    if (t.empty()) return false;
    // German input: dots group thousands, the comma is the decimal sign.
    std::string norm;
    // Dots count as thousands separators only when a comma is present: "1.234,5" becomes 1234.5,
    // while "1.5" keeps its point and gives 1.5.
    bool hasComma = t.find(',') != std::string::npos;
    for (char c : t) {
        if (c == '.' && hasComma) continue;
        norm += c == ',' ? '.' : c;
    }
    char* end = nullptr;
    out = std::strtod(norm.c_str(), &end);
    // Trailing text, as in "12 Euro", and results that are infinite or not a number fail.
    return end && *end == '\0' && std::isfinite(out);
}

bool validDate(int d, int m, int y)
{
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || y < 1 || y > 9999) return false;
    // Gregorian leap years: 2000 is leap, 1900 is not, so 29.02.1900 fails.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= (m == 2 ? (leap ? 29 : 28) : days[m - 1]);
}

// "dd.MM.yyyy" or "yyyy-MM-dd" (optionally followed by a time) into ISO; false if impossible.
bool isoDate(const std::string& t, std::string& iso)
{
    int d = 0, m = 0, y = 0;
    char rest[32] = {};
    // ISO is tried first; the length and separator checks demand full-width fields, so "2012-2-1"
    // and "1.2.2012" fail. Anything after the date, such as a time, lands in rest and is ignored.
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d%31s", &y, &m, &d, rest) >= 3 && t.size() >= 10 && t[4] == '-') {
    } else if (std::sscanf(t.c_str(), "%2d.%2d.%4d%31s", &d, &m, &y, rest) >= 3 && t.size() >= 10 && t[2] == '.') {
    } else {
        return false;
    }
    if (!validDate(d, m, y)) return false;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    iso = buf;
    return true;
}

bool isoTime(const std::string& t, std::string& iso)
{
    int h = 0, mi = 0, s = 0;
    // Seconds are optional: "7:05" gives "07:05:00".
    int n = std::sscanf(t.c_str(), "%2d:%2d:%2d", &h, &mi, &s);
    if (n < 2 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
    iso = buf;
    return true;
}
}  // namespace

Value convertForField(const FieldDef& f, const Value& v, const std::string& table)
{
    if (isNull(v)) return v;
    if (std::holds_alternative<Money>(v) && f.type != FieldType::Money)
        refuse(f, table, "ein Betrag passt nicht zum Feldtyp.");
    const bool isText = std::holds_alternative<std::string>(v);
    const std::string text = isText ? std::get<std::string>(v) : std::string();
    // Blank text on any non-text field becomes null rather than a parse error.
    if (isText && trim(text).empty() && f.type != FieldType::String && f.type != FieldType::Memo) return Value{};

    switch (f.type) {
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (std::holds_alternative<std::int64_t>(v)) return v;
        if (std::holds_alternative<double>(v)) {
            double d = std::get<double>(v);
            // A whole-valued double such as 3.0 becomes 3; 3.5 is refused.
            if (d != std::floor(d)) refuse(f, table, "ganze Zahl erwartet.");
            return Value{static_cast<std::int64_t>(d)};
        }
        std::int64_t n = 0;
        if (!parseInteger(text, n)) refuse(f, table, "'" + text + "' ist keine gültige ganze Zahl.");
        return Value{n};
    }
    case FieldType::Float: {
        if (std::holds_alternative<double>(v)) return v;
        if (std::holds_alternative<std::int64_t>(v)) return Value{static_cast<double>(std::get<std::int64_t>(v))};
        double d = 0;
        if (!parseReal(text, d)) refuse(f, table, "'" + text + "' ist keine gültige Zahl.");
        return Value{d};
    }
    case FieldType::Money: {
        // Only an amount or its text: a bare number could mean euros or scaled units.
        if (std::holds_alternative<Money>(v)) return v;
        if (!isText) refuse(f, table, "Betrag erwartet, keine Zahl.");
        auto m = Money::parse(text);
        if (!m) refuse(f, table, "'" + text + "' ist kein gültiger Betrag.");
        return Value{*m};
    }
    case FieldType::Logical: {
        // Any nonzero integer is stored as 1.
        if (std::holds_alternative<std::int64_t>(v)) return Value{std::int64_t{std::get<std::int64_t>(v) != 0}};
        std::string u;
        for (char c : trim(text)) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Spellings are compared after trimming and upper-casing, so " ja " and "t" are true;
        // refuse throws, so no case falls through into the next.
        if (u == "TRUE" || u == "JA" || u == "1" || u == "T" || u == "J") return Value{std::int64_t{1}};
        if (u == "FALSE" || u == "NEIN" || u == "0" || u == "F" || u == "N") return Value{std::int64_t{0}};
        refuse(f, table, "'" + text + "' ist kein Wahrheitswert.");
    }
    case FieldType::String:
    case FieldType::Memo: {
        std::string s;
        if (isText) s = text;
        else if (std::holds_alternative<std::int64_t>(v)) s = std::to_string(std::get<std::int64_t>(v));
        else refuse(f, table, "Text erwartet.");
        // An empty text is stored as null, so a text field never holds ""; whitespace-only text is
        // kept.
        if (s.empty()) return Value{};
        // The limit counts characters, not bytes, and applies only to String fields with a
        // positive size; memo fields have no limit.
        if (f.type == FieldType::String && f.size > 0 && utf8Length(s) > static_cast<size_t>(f.size))
            refuse(f, table, "Text ist zu lang (höchstens " + std::to_string(f.size) + " Zeichen).");
        return Value{s};
    }
    case FieldType::Date: {
        std::string iso;
        if (!isText || !isoDate(trim(text), iso)) refuse(f, table, "'" + text + "' ist kein gültiges Datum.");
        return Value{iso};
    }
    case FieldType::Time: {
        std::string iso;
        if (!isText || !isoTime(trim(text), iso)) refuse(f, table, "'" + text + "' ist keine gültige Uhrzeit.");
        return Value{iso};
    }
    case FieldType::DateTime: {
        std::string t = trim(isText ? text : std::string());
        // The time defaults to midnight and is read after the first 'T' or space from offset 8 on:
        // "01.02.2012 13:05" gives "2012-02-01T13:05:00".
        std::string date, time = "00:00:00";
        if (!isoDate(t, date)) refuse(f, table, "'" + text + "' ist kein gültiger Zeitpunkt.");
        auto sep = t.find_first_of("T ", 8);
        if (sep != std::string::npos && !isoTime(t.substr(sep + 1), time))
            refuse(f, table, "'" + text + "' ist kein gültiger Zeitpunkt.");
        return Value{date + "T" + time};
    }
    }
    // Field types the switch does not name keep the value unchanged.
    return v;
}

std::string displayText(const FieldDef& f, const Value& v)
{
    if (isNull(v)) return {};
    switch (f.type) {
    case FieldType::Money:
        if (std::holds_alternative<Money>(v)) return std::get<Money>(v).toString();
        break;
    case FieldType::Logical:
        // Logical values show as TRUE or FALSE, texts that convertForField reads back as 1 and 0.
        if (std::holds_alternative<std::int64_t>(v)) return std::get<std::int64_t>(v) ? "TRUE" : "FALSE";
        break;
    case FieldType::Float:
        if (std::holds_alternative<double>(v)) {
            char buf[64];
            // Up to 15 significant digits, with the point turned into a comma: 12.5 shows as
            // "12,5".
            std::snprintf(buf, sizeof buf, "%.15g", std::get<double>(v));
            std::string s = buf;
            for (auto& c : s) if (c == '.') c = ',';
            return s;
        }
        break;
    case FieldType::Date:
        if (std::holds_alternative<std::string>(v)) {
            const auto& s = std::get<std::string>(v);
            // ISO text is reordered by fixed positions: "2012-02-01" shows as "01.02.2012", and
            // "2012-02-01T13:05:00" below as "01.02.2012 13:05:00".
            if (s.size() >= 10) return s.substr(8, 2) + "." + s.substr(5, 2) + "." + s.substr(0, 4);
        }
        break;
    case FieldType::DateTime:
        if (std::holds_alternative<std::string>(v)) {
            const auto& s = std::get<std::string>(v);
            if (s.size() >= 19) return s.substr(8, 2) + "." + s.substr(5, 2) + "." + s.substr(0, 4) + " " + s.substr(11, 8);
        }
        break;
    default:
        break;
    }
    // Values whose kind does not match the field type, and types without a special form, fall back
    // to plain text; doubles here keep a point.
    if (std::holds_alternative<std::int64_t>(v)) return std::to_string(std::get<std::int64_t>(v));
    if (std::holds_alternative<Money>(v)) return std::get<Money>(v).toString();
    if (std::holds_alternative<double>(v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", std::get<double>(v));
        return buf;
    }
    return std::get<std::string>(v);
}

}  // namespace lumo::ds
