#include "masterdata/garden_key.h"

#include <gtest/gtest.h>

namespace lumo::masterdata {
namespace {

TEST(GardenKey, DerivesKeysThatSortInNumberOrder)
{
    struct Case {
        const char* input;
        const char* designation;
        const char* key;
        bool valid;
    };
    const Case cases[] = {
        {"12", "12", "000000012", true},
        {"12a", "12a", "000000012a", true},
        {"12ab", "12a", "000000012a", true},      // a run of letters is cut to its first
        {"12A", "12A", "000000012A", true},       // upper case is a letter too
        {"12AB", "12A", "000000012A", true},
        {" 12 ", "12", "000000012", true},        // blanks around the input do not count
        {"7", "7", "000000007", true},
        {"12ä", "12ä", "000000012ä", true},       // whole characters, not bytes
        {"123456789", "123456789", "123456789", true},
        {"123456789a", "123456789a", "123456789a", true},
        {"1234567890", "1234567890", "", false},    // its blank would make 11 characters
        {"12345678901", "12345678901", "", false},
        {"", "", "", false},
        {"   ", "", "", false},                     // blanks only: like an empty number
        {"abc", "a", "", false},                    // no digit: would sort before every number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("input '") + c.input + "'");
        GardenKey k = deriveGardenKey(c.input);
        EXPECT_EQ(k.designation, c.designation);
        EXPECT_EQ(k.key, c.key);
        EXPECT_EQ(k.valid, c.valid);
        EXPECT_EQ(k.valid, gardenKeyMessage(k.error).empty());
    }
    EXPECT_EQ(gardenKeyMessage(deriveGardenKey("  ").error), "Bitte Gartennummer eingeben!");
    // Number order: 7 < 12 < 12a < 100.
    EXPECT_LT(deriveGardenKey("7").key, deriveGardenKey("12").key);
    EXPECT_LT(deriveGardenKey("12").key, deriveGardenKey("12a").key);
    EXPECT_LT(deriveGardenKey("12a").key, deriveGardenKey("100").key);
}

}  // namespace
}  // namespace lumo::masterdata
