// The readers every library takes query rows and record buffers with: each kind of value
// read as each kind, so that a changed rule shows here once instead of in some caller.
#include "datastore/value_convert.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lumo::ds;

TEST(ValueReaders, ReadEveryKindOfValueByOneRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Value value;
        std::string text;
        std::int64_t integer;
        double real;
        Money money;
        bool flag;
    };
    const Case cases[] = {
        {"NULL", Value{}, "", 0, 0.0, Money{}, false},
        {"integer", Value{std::int64_t{5}}, "5", 5, 5.0, Money::fromScaled(5), true},
        {"negative integer", Value{std::int64_t{-12}}, "-12", -12, -12.0, Money::fromScaled(-12), true},
        {"zero", Value{std::int64_t{0}}, "0", 0, 0.0, Money{}, false},
        {"text", Value{std::string("Müller")}, "Müller", 0, 0.0, Money{}, false},
        {"digits as text", Value{std::string("5")}, "5", 0, 0.0, Money{}, false},
        {"empty text", Value{std::string()}, "", 0, 0.0, Money{}, false},
        {"real", Value{2.75}, "", 2, 2.75, Money{}, true},
        {"negative real", Value{-2.75}, "", -2, -2.75, Money{}, true},
        {"real below one", Value{0.5}, "", 0, 0.5, Money{}, false},
        {"real too large", Value{1e19}, "", 0, 1e19, Money{}, false},
        {"real too small", Value{-1e19}, "", 0, -1e19, Money{}, false},
        {"money", Value{Money::fromCents(1250)}, "", 0, 0.0, Money::fromCents(1250), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textOf(c.value), c.text);
        EXPECT_EQ(intOf(c.value), c.integer);
        EXPECT_EQ(realOf(c.value), c.real);
        EXPECT_EQ(moneyOf(c.value), c.money);
        EXPECT_EQ(boolOf(c.value), c.flag);
    }
    // Reals no integer can hold read as 0 instead of an undefined cast.
    EXPECT_EQ(intOf(Value{nan}), 0);
    EXPECT_EQ(intOf(Value{std::numeric_limits<double>::infinity()}), 0);
    EXPECT_EQ(intOf(Value{-9223372036854775808.0}), std::numeric_limits<std::int64_t>::min());
}
