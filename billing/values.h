#pragma once
// Query values in the billing logic: `I` makes an integer parameter, and the rows are read
// with the data store's readers (datastore/value_convert.h), brought into this namespace so
// that billing code reads them as every other library does.

#include "datastore/value_convert.h"

#include <cstdint>

namespace lumo::billing {

inline ds::Value I(std::int64_t v) { return ds::Value{v}; }
using ds::boolOf;
using ds::intOf;
using ds::moneyOf;
using ds::realOf;
using ds::textOf;

}  // namespace lumo::billing
