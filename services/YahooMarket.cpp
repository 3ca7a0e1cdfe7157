/*
 * Serves prices, histories, intraday sessions and top lists from the source's chart and screener
 * endpoints, keeping each result in memory under m_dataMutex. History, Intraday and Summary first
 * answer from what is held and still fresh. Otherwise they submit a job to the upstream queue
 * under a key, wait until Deadline(), and then answer from whatever is held by then. The jobs
 * FetchHistory, FetchScreener and FetchIntraday each make their request through Ask, which keeps a
 * cookie-and-crumb session up through MakeSession and sorts each HTTP status into a kind. A
 * throttled kind is passed back to the queue as m_bThrottled, and histories are also saved to
 * disk.
 */
#include "services/YahooMarket.h"

#include "services/YahooFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The order matters: Summary fills the volume, gainers and losers lists by index, in this same
// order.
constexpr const char* kScreeners[] = { "most_actives", "day_gainers", "day_losers" };

std::string StatusText(int status)
{
    // Any status not listed here is shown by its number, for example "HTTP 418".
    switch (status) {
    case 401: return "401 Unauthorized";
    case 403: return "403 Forbidden";
    case 404: return "404 Not Found";
    case 429: return "429 Too Many Requests";
    case 500: return "500 Internal Server Error";
    case 502: return "502 Bad Gateway";
    case 503: return "503 Service Unavailable";
    default: return "HTTP " + std::to_string(status);
    }
}

// The site tells a client it throttles by 429, and at times by 403: both mean wait.
bool IsThrottled(int status)
{
    return status == 429 || status == 403;
}

// A crumb as the site gives it: a short token of printable characters.
bool IsCrumb(const std::string& text)
{
    // A crumb must be 1 to 64 printable ASCII characters with no space, '<' or '>'. An HTML page
    // or an error text in the body therefore never passes as a crumb.
    if (text.empty() || text.size() > 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127 && c != '<' && c != '>'; });
}

long long EpochSecondsOf(int day)
{
    // Turns a day count since 1970 into seconds at midnight UTC. For example, day 19000 gives
    // 1641600000.
    return static_cast<long long>(day) * 86400;
}

long long NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

CYahooMarket::CYahooMarket(SLiveSettings settings, CSymbolMap symbols, std::string cacheFolder, std::ostream& log)
    : CLiveMarket("yahoo", settings, std::move(symbols), log)
    , m_disk(std::move(cacheFolder), log)
{
    // A configured base URL replaces both the cookie host and the query host, so one address
    // serves the whole handshake and all data requests.
    m_strCookieUrl = settings.m_strBaseUrl.empty() ? kCookieUrl : settings.m_strBaseUrl;
    m_strQueryUrl = settings.m_strBaseUrl.empty() ? kQueryUrl : settings.m_strBaseUrl;
}

CYahooMarket::~CYahooMarket()
{
    // The upstream thread touches this source's members: end it before they go.
    StopUpstream();
}

bool CYahooMarket::Fresh(std::chrono::system_clock::time_point fetched) const
{
    const auto age = std::chrono::system_clock::now() - fetched;
    // A negative age, which happens when the system clock has been set back, counts as stale, so
    // the data is asked for again.
    return age >= std::chrono::system_clock::duration::zero() && age < Settings().m_cacheTime;
}

bool CYahooMarket::MakeSession(SAsked& throttled)
{
    // The cookie first (the cookie host answers 404 and sets it), then the crumb
    // that goes with it.
    Http().ForgetCookies();
    m_strCrumb.clear();
    // The session is marked as made before the handshake runs. A refused step clears the mark so
    // that the next Ask tries again, while any other problem keeps it and relies on
    // m_nextSessionTry.
    m_bSession = true;
    const SUpstreamAnswer cookie = Http().Get(m_strCookieUrl + "/");
    // A step refused for throttling ends the handshake; it is tried again after the back-off.
    const auto refused = [this, &throttled](const SUpstreamAnswer& answer, const char* what) {
        throttled.m_kind = SAsked::EKind::Throttled;
        throttled.m_strProblem = std::string(what) + " was refused: " + StatusText(answer.m_nStatus);
        throttled.m_retryAfter = answer.m_retryAfter;
        m_bSession = false;
        return false;
    };
    std::string problem;
    bool unreachable = false;
    // If the cookie host cannot be reached, the crumb is not asked for at all.
    if (!cookie.m_bAnswered) {
        problem = "no session cookie: " + cookie.m_strError;
        unreachable = true;
    } else if (IsThrottled(cookie.m_nStatus)) {
        return refused(cookie, "the session cookie");
    } else {
        const SUpstreamAnswer crumb = Http().Get(m_strQueryUrl + "/v1/test/getcrumb");
        if (!crumb.m_bAnswered) {
            problem = "no crumb: " + crumb.m_strError;
            unreachable = true;
        } else if (IsThrottled(crumb.m_nStatus)) {
            return refused(crumb, "the crumb");
        } else if (crumb.m_nStatus != 200 || !IsCrumb(crumb.m_strBody)) {
            problem = "no crumb (the crumb address answered " + StatusText(crumb.m_nStatus) +
                      (crumb.m_nStatus == 200 ? " without one" : "") + ")";
        } else {
            m_strCrumb = crumb.m_strBody;
        }
    }
    // The result is true even without a crumb. Only a throttled step stops Ask, because that step
    // then has to wait for the back-off.
    if (problem.empty()) {
        ClearProblem("session");
    } else {
        // Without a crumb the data is asked all the same; the handshake is tried
        // again with the next request when the source could not be reached, else
        // in a few minutes.
        m_nextSessionTry =
            std::chrono::steady_clock::now() + (unreachable ? std::chrono::minutes(0) : std::chrono::minutes(5));
        LogProblem("session", problem + "; asking without one");
    }
    return true;
}

CYahooMarket::SAsked CYahooMarket::Ask(const std::string& pathAndQuery)
{
    SAsked asked;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A missing crumb is asked for again once m_nextSessionTry has passed. That is at once
        // after the source could not be reached, or five minutes after any other problem.
        const bool retrySession = m_strCrumb.empty() && std::chrono::steady_clock::now() >= m_nextSessionTry;
        if ((!m_bSession || retrySession) && !MakeSession(asked))
            return asked;
        std::string url = m_strQueryUrl + pathAndQuery;
        if (!m_strCrumb.empty())
            url += (pathAndQuery.find('?') == std::string::npos ? "?crumb=" : "&crumb=") + UrlEncode(m_strCrumb);
        SUpstreamAnswer answer = Http().Get(url);
        if (!answer.m_bAnswered) {
            asked.m_kind = SAsked::EKind::Failed;
            asked.m_strProblem = answer.m_strError;
            return asked;
        }
        // A refused crumb: a new session, and the request once more.
        if (answer.m_nStatus == 401 || answer.m_strBody.find("Invalid Crumb") != std::string::npos) {
            if (attempt == 0) {
                m_bSession = false;
                continue;
            }
            asked.m_kind = SAsked::EKind::Failed;
            asked.m_strProblem = "the source refused a new session too (" + StatusText(answer.m_nStatus) + ")";
            return asked;
        }
        switch (answer.m_nStatus) {
        case 200:
            asked.m_kind = SAsked::EKind::Ok;
            asked.m_strBody = std::move(answer.m_strBody);
            break;
        case 404:
            asked.m_kind = SAsked::EKind::NotFound;
            asked.m_strProblem = "the source does not know this symbol (404 Not Found)";
            break;
        case 429:
        // A 403 is treated as throttling here too, like in MakeSession, so the queue backs off
        // instead of giving up.
        case 403:
            asked.m_kind = SAsked::EKind::Throttled;
            asked.m_strProblem = "the source answered " + StatusText(answer.m_nStatus);
            asked.m_retryAfter = answer.m_retryAfter;
            break;
        default:
            asked.m_kind = SAsked::EKind::Failed;
            asked.m_strProblem = "the source answered " + StatusText(answer.m_nStatus);
            break;
        }
        return asked;
    }
    return asked;
}

CLiveMarket::SQuoteAnswer CYahooMarket::AskQuote(const std::string& sourceSymbol)
{
    SQuoteAnswer answer;
    // The quote comes from a five-day daily chart. That window is wide enough to hold the previous
    // session's close that YahooQuote needs.
    SAsked asked = Ask("/v8/finance/chart/" + UrlEncode(sourceSymbol) + "?range=5d&interval=1d&includePrePost=false");
    answer.m_strReason = asked.m_strProblem;
    answer.m_retryAfter = asked.m_retryAfter;
    switch (asked.m_kind) {
    case SAsked::EKind::Ok: {
        const auto chart = ReadYahooChart(asked.m_strBody);
        if (!chart) {
            answer.m_kind = SQuoteAnswer::EKind::Failed;
            answer.m_strReason = chart.error();
            LogProblem(sourceSymbol, answer.m_strReason);
            break;
        }
        auto quote = YahooQuote(*chart);
        if (!quote) {
            answer.m_kind = SQuoteAnswer::EKind::Unknown;
            answer.m_strReason = "the source gives no price for this symbol";
            break;
        }
        // The symbol is the one that was asked for, not the one in the answer's meta, so later
        // lookups by the asked symbol find the quote.
        quote->m_instrument.m_strSymbol = sourceSymbol;
        answer.m_kind = SQuoteAnswer::EKind::Quote;
        answer.m_quote = std::move(*quote);
        break;
    }
    // An unknown symbol and throttling are not logged here, because they say nothing about the
    // health of the source.
    case SAsked::EKind::NotFound: answer.m_kind = SQuoteAnswer::EKind::Unknown; break;
    case SAsked::EKind::Throttled: answer.m_kind = SQuoteAnswer::EKind::Throttled; break;
    case SAsked::EKind::Failed:
        answer.m_kind = SQuoteAnswer::EKind::Failed;
        LogProblem(sourceSymbol, answer.m_strReason);
        break;
    }
    return answer;
}

std::vector<SBar> CYahooMarket::History(std::string_view symbol, TimePoint, int firstDay)
{
    const auto sourceSymbol = Symbols().SourceSymbol(symbol);
    if (!sourceSymbol)
        return {};
    {
        std::lock_guard lock(m_dataMutex);
        // A symbol's entry is created on first use, and the disk cache is read only once per
        // entry. That holds even when the file is missing, because m_bLoaded is set before the
        // load.
        SHistory& history = m_histories[*sourceSymbol];
        if (!history.m_bLoaded) {
            history.m_bLoaded = true;
            if (auto cached = m_disk.Load(*sourceSymbol)) {
                history.m_history = std::move(*cached);
                history.m_bFetched = true;
                RememberInstrument(history.m_history.m_instrument);
            }
        }
        // The wanted start only ever moves earlier, so a job that is already queued also covers a
        // page that wants more of the past.
        history.m_nWantedFrom = std::min(history.m_nWantedFrom, firstDay);
        // The held bars are answered only when they are fresh and either reach back to firstDay or
        // the symbol is known to be unknown. An unknown symbol then answers with no bars without
        // asking again.
        if (history.m_bFetched && Fresh(history.m_history.m_written) &&
            (history.m_bUnknown || history.m_history.m_nFrom <= firstDay))
            return history.m_history.m_bars;
    }
    // The key "history SYMBOL" lets pages that ask for the same symbol at the same time join one
    // job. If the deadline passes first, the bars held so far are returned, which may be stale or
    // empty.
    Queue().Await({ Queue().Submit("history " + *sourceSymbol,
                                   [this, sourceSymbol = *sourceSymbol] { return FetchHistory(sourceSymbol); }) },
                  Deadline());
    std::lock_guard lock(m_dataMutex);
    return m_histories[*sourceSymbol].m_history.m_bars;
}

CUpstreamQueue::SOutcome CYahooMarket::FetchHistory(const std::string& sourceSymbol)
{
    SCachedHistory had;
    int wantedFrom = 0;
    {
        std::lock_guard lock(m_dataMutex);
        const SHistory& history = m_histories[sourceSymbol];
        if (history.m_bFetched && Fresh(history.m_history.m_written) &&
            (history.m_bUnknown || history.m_history.m_nFrom <= history.m_nWantedFrom))
            return {}; // another chart's job brought it already
        // The entry is copied under the lock so that the network requests below run without
        // holding m_dataMutex.
        had = history.m_history;
        wantedFrom = history.m_nWantedFrom;
        if (!history.m_bFetched)
            had.m_bars.clear();
    }
    // The end is set a day past now, so today's bar is included while the session is still open.
    const long long until = NowSeconds() + 86400;
    // A day early: a session that opens before midnight UTC (east of Greenwich) has
    // its bar stamped the day before.
    const auto ask = [&](int from) {
        return Ask("/v8/finance/chart/" + UrlEncode(sourceSymbol) +
                   "?period1=" + std::to_string(EpochSecondsOf(from - 1)) + "&period2=" + std::to_string(until) +
                   "&interval=1d&includePrePost=false");
    };
    // Only the new bars when the bars held reach back far enough: from the last but
    // one, so that a complete day is asked again and compared.
    const bool whole = had.m_bars.size() < 2 || wantedFrom < had.m_nFrom;
    int from = whole ? wantedFrom : had.m_bars[had.m_bars.size() - 2].m_nDay;
    SAsked asked = ask(from);
    CUpstreamQueue::SOutcome outcome;
    outcome.m_strReason = asked.m_strProblem;
    std::optional<CParsed<SYahooChart>> chart;
    std::vector<SBar> bars;
    if (asked.m_kind == SAsked::EKind::Ok) {
        chart.emplace(ReadYahooChart(asked.m_strBody));
        if (*chart) {
            bars = YahooDailyBars(**chart);
            if (!whole) {
                // A split (or any change of the past) shows in the day asked again:
                // then the whole history is asked anew.
                const SBar& again = had.m_bars[had.m_bars.size() - 2];
                const auto same =
                    std::find_if(bars.begin(), bars.end(), [&](const SBar& b) { return b.m_nDay == again.m_nDay; });
                // A missing or moved close on the repeated day, with more than 0.5% difference
                // (above 0.5 on a close of 100), means the past has changed. The held bars are
                // then dropped and the whole range is asked for again.
                if (same == bars.end() || std::abs(same->m_dClose - again.m_dClose) > 0.005 * again.m_dClose) {
                    from = std::min(wantedFrom, had.m_nFrom);
                    asked = ask(from);
                    outcome.m_strReason = asked.m_strProblem;
                    if (asked.m_kind == SAsked::EKind::Ok) {
                        chart.emplace(ReadYahooChart(asked.m_strBody));
                        if (*chart)
                            bars = YahooDailyBars(**chart);
                    }
                    had.m_bars.clear();
                    // `whole` stays false after a full request, so m_nFrom is set here, and
                    // fresh.m_nFrom is taken from it below.
                    had.m_nFrom = from;
                }
            }
        }
    }
    switch (asked.m_kind) {
    case SAsked::EKind::Throttled:
        // A throttled outcome goes back to the queue, which puts the job first in the line again
        // after the back-off. Nothing held is changed.
        outcome.m_bThrottled = true;
        outcome.m_retryAfter = asked.m_retryAfter;
        return outcome;
    case SAsked::EKind::Failed: LogProblem(sourceSymbol + " history", outcome.m_strReason); return outcome;
    case SAsked::EKind::NotFound: {
        std::lock_guard lock(m_dataMutex);
        SHistory& history = m_histories[sourceSymbol];
        // An unknown symbol is stored as fetched, with no bars and the current time. History then
        // answers with no bars without asking until the cache time runs out.
        history.m_bFetched = true;
        history.m_bUnknown = true;
        history.m_history = SCachedHistory {};
        history.m_history.m_written = std::chrono::system_clock::now();
        return outcome;
    }
    case SAsked::EKind::Ok: break;
    }
    if (!*chart) {
        outcome.m_strReason = chart->error();
        LogProblem(sourceSymbol + " history", outcome.m_strReason);
        return outcome;
    }
    ClearProblem(sourceSymbol + " history");
    SCachedHistory fresh;
    fresh.m_instrument = YahooInstrument(**chart);
    fresh.m_instrument.m_strSymbol = sourceSymbol;
    fresh.m_nFrom = whole ? from : had.m_nFrom;
    fresh.m_written = std::chrono::system_clock::now();
    // Held bars are kept only before the first new day, so every day covered by the new answer
    // comes from the new answer. With no new bars, all held bars are kept.
    const int newFrom = bars.empty() ? std::numeric_limits<int>::max() : bars.front().m_nDay;
    for (const SBar& bar : had.m_bars)
        if (bar.m_nDay < newFrom)
            fresh.m_bars.push_back(bar);
    fresh.m_bars.insert(fresh.m_bars.end(), bars.begin(), bars.end());
    RememberInstrument(fresh.m_instrument);
    // The history is saved to disk before it is published in memory.
    m_disk.Save(sourceSymbol, fresh);
    std::lock_guard lock(m_dataMutex);
    SHistory& history = m_histories[sourceSymbol];
    history.m_bFetched = true;
    history.m_bUnknown = false;
    history.m_history = std::move(fresh);
    return outcome;
}

CUpstreamQueue::SOutcome CYahooMarket::FetchScreener(const std::string& screener)
{
    // The screener ID is placed into the query without encoding, so it has to be one of the fixed
    // names in kScreeners.
    SAsked asked = Ask("/v1/finance/screener/predefined/saved?scrIds=" + screener +
                       "&count=250&formatted=false&lang=en-US&region=US");
    CUpstreamQueue::SOutcome outcome;
    outcome.m_strReason = asked.m_strProblem;
    // When throttled, the job returns before the entry is touched, so the queue retries it and the
    // earlier list stays as it was.
    if (asked.m_kind == SAsked::EKind::Throttled) {
        outcome.m_bThrottled = true;
        outcome.m_retryAfter = asked.m_retryAfter;
        return outcome;
    }
    std::optional<std::vector<SQuote>> quotes;
    if (asked.m_kind == SAsked::EKind::Ok) {
        auto read = ReadYahooScreener(asked.m_strBody);
        if (read)
            quotes = *read;
        else
            outcome.m_strReason = read.error();
    }
    std::lock_guard lock(m_dataMutex);
    SScreener& entry = m_screeners[screener];
    // A failure keeps any earlier list and its time, and only records a problem. A list that is
    // stale but was fetched before is still shown.
    if (quotes) {
        entry.m_bFetched = true;
        entry.m_fetched = std::chrono::system_clock::now();
        entry.m_quotes = std::move(*quotes);
        entry.m_strProblem.clear();
    } else {
        entry.m_strProblem = "the " + screener + " list: " + outcome.m_strReason;
    }
    return outcome;
}

std::optional<SSummaryLists> CYahooMarket::Summary(EListing exchange, TimePoint, std::string& reason)
{
    std::vector<std::shared_ptr<CUpstreamQueue::CJob>> jobs;
    {
        // Due screeners are collected under the lock and submitted after it is released, so the
        // data lock is never held while the queue is involved.
        std::vector<std::string> due;
        {
            std::lock_guard lock(m_dataMutex);
            for (const char* screener : kScreeners) {
                const SScreener& entry = m_screeners[screener];
                if (!entry.m_bFetched || !Fresh(entry.m_fetched))
                    due.emplace_back(screener);
            }
        }
        for (const std::string& screener : due)
            jobs.push_back(
                Queue().Submit("screener " + screener, [this, screener] { return FetchScreener(screener); }));
    }
    if (!jobs.empty())
        Queue().Await(jobs, Deadline());

    std::lock_guard lock(m_dataMutex);
    SSummaryLists lists;
    std::vector<SQuote>* targets[] = { &lists.m_volume, &lists.m_gainers, &lists.m_losers };
    bool any = false;
    std::string problems;
    for (std::size_t i = 0; i < 3; ++i) {
        const SScreener& entry = m_screeners[kScreeners[i]];
        // A screener that has never been fetched adds its problem to the reason. If it has no
        // problem recorded, it did not finish before the deadline.
        if (!entry.m_bFetched) {
            problems +=
                (problems.empty() ? "" : "; ") +
                (entry.m_strProblem.empty() ? std::string("the source did not answer in time") : entry.m_strProblem);
            continue;
        }
        any = true;
        for (const SQuote& quote : entry.m_quotes)
            if (quote.m_instrument.m_listing == exchange)
                targets[i]->push_back(quote);
    }
    // Nothing is returned only when none of the three lists has ever been fetched. The reason then
    // joins their problems with "; ".
    if (!any) {
        reason = problems;
        return std::nullopt;
    }
    const auto bySymbol = [](const SQuote& a, const SQuote& b) {
        return a.m_instrument.m_strSymbol < b.m_instrument.m_strSymbol;
    };
    // The stable sort by the ranking key after the sort by symbol breaks ties by symbol. For
    // example, two quotes with equal volume come out as "A" before "B".
    const auto rank = [&](std::vector<SQuote>& list, auto less) {
        std::stable_sort(list.begin(), list.end(), bySymbol);
        std::stable_sort(list.begin(), list.end(), less);
        if (list.size() > kSummaryRows)
            list.resize(kSummaryRows);
    };
    rank(lists.m_volume, [](const SQuote& a, const SQuote& b) { return a.m_nVolume > b.m_nVolume; });
    rank(lists.m_gainers, [](const SQuote& a, const SQuote& b) { return a.m_dPctChange > b.m_dPctChange; });
    rank(lists.m_losers, [](const SQuote& a, const SQuote& b) { return a.m_dPctChange < b.m_dPctChange; });
    // A gainer gained and a loser lost.
    std::erase_if(lists.m_gainers, [](const SQuote& q) { return q.m_dPctChange <= 0; });
    std::erase_if(lists.m_losers, [](const SQuote& q) { return q.m_dPctChange >= 0; });
    return lists;
}

CUpstreamQueue::SOutcome CYahooMarket::FetchIntraday(const std::string& sourceSymbol)
{
    // A one-day chart at one-minute bars, without pre- and post-market trading, is what
    // YahooIntraday expects.
    SAsked asked = Ask("/v8/finance/chart/" + UrlEncode(sourceSymbol) + "?range=1d&interval=1m&includePrePost=false");
    CUpstreamQueue::SOutcome outcome;
    outcome.m_strReason = asked.m_strProblem;
    if (asked.m_kind == SAsked::EKind::Throttled) {
        outcome.m_bThrottled = true;
        outcome.m_retryAfter = asked.m_retryAfter;
        return outcome;
    }
    // Failures and parse errors are not stored, so the next page asks again. An unknown symbol is
    // stored below as an empty session with its time.
    if (asked.m_kind == SAsked::EKind::Failed) {
        LogProblem(sourceSymbol + " today", outcome.m_strReason);
        return outcome;
    }
    std::optional<SIntraday> intraday;
    if (asked.m_kind == SAsked::EKind::Ok) {
        const auto chart = ReadYahooChart(asked.m_strBody);
        if (!chart) {
            LogProblem(sourceSymbol + " today", chart.error());
            return outcome;
        }
        intraday = YahooIntraday(*chart);
        SInstrument instrument = YahooInstrument(*chart);
        instrument.m_strSymbol = sourceSymbol;
        // The instrument is remembered even when the chart gives no usable session.
        RememberInstrument(instrument);
    }
    std::lock_guard lock(m_dataMutex);
    m_intraday[sourceSymbol] = { std::chrono::system_clock::now(), intraday };
    return outcome;
}

std::optional<SIntraday> CYahooMarket::Intraday(std::string_view symbol, TimePoint)
{
    const auto sourceSymbol = Symbols().SourceSymbol(symbol);
    if (!sourceSymbol)
        return std::nullopt;
    {
        std::lock_guard lock(m_dataMutex);
        const auto it = m_intraday.find(*sourceSymbol);
        // A fresh entry is returned even when it holds no session, so a symbol with no session is
        // not asked for again until the entry is stale.
        if (it != m_intraday.end() && Fresh(it->second.m_fetched))
            return it->second.m_intraday;
    }
    // The key "today SYMBOL" lets pages that ask at the same time share one job. After the
    // deadline, whatever entry exists is returned, which may be stale.
    Queue().Await({ Queue().Submit("today " + *sourceSymbol,
                                   [this, sourceSymbol = *sourceSymbol] { return FetchIntraday(sourceSymbol); }) },
                  Deadline());
    std::lock_guard lock(m_dataMutex);
    const auto it = m_intraday.find(*sourceSymbol);
    return it == m_intraday.end() ? std::nullopt : it->second.m_intraday;
}
