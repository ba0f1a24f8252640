#pragma once
// Input rules shared by the member window and its dialogs: text into a record buffer without
// cutting it, dates that may not lie in the future, and the bank code.

#include "frame/date_text.h"

#include <string>

namespace lumo::ds {
class Table;
}
namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

// The refusal of a text longer than its field; nothing is cut.
std::string tooLongMessage(int maxCharacters);

// Writes text into a field of a cursor in Edit or Insert, converted to the field's type
// (integer fields take digits, logical fields "TRUE"/"FALSE"). An overlong text or one that
// does not fit the type is refused with a German message; the buffer then stays as it was.
bool writeText(ds::Table& table, const std::string& field, const std::string& text, frame::UserDialogs& dialogs);

// True when text fits a string field of that table (always true for other field types).
bool fitsField(const std::string& table, const std::string& field, const std::string& text);

// Today's date from the system clock.
frame::DateParts today();

// Checks a date field with CheckDateText (which normalises the text in place and reports a
// wrong date itself) and refuses a date after `today`. An empty text is valid.
bool checkPastDate(std::string& text, const frame::DateParts& today, frame::UserDialogs& dialogs);

// Bank code: blanks are removed in place; valid when empty or exactly eight digits.
bool checkBankCode(std::string& text, frame::UserDialogs& dialogs);

}  // namespace lumo::masterdata
