// What tavrin-services reads from outside besides requests: the live sources'
// JSON answers (Yahoo's chart and screener answers, Finnhub's quote) and the CSV
// files of the user's own data (quotes, histories, a symbol map). Whatever the
// bytes, each reader gives a value or an error, and what it gives holds together.
//
// Input: a byte of choices (its value modulo 5 picks the reader), then the bytes of
// the answer or file.

#include "fuzz/targets/FuzzCheck.h"
#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "services/FileMarket.h"
#include "services/FinnhubMarket.h"
#include "services/JsonReader.h"
#include "services/SymbolMap.h"
#include "services/YahooFormat.h"

namespace {

void CheckQuote(const SQuote& quote, const std::string& what)
{
    FUZZ_CHECK(!quote.m_strLast.empty() && quote.m_dLast > 0, what + ": a quote has a last price");
    for (const std::string* text : { &quote.m_strChange, &quote.m_strHigh, &quote.m_strLow, &quote.m_strVolume })
        FUZZ_CHECK(!text->empty(), what + ": a quote's missing value is written, not left empty");
    FUZZ_CHECK(quote.m_nMinuteOfDay >= 0 && quote.m_nMinuteOfDay < 1440, what + ": a time of day");
}

void CheckChart(std::string_view body)
{
    const auto chart = ReadYahooChart(body);
    if (!chart)
        return;
    const std::vector<SBar> bars = YahooDailyBars(*chart);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        FUZZ_CHECK(bars[i].m_dLow <= bars[i].m_dOpen && bars[i].m_dOpen <= bars[i].m_dHigh &&
                       bars[i].m_dLow <= bars[i].m_dClose && bars[i].m_dClose <= bars[i].m_dHigh,
                   "a bar's low and high hold its open and close");
        FUZZ_CHECK(i == 0 || bars[i - 1].m_nDay < bars[i].m_nDay, "one bar a day, in date order");
    }
    if (const auto quote = YahooQuote(*chart))
        CheckQuote(*quote, "chart");
    if (const auto intraday = YahooIntraday(*chart)) {
        FUZZ_CHECK(!intraday->m_prices.empty() && intraday->m_prices.size() <= kSessionMinutes + 1,
                   "a session has a price for each minute so far, at most " + std::to_string(kSessionMinutes + 1));
    }
}

} // namespace

void FuzzMarketData(std::string_view input)
{
    CFuzzInput in(input);
    const std::uint8_t choice = in.TakeByte();
    const std::string_view bytes = in.Rest();
    switch (choice % 5) {
    case 0: CheckChart(bytes); break;
    case 1:
        if (const auto quotes = ReadYahooScreener(bytes))
            for (const SQuote& quote : *quotes)
                CheckQuote(quote, "screener");
        break;
    case 2:
        if (const auto read = ReadFinnhubQuote(bytes, "SYM"); read && read->m_quote)
            CheckQuote(*read->m_quote, "finnhub");
        break;
    case 3: {
        if (const auto quotes = ParseQuotesCsv(bytes, 1, 600)) {
            FUZZ_CHECK(quotes->m_bySymbol.size() == quotes->m_quotes.size(), "every quote is found by its symbol");
            for (const SQuote& quote : quotes->m_quotes)
                FUZZ_CHECK(quote.m_instrument.m_strSymbol.find('/') == std::string::npos,
                           "a symbol never leads out of the history folder");
        }
        if (const auto bars = ParseHistoryCsv(bytes))
            for (std::size_t i = 1; i < bars->size(); ++i)
                FUZZ_CHECK((*bars)[i - 1].m_nDay <= (*bars)[i].m_nDay, "a history is in date order");
        break;
    }
    default: {
        (void)ParseJson(bytes);
        CSymbolMap map = CSymbolMap::Yahoo();
        if (!map.AddMapFile(bytes))
            for (const char* ours : { "IBM", "INDU", "BRK.B", "X" })
                if (const auto theirs = map.SourceSymbol(ours))
                    FUZZ_CHECK(IsSourceSymbol(*theirs), "a source symbol is safe in an address");
        break;
    }
    }
}
