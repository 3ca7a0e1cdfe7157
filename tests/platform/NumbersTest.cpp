/*
 * Checks that AtoF and AtoI read text as atof and atoi do, with leading spaces, one optional sign
 * and a stop at the first character that cannot continue the number, and that FormatFixed always
 * writes six decimals.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Numbers.h"

TEST(Numbers, ReadLikeAtofAndAtoi)
{
    EXPECT_DOUBLE_EQ(AtoF("12.375000"), 12.375);
    EXPECT_DOUBLE_EQ(AtoF("  -1.5abc"), -1.5);
    EXPECT_DOUBLE_EQ(AtoF("+3"), 3.0);
    EXPECT_DOUBLE_EQ(AtoF("abc"), 0.0);
    EXPECT_DOUBLE_EQ(AtoF(""), 0.0);
    // Reading stops at the space after 0120, so the second number is never reached, and the
    // leading zero is read as decimal.
    EXPECT_EQ(AtoI(" 0120 0090"), 120);
    EXPECT_EQ(AtoI("-030"), -30);
    EXPECT_EQ(AtoI("1,000"), 1);
    EXPECT_EQ(AtoI("x"), 0);
    // A value past the int range is held at 2147483647 instead of wrapping.
    EXPECT_EQ(AtoI("99999999999"), 2147483647);
}

TEST(Numbers, ReadExactlyAsTheCLibraryDoes)
{
    // The C library's own reading is the reference (this test runs in the "C" locale).
    for (const char* text :
         { "+-5", "--5", "-+5", "++5", " - 5", "+5", "-5", " \t7x", "-0", "+.5", "-.5e1", "1e3", "5-", "." }) {
        EXPECT_DOUBLE_EQ(AtoF(text), std::atof(text)) << text;
        EXPECT_EQ(AtoI(text), std::atoi(text)) << text;
    }
}

TEST(Numbers, FormatFixedHasSixDecimals)
{
    EXPECT_EQ(FormatFixed(0.375).str(), "0.375000");
    EXPECT_EQ(FormatFixed(-0.75).str(), "-0.750000");
    EXPECT_EQ(FormatFixed(1.0 / 3).str(), "0.333333");
}
