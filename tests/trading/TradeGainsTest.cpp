// Gains per sale and shares on hand, and the rows of the trade list that show them.

#include <gtest/gtest.h>

#include "tests/trading/TradingFixture.h"
#include "trading/TradeGains.h"
#include "trading/TradeList.h"

namespace {

// One gain scenario: trades in entry order, the expected gain cell of each after sorting, and the
// shares left at the end.
struct CGainsCase {
    const char* name;
    std::vector<CTradeSpec> trades;
    std::vector<std::string> gainCells; // the "Cum. Gain" cell of each trade in list order
    std::uint32_t sharesOnHand;
};

void PrintTo(const CGainsCase& c, std::ostream* out)
{
    *out << c.name;
}

// Worked numbers for the first cases. Selling 50 of 100 bought for 1000 takes half the cost, so
// the gain is 1000 − 500 = 500, and the next sell adds another 500. The gain is figured from
// price, shares and commission rather than the recorded amount: 10 − 12.345678 − 10 gives
// −12.345678, which is cut to "$-12.34", although the amount shows "$-2.35". The commission "1/2"
// counts as 0.5 here: 122.5 − 0.5 − 105 = 17.
const CGainsCase kGainsCases[] = {
    { "SecondSellOfAPositionGainsAgainstWhatIsLeft",
      { { "01/02/97", kBuy, "10", "100", "", "$1000.00" },
        { "02/03/97", kSell, "20", "50", "0", "$1000.00" },
        { "03/04/97", kSell, "20", "50", "0", "$1000.00" } },
      { "", "$500.00", "$1000.00" },
      0 },
    { "CommissionsCountInTheNetCostAndAgainstTheSale",
      { { "01/02/97", kBuy, "10", "100", "10", "$1010.00" }, { "02/03/97", kSell, "12", "100", "10", "$1190.00" } },
      { "", "$180.00" },
      0 },
    { "NegativeGainIsCutNotRounded",
      { { "01/02/97", kBuy, "10", "100", "", "$1000.00" }, { "02/03/97", kSell, "10", "1", "12.345678", "$-2.35" } },
      { "", "$-12.34" },
      99 },
    { "FractionalPricesAndCommissions",
      { { "01/02/97", kBuy, "10 1/2", "10", "", "$105.00" }, { "02/03/97", kSell, "12 1/4", "10", "1/2", "$122.00" } },
      { "", "$17.00" },
      0 },
    { "FirstTradeASellHasNoGain",
      { { "01/02/97", kSell, "20", "50", "", "$1000.00" }, { "02/03/97", kBuy, "10", "100", "", "$1000.00" } },
      { "", "" },
      100 },
    { "SellWhileNoneHeldHasNoGainAndChangesNothing",
      { { "01/02/97", kBuy, "10", "100", "", "$1000.00" },
        { "02/03/97", kSell, "12", "100", "", "$1200.00" },
        { "03/04/97", kSell, "12", "50", "", "$600.00" },
        { "04/05/97", kBuy, "10", "10", "", "$100.00" },
        { "05/06/97", kSell, "11", "10", "", "$110.00" } },
      { "", "$200.00", "", "", "$10.00" },
      0 },
    { "OversellGainsAsUsualThenLeavesNoSharesAndNoCost",
      { { "01/02/97", kBuy, "10", "100", "", "$1000.00" },
        { "02/03/97", kSell, "12", "150", "", "$1800.00" },
        { "03/04/97", kBuy, "5", "10", "", "$50.00" },
        { "04/05/97", kSell, "6", "10", "", "$60.00" } },
      { "", "$300.00", "", "$10.00" },
      0 },
    { "OversellAsTheLastTradeLeavesNoShares",
      { { "01/02/97", kBuy, "10", "100", "", "$1000.00" }, { "02/03/97", kSell, "12", "150", "", "$1800.00" } },
      { "", "$300.00" },
      0 },
    { "ClosedPositionDoesNotCarryIntoTheNext",
      { { "01/02/97", kBuy, "10", "100", "", "$1000.00" },
        { "02/03/97", kSell, "12", "100", "", "$1200.00" },
        { "03/04/97", kBuy, "10", "100", "", "$1000.00" },
        { "04/05/97", kSell, "10", "100", "", "$1000.00" } },
      { "", "$200.00", "", "$0.00" },
      0 },
    { "GainsFollowTheCenturyOrder",
      { { "01/05/00", kSell, "20", "100", "", "$2000.00" }, { "06/15/98", kBuy, "10", "100", "", "$1000.00" } },
      { "", "$1000.00" },
      0 },
    { "FourDigitYearsOrderTheGains",
      { { "06/01/1970", kSell, "20", "100", "", "$2000.00" }, { "06/01/1965", kBuy, "10", "100", "", "$1000.00" } },
      { "", "$1000.00" },
      0 },
    { "SameDaySellEnteredFirstCountsAfterTheBuy",
      { { "05/14/97", kSell, "12", "100", "", "$1200.00" }, { "05/14/97", kBuy, "10", "100", "", "$1000.00" } },
      { "", "$200.00" },
      0 },
    { "OtherKindsAreSkipped",
      { { "01/02/97", kBuy, "10", "100", "", "$1000.00" },
        { "02/03/97", 7, "99", "100", "", "$9900.00" },
        { "03/04/97", kSell, "11", "100", "", "$1100.00" } },
      { "", "", "$100.00" },
      0 },
};

class ComputeGainsTest : public ::testing::TestWithParam<CGainsCase> { };

TEST_P(ComputeGainsTest, ShowsEachSellsGainAndTheSharesOnHand)
{
    const CGainsCase& c = GetParam();
    CTavrinDoc doc;
    auto ticker = MakeTicker(c.trades);
    ticker->m_nSharesOnHand = 12345; // recomputed, not added to
    // Trades are sorted by date before gains are figured, so a sell entered before its
    // earlier-dated buy still gains against it.
    SortAndComputeGains(*ticker);
    std::vector<std::string> cells;
    for (const auto& trade : ticker->m_arrTrades)
        cells.push_back(TradeRowCells(*trade)[5].str());
    EXPECT_EQ(cells, c.gainCells);
    EXPECT_EQ(ticker->m_nSharesOnHand, c.sharesOnHand);
    // Figuring gains alone must not mark the document as modified.
    EXPECT_FALSE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Trading, ComputeGainsTest, ::testing::ValuesIn(kGainsCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace

TEST(ComputeGains, KeepsTheGainInFixedFormAndEmptiesAStaleOne)
{
    CTavrinDoc doc;
    auto ticker = MakeTicker(
        { { "01/02/97", kBuy, "10", "100", "", "$1000.00" }, { "02/03/97", kSell, "10", "1", "12.345678", "$-2.35" } });
    ComputeGains(*ticker);
    // The stored gain keeps six decimal places in fixed form; only the displayed cell cuts it to
    // cents.
    EXPECT_EQ(ticker->m_arrTrades[1]->m_strGain.str(), "-12.345678");

    // Once the buy is gone the sell has no shares to sell from.
    ticker->m_arrTrades.erase(ticker->m_arrTrades.begin());
    ComputeGains(*ticker);
    EXPECT_TRUE(ticker->m_arrTrades[0]->m_strGain.IsEmpty());
    EXPECT_EQ(ticker->m_nSharesOnHand, 0u);
}

TEST(ComputeGains, StopsAtANullEntry)
{
    CTavrinDoc doc;
    auto ticker = MakeTicker({ { "01/02/97", kBuy, "10", "100", "", "$1000.00" } });
    // Counting stops at the null entry, so the buy after it is never added: 100 shares, not 200.
    ticker->m_arrTrades.push_back(nullptr);
    ticker->m_arrTrades.push_back(MakeTrade({ "01/03/97", kBuy, "10", "100", "", "$1000.00" }));
    ComputeGains(*ticker);
    EXPECT_EQ(ticker->m_nSharesOnHand, 100u);
}

TEST(TradeList, RowsShowThePriceUnderTheTradesKind)
{
    auto buy = MakeTrade({ "05/14/97", kBuy, "12 1/2", "100", "10", "$1260.00" });
    auto sell = MakeTrade({ "05/15/97", kSell, "20", "50", "9.95", "$990.05" });
    // The stored gain is shown cut to "$361.04", not rounded to "$361.05".
    sell->m_strGain = "361.049000";
    // The price sits under Buy or Sell by kind, the other cell stays empty, and a buy shows no
    // gain.
    EXPECT_EQ(TradeRowCells(*buy), (CTradeRow { "05/14/97", "12 1/2", "", "100", "$1260.00", "", "10" }));
    EXPECT_EQ(TradeRowCells(*sell), (CTradeRow { "05/15/97", "", "20", "50", "$990.05", "$361.04", "9.95" }));

    std::string headers;
    // Each header is encoded as its name, '>' for right-aligned or '<' for left-aligned, and its
    // width.
    for (const CTradeColumn& column : kTradeColumns)
        headers += std::string(column.m_pszHeader) + (column.m_bRightAligned ? ">" : "<") +
                   std::to_string(column.m_nWidth) + " ";
    EXPECT_EQ(headers, "Date<75 Buy>75 Sell>75 Shares>75 Amount>75 Cum. Gain>80 Comm>75 ");
}

TEST(RemoveTrades, RemovesTheChosenTradesMarksTheDocumentAndGainsFollow)
{
    CTavrinDoc doc;
    auto ticker = MakeTicker({ { "01/02/97", kBuy, "10", "100", "", "$1000.00" },
                               { "02/03/97", kBuy, "20", "100", "", "$2000.00" },
                               { "03/04/97", kSell, "30", "50", "", "$1500.00" },
                               { "04/05/97", kSell, "30", "50", "", "$1500.00" } });
    // Two buys make 200 shares costing 3000. Selling 50 takes a quarter of the cost, 750, against
    // 1500, for a gain of 750; the second sell brings it to 1500, and 100 shares are left.
    SortAndComputeGains(*ticker);
    EXPECT_EQ(TradeRowCells(*ticker->m_arrTrades[2])[5].str(), "$750.00");
    EXPECT_EQ(ticker->m_nSharesOnHand, 100u);

    // Deleting the second buy and the last sell, the same trade named twice.
    const CTradeInf* secondBuy = ticker->m_arrTrades[1].get();
    const CTradeInf* lastSell = ticker->m_arrTrades[3].get();
    // The same trade named twice counts once, and the order of the pointers does not matter.
    EXPECT_EQ(RemoveTrades(doc, *ticker, { lastSell, secondBuy, lastSell }), 2);
    EXPECT_TRUE(doc.IsModified());
    SortAndComputeGains(*ticker);
    ASSERT_EQ(DatesOf(*ticker), (std::vector<std::string> { "01/02/97", "03/04/97" }));
    // After removal, 100 shares costing 1000 remain. Selling 50 takes 500 of the cost against
    // 1500, for a gain of 1000, leaving 50 shares.
    EXPECT_EQ(TradeRowCells(*ticker->m_arrTrades[1])[5].str(), "$1000.00");
    EXPECT_EQ(ticker->m_nSharesOnHand, 50u);
    EXPECT_EQ(TradeDetailsCaption(*ticker).str(), "Trade Details for IBM - Shares on Hand: 50");

    CTavrinDoc untouched;
    CTradeInf stranger;
    // A trade the ticker does not hold, and a null pointer, are both ignored: nothing is removed
    // and the document stays unmarked.
    EXPECT_EQ(RemoveTrades(untouched, *ticker, { &stranger, nullptr }), 0);
    EXPECT_FALSE(untouched.IsModified());
    EXPECT_EQ(ticker->m_arrTrades.size(), 2u);
}
