/*
 * Reads, checks and rewrites dates typed as day.month.year text. trimmed, split and allDigits take
 * the text apart, parseDateText turns the parts into DateParts and lets QDate validate them, and
 * formatDate writes the result back as "dd.MM.yyyy". CheckDateText is the check run when a date
 * field is left: it reshapes bare digit runs, parses, and either normalises the text or shows an
 * error. The three readers at the end share convert and throw DateConversionError where the check
 * would show a dialog.
 */
#include "frame/date_text.h"

#include "frame/user_dialogs.h"

#include <QDate>

#include <cctype>
#include <cstdio>
#include <vector>

namespace lumo::frame {

namespace {

// Empty text counts as not digits, so an empty part such as in "1..2012" or "1.2." makes the whole
// date invalid.
bool allDigits(const std::string& s)
{
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isdigit(c)) return false;
    return true;
}

// Only the space character is trimmed; a tab left at either end reaches allDigits and fails there.
std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Empty parts are kept: "1.2." gives three parts, the last one empty, and a text with no separator
// gives one part.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return parts;
}

}  // namespace

int completeTwoDigitYear(int yy)
{
    return yy >= 90 ? 1900 + yy : 2000 + yy;
}

// The century is taken from the current year, then moved into the window. For example, 76 in 2026
// gives 2076, which is more than 2075, so it becomes 1976; 75 stays 2075.
int yearInCenturyWindow(int yy, int currentYear)
{
    int year = currentYear / 100 * 100 + yy;
    if (year > currentYear + 49) year -= 100;
    else if (year < currentYear - 50) year += 100;
    return year;
}

std::optional<DateParts> parseDateText(const std::string& text)
{
    // Spaces are trimmed only at the ends, so "1. 2.2012" keeps " 2" as a part and is refused by
    // allDigits.
    const std::vector<std::string> parts = split(trimmed(text), '.');
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    for (const auto& p : parts)
        if (!allDigits(p)) return std::nullopt;
    // Day and month are limited to two characters, so "001.02.2012" is refused although its
    // numbers would be valid; this also keeps std::stoi in range.
    if (parts[0].size() > 2 || parts[1].size() > 2) return std::nullopt;

    DateParts d;
    d.day = std::stoi(parts[0]);
    d.month = std::stoi(parts[1]);
    if (parts.size() == 2) {
        d.year = QDate::currentDate().year();  // "day.month" means this year
    } else if (parts[2].size() == 2) {
        d.year = yearInCenturyWindow(std::stoi(parts[2]), QDate::currentDate().year());
    } else if (parts[2].size() == 4) {
        d.year = std::stoi(parts[2]);
    } else {
        return std::nullopt;  // a year of 1 or 3 digits is a typing error, not year 201
    }
    // QDate rejects days that do not exist, such as 31.04 or 29.02 in a non-leap year; a
    // four-digit year of "0000" is caught by the d.year < 1 test.
    if (d.year < 1 || !QDate::isValid(d.year, d.month, d.day)) return std::nullopt;
    return d;
}

std::string formatDate(const DateParts& d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
    return buf;
}

// The length test below runs on the untrimmed text, and a seven-digit run "0102123" becomes
// "01.02.123", whose three-digit year is refused.
bool CheckDateText(std::string& text, UserDialogs& dialogs)
{
    if (trimmed(text).empty()) {
        text.clear();
        return true;
    }
    // Digits only: 6 or 8 become day.month.year; 9 or 10 digits stay as typed and are refused.
    if (text.size() >= 6 && text.size() <= 8 && text.find('.') == std::string::npos)
        text = text.substr(0, 2) + "." + text.substr(2, 2) + "." + text.substr(4);

    if (auto d = parseDateText(text)) {
        text = formatDate(*d);
        return true;
    }
    // The message shows the text after the digit reshaping, not exactly what was typed.
    dialogs.error("'" + text + "'  ist kein gültiges Datum!");
    // The refused text keeps the user's digits but shows the century of a two-digit year.
    // Only a "dd.MM.yy" shape has a two-digit year at its end.
    if (text.size() == 8 && text[5] == '.' && allDigits(text.substr(6)))
        text = text.substr(0, 6) + std::to_string(completeTwoDigitYear(std::stoi(text.substr(6))));
    return false;
}

DateConversionError::DateConversionError(const std::string& text)
    : std::runtime_error("'" + text + "' ist kein gültiges Datum.")
{
}

namespace {
// Each call parses again, so a "day.month" text or a two-digit year is read relative to the
// current date at the time of the call.
DateParts convert(const std::string& text)
{
    auto d = parseDateText(text);
    if (!d) throw DateConversionError(text);
    return *d;
}
}  // namespace

int DayOfDateText(const std::string& text) { return convert(text).day; }
int MonthOfDateText(const std::string& text) { return convert(text).month; }
int YearOfDateText(const std::string& text) { return convert(text).year; }

}  // namespace lumo::frame
