#pragma once
// Numbers typed into the master-data windows: areas in square metres and whole numbers in a
// range. A refused text gets a German message and nullopt; an empty text is the empty value
// (whether a field may stay empty is decided when the record is saved).

#include "datastore/value.h"

#include <optional>
#include <string>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

// Colony numbers are small integers in the data.
inline constexpr int kMaxColony = 32767;

// An area: a number of at least 0, German ("1.234,5") or with a decimal point ("300.5").
std::optional<ds::Value> parseArea(const std::string& text, frame::UserDialogs& dialogs);

// A whole number from min to max; `what` names it in the message ("Die Kolonienummer").
std::optional<ds::Value> parseWholeNumber(const std::string& text, int min, int max, const std::string& what,
                                          frame::UserDialogs& dialogs);

// Display text of an area: German, without needless decimals ("300", "12,5").
std::string areaText(double value);

}  // namespace lumo::masterdata
