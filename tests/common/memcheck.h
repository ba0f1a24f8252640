// Whether this test program runs under valgrind memcheck (its ctest run sets
// LUMO_UNDER_MEMCHECK=1), where everything takes some thirty times longer. Tests use it only
// to choose fewer rounds or smaller sizes; what they check stays the same, and the sanitizer
// run still uses the full sizes.
#pragma once

#include <cstdlib>
#include <string_view>

namespace lumo::test {

inline bool underMemcheck()
{
    const char* flag = std::getenv("LUMO_UNDER_MEMCHECK");
    return flag != nullptr && std::string_view(flag) == "1";
}

}  // namespace lumo::test
