// Reading a price text for alerts, amounts and gains is atof of FractionToDecimal of it,
// to the bit, whatever the shortcut it takes for plain fractions.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "document/TavrinDoc.h"
#include "platform/Numbers.h"
#include "document/PriceNumber.h"

namespace {

void ExpectSameAsTheDecimalText(const std::string& price)
{
    // The reference value: the price text rewritten by FractionToDecimal and then read by AtoF.
    const double expected = AtoF(CTavrinDoc::FractionToDecimal(price));
    // PriceNumber may take its own route, but it must land on exactly the reference bits.
    const double read = PriceNumber(price);
    // On a mismatch, the message prints the price and both numbers.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected))
        << '"' << price << "\" reads " << read << ", its decimal text " << expected;
}

// Malformed shapes are held to the same rule as good ones: whatever the decimal-text path yields
// for them, PriceNumber must yield too.
TEST(PriceNumber, ReadsEveryShapeOfPriceAsItsDecimalText)
{
    // The shapes cover signs on either part, doubled or missing spaces, zero and non-numeric
    // denominators, exponents past the double range, improper fractions, long digit runs and text
    // after the fraction.
    const char* const shapes[] = { "",
                                   "12",
                                   "12.5",
                                   "12.500000",
                                   "1,234",
                                   "n/a",
                                   "  7",
                                   "+3",
                                   "-0",
                                   "12 3/8",
                                   "+1 1/4",
                                   "-1 3/4",
                                   "3/8",
                                   "-3/8",
                                   "+3/8",
                                   "100 15/16",
                                   "12 3/0",
                                   "12 3/x",
                                   "5/",
                                   "1/2 3",
                                   "7 /",
                                   " 1/2",
                                   "- 1/2",
                                   "+ 1/2",
                                   "$12 1/2",
                                   "ab 1/2",
                                   "12  1/2",
                                   "12 -1/2",
                                   "12 1/-2",
                                   "-0/8",
                                   "0 0/0",
                                   "12 1/128",
                                   "12 3/128",
                                   "0 5/2000000",
                                   "0 1/3",
                                   "0 2/3",
                                   "99 7/9",
                                   "1 5/3",
                                   "1 9999999/10000000",
                                   "123456789 1/2",
                                   "1234567890 1/2",
                                   "12 1e400/1",
                                   "12 1/1e-400",
                                   "12 1e300/1e-10",
                                   "999999999 999999/1000000",
                                   "3 1/2 extra",
                                   "12 1/2/4",
                                   "12 1/ 2",
                                   "12 0x1/2",
                                   "12 1/2.",
                                   "1/2",
                                   "+/",
                                   "-/",
                                   "/",
                                   "12 inf/1",
                                   "12 nan/1",
                                   "7 5/4",
                                   "1 999999999999999/1",
                                   "3/0",
                                   "0/0",
                                   "1 1/1000001",
                                   "1 5/10000000",
                                   "x 1/2",
                                   "1a 1/2",
                                   "1 1 1/2",
                                   "12 a/8",
                                   "12 /8",
                                   "12 3/",
                                   "/8",
                                   "9 1/2 ",
                                   "0000000001 1/2",
                                   "12 1234567890123456/2" };
    // Each shape goes through the helper, so one failing shape is reported and the loop goes on to
    // the rest.
    for (const char* price : shapes)
        ExpectSameAsTheDecimalText(price);
}

// Sweeps the quote fractions exhaustively instead of sampling them.
TEST(PriceNumber, ReadsEveryQuoteFractionAsItsDecimalText)
{
    // There are 3 signs, 5 whole parts and the 9 power-of-two denominators from 1 to 256.
    // Numerators run from 0 to the denominator inclusive, so n/n is included, which gives 520
    // fractions per sign and whole part, 7800 cases in all.
    for (const char* sign : { "", "+", "-" })
        for (int whole : { 0, 1, 49, 100, 4095 })
            for (int denominator = 1; denominator <= 256; denominator *= 2)
                for (int numerator = 0; numerator <= denominator; ++numerator)
                    ExpectSameAsTheDecimalText(std::string(sign) + std::to_string(whole) + " " +
                                               std::to_string(numerator) + "/" + std::to_string(denominator));
    // Bare proper fractions for every denominator from 1 to 300, 45150 cases. These include
    // denominators such as 3 and 7, whose decimal form never ends.
    for (int denominator = 1; denominator <= 300; ++denominator)
        for (int numerator = 0; numerator < denominator; ++numerator)
            ExpectSameAsTheDecimalText(std::to_string(numerator) + "/" + std::to_string(denominator));
}

} // namespace

// A target is a price that reads as what it shows, or empty; anything else would read
// as another number (a word as 0, which every price reaches).
TEST(PriceTarget, ReadsPricesAndEmptyAndRefusesTheRest)
{
    // Each row gives the typed text, the expected result and the target expected after the call.
    const struct {
        const char* typed;
        bool read;
        const char* target;
    } cases[] = {
        { "12", true, "12" },
        { "12.50", true, "12.50" },
        { ".5", true, ".5" },
        { "12 1/2", true, "12 1/2" },
        { "3/8", true, "3/8" },
        { "  12 1/2\t", true, "12 1/2" },
        { "", true, "" },
        { "   ", true, "" },
        { "abc", false, "unchanged" },
        { "12abc", false, "unchanged" },
        { "12,50", false, "unchanged" },
        { "12.", false, "unchanged" },
        { "1.2.3", false, "unchanged" },
        { "-5", false, "unchanged" },
        { "+5", false, "unchanged" },
        { "12 1/0", false, "unchanged" },
        { "12  1/2", false, "unchanged" },
        { "1e3", false, "unchanged" },
        { "1234567890", false, "unchanged" },
    };
    for (const auto& c : cases) {
        // The target starts as "unchanged", so a refused input shows whether ReadPriceTarget left
        // it as it was.
        CString target = "unchanged";
        // Every row ending in "unchanged" expects false, so refusal and leaving the target alone
        // are checked together.
        EXPECT_EQ(ReadPriceTarget(c.typed, target), c.read) << '"' << c.typed << '"';
        // Accepted text is stored trimmed: "  12 1/2\t" becomes "12 1/2", and blanks become empty.
        EXPECT_EQ(target, c.target) << '"' << c.typed << '"';
        // *c.target skips the rows that expect an empty target, and only accepted prices are
        // checked here.
        if (c.read && *c.target) {
            // An accepted price must also read above zero, unlike a word, which would read as 0.
            EXPECT_GT(PriceNumber(target), 0) << c.typed;
        }
    }
}
