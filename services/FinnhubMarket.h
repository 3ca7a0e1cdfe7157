#pragma once
// Live quotes from Finnhub with the user's own key (for people the Yahoo source
// blocks): one /api/v1/quote request a symbol, the key in the X-Finnhub-Token
// header (never in an address, a log line or an error text). Its free plan gives
// no histories and no market lists: charts are answered "no chart" and the market
// summaries are empty, as the log says once at start. Its quote carries no
// volume; the page shows the volume as missing.
//
// The answer, as Finnhub documents it: {"c":last,"d":change,"dp":percent,
// "h":high,"l":low,"o":open,"pc":previous close,"t":time}; a symbol it has no quote
// for comes back with every number 0.

#include "services/LiveMarket.h"

class CFinnhubMarket final : public CLiveMarket {
public:
    CFinnhubMarket(SLiveSettings settings, CSymbolMap symbols, std::string key, std::ostream& log);
    ~CFinnhubMarket() override;

    std::vector<SBar> History(std::string_view symbol, TimePoint now, int firstDay) override;
    std::optional<SSummaryLists> Summary(EListing exchange, TimePoint now, std::string& reason) override;
    std::optional<SIntraday> Intraday(std::string_view symbol, TimePoint now) override;
    bool HasHistory() const override { return false; }

    static constexpr const char* kBaseUrl = "https://finnhub.io";

protected:
    SQuoteAnswer AskQuote(const std::string& sourceSymbol) override;

private:
    std::string m_strBaseUrl;
    std::string m_strKey;
};

// Finnhub's quote answer for a symbol; nothing when it has no quote for it, an
// error when the answer is not one.
struct SFinnhubQuote {
    std::optional<SQuote> m_quote;
};
CParsed<SFinnhubQuote> ReadFinnhubQuote(std::string_view body, const std::string& symbol);

// A key as Finnhub issues it: letters, digits and - _ . (at most 256), so that it
// cannot change what a request header says.
bool IsApiKey(std::string_view key);
