#pragma once
// Turning field values into printed text (German conventions). QtCore only.

#include "printing/layout.h"
#include "printing/value.h"

#include <QString>

namespace lumo::print {

// The currency sign of a year: "DM" before 2002, "€" from 2002.
QString currencySignForYear(int year);
// Money (scaled by 10 000) rounded to cents, "1.234,56"; with a year: "1.234,56 €".
QString formatMoney(std::int64_t scaled, bool grouping = true);
// The value as text in the given format; `year` gives the currency sign of money.
QString formatValue(const Value& v, const Format& f, int year);

}  // namespace lumo::print
