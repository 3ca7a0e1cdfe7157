// What a desktop notification says of an alert step: one line per fired ticker with its
// symbol, price and band (and the day's high or low when only that reached the band),
// a summary naming the symbols, and a long list cut with a count of the rest.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "alerts/AlertNotice.h"

namespace {

// Each case gives one ticker's texts and fund flag, along with the line expected from it; an empty
// line means the ticker gives no notice line.
struct CLineCase {
    const char* name;
    bool fund;
    const char* last;
    const char* high;
    const char* low;
    const char* highTarget;
    const char* lowTarget;
    const char* line;
};

class AlertNoticeLineTest : public testing::TestWithParam<CLineCase> { };

// Each ticker is built fresh, with symbol "IBM" and only the fields of its case set.
TEST_P(AlertNoticeLineTest, NamesSymbolPriceAndBand)
{
    const CLineCase& c = GetParam();
    CStkTicker ticker("IBM");
    ticker.m_bMutualFund = c.fund ? TRUE : FALSE;
    ticker.m_strLast = c.last;
    ticker.m_strHigh = c.high;
    ticker.m_strLow = c.low;
    ticker.m_strHighTarget = c.highTarget;
    ticker.m_strLowTarget = c.lowTarget;
    EXPECT_EQ(AlertNoticeLine(ticker).str(), c.line);
}

// "HighByDayHigh" has last 49 7/8 below target 50, but its day high 50 1/8 reaches the target, so
// the day high is named in parentheses. "FundIgnoresDayHigh" uses the same numbers for a fund and
// gives no line, because a fund's day high is not counted. "NotReached" sits at 45 with day range
// 44 to 46, inside the 40 to 50 band, and "NoPriceYet" gives no line even though it has targets.
INSTANTIATE_TEST_SUITE_P(Bands, AlertNoticeLineTest,
                         testing::Values(CLineCase { "HighByLast", false, "101 1/4", "102", "99", "100", "",
                                                     "IBM at 101 1/4 reached its high target of 100" },
                                         CLineCase { "HighAtEquality", false, "50", "50", "49", "50", "",
                                                     "IBM at 50 reached its high target of 50" },
                                         CLineCase { "HighByDayHigh", false, "49 7/8", "50 1/8", "49", "50", "",
                                                     "IBM at 49 7/8 (day high 50 1/8) reached its high target of 50" },
                                         CLineCase { "LowByLast", false, "29.5", "31", "29", "", "30",
                                                     "IBM at 29.5 reached its low target of 30" },
                                         CLineCase { "LowByDayLow", false, "30 1/8", "31", "29 3/4", "", "30",
                                                     "IBM at 30 1/8 (day low 29 3/4) reached its low target of 30" },
                                         CLineCase { "FundIgnoresDayHigh", true, "49 7/8", "50 1/8", "49", "50", "",
                                                     "" },
                                         CLineCase { "NotReached", false, "45", "46", "44", "50", "40", "" },
                                         CLineCase { "NoPriceYet", false, "", "", "", "50", "40", "" }),
                         [](const testing::TestParamInfo<CLineCase>& param) { return std::string(param.param.name); });

class AlertNoticeTest : public testing::Test {
protected:
    // The fixture owns every ticker, so the pointers handed to MakeAlertNotice stay valid for the
    // whole test; only the last price and the high target are set.
    CStkTicker* Add(const std::string& symbol, const char* last, const char* highTarget)
    {
        auto ticker = std::make_unique<CStkTicker>(symbol.c_str());
        ticker->m_strLast = last;
        ticker->m_strHighTarget = highTarget;
        m_tickers.push_back(std::move(ticker));
        return m_tickers.back().get();
    }
    std::vector<std::unique_ptr<CStkTicker>> m_tickers;
};

TEST_F(AlertNoticeTest, OneTickerIsNamedInTheSummary)
{
    // A single ticker uses the singular "Price alert:", and its body is that ticker's one line.
    const CAlertNotice notice = MakeAlertNotice({ Add("IBM", "101", "100") });
    EXPECT_EQ(notice.strSummary.str(), "Price alert: IBM");
    EXPECT_EQ(notice.strBody.str(), "IBM at 101 reached its high target of 100");
}

TEST_F(AlertNoticeTest, SeveralTickersGiveOneLineEachInOrderAndSkipThoseNoLongerReached)
{
    CStkTicker* ibm = Add("IBM", "101", "100");
    CStkTicker* gone = Add("GE", "20", "30");
    CStkTicker* msft = Add("MSFT", "95 1/2", "95");
    // The null entry is skipped, and so is GE, whose last of 20 is below its target of 30. That
    // leaves two names and the plural "alerts", with the lines in the order passed.
    const CAlertNotice notice = MakeAlertNotice({ ibm, nullptr, gone, msft });
    EXPECT_EQ(notice.strSummary.str(), "Price alerts: IBM, MSFT");
    EXPECT_EQ(notice.strBody.str(),
              "IBM at 101 reached its high target of 100\nMSFT at 95 1/2 reached its high target of 95");
}

TEST_F(AlertNoticeTest, ALongListNamesTheFirstTenAndCountsTheRest)
{
    std::vector<CStkTicker*> fired;
    // Twelve tickers are each at 10 against a target of 9, so every one of them reaches its band.
    for (int i = 0; i < 12; ++i)
        fired.push_back(Add("S" + std::to_string(i), "10", "9"));
    const CAlertNotice notice = MakeAlertNotice(fired);
    // Only the first ten symbols are named, followed by "..." for the rest.
    EXPECT_EQ(notice.strSummary.str(), "Price alerts: S0, S1, S2, S3, S4, S5, S6, S7, S8, S9, ...");
    const std::string body = notice.strBody.str();
    EXPECT_NE(body.find("S9 at 10 reached"), std::string::npos);
    // No line is given for S10 or S11; the body names the first ten and stops there.
    EXPECT_EQ(body.find("S10"), std::string::npos);
    // The final line counts the two tickers that were left out, 12 − 10 = 2.
    EXPECT_EQ(body.substr(body.rfind('\n') + 1), "and 2 more tickers");
}

TEST_F(AlertNoticeTest, NothingReachedGivesAnEmptyNotice)
{
    // When no passed ticker reaches its band, both the summary and the body come back empty.
    const CAlertNotice notice = MakeAlertNotice({ Add("GE", "20", "30") });
    EXPECT_TRUE(notice.strSummary.IsEmpty());
    EXPECT_TRUE(notice.strBody.IsEmpty());
}

} // namespace
