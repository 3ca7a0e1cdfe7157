#pragma once
// Live quotes, histories, market lists and index sessions from the public chart
// and screener endpoints of Yahoo Finance, without a key, in the manners its
// public clients keep: the cookie and crumb session (renewed when the crumb is
// refused), a browser's User-Agent, one request at a time and paced, each answer
// kept for the cache time, and a back-off when it says it is asked too often.
//
// Quotes: one chart request a symbol (range=5d, interval=1d). Histories: daily
// bars from the chart endpoint, kept on disk so that later charts ask only for the
// new bars. Market lists: the most-active, day-gainer and day-loser screeners,
// filtered by exchange code. Index charts of the day: the chart endpoint in
// minutes (range=1d, interval=1m).

#include "services/HistoryCache.h"
#include "services/LiveMarket.h"

#include <limits>
#include <map>
#include <mutex>

class CYahooMarket final : public CLiveMarket {
public:
    // settings.m_strBaseUrl empty: the site's own addresses; else every request
    // (cookie, crumb, data) goes to that address with the site's paths.
    // cacheFolder: where histories are kept (empty: memory only).
    CYahooMarket(SLiveSettings settings, CSymbolMap symbols, std::string cacheFolder, std::ostream& log);
    ~CYahooMarket() override;

    std::vector<SBar> History(std::string_view symbol, TimePoint now, int firstDay) override;
    std::optional<SSummaryLists> Summary(EListing exchange, TimePoint now, std::string& reason) override;
    std::optional<SIntraday> Intraday(std::string_view symbol, TimePoint now) override;

    // The site's own addresses.
    static constexpr const char* kCookieUrl = "https://fc.yahoo.com";
    static constexpr const char* kQueryUrl = "https://query1.finance.yahoo.com";

protected:
    SQuoteAnswer AskQuote(const std::string& sourceSymbol) override;

private:
    // What one data request came to.
    struct SAsked {
        enum class EKind { Ok, NotFound, Throttled, Failed };
        EKind m_kind = EKind::Failed;
        std::string m_strBody;
        std::string m_strProblem;
        std::optional<std::chrono::seconds> m_retryAfter;
    };
    // Asks pathAndQuery of the query address with the session's crumb, making the
    // session first and once more when the source refuses the crumb.
    SAsked Ask(const std::string& pathAndQuery);
    // The cookie and crumb handshake; false when refused for asking too often.
    bool MakeSession(SAsked& throttled);

    CUpstreamQueue::SOutcome FetchHistory(const std::string& sourceSymbol);
    CUpstreamQueue::SOutcome FetchScreener(const std::string& screener);
    CUpstreamQueue::SOutcome FetchIntraday(const std::string& sourceSymbol);
    bool Fresh(std::chrono::system_clock::time_point fetched) const;

    std::string m_strCookieUrl;
    std::string m_strQueryUrl;
    // The session: used on the upstream thread only.
    bool m_bSession = false;
    std::string m_strCrumb;
    std::chrono::steady_clock::time_point m_nextSessionTry; // without a crumb: when to try the handshake again

    struct SHistory {
        bool m_bLoaded = false;                              // the disk was looked at
        bool m_bFetched = false;                             // m_history holds what the source or the disk gave
        bool m_bUnknown = false;                             // the source does not know the symbol
        int m_nWantedFrom = std::numeric_limits<int>::max(); // the earliest day a chart has asked for
        SCachedHistory m_history;
    };
    struct SScreener {
        bool m_bFetched = false;
        std::chrono::system_clock::time_point m_fetched;
        std::vector<SQuote> m_quotes;
        std::string m_strProblem;
    };
    struct SIntradayEntry {
        std::chrono::system_clock::time_point m_fetched;
        std::optional<SIntraday> m_intraday;
    };
    std::mutex m_dataMutex;
    CHistoryCache m_disk;
    std::map<std::string, SHistory> m_histories;
    std::map<std::string, SScreener> m_screeners;
    std::map<std::string, SIntradayEntry> m_intraday;
};
