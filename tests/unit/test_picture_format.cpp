#include "PictureFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
    const char* picture;
    double value;
    const char* expected;
};

// Every case names its picture and value in the failure trace, so a broken
// row is readable on its own.
const Case kCases[] = {
    // Pictures in use on the plant's screens and labels.
    {",0.000", 1234.5, "1.234,500"},
    {"##,##0", 1234567, "1.234.567"},
    {"#,###,###,##0.00", 0, "0,00"},
    {"000000", 42, "000042"},
    {"######0.00", 3.14159, "3,14"},
    {"0.00", -0.004, "0,00"},
    {"0.00", -1.5, "-1,50"},
    {"#.##", 0, ""},
    {"0.###", 2.5, "2,5"},

    // Rounding is decimal, half away from zero, on the number as typed: the
    // doubles nearest 2.675 and 1.005 lie just below them.
    {"0.00", 2.675, "2,68"},
    {"0.00", 1.005, "1,01"},
    {"0.00", -2.675, "-2,68"},
    {"0", 2.5, "3"},
    {"0", -0.5, "-1"},
    {"0.00", 9.995, "10,00"},
    {"#,##0", 999999.5, "1.000.000"},
    {"0.00", 123456789012.345, "123456789012,35"},
    {"0.###", 1.0000000000000002, "1"},
    {"0.00", 1e-20, "0,00"},

    // Optional decimals drop trailing zeros only down to the '0's; the comma
    // goes away with the last decimal.
    {"0.0##", 1.23456, "1,235"},
    {"0.0##", 1, "1,0"},
    {"0.##", 2, "2"},
    {"#.##", 0.5, ",5"},
    {".00", 12.5, "12,50"},
    {"0.", 3.7, "4"},

    // Grouping follows the digits, whatever the placeholders and commas say.
    {",0.00", 1e12, "1.000.000.000.000,00"},
    {"#,##0.00", 1234567.891, "1.234.567,89"},
    {"#,##0", 999, "999"},
    {"#,##0", -1234, "-1.234"},
    {"00,000", 12, "00.012"},
    {"000", 12345, "12345"},
    {"0", 1e20, "100000000000000000000"},

    // Literal text: quoted or plain, outside the digits always, between
    // placeholders only when digits surround it.
    {"000-000", 123456, "123-456"},
    {"###-###", 1234, "1-234"},
    {"###-###", 12, "12"},
    {"0.0#-#", 1.253, "1,25-3"},
    {"0.0#-#", 1.5, "1,5"},
    {"'R$ '#,##0.00", 1234.5, "R$ 1.234,50"},
    {"R$ #,##0.00", -5, "-R$ 5,00"},
    {"0.0 \"kg\"", 12.34, "12,3 kg"},
    {"0.00 kg.", 5, "5,00 kg."},
    {"0%", 50, "50%"},
    {"\"#,0.\"0", 5, "#,0.5"},
    {"'a;b' 0", 5, "a;b 5"},
    {"'n/d'", 5, "n/d"},

    // Sections: positive;negative;zero. The negative section carries its own
    // sign; "zero" means zero at the first section's decimals; empty sections
    // fall back to the first.
    {"0.00;(0.00)", -1.5, "(1,50)"},
    {"0.00;(0.00)", 1.5, "1,50"},
    {"0.00;(0.00)", -0.004, "0,00"},
    {"0;(0.0)", -0.3, "0"},
    {"0;(0.0)", -0.6, "(0,6)"},
    {"0.00;(0.00);'-'", 0.004, "-"},
    {"0.00;(0.00);'-'", -0.0, "-"},
    {"0.00;(0.00);'-'", 0.005, "0,01"},
    {"0.00;;'nada'", -3, "-3,00"},
    {"0.00;(0.00);", 0, "0,00"},
    {"0;-", -0.0, "0"},

    // No picture: general format, decimal comma, no binary noise.
    {"", 1234.5, "1234,5"},
    {"", -0.25, "-0,25"},
    {"", 0.1 + 0.2, "0,3"},
    {"", -0.0, "0"},
    {";(0)", -2, "(2)"},
};

TEST(PictureFormat, FormatsValuesThroughPictures)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "picture \"" << c.picture << "\", value " << c.value);
        EXPECT_EQ(picture::format(QString::fromUtf8(c.picture), c.value).toStdString(), c.expected);
    }
}

// A value that is not a number must still show something rather than a
// plausible-looking figure.
TEST(PictureFormat, NonFiniteValuesAreNotDisguisedAsNumbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(picture::format(QStringLiteral("#,##0.00"), inf).toStdString(), "inf");
    EXPECT_EQ(picture::format(QStringLiteral("#,##0.00"), -inf).toStdString(), "-inf");
    EXPECT_EQ(picture::format(QStringLiteral("#,##0.00"), std::numeric_limits<double>::quiet_NaN()).toStdString(),
              "nan");
}

} // namespace
