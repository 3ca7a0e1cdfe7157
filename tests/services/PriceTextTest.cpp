// Price, change and volume texts, and the page form of fractions.

#include "services/PriceText.h"

#include <gtest/gtest.h>

TEST(PriceTextTest, FractionsAreReducedSixteenths)
{
    // Prices round to the nearest sixteenth and reduce the fraction, keeping a zero whole part.
    // For example, 12.375 is 12 6/16, shown as 12 3/8, and 1.03 is 1 plus 0.48/16, which rounds to
    // plain 1.
    const std::vector<std::pair<double, const char*>> prices {
        { 12.375, "12 3/8" }, { 12, "12" }, { 0.5, "0 1/2" }, { 99.9375, "99 15/16" }, { 1.03, "1" }
    };
    for (const auto& [value, text] : prices)
        EXPECT_EQ(FractionPriceText(value), text);
    // Changes carry a sign except for zero and drop a zero whole part, so -0.375 is -3/8 rather
    // than -0 3/8.
    const std::vector<std::pair<double, const char*>> changes {
        { 1.25, "+1 1/4" }, { -0.375, "-3/8" }, { 0, "0" }, { -2, "-2" }, { 0.0625, "+1/16" }
    };
    for (const auto& [value, text] : changes)
        EXPECT_EQ(FractionChangeText(value), text);
}

TEST(PriceTextTest, DecimalsVolumesAndPercentages)
{
    EXPECT_EQ(DecimalPriceText(9123.456, 2), "9123.46");
    // -0.004 rounds to zero at two places and is shown unsigned, not as -0.00.
    EXPECT_EQ(DecimalChangeText(-0.004, 2), "0.00");
    EXPECT_EQ(DecimalChangeText(12.345, 2), "+12.35");
    EXPECT_EQ(PercentText(-3.5), "-3.50%");
    for (const auto& [volume, text] : std::vector<std::pair<long long, const char*>> {
             { 0, "0" }, { 999, "999" }, { 1000, "1,000" }, { 48200, "48,200" }, { 1234567, "1,234,567" } })
        EXPECT_EQ(VolumeText(volume), text);
}

TEST(PriceTextTest, MarkupPutsATagAfterEverySlash)
{
    EXPECT_EQ(FractionMarkup("12 3/8"), "12 <SUP>3</SUP>/<SUB>8</SUB>");
    EXPECT_EQ(FractionMarkup("+3/16"), "+<SUP>3</SUP>/<SUB>16</SUB>");
    EXPECT_EQ(FractionMarkup("9123.46"), "9123.46");
}

TEST(PriceTextTest, ParsesUserPricesAndRejectsOthers)
{
    // Parsing trims blanks and returns the canonical text: a bare 3/8 becomes 0 3/8 as a price and
    // +3/8 as a change, and -0 becomes 0.
    EXPECT_EQ(ParsePriceText(" 12 3/8 ")->m_strText, "12 3/8");
    EXPECT_DOUBLE_EQ(ParsePriceText("12 3/8")->m_dValue, 12.375);
    EXPECT_EQ(ParsePriceText("3/8")->m_strText, "0 3/8");
    EXPECT_EQ(ParseChangeText("3/8")->m_strText, "+3/8");
    EXPECT_EQ(ParseChangeText("-0")->m_strText, "0");
    EXPECT_EQ(*ParseVolumeText("1,234"), 1234);
    // These are refused: empty or non-numeric text, a zero or improper denominator, two decimal
    // points, a negative price, a missing denominator and exponent notation.
    for (const char* bad : { "", "abc", "12 3/0", "12 9/8", "1.2.3", "-5", "12/", "1e5" })
        EXPECT_FALSE(ParsePriceText(bad)) << bad;
}
