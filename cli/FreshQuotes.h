#pragma once
// What one refresh brought: the quotes that arrived in this run, and what became of
// the requests of the tickers that got none. Price alerts are tested on fresh quotes
// only; the tickers left with old quotes are named; and the fresh quotes can be
// applied to the portfolio as the file holds it when it is saved, so a change another
// program made to the file while the quotes were on their way is kept.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/TavrinDoc.h"
#include "quotes/QuoteFeed.h"
#include "quotes/QuoteParser.h"

// Listens to the document that fetches (CDocumentListening) and observes its feed.
class CFreshQuotes : public CQuoteFeedObserver, public CDocumentListener {
public:
    // A quote applied, announced by the document.
    void OnTickerChanged(CStkTicker& ticker, ETickerChange what) override;
    // From the feed.
    void OnQuotePage(const CString& tag) override;

    // Whether a quote for this ticker arrived in this run.
    bool IsFresh(const CStkTicker* ticker) const { return m_quotes.count(ticker) != 0; }

    // Names on standard error the tickers of doc that hold no fresh quote: those the
    // quote server's answer did not carry, and those whose request failed or was not
    // answered. Returns whether any was named.
    bool ReportStale(const CTavrinDoc& doc) const;

    // Stores every fresh quote, as it was stored in the document that fetched it, into
    // the first ticker of doc with its symbol (a symbol no longer there is dropped, as a
    // late reply is), arming alerts and marking rows as a reply does. doc shows
    // fractions, as one just read does, so the texts are stored as they are.
    void ApplyTo(CTavrinDoc& doc) const;

private:
    struct CQuote {
        CString m_strSymbol;
        CQuoteFields m_fields;
        CString m_strStamp;
    };
    std::vector<const CStkTicker*> m_order; // tickers in the order their first quote came
    std::unordered_map<const CStkTicker*, CQuote> m_quotes;
    std::unordered_set<std::string> m_answered; // symbols of requests answered with a quote page
};
