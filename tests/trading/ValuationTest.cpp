// What positions are worth, on cases worked out by hand.

#include <gtest/gtest.h>

#include "tests/trading/TradingFixture.h"
#include "trading/Valuation.h"

namespace {

// For one ticker: the shares left, the cost of those shares, last × shares, their difference, and
// change × shares.
struct CValueCase {
    const char* name;
    std::vector<CTradeSpec> trades;
    const char* last;
    const char* change;
    std::uint32_t shares;
    double cost;
    double marketValue;
    double gain;
    double dayChange;
};

// In the sale case, 1820 − 364 = 1456 of cost remains; 120 × 20 = 2400, so the gain is 944, and
// −0.5 × 120 = −60. For the buy without an amount, 8 × 0.375 + 1.5 = 4.5; an empty change gives a
// day change of 0.
const CValueCase kCases[] = {
    // 100 × 10 + 10 = 1010; 100 × 12.5 = 1250; 100 × 0.25 = 25.
    { "OneBuyWithCommission",
      { { "01/02/98", kBuy, "10", "100", "10", "$1010.00" } },
      "12 1/2",
      "+1/4",
      100,
      1010,
      1250,
      240,
      25 },
    // Held 150 at a cost of 1010 + 810 = 1820; selling 30 of 150 takes a fifth: 364.
    { "SaleTakesItsFractionOfTheCost",
      { { "01/02/98", kBuy, "10", "100", "10", "$1010.00" },
        { "02/02/98", kBuy, "16", "50", "10", "$810.00" },
        { "03/02/98", kSell, "20", "30", "5", "$595.00" } },
      "20",
      "-1/2",
      120,
      1456,
      2400,
      944,
      -60 },
    // Entered sell first, dated after the buy: the date order counts.
    { "TradesInDateOrder",
      { { "06/01/98", kSell, "12", "50", "", "$600.00" }, { "01/01/98", kBuy, "10", "100", "", "$1000.00" } },
      "11",
      "0",
      50,
      500,
      550,
      50,
      0 },
    // A position sold whole starts the next from nothing.
    { "ClosedPositionStartsAgain",
      { { "01/01/98", kBuy, "10", "10", "", "$100.00" },
        { "02/01/98", kSell, "12", "10", "", "$120.00" },
        { "03/01/98", kBuy, "20", "5", "", "$100.00" } },
      "21",
      "+1",
      5,
      100,
      105,
      5,
      5 },
    // A buy recorded without an amount counts shares × price + commission.
    { "BuyWithoutAmount", { { "01/01/98", kBuy, "3/8", "8", "1.5", "" } }, "1", "", 8, 4.5, 8, 3.5, 0 },
};

TEST(ValuationTest, PositionsWorkedByHand)
{
    for (const CValueCase& c : kCases) {
        SCOPED_TRACE(c.name);
        auto ticker = MakeTicker(c.trades);
        ticker->m_strLast = c.last;
        ticker->m_strChange = c.change;
        // Records the first date as entered, to show that ValuePosition works on its own ordering
        // and leaves the ticker's array untouched.
        const std::string order = DatesOf(*ticker).front();
        const CPositionValue value = ValuePosition(*ticker);
        EXPECT_EQ(value.nShares, c.shares);
        EXPECT_NEAR(value.cost, c.cost, 1e-9);
        // Asserted because the lines below dereference the optional values.
        ASSERT_TRUE(value.marketValue);
        EXPECT_NEAR(*value.marketValue, c.marketValue, 1e-9);
        EXPECT_NEAR(*value.unrealizedGain, c.gain, 1e-9);
        EXPECT_NEAR(*value.dayChange, c.dayChange, 1e-9);
        EXPECT_EQ(DatesOf(*ticker).front(), order) << "the trades keep their own order";
    }
}

TEST(ValuationTest, PortfolioTotalsCountPositionsOnly)
{
    CTavrinDoc doc;
    auto held = MakeTicker({ { "01/02/98", kBuy, "10", "100", "10", "$1010.00" } });
    held->m_strLast = "12";
    held->m_strChange = "+1";
    doc.AddTicker(std::move(held));
    doc.AddTicker(std::make_unique<CStkTicker>("NONE")); // no trades: no position
    auto sold = MakeTicker(
        { { "01/01/98", kBuy, "10", "10", "", "$100.00" }, { "02/01/98", kSell, "12", "10", "", "$120.00" } });
    sold->m_strLast = "50";
    doc.AddTicker(std::move(sold));
    auto unquoted = MakeTicker({ { "01/01/98", kBuy, "5", "10", "", "$50.00" } }); // no last price yet
    doc.AddTicker(std::move(unquoted));

    // Only the held and the unquoted tickers count as positions. The ticker with no trades and the
    // one sold whole drop out. The unquoted buy adds its 50 to the cost (1010 + 50 = 1060) but
    // nothing to market value. The totals are then 12 × 100 = 1200 market value, 1200 − 1010 = 190
    // gain, and 1 × 100 = 100 day change.
    const CPortfolioValue value = ValuePortfolio(doc);
    ASSERT_EQ(value.positions.size(), 2u);
    EXPECT_FALSE(value.positions[1].marketValue) << "no price, no market value";
    EXPECT_NEAR(value.cost, 1060, 1e-9);
    EXPECT_NEAR(value.marketValue, 1200, 1e-9);
    EXPECT_NEAR(value.unrealizedGain, 190, 1e-9);
    EXPECT_NEAR(value.dayChange, 100, 1e-9);
}

TEST(ValuationTest, MoneyIsRoundedToTheCent)
{
    // MoneyText rounds to the cent, unlike the cut in the gain cells, and −0.001 rounds to "$0.00"
    // with no minus sign.
    EXPECT_EQ(MoneyText(1259.999).str(), "$1260.00");
    EXPECT_EQ(MoneyText(-3.5).str(), "$-3.50");
    EXPECT_EQ(MoneyText(-0.001).str(), "$0.00");
}

} // namespace
