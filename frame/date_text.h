#pragma once
// Dates entered as text and stored as "dd.MM.yyyy".
//
// The program's date format is day.month.year with "." between the parts; day and month may
// have one or two digits, the year two or four. A two-digit year lies in 1990..2089:
// 90..99 -> 19xx, 00..89 -> 20xx (the same window step 4 of CheckDateText applies).

#include <optional>
#include <stdexcept>
#include <string>

namespace lumo::frame {

class UserDialogs;

struct DateParts {
    // Declared year first so that the defaulted comparison is chronological.
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const DateParts&) const = default;
};

// Conversion with the program's date format; nullopt when the text is no valid date.
std::optional<DateParts> parseDateText(const std::string& text);
// "dd.MM.yyyy".
std::string formatDate(const DateParts& d);
// 90..99 -> 1990..1999, 0..89 -> 2000..2089.
int completeTwoDigitYear(int yy);
// A typed two-digit year is read as the year within 50 years before and 49 after the
// current one ("85" in 2026 is 1985, "12" is 2012): a birth date typed as "010285" must not
// land in the future.
int yearInCenturyWindow(int yy, int currentYear);

// Checks and normalises a date field's text in place (a field is left):
//   empty (or blank) text: valid, becomes "";
//   6..10 characters without ".": digits; fewer than 9 get dots after the 2nd and 4th
//   character ("010212" -> "01.02.12", "01022012" -> "01.02.2012");
//   valid: text := "dd.MM.yyyy", true;
//   invalid: error box "'" + text + "'  ist kein gültiges Datum!", false; an 8-character text
//   then gets the century before its last two digits ("32.01.12" -> "32.01.2012").
bool CheckDateText(std::string& text, UserDialogs& dialogs);

// Thrown by the three readers below for a text that is no date.
class DateConversionError : public std::runtime_error {
public:
    explicit DateConversionError(const std::string& text);
};
int DayOfDateText(const std::string& text);
int MonthOfDateText(const std::string& text);
int YearOfDateText(const std::string& text);

}  // namespace lumo::frame
