#pragma once
// What the live sources share: a symbol's quote asked of the source by one
// upstream request, kept for the cache time, and the pages answered within the
// waiting time from what the source gave (fresh, or older, or nothing), so that no
// page waits past the client's time-out. Each source says how to ask for a quote;
// the Yahoo source adds histories, market lists and the day's path.

#include "services/Market.h"
#include "services/SymbolMap.h"
#include "services/UpstreamHttp.h"
#include "services/UpstreamQueue.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

struct SLiveSettings {
    std::string m_strBaseUrl;                      // where the source's paths are asked
    double m_dRate = 2;                            // upstream requests a second, at most
    std::chrono::seconds m_cacheTime { 60 };       // how long an answer stands
    std::chrono::milliseconds m_wait { 20000 };    // how long a page waits for the source
    std::chrono::milliseconds m_timeout { 10000 }; // for one upstream request
};

class CLiveMarket : public CMarket {
public:
    CLiveMarket(std::string sourceName, SLiveSettings settings, CSymbolMap symbols, std::ostream& log);
    ~CLiveMarket() override;

    std::optional<SInstrument> Find(std::string_view symbol) override;
    std::vector<std::optional<SQuote>> Quotes(const std::vector<std::string>& symbols, TimePoint now) override;
    void BeginPage() override;

    // What --check prints for each symbol: asked of the source once, whatever the
    // cache holds.
    struct SChecked {
        std::string m_strSymbol; // ours
        std::string m_strAsked;  // the source's symbol, empty when not asked
        std::optional<SQuote> m_quote;
        std::string m_strWhy; // why there is no quote
    };
    std::vector<SChecked> Check(const std::vector<std::string>& symbols);

    const std::string& SourceName() const { return m_strSource; }
    // Stops the upstream work (before the source's members go).
    void StopUpstream();

protected:
    // What asking the source for a quote gave.
    struct SQuoteAnswer {
        enum class EKind { Quote, Unknown, Failed, Throttled };
        EKind m_kind = EKind::Failed;
        SQuote m_quote;          // for Quote (its instrument carries the source's symbol)
        std::string m_strReason; // for the others
        std::optional<std::chrono::seconds> m_retryAfter;
    };
    // Asks the source for one symbol's quote; runs on the upstream thread.
    virtual SQuoteAnswer AskQuote(const std::string& sourceSymbol) = 0;

    // For the sources: the upstream thread's HTTP access, the line of work, the log.
    CUpstreamHttp& Http() { return *m_http; }
    CUpstreamQueue& Queue() { return *m_queue; }
    const SLiveSettings& Settings() const { return m_settings; }
    const CSymbolMap& Symbols() const { return m_symbols; }
    void Log(const std::string& line);
    // Logs a problem with one thing (a symbol, the session) when it differs from the
    // last one logged for it, so a lasting fault is told once, not at every refresh.
    void LogProblem(const std::string& what, const std::string& problem);
    void ClearProblem(const std::string& what);
    // An instrument learnt from the source (a quote, a history).
    void RememberInstrument(const SInstrument& instrument);
    std::optional<SInstrument> KnownInstrument(const std::string& sourceSymbol);
    // The end of the waiting of the page this thread answers: the waiting time from
    // the page's beginning (or from now, outside a page).
    std::chrono::steady_clock::time_point Deadline() const;

private:
    struct SCachedQuote {
        std::optional<SQuote> m_quote; // the last quote the source gave
        bool m_bUnknown = false;       // the source said it does not know the symbol
        bool m_bAnswered = false;      // the source answered (quote or unknown) at m_answered
        std::chrono::steady_clock::time_point m_answered;
    };
    std::shared_ptr<CUpstreamQueue::CJob> SubmitQuote(const std::string& sourceSymbol);
    CUpstreamQueue::SOutcome FetchQuote(const std::string& sourceSymbol, SChecked* check);

    const std::string m_strSource;
    const SLiveSettings m_settings;
    const CSymbolMap m_symbols;
    std::ostream& m_log;
    std::unique_ptr<CUpstreamQueue> m_queue;
    std::unique_ptr<CUpstreamHttp> m_http;

    std::mutex m_mutex;
    std::map<std::string, SCachedQuote> m_quotes;     // by the source's symbol
    std::map<std::string, SInstrument> m_instruments; // by the source's symbol
    std::map<std::string, std::string> m_problems;    // the last problem logged of each thing
};

// A quote's texts from numbers a live source gave: last price, change from the
// previous close (none when unknown), high, low and volume (none where missing),
// the exchange-local day and minute. places: decimals of the prices.
SQuote LiveQuote(SInstrument instrument, double last, std::optional<double> previousClose, std::optional<double> high,
                 std::optional<double> low, std::optional<long long> volume, const SLocalMoment& at, int places);
