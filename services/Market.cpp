/*
 * Helpers every market source shares: listing names, the company-table test, symbol normalization
 * and the ranking of the summary lists. It also holds the CLocalMarket defaults that build
 * multi-symbol quotes, ranged histories and summaries from the one-at-a-time methods.
 */
#include "services/Market.h"

#include <algorithm>
#include <cctype>

const char* ListingName(EListing listing)
{
    switch (listing) {
    case EListing::NYSE: return "NYSE";
    case EListing::NASDAQ: return "NASDAQ";
    case EListing::AMEX: return "AMEX";
    case EListing::Unlisted: return "OTC";
    case EListing::Fund: return "FUND";
    case EListing::Index: return "INDEX";
    }
    // Only reached for a value outside the enum's named members.
    return "";
}

bool IsInCompanyTable(EListing listing)
{
    return listing == EListing::NYSE || listing == EListing::NASDAQ || listing == EListing::AMEX;
}

std::string NormalizeSymbol(std::string_view symbol)
{
    // Only one '$' is dropped: "$$ab" becomes "$AB".
    if (!symbol.empty() && symbol.front() == '$')
        symbol.remove_prefix(1);
    std::string upper(symbol);
    // The cast avoids passing a negative char, which std::toupper does not accept.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

SSummaryLists RankSummary(std::vector<SQuote> quotes)
{
    const auto bySymbol = [](const SQuote& a, const SQuote& b) {
        return a.m_instrument.m_strSymbol < b.m_instrument.m_strSymbol;
    };
    // Sorting by symbol first lets each stable sort below break ties by symbol: at equal volume
    // "ABC" ranks before "XYZ".
    std::stable_sort(quotes.begin(), quotes.end(), bySymbol);
    const auto take = [&](auto less) {
        std::vector<SQuote> sorted = quotes;
        std::stable_sort(sorted.begin(), sorted.end(), less);
        if (sorted.size() > kSummaryRows)
            sorted.resize(kSummaryRows);
        return sorted;
    };
    SSummaryLists lists;
    lists.m_volume = take([](const SQuote& a, const SQuote& b) { return a.m_nVolume > b.m_nVolume; });
    lists.m_gainers = take([](const SQuote& a, const SQuote& b) { return a.m_dPctChange > b.m_dPctChange; });
    lists.m_losers = take([](const SQuote& a, const SQuote& b) { return a.m_dPctChange < b.m_dPctChange; });
    return lists;
}

std::vector<std::optional<SQuote>> CLocalMarket::Quotes(const std::vector<std::string>& symbols, TimePoint now)
{
    std::vector<std::optional<SQuote>> quotes;
    quotes.reserve(symbols.size());
    for (const std::string& symbol : symbols)
        quotes.push_back(QuoteOf(symbol, now));
    return quotes;
}

std::vector<SBar> CLocalMarket::History(std::string_view symbol, TimePoint now, int)
{
    // firstDay is ignored and the whole history is returned, which the interface allows.
    return History(symbol, now);
}

std::optional<SSummaryLists> CLocalMarket::Summary(EListing exchange, TimePoint now, std::string&)
{
    // A local source always gives the lists, so reason is never written.
    return RankSummary(ListedQuotes(exchange, now));
}
