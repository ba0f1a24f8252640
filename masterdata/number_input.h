#pragma once
// Numbers typed into the master-data windows: areas in square metres, whole numbers in a
// range, amounts. A refused text gets a German message (when dialogs are given) and
// nullopt; an empty text is the empty value (whether a field may stay empty is decided when
// the record is saved).
//
// Edits report every keystroke, and "12," or "-" are on the way to a number, not wrong
// input. TypedNumbers keeps such a text as typed; the field's check runs when the field is
// left or the record is saved, with the message of the parser.

#include "datastore/value.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

// Colony numbers are small integers in the data.
inline constexpr int kMaxColony = 32767;

using NumberParser = std::function<std::optional<ds::Value>(const std::string& text, frame::UserDialogs* dialogs)>;

// An area: a number from 0 to frame::kAreaLimit, German ("1.234,5") or with a decimal point
// ("300.5"). areaParser names its field in the message about the limit; parseArea says "Fläche".
std::optional<ds::Value> parseArea(const std::string& text, frame::UserDialogs* dialogs);
NumberParser areaParser(std::string caption);
// A whole number from min to max; `what` names it in the message ("Die Kolonienummer").
NumberParser wholeNumber(int min, int max, std::string what);
// An amount of money up to frame::kAmountLimit either way, German input; the value is the
// scaled integer of ds::Money. amountParser names its field; parseAmount says "Betrag".
std::optional<ds::Value> parseAmount(const std::string& text, frame::UserDialogs* dialogs);
NumberParser amountParser(std::string caption);

// Display text of an area: German, without needless decimals ("300", "12,5").
std::string areaText(double value);

class TypedNumbers {
public:
    // The value of a complete, valid text (the text is forgotten); nullopt when the text is
    // kept to be checked later.
    std::optional<ds::Value> take(const std::string& field, const std::string& text, const NumberParser& parse);
    // The text kept for a field, or nullptr.
    const std::string* typed(const std::string& field) const;
    // The check when a field is left: false (message shown) while its kept text is wrong.
    bool check(const std::string& field, frame::UserDialogs& dialogs) const;
    // The check before saving: every kept text.
    bool checkAll(frame::UserDialogs& dialogs) const;
    void clear() { m_typed.clear(); }

private:
    std::map<std::string, std::pair<std::string, NumberParser>> m_typed;
};

}  // namespace lumo::masterdata
