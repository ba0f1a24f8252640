// Printed forms of values.
#include "printing/format.h"

#include <gtest/gtest.h>

using namespace lumo::print;

TEST(Format, MoneyWithTheYearsCurrency)
{
    Format f;
    f.kind = Format::Kind::Money;
    // Money is held in ten-thousandths: 12345678 is 1234.5678, rounded to two places with '.'
    // grouping and ',' decimals; year 2024 gives €, 2001 DM.
    EXPECT_EQ(formatValue(Value::money(12345678), f, 2024), QStringLiteral("1.234,57 €"));
    EXPECT_EQ(formatValue(Value::money(12345678), f, 2001), QStringLiteral("1.234,57 DM"));
    // -50 is -0.005 and rounds away from zero to -0,01; -49 rounds to zero and prints without a
    // sign.
    EXPECT_EQ(formatValue(Value::money(-50), f, 2002), QStringLiteral("-0,01 €"));   // half away from zero
    EXPECT_EQ(formatValue(Value::money(-49), f, 2002), QStringLiteral("0,00 €"));
    EXPECT_EQ(formatValue(Value::money(10000000000000), f, 2002), QStringLiteral("1.000.000.000,00 €"));
    // With currency and grouping off only the bare amount remains.
    f.currency = false;
    f.grouping = false;
    EXPECT_EQ(formatValue(Value::money(12345678), f, 2024), QStringLiteral("1234,57"));
}

TEST(Format, NumbersDatesBooleans)
{
    Format n;
    n.kind = Format::Kind::Number;
    n.decimals = 3;
    // decimals pads the fraction to three places.
    EXPECT_EQ(formatValue(Value::real(1234.5), n, 0), QStringLiteral("1.234,500"));
    Format i;
    i.kind = Format::Kind::Integer;
    EXPECT_EQ(formatValue(Value::integer(-1234567), i, 0), QStringLiteral("-1.234.567"));
    // A default Format prints integers plainly and reals with a decimal comma.
    EXPECT_EQ(formatValue(Value::integer(42), Format{}, 0), QStringLiteral("42"));
    EXPECT_EQ(formatValue(Value::real(2.5), Format{}, 0), QStringLiteral("2,5"));
    Format d;
    d.kind = Format::Kind::Date;
    EXPECT_EQ(formatValue(Value::date(QStringLiteral("2024-03-05")), d, 0), QStringLiteral("05.03.2024"));
    // A text value is printed as given.
    EXPECT_EQ(formatValue(Value::text(QStringLiteral("05.03.2024")), d, 0), QStringLiteral("05.03.2024"));
    d.pattern = QStringLiteral("d. MMMM yyyy");
    // The pattern's month name comes out in German.
    EXPECT_EQ(formatValue(Value::date(QStringLiteral("2024-03-05")), d, 0), QStringLiteral("5. März 2024"));
    EXPECT_EQ(formatValue(Value::boolean(true), Format{}, 0), QStringLiteral("Ja"));
}
