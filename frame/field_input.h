#pragma once
// Fields of a window, declared once, and the input rules every window shares.
//
// A window's logic declares its fields in one table of FieldSpec: the table field it edits,
// the Qt object name of its widget, the label (with its Alt key) and the check that runs
// when the field is left. The logic checks with it, the form binder (frame/ui/form_binder.h)
// builds and draws the widgets from it; nothing about a field is written twice.
//
// Rules for every input path (typing, pasting, the program):
//   - text longer than its field is refused with a message naming the field and its length,
//     never cut; the field keeps what it had;
//   - a required field of blanks only is refused like an empty one;
//   - dates go through CheckDateText; a date that may not lie in the future is refused, with
//     a hint to type four digits when a two-digit year put it there;
//   - a bank code is empty or eight digits (blanks removed);
//   - an amount or a quantity beyond its limit is refused with a message naming the field and
//     the limit (amounts up to 99.999.999,99 either way; areas, prices per unit and other
//     quantities below), so that no sum or product of typed values can leave the range of money.

#include "datastore/money.h"
#include "frame/date_text.h"

#include <string>

namespace lumo::ds {
class Table;
}

namespace lumo::frame {

class UserDialogs;

enum class FieldCheck {
    None,
    Required,   // not empty, not blanks only; `message` is the refusal
    Date,       // CheckDateText
    PastDate,   // CheckDateText and not after today
    BankCode,   // empty or eight digits
};

struct FieldSpec {
    const char* table;      // e.g. "PERSON"
    const char* field;      // e.g. "Name"
    const char* widget;     // Qt object name, e.g. "EditName"
    const char* label;      // e.g. "&Name:" ("&" marks the Alt key)
    FieldCheck check = FieldCheck::None;
    const char* message = nullptr;  // given: the field is required, this is the refusal of an empty one
    const char* mask = nullptr;     // digits only: "00000" (one 0 per digit)
    const char* tooltip = nullptr;
};

// The label without "&" and ":", for messages ("Name").
std::string fieldCaption(const FieldSpec& spec);
// The declared size of a text field; 0 for other types.
int fieldSize(const std::string& table, const std::string& field);

// "Die Eingabe für „Name“ ist zu lang: höchstens 30 Zeichen sind möglich."
std::string tooLongMessage(const std::string& caption, int maxCharacters);
// True when text fits a string field of that table (always true for other field types).
bool fitsField(const std::string& table, const std::string& field, const std::string& text);
// Refuses an overlong text with tooLongMessage; true when it fits.
bool acceptLength(const FieldSpec& spec, const std::string& text, UserDialogs& dialogs);

// The largest value of a kind of number, with its German text for the message.
struct NumberLimit {
    double largest;
    const char* text;
};
inline constexpr NumberLimit kAmountLimit{99'999'999.99, "99.999.999,99"};  // = ds::Money::largestInput()
inline constexpr NumberLimit kAreaLimit{1'000'000, "1.000.000"};             // square metres
inline constexpr NumberLimit kUnitPriceLimit{10'000, "10.000"};              // price per m² or per unit
// Meter readings, consumption and every other number stored as a float field.
inline constexpr NumberLimit kQuantityLimit{99'999'999.99, "99.999.999,99"};

// "Die Eingabe für „Pacht 1“ ist zu groß: höchstens 10.000 sind möglich."
std::string tooLargeMessage(const std::string& caption, const NumberLimit& limit);
// Refuse an amount (of either sign) or a quantity beyond its limit with tooLargeMessage; true
// when it fits.
bool acceptAmount(ds::Money amount, const std::string& caption, UserDialogs& dialogs);
bool acceptQuantity(double value, const NumberLimit& limit, const std::string& caption, UserDialogs& dialogs);

// Writes text into a field of a cursor in Edit or Insert, converted to the field's type
// (integer fields take digits, logical fields "TRUE"/"FALSE"). An overlong text, one that
// does not fit the type, or an amount or float beyond kAmountLimit / kQuantityLimit is refused
// with a German message; the buffer then stays as it was.
// caption names the field in the message (default: the field's name).
bool writeText(ds::Table& table, const std::string& field, const std::string& text, UserDialogs& dialogs,
               const std::string& caption = {});

bool isBlank(const std::string& text);

// Today's date from the system clock.
DateParts today();

// Checks a date field with CheckDateText (which normalises the text in place and reports a
// wrong date itself) and refuses a date after `today`. An empty text is valid.
bool checkPastDate(std::string& text, const DateParts& today, UserDialogs& dialogs);

// Bank code: blanks are removed in place; valid when empty or exactly eight digits.
bool checkBankCode(std::string& text, UserDialogs& dialogs);

// The check of spec when its field is left; may normalise text in place. Required fields
// of blanks only become empty.
bool checkField(const FieldSpec& spec, std::string& text, const DateParts& today, UserDialogs& dialogs);

}  // namespace lumo::frame
