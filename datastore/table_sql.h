#pragma once
// SQL pieces shared by the cursor's source files (not part of the datastore's interface).

#include "datastore/value.h"

#include <string>
#include <vector>

namespace lumo::ds {

// Condition that keeps rows after (or before) the given key in the current order; inclusive
// keeps the key's own row. NULL sorts first, as in SQLite; equal keys fall through to the
// next field. Appends the parameters in textual order.
std::string keyCondition(const std::vector<std::string>& cols, const std::vector<Value>& values, bool before,
                         bool inclusive, std::vector<Value>& params);

}  // namespace lumo::ds
