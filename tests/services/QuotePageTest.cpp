// Quote pages read the way the client reads them give the market's own values.

#include "tests/services/ClientReading.h"
#include "tests/services/ServiceFixture.h"
#include "services/Universe.h"

namespace {

// Joins with "+", the query's separator: {"IBM","MSFT"} gives "IBM+MSFT", one symbol gives it
// alone, and none gives "".
std::string Join(const std::vector<std::string>& symbols)
{
    std::string joined;
    for (const std::string& s : symbols)
        joined += (joined.empty() ? "" : "+") + s;
    return joined;
}

// Compares the texts as printed, not the numbers, so formatting differences fail too.
void ExpectSameQuote(const SReadQuote& read, const SQuote& market)
{
    EXPECT_EQ(read.m_strLast, market.m_strLast);
    EXPECT_EQ(read.m_strChange, market.m_strChange);
    EXPECT_EQ(read.m_strHigh, market.m_strHigh);
    EXPECT_EQ(read.m_strLow, market.m_strLow);
    EXPECT_EQ(read.m_strVolume, market.m_strVolume);
}

// Moments of a week: before the open, the open, mid-session, the last minute,
// after the close, and a Saturday.
const std::vector<TimePoint>& Moments()
{
    // Built once on first use; each LocalTime uses the process's time zone.
    static const std::vector<TimePoint> moments { LocalTime(2026, 12, 15, 8, 0),  LocalTime(2026, 12, 15, 9, 30),
                                                  LocalTime(2026, 12, 15, 11, 5), LocalTime(2026, 12, 15, 15, 59),
                                                  LocalTime(2026, 12, 15, 17, 0), LocalTime(2026, 12, 19, 12, 0) };
    return moments;
}

} // namespace

class QuotePageTest : public CServicesTest {
protected:
    // Fetches the quote page of the symbols and reads it as the client does.
    void ExpectRowsPageReadsRight(const std::vector<std::string>& symbols, bool post)
    {
        SCOPED_TRACE(Join(symbols));
        // Asks for all the symbols in one request, by POST or GET as the caller chooses.
        const SFetched page = Get(ERole::Quote, "/money/quote/qc?symbols=" + Join(symbols), post);
        ASSERT_TRUE(page.m_bOk);
        ASSERT_EQ(page.m_nStatus, 200);
        // A quote request must never come back as the summary page.
        EXPECT_EQ(page.m_strBody.find("Market Summary"), std::string::npos);
        // The client's acceptance is checked only when the first symbol is known to the market;
        // otherwise no claim is made about it.
        if (m_market->Find(symbols.front())) {
            EXPECT_TRUE(ClientAcceptsQuotePage(Join(symbols), page.m_strBody));
        }
        std::string work = page.m_strBody;
        // One read per requested symbol, in request order, from one copy of the body, so {IBM,
        // IBM} needs two rows.
        for (const std::string& symbol : symbols) {
            SCOPED_TRACE(symbol);
            const auto read = ClientReadQuoteRow(symbol, work);
            const auto market = m_market->QuoteOf(symbol, Now());
            // A known symbol must give a row and an unknown one none; an unknown symbol has
            // nothing further to compare.
            ASSERT_EQ(read.has_value(), market.has_value());
            if (market) {
                ExpectSameQuote(*read, *market);
            }
        }
    }
};

TEST_F(QuotePageTest, RowsPageReadsAsTheMarketAtEveryMomentOfTheWeek)
{
    const std::vector<std::vector<std::string>> cases {
        { "IBM", "MSFT", "T", "F", "KO" },   // one-letter symbols match early inside markup
        { "T", "F", "GE", "INDU", "NYA.X" }, // indices in decimals, a dotted symbol
        { "FMAGX", "COMPX", "IBM" },         // a fund prices once a day
        { "ibm", "Msft" },                   // the request's spelling is kept
        { "IBM", "ZQXW", "MSFT" },           // an unknown symbol is left off
        { "IBM", "IBM" },                    // a symbol twice gets two rows
        { "$INDU", "INX" },                  // a leading dollar sign
    };
    // The method flips after every request. With seven cases (an odd count), a given case uses GET
    // at one moment and POST at the next.
    bool post = false;
    for (const TimePoint at : Moments()) {
        SetClock(at);
        for (const auto& symbols : cases) {
            ExpectRowsPageReadsRight(symbols, post);
            post = !post;
        }
    }
}

TEST_F(QuotePageTest, EveryInstrumentReadsRightInRowsAndLabelPages)
{
    const auto& universe = SimulatedUniverse();
    std::vector<std::string> batch;
    for (std::size_t i = 0; i < universe.size(); ++i) {
        const std::string& symbol = universe[i].m_instrument.m_strSymbol;
        batch.push_back(symbol);
        // Batches of five, with the remainder flushed at the last index: 12 instruments give
        // batches of 5, 5 and 2.
        if (batch.size() == 5 || i + 1 == universe.size()) {
            // POST when the batch ends on an even index.
            ExpectRowsPageReadsRight(batch, i % 2 == 0);
            batch.clear();
        }
        SCOPED_TRACE(symbol);
        // Each instrument is also fetched alone by POST and read through the label layout.
        const SFetched page = Get(ERole::Quote, "/money/quote/qc?symbols=" + symbol, true);
        ASSERT_EQ(page.m_nStatus, 200);
        EXPECT_TRUE(ClientAcceptsQuotePage(symbol, page.m_strBody));
        EXPECT_EQ(page.m_strBody.find("Market Summary"), std::string::npos);
        // The quote is dereferenced without a check, so every universe symbol must have a quote at
        // the fixture's clock.
        ExpectSameQuote(ClientReadQuoteLabels(page.m_strBody), *m_market->QuoteOf(symbol, Now()));
    }
}

TEST_F(QuotePageTest, LabelPageReadsAsTheMarketAtEveryMomentOfTheWeek)
{
    for (const TimePoint at : Moments()) {
        SetClock(at);
        // "ibm" checks that a single symbol is also found regardless of case.
        for (const std::string symbol : { "IBM", "T", "F", "FMAGX", "INDU", "NYA.X", "ibm" }) {
            SCOPED_TRACE(symbol);
            const SFetched page = Get(ERole::Quote, "/money/quote/qc?symbols=" + symbol);
            ASSERT_EQ(page.m_nStatus, 200);
            ASSERT_TRUE(ClientAcceptsQuotePage(symbol, page.m_strBody));
            ExpectSameQuote(ClientReadQuoteLabels(page.m_strBody), *m_market->QuoteOf(symbol, Now()));
        }
    }
}

TEST_F(QuotePageTest, UnknownSingleSymbolIsNeverEchoed)
{
    // Short words and digits that could appear in any markup: the page must still be a non-empty
    // 404 that the client refuses.
    for (const std::string symbol : { "ZQXW", "N", "HTML", "404", "No" }) {
        SCOPED_TRACE(symbol);
        const SFetched page = Get(ERole::Quote, "/money/quote/qc?symbols=" + symbol);
        ASSERT_TRUE(page.m_bOk);
        EXPECT_EQ(page.m_nStatus, 404);
        EXPECT_FALSE(page.m_strBody.empty());
        EXPECT_FALSE(ClientAcceptsQuotePage(symbol, page.m_strBody));
    }
}

TEST_F(QuotePageTest, BlanksAndPlusSignsBothSeparateSymbols)
{
    const SFetched plus = Get(ERole::Quote, "/money/quote/qc?symbols=IBM+MSFT");
    // Fetch does not URL-encode, so "%20" reaches the server as written; the two bodies must be
    // identical.
    const SFetched blank = Get(ERole::Quote, "/money/quote/qc?symbols=IBM%20MSFT");
    ASSERT_EQ(plus.m_nStatus, 200);
    EXPECT_EQ(plus.m_strBody, blank.m_strBody);
    std::string work = blank.m_strBody;
    EXPECT_TRUE(ClientReadQuoteRow("IBM", work));
    EXPECT_TRUE(ClientReadQuoteRow("MSFT", work));
}
