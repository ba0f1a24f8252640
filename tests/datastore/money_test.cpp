/*
 * Tests the Money amount type, which these cases show keeps an amount as a 64-bit integer count of
 * ten-thousandths: "1.234,56" parses to 12345600. Parsing reads German and dotted notation under
 * one rule, formatting rounds to two decimals with dots between thousands, and arithmetic or
 * conversion beyond the int64 range throws MoneyOverflow instead of wrapping. RoundDecimal is a
 * separate helper on doubles that rounds halves away from zero.
 */
#include "datastore/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using lumo::ds::Money;
using lumo::ds::RoundDecimal;

TEST(Money, ParsesGermanAndDottedInputByOneRule)
{
    struct Case { const char* text; std::int64_t scaled; };
    // Each scaled value is the amount times 10 000, so "0,0001" is 1 and "1234.567" is 12345670.
    const Case ok[] = {
        // German: comma decimals, dots in thousands groups
        {"1.234,56", 12345600}, {"-12,5", -125000}, {"12", 120000}, {"0,0001", 1}, {"1.234.567,89", 12345678900},
        {"12,50 €", 125000}, {" 7 ", 70000}, {",5", 5000}, {"+3,00", 30000}, {"-1.000,5", -10005000},
        {"5DM", 50000}, {"0,125", 1250}, {"1,2345", 12345},
        // a dot grouped as thousands is read the German way
        {"1.234", 12340000}, {"12.345.678", 123456780000},
        // dotted decimals, 0-4 places, also with a leading zero group
        {"1234.56", 12345600}, {"0.125", 1250}, {"-0.125", -1250}, {"12.5", 125000}, {"1234.567", 12345670},
        {"0.0001", 1}, {"100", 1000000}, {"99999999999999", 999999999999990000},
    };
    for (const auto& c : ok) {
        auto m = Money::parse(c.text);
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->scaled(), c.scaled) << c.text;
    }
    // Rejected per these cases: a fifth decimal place, commas as thousands groups, a comma
    // following a dot, empty or sign-only text, hex and exponent forms, and "123456789012345", one
    // digit longer than the largest accepted "99999999999999".
    for (const char* bad : {"", "abc", "12,345,6", "1.23,4", "12a", "0,00001", "0.00001", "-", "1..2", "12.34.5",
                            "12,", ",", "€", "1.2345.678", "1,234.56", "--5", "12 3x", "123456789012345", "0x10",
                            "1e5", ".1.2", "7."})
        EXPECT_FALSE(Money::parse(bad).has_value()) << bad;
}

TEST(Money, FormatsWhatItParses)
{
    for (const char* text : {"0,00", "1.234,56", "-0,01", "123.456.789,00", "7,10", "-99.999,99"}) {
        auto m = Money::parse(text);
        ASSERT_TRUE(m.has_value()) << text;
        EXPECT_EQ(m->toString(), text);
        // toStringUngrouped leaves out the thousands dots, and parsing it must give the same
        // amount back, so both text forms carry the same value.
        EXPECT_EQ(Money::parse(m->toStringUngrouped()), m) << text;
    }
}

TEST(Money, DisplaysTwoDecimalsAndTheCurrencyOfTheYear)
{
    EXPECT_EQ(Money::fromScaled(12345600).toString(), "1.234,56");
    // -5 ten-thousandths rounds to zero cents and prints with no minus sign; -50 rounds away from
    // zero to a whole cent and keeps its sign.
    EXPECT_EQ(Money::fromScaled(-5).toString(), "0,00");
    EXPECT_EQ(Money::fromScaled(50).toString(), "0,01");     // half a cent rounds up
    EXPECT_EQ(Money::fromScaled(-50).toString(), "-0,01");
    EXPECT_EQ(Money::fromScaled(1234567890000).toString(), "123.456.789,00");
    // The year argument picks the currency suffix: 2001 prints DM, 2002 prints €.
    EXPECT_EQ(Money::fromCents(1999).toString(2001), "19,99 DM");
    EXPECT_EQ(Money::fromCents(1999).toString(2002), "19,99 €");
}

TEST(Money, RoundDecimalRoundsHalvesAwayFromZero)
{
    struct Case { double in; int n; double out; };
    // 1.005 and 2.675 are stored just below the half in binary, yet the expected results round
    // them up, so a plain multiply-and-round would fail these cases.
    const Case cases[] = {
        {2.5, 0, 3.0}, {-2.5, 0, -3.0}, {1.005, 2, 1.01},  // 1.005 is 1.00499999… in binary
        {1.0049, 2, 1.0}, {0.125, 2, 0.13}, {-0.125, 2, -0.13}, {123.45675, 4, 123.4568},
        {2.675, 2, 2.68}, {99.995, 2, 100.0}, {0.0, 2, 0.0}, {1234567.891, 2, 1234567.89},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundDecimal(c.in, c.n), c.out) << c.in << " n=" << c.n;
}

TEST(Money, FromDoubleRoundsTheProductOfQuantityAndPrice)
{
    // 3 m³ at 1,4535 €: 4,3605 €; 0.1 * 3 is 0.30000000000000004 in binary.
    EXPECT_EQ(Money::fromDouble(3 * 1.4535).scaled(), 43605);
    // The product lands on exactly 3000 ten-thousandths despite the binary excess, and -0.00005
    // rounds away from zero to -1.
    EXPECT_EQ(Money::fromDouble(0.1 * 3).scaled(), 3000);
    EXPECT_EQ(Money::fromDouble(-0.00005).scaled(), -1);
    // Adding cents as integers gives exactly what the double 0.3 converts to.
    EXPECT_EQ((Money::fromCents(10) + Money::fromCents(20)).scaled(), Money::fromDouble(0.3).scaled());
}

TEST(Money, ArithmeticBeyondTheRangeThrowsInsteadOfWrapping)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // lowest is -kMax rather than the int64 minimum, so it can still be negated; the true minimum,
    // -kMax - 1, has its own case below.
    const Money max = Money::fromScaled(kMax), lowest = Money::fromScaled(-kMax), one = Money::fromScaled(1);
    struct Case {
        const char* name;
        std::function<Money()> op;
        std::optional<std::int64_t> scaled;  // nullopt: throws MoneyOverflow
    };
    // Worked bound: largestInput is 999 999 999 900 ten-thousandths, and times 9 223 372 that
    // gives 9 223 371 999 077 662 800, still below kMax at 9 223 372 036 854 775 807, while times
    // 9 223 373 it is above. scaledFromDouble rounds half to even, so 2.5 gives 2, unlike the
    // away-from-zero rounding of fromDouble above.
    const Case cases[] = {
        {"max + 1", [&] { return max + one; }, std::nullopt},
        {"max - 1 + 1", [&] { return Money::fromScaled(kMax - 1) + one; }, kMax},
        {"lowest - 1", [&] { return lowest - one; }, std::nullopt},
        {"lowest + 1 - 1", [&] { return Money::fromScaled(-kMax + 1) - one; }, -kMax},
        {"-lowest", [&] { return -lowest; }, kMax},
        {"-(2^63) has no positive twin", [&] { return -Money::fromScaled(-kMax - 1); }, std::nullopt},
        {"max += 1", [&] { Money m = max; m += one; return m; }, std::nullopt},
        {"lowest -= 1", [&] { Money m = lowest; m -= one; return m; }, std::nullopt},
        {"largest input * 9 223 372", [&] { return Money::largestInput() * 9'223'372; }, 999'999'999'900 * 9'223'372},
        {"largest input * 9 223 373", [&] { return Money::largestInput() * 9'223'373; }, std::nullopt},
        {"-1 * lowest", [&] { return std::int64_t{-1} * lowest; }, kMax},
        {"cents of 2^63 / 100", [] { return Money::fromCents(kMax / 100 + 1); }, std::nullopt},
        {"fromDouble 1e20", [] { return Money::fromDouble(1e20); }, std::nullopt},
        {"fromDouble -1e20", [] { return Money::fromDouble(-1e20); }, std::nullopt},
        {"fromDouble inf", [] { return Money::fromDouble(std::numeric_limits<double>::infinity()); }, std::nullopt},
        {"fromDouble nan", [] { return Money::fromDouble(std::nan("")); }, std::nullopt},
        {"fromDouble 9e14", [] { return Money::fromDouble(9e14); }, 9'000'000'000'000'000'000},
        {"scaled 1e19 ten-thousandths", [] { return Money::fromScaled(Money::scaledFromDouble(1e19)); }, std::nullopt},
        {"scaled 2.5 ten-thousandths, half to even", [] { return Money::fromScaled(Money::scaledFromDouble(2.5)); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case with an expected value must not throw; every other case must throw MoneyOverflow.
        if (c.scaled) {
            EXPECT_EQ(c.op().scaled(), *c.scaled);
            continue;
        }
        try {
            const Money wrapped = c.op();
            ADD_FAILURE() << "no overflow reported, got " << wrapped.scaled();
        } catch (const lumo::ds::MoneyOverflow& e) {
            // rfind with start position 0 matches only at the beginning, so this checks the
            // message prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Betragsüberlauf: ", 0), 0u) << e.what();
        }
    }
}

TEST(Money, TheExtremesStillFormat)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // kMax ten-thousandths is 922 337 203 685 477,5807, which rounds to ,58.
    EXPECT_EQ(Money::fromScaled(kMax).toString(), "922.337.203.685.477,58");
    // The int64 minimum, which has no positive twin, still formats, with the same digits as kMax.
    EXPECT_EQ(Money::fromScaled(-kMax - 1).toString(), "-922.337.203.685.477,58");
    EXPECT_EQ(Money::largestInput().toString(), "99.999.999,99");
    try {
        (void)(Money::fromScaled(kMax) + Money::fromCents(1));
        ADD_FAILURE() << "no overflow reported";
    } catch (const lumo::ds::MoneyOverflow& e) {
        // The message shows both operands with four decimals and no grouping, so it gives the
        // exact scaled values that overflowed.
        EXPECT_STREQ(e.what(), "Betragsüberlauf: Das Ergebnis von 922337203685477,5807 + 0,0100 liegt außerhalb des "
                               "darstellbaren Bereichs.");
    }
}
