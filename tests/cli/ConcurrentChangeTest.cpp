// Several tavrin-cli programs started at the same moment on one portfolio: each change
// reaches the file, whichever program saves last.

#include "tests/cli/CliFixture.h"

#include <set>

namespace {

class ConcurrentChangeTest : public CliTest {
protected:
    // Every buy uses the same price and date, so trades differ only in their share count, which is
    // how StoredShares tells them apart.
    static QStringList Buy(const QString& file, int shares)
    {
        return {
            "trade", file, "IBM", "buy", "--shares", QString::number(shares), "--price", "10", "--date", "01/02/03"
        };
    }

    // The share counts of the trades in the file, and the high target of its ticker.
    static std::multiset<std::string> StoredShares(const QString& file, std::string* highTarget = nullptr)
    {
        // The file is read with the library reader. A multiset keeps a share count stored twice
        // from collapsing into one entry.
        CTavrinDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(file.toStdString()));
        std::multiset<std::string> shares;
        // Any ticker count other than one is a failure reported with the count. The empty set
        // returned then makes the caller's comparison fail too.
        if (doc.m_arrTickers.size() != 1) {
            ADD_FAILURE() << doc.m_arrTickers.size() << " tickers";
            return shares;
        }
        for (const auto& trade : doc.m_arrTickers[0]->m_arrTrades)
            shares.insert(trade->m_strShares.str());
        if (highTarget)
            *highTarget = doc.m_arrTickers[0]->m_strHighTarget.str();
        return shares;
    }
};

} // namespace

TEST_F(ConcurrentChangeTest, TradesStartedTogetherAreAllKept)
{
    constexpr int kRounds = 40;
    constexpr int kTogether = 3;
    const QString file = Path("p.tvn");
    ASSERT_EQ(Run({ "new", file, "IBM" }).status, 0);
    std::multiset<std::string> expected;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<QStringList> trades;
        for (int i = 0; i < kTogether; ++i) {
            // Share counts are unique across the whole test: round 2 with i 1 gives 2 × 3 + 1 + 1
            // = 8, so the 120 trades run from 1 to 120. After each round the file must hold every
            // trade of that round and of all earlier ones.
            const int shares = round * kTogether + i + 1;
            trades.push_back(Buy(file, shares));
            expected.insert(std::to_string(shares));
        }
        for (const CRun& run : RunTogether(trades))
            EXPECT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(StoredShares(file), expected) << "round " << round;
    }
}

TEST_F(ConcurrentChangeTest, AnAlertBesideATradeKeepsBoth)
{
    constexpr int kRounds = 40;
    const QString file = Path("p.tvn");
    ASSERT_EQ(Run({ "new", file, "IBM" }).status, 0);
    std::multiset<std::string> expected;
    for (int round = 1; round <= kRounds; ++round) {
        // The target rises each round (round 5 gives 105). The stored value therefore shows
        // whether the alert was overwritten by the trade's save.
        const QString target = QString::number(100 + round);
        const std::vector<CRun> runs = RunTogether({ { "alert", file, "IBM", "--high", target }, Buy(file, round) });
        expected.insert(std::to_string(round));
        // RunTogether returns results in the order of its commands, so runs[0] is the alert and
        // runs[1] the trade.
        ASSERT_EQ(runs[0].status, 0) << runs[0].err;
        EXPECT_NE(runs[0].out.find("alert armed"), std::string::npos) << runs[0].out;
        ASSERT_EQ(runs[1].status, 0) << runs[1].err;
        std::string stored;
        EXPECT_EQ(StoredShares(file, &stored), expected) << "round " << round;
        EXPECT_EQ(stored, target.toStdString()) << "round " << round;
    }
}
