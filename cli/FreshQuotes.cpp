/*
 * Collects what one fetch brought. The fetching document reports each applied quote, which is
 * stored per ticker record in first-arrival order, and the feed reports each quote page tag, whose
 * '+'-joined symbols are noted as answered. ReportStale sorts the tickers without a fresh last
 * price into those the server answered without a quote and those never answered. ApplyTo copies
 * the stored texts into another document by symbol. The pointer keys are only compared here, never
 * dereferenced.
 */
#include "cli/FreshQuotes.h"

#include <cstdio>

#include "platform/Utf8.h"

namespace {

void AddSymbols(const CString& tag, std::unordered_set<std::string>& symbols)
{
    const std::string& text = tag.str();
    for (std::size_t start = 0;;) {
        const std::size_t plus = text.find('+', start);
        // For example, "IBM+MSFT" adds "IBM" and "MSFT"; an empty tag adds an empty symbol.
        symbols.insert(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
}

void PrintSymbols(const char* before, const std::vector<std::string>& symbols, const char* after)
{
    std::string line = std::string("tavrin-cli: ") + before;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        line += (i ? ", " : "") + TerminalUtf8(symbols[i]);
    line += after;
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

void CFreshQuotes::OnTickerChanged(CStkTicker& ticker, ETickerChange what)
{
    if (what != ETickerChange::Quote)
        return;
    // try_emplace keeps each ticker's position from its first quote, while later quotes overwrite
    // its stored texts.
    auto [entry, first] = m_quotes.try_emplace(&ticker);
    if (first)
        m_order.push_back(&ticker);
    // The texts as stored, in decimals when the run asked for them.
    entry->second = { ticker.m_strSymbol,
                      { ticker.m_strLast, ticker.m_strChange, ticker.m_strHigh, ticker.m_strLow, ticker.m_strVolume },
                      ticker.m_strLastUpdated };
}

void CFreshQuotes::OnQuotePage(const CString& tag)
{
    AddSymbols(tag, m_answered);
}

bool CFreshQuotes::ReportStale(const CTavrinDoc& doc) const
{
    std::unordered_set<std::string> fresh;
    for (const auto& [ticker, quote] : m_quotes)
        if (!quote.m_fields.m_strLast.IsEmpty())
            fresh.insert(quote.m_strSymbol.str());
    std::vector<std::string> unknown;
    std::vector<std::string> unanswered;
    std::unordered_set<std::string> named;
    for (const auto& ticker : doc.m_arrTickers) {
        const std::string& symbol = ticker->m_strSymbol.str();
        // A blank placeholder row asks for nothing; a symbol listed twice is named once.
        if (symbol.empty() || fresh.count(symbol) || !named.insert(symbol).second)
            continue;
        (m_answered.count(symbol) ? unknown : unanswered).push_back(symbol);
    }
    if (!unknown.empty())
        PrintSymbols("the quote server sent no quote for ", unknown, "");
    if (!unanswered.empty())
        PrintSymbols("old quotes kept for ", unanswered, " (their requests failed or went unanswered)");
    return !unknown.empty() || !unanswered.empty();
}

void CFreshQuotes::ApplyTo(CTavrinDoc& doc) const
{
    for (const CStkTicker* fetched : m_order) {
        const CQuote& quote = m_quotes.at(fetched);
        // A symbol missing from doc is skipped, and only the first ticker with that symbol
        // receives the quote.
        if (CStkTicker* ticker = doc.FindTicker(quote.m_strSymbol))
            ApplyQuoteTo(doc, *ticker, quote.m_fields, quote.m_strStamp, 0);
    }
}
