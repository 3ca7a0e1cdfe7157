/*
 * Turns a live source's numbers into the texts a quote page shows, and keeps a cache of quotes and
 * instruments that jobs on the upstream queue fill. Quotes and Find first look in the cache under
 * m_mutex. For each symbol whose answer is missing or older than the cache time they submit a
 * FetchQuote job, then wait on the queue no later than the page's deadline and read the cache
 * again. An answer that arrives late therefore serves a later page. FetchQuote is the only code
 * here that writes m_quotes. Check skips the freshness test and waits for every job it submits.
 */
#include "services/LiveMarket.h"

#include "services/PriceText.h"

#include <algorithm>
#include <cmath>

namespace {

// A number with places decimals (0 to 6), rounded half away from zero; with sign, a
// '+' before a number above zero. The live pages write several a symbol, so no printf.
std::string FixedText(double value, int places, bool sign)
{
    // kScale[places] is ten to the power places; the clamp below keeps the index inside the table.
    static constexpr double kScale[] = { 1, 10, 100, 1000, 10000, 100000, 1000000 };
    places = std::clamp(places, 0, 6);
    // Rounding the absolute value gives half away from zero: -0.125 at 2 places scales to 12.5,
    // which rounds to 13, and prints as "-0.13".
    const double scaled = std::round(std::abs(value) * kScale[places]);
    // From 9e15 up, a double no longer fits this integer path exactly. NaN also fails the test,
    // because every comparison with NaN is false.
    if (!(scaled < 9e15))
        return sign ? DecimalChangeText(value, places) : DecimalPriceText(value, places);
    const auto whole = static_cast<long long>(scaled);
    std::string digits = std::to_string(whole);
    // Pads so at least one digit stands before the point: "13" with 2 places becomes "013", then
    // "0.13".
    if (digits.size() <= static_cast<std::size_t>(places))
        digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
    std::string text;
    // A value that rounds to zero gets no sign, so -0.001 at 2 places prints "0.00", never "-0.00"
    // or "+0.00".
    if (whole != 0 && value < 0)
        text += '-';
    else if (whole != 0 && sign)
        text += '+';
    const std::size_t point = digits.size() - static_cast<std::size_t>(places);
    text.append(digits, 0, point);
    if (places > 0) {
        text += '.';
        text.append(digits, point, std::string::npos);
    }
    return text;
}

// The page this thread answers began then (one page at a time a thread).
thread_local std::optional<std::chrono::steady_clock::time_point> t_pageBegan;

} // namespace

SQuote LiveQuote(SInstrument instrument, double last, std::optional<double> previousClose, std::optional<double> high,
                 std::optional<double> low, std::optional<long long> volume, const SLocalMoment& at, int places)
{
    SQuote q;
    q.m_instrument = std::move(instrument);
    q.m_dLast = last;
    q.m_strLast = FixedText(last, places, false);
    // A missing, zero or negative previous close gives no change at all, which also avoids
    // dividing by zero. With last 105, close 100 and 2 places the texts are "+5.00" and "+5.00%".
    if (previousClose && *previousClose > 0) {
        q.m_dChange = last - *previousClose;
        q.m_strChange = FixedText(q.m_dChange, places, true);
        q.m_dPctChange = q.m_dChange / *previousClose * 100.0;
        q.m_strPctChange = FixedText(q.m_dPctChange, 2, true) + "%";
    } else {
        q.m_strChange = kMissingValue;
        q.m_strPctChange = kMissingValue;
    }
    q.m_strHigh = high ? FixedText(*high, places, false) : kMissingValue;
    q.m_strLow = low ? FixedText(*low, places, false) : kMissingValue;
    // A missing volume counts as 0 in the number used for ranking, while its text shows
    // kMissingValue.
    q.m_nVolume = volume.value_or(0);
    q.m_strVolume = volume ? VolumeText(*volume) : kMissingValue;
    q.m_nDay = at.m_nDay;
    q.m_nMinuteOfDay = at.m_nMinuteOfDay;
    return q;
}

CLiveMarket::CLiveMarket(std::string sourceName, SLiveSettings settings, CSymbolMap symbols, std::ostream& log)
    : m_strSource(std::move(sourceName))
    , m_settings(std::move(settings))
    , m_symbols(std::move(symbols))
    , m_log(log)
{
    // The HTTP client takes the queue's Stopping() and a callback into m_queue->Pace(), so the
    // queue is built first. m_http is destroyed before m_queue because it is declared after it.
    m_queue = std::make_unique<CUpstreamQueue>(m_settings.m_dRate, m_strSource, m_log);
    CUpstreamHttp::SSettings http;
    http.m_timeout = m_settings.m_timeout;
    m_http = std::make_unique<CUpstreamHttp>(http, m_queue->Stopping(), [this] { return m_queue->Pace(); });
}

CLiveMarket::~CLiveMarket()
{
    // By this point a derived source's own members are already gone. A source whose AskQuote uses
    // them should call StopUpstream in its own destructor.
    StopUpstream();
}

void CLiveMarket::StopUpstream()
{
    if (m_queue)
        m_queue->Stop();
}

void CLiveMarket::BeginPage()
{
    // The mark stays set on this thread until the next BeginPage. Deadline measures from it for
    // every later call made here.
    t_pageBegan = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::time_point CLiveMarket::Deadline() const
{
    // A page's parts share its waiting time.
    if (t_pageBegan)
        return *t_pageBegan + m_settings.m_wait;
    // Only before the first BeginPage on this thread; each such call then waits from its own
    // moment.
    return std::chrono::steady_clock::now() + m_settings.m_wait;
}

void CLiveMarket::Log(const std::string& line)
{
    m_log << ("tavrin-services: " + m_strSource + ": " + line + "\n") << std::flush;
}

void CLiveMarket::LogProblem(const std::string& what, const std::string& problem)
{
    {
        std::lock_guard lock(m_mutex);
        // operator[] inserts an empty entry for a new thing. The log is written after the lock is
        // released, so a slow stream never holds m_mutex.
        std::string& last = m_problems[what];
        if (last == problem)
            return;
        last = problem;
    }
    Log(what + ": " + problem);
}

void CLiveMarket::ClearProblem(const std::string& what)
{
    std::lock_guard lock(m_mutex);
    // Once cleared, the same problem is logged again the next time it happens.
    m_problems.erase(what);
}

void CLiveMarket::RememberInstrument(const SInstrument& instrument)
{
    std::lock_guard lock(m_mutex);
    m_instruments[instrument.m_strSymbol] = instrument;
}

std::optional<SInstrument> CLiveMarket::KnownInstrument(const std::string& sourceSymbol)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_instruments.find(sourceSymbol);
    if (it == m_instruments.end())
        return std::nullopt;
    return it->second;
}

CUpstreamQueue::SOutcome CLiveMarket::FetchQuote(const std::string& sourceSymbol, SChecked* check)
{
    // The upstream request runs without m_mutex held; the lock is taken only to store the answer.
    SQuoteAnswer answer = AskQuote(sourceSymbol);
    CUpstreamQueue::SOutcome outcome;
    outcome.m_strReason = answer.m_strReason;
    std::lock_guard lock(m_mutex);
    // This creates an entry even for a failed or throttled answer. m_bAnswered stays false there,
    // so Quotes still treats the symbol as stale.
    SCachedQuote& cached = m_quotes[sourceSymbol];
    switch (answer.m_kind) {
    case SQuoteAnswer::EKind::Quote:
        m_instruments[sourceSymbol] = answer.m_quote.m_instrument;
        if (check)
            check->m_quote = answer.m_quote;
        cached.m_quote = std::move(answer.m_quote);
        cached.m_bUnknown = false;
        cached.m_bAnswered = true;
        cached.m_answered = std::chrono::steady_clock::now();
        // The problem is erased directly because m_mutex is already held; calling ClearProblem
        // here would lock it a second time.
        m_problems.erase(sourceSymbol);
        break;
    case SQuoteAnswer::EKind::Unknown:
        // The earlier m_quote is kept, but Quotes and Find hide it while m_bUnknown is set.
        cached.m_bUnknown = true;
        cached.m_bAnswered = true;
        cached.m_answered = std::chrono::steady_clock::now();
        if (check)
            check->m_strWhy = "unknown: " + answer.m_strReason;
        break;
    case SQuoteAnswer::EKind::Failed:
        // The last quote stays in service; the next page asks again.
        if (check)
            check->m_strWhy = "failed: " + answer.m_strReason;
        break;
    case SQuoteAnswer::EKind::Throttled:
        // The throttle and its retry time reach the queue through the outcome, not through the
        // cache.
        outcome.m_bThrottled = true;
        outcome.m_retryAfter = answer.m_retryAfter;
        if (check)
            check->m_strWhy = "refused: " + answer.m_strReason;
        break;
    }
    return outcome;
}

std::shared_ptr<CUpstreamQueue::CJob> CLiveMarket::SubmitQuote(const std::string& sourceSymbol)
{
    // sourceSymbol is captured by value because the job may run after the caller's string is gone.
    // The captured this requires the queue to stop before this object goes.
    return m_queue->Submit("quote " + sourceSymbol, [this, sourceSymbol] { return FetchQuote(sourceSymbol, nullptr); });
}

std::vector<std::optional<SQuote>> CLiveMarket::Quotes(const std::vector<std::string>& symbols, TimePoint)
{
    // Taken before any job is submitted, so every wait of this call shares the page's one
    // deadline.
    const auto deadline = Deadline();
    std::vector<std::optional<std::string>> asked;
    asked.reserve(symbols.size());
    for (const std::string& symbol : symbols)
        asked.push_back(m_symbols.SourceSymbol(symbol));

    std::vector<std::shared_ptr<CUpstreamQueue::CJob>> jobs;
    {
        std::vector<std::string> stale;
        {
            std::lock_guard lock(m_mutex);
            const auto now = std::chrono::steady_clock::now();
            for (const auto& sourceSymbol : asked) {
                if (!sourceSymbol)
                    continue;
                const auto it = m_quotes.find(*sourceSymbol);
                if (it == m_quotes.end() || !it->second.m_bAnswered ||
                    now - it->second.m_answered >= m_settings.m_cacheTime)
                    stale.push_back(*sourceSymbol);
            }
        }
        // Jobs are submitted after the lock is released, since each job locks m_mutex itself when
        // it stores its answer.
        for (const std::string& sourceSymbol : stale)
            jobs.push_back(SubmitQuote(sourceSymbol));
    }
    if (!jobs.empty())
        m_queue->Await(jobs, deadline);

    std::vector<std::optional<SQuote>> quotes;
    quotes.reserve(symbols.size());
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        std::optional<SQuote> quote;
        if (asked[i]) {
            const auto it = m_quotes.find(*asked[i]);
            // After a failed refresh, an older quote is still served; an unknown verdict hides it.
            if (it != m_quotes.end() && !it->second.m_bUnknown && it->second.m_quote) {
                quote = it->second.m_quote;
                // The cache is keyed by the source's symbol, so the page gets back its own symbol
                // in normalized form, for example "$spx" becomes "SPX".
                quote->m_instrument.m_strSymbol = NormalizeSymbol(symbols[i]);
            }
        }
        quotes.push_back(std::move(quote));
    }
    return quotes;
}

std::optional<SInstrument> CLiveMarket::Find(std::string_view symbol)
{
    const auto sourceSymbol = m_symbols.SourceSymbol(symbol);
    if (!sourceSymbol)
        return std::nullopt;
    auto instrument = KnownInstrument(*sourceSymbol);
    if (!instrument) {
        bool unknown = false;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_quotes.find(*sourceSymbol);
            // A fresh "unknown" verdict answers without another request. Once it is older than the
            // cache time, the symbol is asked again.
            unknown = it != m_quotes.end() && it->second.m_bUnknown &&
                      std::chrono::steady_clock::now() - it->second.m_answered < m_settings.m_cacheTime;
        }
        if (unknown)
            return std::nullopt;
        // The request waits only until the page's deadline. If no instrument has arrived by then,
        // Find gives nothing, even though the job may still finish later.
        m_queue->Await({ SubmitQuote(*sourceSymbol) }, Deadline());
        instrument = KnownInstrument(*sourceSymbol);
        if (!instrument)
            return std::nullopt;
    }
    instrument->m_strSymbol = NormalizeSymbol(symbol);
    return instrument;
}

std::vector<CLiveMarket::SChecked> CLiveMarket::Check(const std::vector<std::string>& symbols)
{
    // checked is sized once and never grows, so the references captured by the jobs and the
    // pointers in jobChecks stay valid while the jobs run.
    std::vector<SChecked> checked(symbols.size());
    std::vector<std::shared_ptr<CUpstreamQueue::CJob>> jobs;
    std::vector<SChecked*> jobChecks;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        SChecked& check = checked[i];
        check.m_strSymbol = NormalizeSymbol(symbols[i]);
        const auto sourceSymbol = m_symbols.SourceSymbol(symbols[i]);
        if (!sourceSymbol) {
            check.m_strWhy =
                IsStandardIndex(symbols[i])
                    ? "not asked: " + m_strSource + " has no symbol for this index (map one with --symbol-map)"
                    : "not asked: not a symbol (letters, digits and . - ^ = _, at most 32)";
            continue;
        }
        check.m_strAsked = *sourceSymbol;
        jobs.push_back(m_queue->Submit(
            "check " + *sourceSymbol,
            [this, sourceSymbol = *sourceSymbol, &check] { return FetchQuote(sourceSymbol, &check); }, false));
        jobChecks.push_back(&check);
    }
    m_queue->AwaitAll(jobs);
    // A job that never ran (the program stops) says why.
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!jobChecks[i]->m_quote && jobChecks[i]->m_strWhy.empty())
            jobChecks[i]->m_strWhy = "failed: " + jobs[i]->Outcome().m_strReason;
    return checked;
}
