#include <gtest/gtest.h>

#include "platform/Numbers.h"

TEST(Numbers, ReadLikeAtofAndAtoi)
{
    EXPECT_DOUBLE_EQ(AtoF("12.375000"), 12.375);
    EXPECT_DOUBLE_EQ(AtoF("  -1.5abc"), -1.5);
    EXPECT_DOUBLE_EQ(AtoF("+3"), 3.0);
    EXPECT_DOUBLE_EQ(AtoF("abc"), 0.0);
    EXPECT_DOUBLE_EQ(AtoF(""), 0.0);
    EXPECT_EQ(AtoI(" 0120 0090"), 120);
    EXPECT_EQ(AtoI("-030"), -30);
    EXPECT_EQ(AtoI("1,000"), 1);
    EXPECT_EQ(AtoI("x"), 0);
    EXPECT_EQ(AtoI("99999999999"), 2147483647);
}

TEST(Numbers, FormatFixedHasSixDecimals)
{
    EXPECT_EQ(FormatFixed(0.375).str(), "0.375000");
    EXPECT_EQ(FormatFixed(-0.75).str(), "-0.750000");
    EXPECT_EQ(FormatFixed(1.0 / 3).str(), "0.333333");
}
