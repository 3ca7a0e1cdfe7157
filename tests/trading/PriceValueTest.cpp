// Prices read for amounts and gains come out exactly as atof of FractionToDecimal.

#include <gtest/gtest.h>

#include "platform/Numbers.h"
#include "trading/PriceValue.h"

// Each price is checked for exact equality with the parser's own decimal text read back by AtoF,
// and the streamed message names the price that differs.
TEST(PriceValue, IsExactlyTheNumberOfTheDecimalText)
{
    // The list mixes well-formed fractions with signed, malformed, zero-denominator and overlong
    // text, so that every branch of the reading is compared, not just the usual cases.
    const char* const prices[] = {
        "12 1/2", "112 1/2", "12 3/8", "3/8", "1/3", "2/3", "0 1/3", "5 1/7", "999999999 1/3", "1234567890 1/3",
        "7 5/4", "1 999999999999999/1", "12 3/0", "3/0", "0/0", "12 0/8", "1 1/1000001", "1 5/10000000",
        "12.375", "12", "", "-1 3/4", "+1 1/4", "-3/8", "+3/8", " 1/2", "x 1/2", "1a 1/2", "1 1 1/2", "1 1/2/3",
        "1/2 3", "12 a/8", "12 3/b", "12 /8", "12 3/", "/8", "1/", "9 1/2 ", "0000000001 1/2", "12 1234567890123456/2",
    };
    CTavrinDoc doc;
    for (const char* price : prices) {
        const double expected = AtoF(doc.FractionToDecimal(price));
        EXPECT_EQ(PriceValue(doc, price), expected) << '"' << price << '"';
    }
    // Wholes step 0, 7, ..., 294 over every denominator 1 to 64, and numerators run to denominator
    // + 1 so that improper fractions such as "7 8/7" are covered too; ASSERT stops at the first
    // difference instead of flooding the output.
    for (int whole = 0; whole < 300; whole += 7) {
        for (int denominator = 1; denominator <= 64; ++denominator) {
            for (int numerator = 0; numerator <= denominator + 1; ++numerator) {
                const CString price = FormatString("%d %d/%d", whole, numerator, denominator);
                ASSERT_EQ(PriceValue(doc, price), AtoF(doc.FractionToDecimal(price))) << price.c_str();
            }
        }
    }
}
