#pragma once
// Conversions between program values and the stored form of a field.
// Every refusal is a DbError with a German text naming the field; nothing is cut.

#include "datastore/schema.h"
#include "datastore/value.h"

#include <string>

namespace lumo::ds {

// Brings v into the stored form of f (text "12,50" into a money field, 2024 into a text
// field, ...). Throws DbError when the value does not fit the field.
Value convertForField(const FieldDef& f, const Value& v, const std::string& table);

// Number of characters (not bytes) of a UTF-8 text.
size_t utf8Length(const std::string& s);

// Display text of a stored value ("12,50" for money, "01.02.2012" for a date).
std::string displayText(const FieldDef& f, const Value& v);

}  // namespace lumo::ds
