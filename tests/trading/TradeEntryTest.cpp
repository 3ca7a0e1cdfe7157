// Entering a trade: the amount as typed, the check against the shares on hand, Apply.

#include <gtest/gtest.h>

#include <optional>

#include "tests/trading/TradingFixture.h"
#include "trading/TradeEntry.h"
#include "trading/TradeList.h"

namespace {

// The amount is nullopt where ComputeAmount is expected to produce nothing.
struct CAmountCase {
    const char* name;
    std::int32_t buySell;
    const char* price;
    const char* shares;
    const char* commission;
    std::optional<std::string> amount;
};

void PrintTo(const CAmountCase& c, std::ostream* out)
{
    *out << c.name;
}

// Worked numbers: 12.5 × 100 + 10 = 1260; 20 × 50 − 9.95 = 990.05; the commission "9 1/2" counts
// as 9, so 1000 − 9 = 991; 0.333 × 3 = 0.999 is cut to 0.99; 1 − 4.5 = −3.5 shows as "$-3.50";
// kind −1 subtracts as a sell does, 20 − 1 = 19.
const CAmountCase kAmountCases[] = {
    { "BuyAtAFractionAddsTheCommission", kBuy, "12 1/2", "100", "10", "$1260.00" },
    { "SellTakesOffTheCommission", kSell, "20", "50", "9.95", "$990.05" },
    { "FractionalCommissionIsReadAsItsWholePart", kSell, "20", "50", "9 1/2", "$991.00" },
    { "DigitsBeyondTheCentsAreCutNotRounded", kBuy, "0.333", "3", "", "$0.99" },
    { "NegativeAmountKeepsItsSign", kSell, "1", "1", "4.5", "$-3.50" },
    { "NoKindChosenSubtractsTheCommission", -1, "10", "2", "1", "$19.00" },
    { "TextThatIsNoNumberReadsAsZero", kBuy, "abc", "10", "", "$0.00" },
    { "EmptyPriceLeavesTheAmountAlone", kBuy, "", "10", "1", std::nullopt },
    { "EmptySharesLeaveTheAmountAlone", kSell, "12", "", "1", std::nullopt },
};

class ComputeAmountTest : public ::testing::TestWithParam<CAmountCase> { };

TEST_P(ComputeAmountTest, ShowsTheAmountAsTheDialogDoes)
{
    const CAmountCase& c = GetParam();
    CTavrinDoc doc;
    CTradeEntry entry;
    entry.m_nBuySell = c.buySell;
    entry.m_strPrice = c.price;
    entry.m_strShares = c.shares;
    entry.m_strCommission = c.commission;
    std::optional<CString> amount = ComputeAmount(entry);
    // Presence is asserted first, so the text comparison below never hides a missing or an
    // unexpected amount behind the "(none)" placeholder.
    ASSERT_EQ(amount.has_value(), c.amount.has_value());
    EXPECT_EQ(amount.value_or("(none)").str(), c.amount.value_or("(none)"));
}

INSTANTIATE_TEST_SUITE_P(Trading, ComputeAmountTest, ::testing::ValuesIn(kAmountCases),
                         [](const auto& param) { return std::string(param.param.name); });

// One Apply after another on the same ticker, as in one run of the trade dialog.
struct CApplyStep {
    // heldAfter is the ticker's shares on hand expected once this step has been applied.
    std::int32_t buySell;
    const char* shares;
    ETradeResult result;
    std::uint32_t heldAfter;
};

struct CApplyCase {
    const char* name;
    std::uint32_t heldBefore;
    std::vector<CApplyStep> steps;
};

void PrintTo(const CApplyCase& c, std::ostream* out)
{
    *out << c.name;
}

// A sell above the holding, or a negative sell, is refused and leaves the count alone. The sell
// "many" reads as 0 shares, so it is recorded and changes nothing. A buy of −5 against 3 shares
// leaves 0 rather than wrapping the unsigned count. Kind −1 records nothing.
const CApplyCase kApplyCases[] = {
    { "SellOfMoreThanHeldIsRefused", 100, { { kSell, "150", ETradeResult::SellRefused, 100 } } },
    { "SellOfAllIsAccepted", 100, { { kSell, "100", ETradeResult::Recorded, 0 } } },
    { "BuyThenSellOfTheNewTotal",
      100,
      { { kBuy, "50", ETradeResult::Recorded, 150 }, { kSell, "150", ETradeResult::Recorded, 0 } } },
    { "NegativeSellIsAlwaysRefused", 100, { { kSell, "-5", ETradeResult::SellRefused, 100 } } },
    { "SellOfTextThatIsNoNumberSellsNothing", 100, { { kSell, "many", ETradeResult::Recorded, 100 } } },
    { "NegativeBuyBeyondTheHoldingLeavesNone", 3, { { kBuy, "-5", ETradeResult::Recorded, 0 } } },
    { "NoKindRecordsNothing", 100, { { -1, "5", ETradeResult::NoTradeKind, 100 } } },
};

class AppendTradeTest : public ::testing::TestWithParam<CApplyCase> { };

TEST_P(AppendTradeTest, ChecksTheSharesOnHandAndRecords)
{
    const CApplyCase& c = GetParam();
    CTavrinDoc doc;
    CStkTicker ticker("IBM");
    ticker.m_nSharesOnHand = c.heldBefore;
    // Counts the steps expected to record, since each recorded step must add exactly one trade to
    // the ticker.
    std::size_t recorded = 0;
    for (const CApplyStep& step : c.steps) {
        CTradeEntry entry;
        entry.m_nBuySell = step.buySell;
        entry.m_strShares = step.shares;
        EXPECT_EQ(AppendTrade(doc, ticker, entry), step.result) << step.shares;
        recorded += step.result == ETradeResult::Recorded;
        EXPECT_EQ(ticker.m_nSharesOnHand, step.heldAfter) << step.shares;
        EXPECT_EQ(ticker.m_arrTrades.size(), recorded);
    }
    // The document is marked modified only when at least one step recorded a trade; refused steps
    // leave it unmarked.
    EXPECT_EQ(doc.IsModified(), recorded > 0 ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(Trading, AppendTradeTest, ::testing::ValuesIn(kApplyCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace

TEST(AppendTrade, RecordsTheFieldsAsTypedAndAgainOnASecondApply)
{
    CTavrinDoc doc;
    CStkTicker ticker("IBM");
    ticker.m_nSharesOnHand = 100;
    // The fields run date, price, shares, commission, amount, kind. The amount starts empty and is
    // filled on the next line.
    CTradeEntry entry { "05/14/97", "20", "50", "9 1/2", "", kSell };
    // ComputeAmount gives "$991.00" here (1000 − 9). value_or keeps the typed text whenever no
    // amount can be computed.
    entry.m_strAmount = ComputeAmount(entry).value_or(entry.m_strAmount);

    ASSERT_EQ(AppendTrade(doc, ticker, entry), ETradeResult::Recorded);
    // Applying the same entry twice sells 50 twice, taking 100 shares on hand down to 0, as the
    // caption below shows.
    ASSERT_EQ(AppendTrade(doc, ticker, entry), ETradeResult::Recorded);
    ASSERT_EQ(ticker.m_arrTrades.size(), 2u);
    for (const auto& trade : ticker.m_arrTrades) {
        EXPECT_EQ(trade->m_strDate.str(), "05/14/97");
        EXPECT_EQ(trade->m_strPrice.str(), "20");
        EXPECT_EQ(trade->m_strShares.str(), "50");
        EXPECT_EQ(trade->m_strCommission.str(), "9 1/2");
        EXPECT_EQ(trade->m_strAmount.str(), "$991.00");
        EXPECT_EQ(trade->m_nBuySell, kSell);
        EXPECT_TRUE(trade->m_strGain.IsEmpty());
    }
    // The caption has two spaces between "Trade" and the symbol.
    EXPECT_EQ(TradeCaption(ticker).str(), "Trade  IBM - Shares on Hand: 0");
}

TEST(AppendTrade, WithoutAComputedAmountRecordsItEmpty)
{
    CTavrinDoc doc;
    CStkTicker ticker("IBM");
    // With the price empty there is no amount, yet the trade is still recorded and its 10 shares
    // are added.
    CTradeEntry entry { "05/14/97", "", "10", "", "", kBuy };
    EXPECT_FALSE(ComputeAmount(entry).has_value());
    ASSERT_EQ(AppendTrade(doc, ticker, entry), ETradeResult::Recorded);
    EXPECT_TRUE(ticker.m_arrTrades[0]->m_strAmount.IsEmpty());
    EXPECT_EQ(ticker.m_nSharesOnHand, 10u);
}
