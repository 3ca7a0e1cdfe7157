// The simulated market: deterministic for a seed and a clock, and consistent
// between quotes, history and the session's path.

#include "services/PriceText.h"
#include "tests/services/ServiceFixture.h"
#include "services/SimMarket.h"
#include "services/Universe.h"

#include <set>

namespace {

// Times before the open, at the open, mid-session and at 16:00, plus a later day and a day decades
// earlier, so history is asked for across sessions and far back.
const std::vector<TimePoint>& Moments()
{
    static const std::vector<TimePoint> moments { LocalTime(2026, 12, 15, 8, 0),   LocalTime(2026, 12, 15, 9, 30),
                                                  LocalTime(2026, 12, 15, 12, 41), LocalTime(2026, 12, 15, 16, 0),
                                                  LocalTime(2026, 12, 20, 10, 0),  LocalTime(1999, 3, 1, 10, 0) };
    return moments;
}

} // namespace

TEST(SimMarketTest, SameSeedAndClockGiveTheSamePagesWhateverWasAskedBefore)
{
    CSimMarket a(42);
    CSimMarket b(42);
    CSimMarket other(43);
    // b is asked in another order, and first about another day.
    b.QuoteOf("MSFT", LocalTime(2027, 6, 1, 12, 0));
    bool differs = false;
    for (const TimePoint at : Moments()) {
        for (const std::string symbol : { "IBM", "T", "INDU", "FMAGX" }) {
            SCOPED_TRACE(symbol);
            const SQuote qa = *a.QuoteOf(symbol, at);
            const SQuote qb = *b.QuoteOf(symbol, at);
            EXPECT_EQ(qa.m_strLast, qb.m_strLast);
            EXPECT_EQ(qa.m_strChange, qb.m_strChange);
            EXPECT_EQ(qa.m_strHigh, qb.m_strHigh);
            EXPECT_EQ(qa.m_strLow, qb.m_strLow);
            EXPECT_EQ(qa.m_strVolume, qb.m_strVolume);
            // One price that differs, at any moment and for any symbol, is enough to show the
            // seeds matter.
            differs = differs || other.QuoteOf(symbol, at)->m_strLast != qa.m_strLast;
        }
        const auto ha = a.History("IBM", at);
        const auto hb = b.History("IBM", at);
        ASSERT_EQ(ha.size(), hb.size());
        // Closes must match exactly, with no tolerance.
        for (std::size_t i = 0; i < ha.size(); ++i)
            ASSERT_EQ(ha[i].m_dClose, hb[i].m_dClose);
    }
    EXPECT_TRUE(differs) << "another seed should move prices differently";
}

TEST(SimMarketTest, QuoteHistoryAndSessionAgree)
{
    CSimMarket market(3);
    for (const TimePoint at : Moments()) {
        for (const auto& model : SimulatedUniverse()) {
            const std::string& symbol = model.m_instrument.m_strSymbol;
            SCOPED_TRACE(symbol);
            const SQuote q = *market.QuoteOf(symbol, at);
            const auto history = market.History(symbol, at);
            // At least two bars, so there is a previous close to compute the change from.
            ASSERT_GE(history.size(), 2u);
            const SBar& today = history.back();
            const SBar& before = history[history.size() - 2];
            EXPECT_EQ(today.m_nDay, q.m_nDay);
            // Exact equality: the quote's last price must be the very value of today's bar.
            EXPECT_EQ(today.m_dClose, q.m_dLast);
            // The change is today's close minus the previous close, within 1e-9 for floating
            // rounding.
            EXPECT_NEAR(q.m_dChange, today.m_dClose - before.m_dClose, 1e-9);
            EXPECT_EQ(today.m_nVolume, q.m_nVolume);
            EXPECT_LE(today.m_dLow, today.m_dClose);
            EXPECT_GE(today.m_dHigh, today.m_dClose);
            EXPECT_GT(today.m_dLow, 0);
            // Only stocks are held to sixteenths; indices and funds are left out.
            if (model.m_instrument.m_listing != EListing::Index && model.m_instrument.m_listing != EListing::Fund) {
                // Stocks trade in sixteenths.
                EXPECT_EQ(RoundToSixteenth(q.m_dLast), q.m_dLast);
                EXPECT_EQ(q.m_strLast, FractionPriceText(q.m_dLast));
            }
        }
    }
}

TEST(SimMarketTest, BeforeTheOpenTheLastSessionStandsAndTheDayMovesOnAfter)
{
    CSimMarket market(5);
    const SQuote evening = *market.QuoteOf("IBM", LocalTime(2026, 12, 14, 18, 0));
    const SQuote morning = *market.QuoteOf("IBM", LocalTime(2026, 12, 15, 9, 0));
    const SQuote open = *market.QuoteOf("IBM", LocalTime(2026, 12, 15, 9, 31));
    const SQuote later = *market.QuoteOf("IBM", LocalTime(2026, 12, 15, 15, 0));
    // Before the open, the previous evening's last price and volume still stand.
    EXPECT_EQ(morning.m_strLast, evening.m_strLast);
    EXPECT_EQ(morning.m_strVolume, evening.m_strVolume);
    // The first minute after the open already belongs to the next day number.
    EXPECT_EQ(open.m_nDay, morning.m_nDay + 1);
    EXPECT_LT(open.m_nVolume, later.m_nVolume);
    const SBar openBar = market.History("IBM", LocalTime(2026, 12, 15, 9, 31)).back();
    const SBar laterBar = market.History("IBM", LocalTime(2026, 12, 15, 15, 0)).back();
    // Later in the session, the day's range can only have widened.
    EXPECT_LE(laterBar.m_dLow, openBar.m_dLow);
    EXPECT_GE(laterBar.m_dHigh, openBar.m_dHigh);
    // A fund shows yesterday's price until the close.
    EXPECT_EQ(market.QuoteOf("FMAGX", LocalTime(2026, 12, 15, 15, 0))->m_nDay, morning.m_nDay);
}

TEST(SimMarketTest, UniverseHasPlausibleUniqueSymbolsOnEveryExchange)
{
    std::set<std::string> symbols;
    std::map<EListing, int> counts;
    for (const auto& model : SimulatedUniverse()) {
        const SInstrument& i = model.m_instrument;
        // insert returns false for a symbol seen before.
        EXPECT_TRUE(symbols.insert(i.m_strSymbol).second) << i.m_strSymbol;
        ++counts[i.m_listing];
        // Non-index symbols are uppercase letters only; index symbols may hold other characters
        // such as the dot in "NYA.X".
        if (i.m_listing != EListing::Index) {
            for (char c : i.m_strSymbol)
                EXPECT_TRUE(c >= 'A' && c <= 'Z') << i.m_strSymbol;
        }
        for (char c : i.m_strName)
            EXPECT_FALSE(c >= 'a' && c <= 'z') << i.m_strName;
        // Names of non-index instruments never carry an exchange name.
        if (i.m_listing != EListing::Index) {
            for (const char* exchange : { "NYSE", "NASDAQ", "AMEX" })
                EXPECT_EQ(i.m_strName.find(exchange), std::string::npos) << i.m_strName;
        }
    }
    EXPECT_GE(counts[EListing::NYSE], 100);
    EXPECT_GE(counts[EListing::NASDAQ], 100);
    EXPECT_GE(counts[EListing::AMEX], 10);
    EXPECT_GE(counts[EListing::Fund], 5);
    // Exactly ten indices, each one checked by symbol below.
    EXPECT_EQ(counts[EListing::Index], 10);
    for (const char* index : { "COMPX", "INDU", "NYA.X", "INX", "XAX.X", "OEX", "IUX", "MMX", "VLE.X", "WSX.X" })
        EXPECT_TRUE(symbols.count(index)) << index;
}
