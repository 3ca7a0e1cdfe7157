/*
 * Runs a loopback HTTP server that imitates a quote source's session, chart, screener and quote
 * endpoints for tests. The constructor binds a free port, starts the listen thread and returns
 * only once the server is running. Every request goes through Handle, which logs it to m_seen and
 * routes it by path. For each route, a queued SFakeAnswer for its key comes first; after that come
 * the cookie and crumb (or token) checks, and then stored bodies or a chart built by ChartOf.
 * Handler threads and the test thread share all state under m_mutex.
 */
#include "tests/services/FakeUpstream.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

// Whole days since the epoch in UTC, by truncating division; for example, 86400*19000+5 seconds
// gives day 19000.
int Today()
{
    return static_cast<int>(std::time(nullptr) / 86400);
}

bool IsWeekday(int day)
{
    // With Sunday as 0, day 0 maps to 4; Saturday comes out as 6 and Sunday as 0, so day 2 (6) is
    // rejected.
    const int weekday = (day + 4) % 7; // 1970-01-01 was a Thursday
    return weekday != 0 && weekday != 6;
}

std::string Number(double value)
{
    char text[32];
    // Gives up to 10 significant digits with no trailing zeros, so 101.5 prints as "101.5".
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Joins item(i) for i in [0,count) into a JSON array; a count of 0 gives "[]".
template <typename F>
std::string List(std::size_t count, F&& item)
{
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i)
        out += (i ? "," : "") + item(i);
    return out + "]";
}

// Only double quotes and backslashes get a preceding backslash; every other character is copied as
// is.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Returns fallback only when the parameter is absent; a present but non-numeric value parses to 0
// through atoll.
long long QueryNumber(const httplib::Request& request, const char* name, long long fallback)
{
    if (!request.has_param(name))
        return fallback;
    return std::atoll(request.get_param_value(name).c_str());
}

} // namespace

// Walks back from today and prepends each weekday until count are collected, so m_days ends on the
// last weekday on or before today and stays in date order. A count of 0 or less leaves the series
// empty.
SFakeSeries MakeSeries(const std::string& symbol, const std::string& name, double base, int count)
{
    SFakeSeries series;
    series.m_strSymbol = symbol;
    series.m_strName = name;
    std::vector<int> days;
    for (int day = Today(); static_cast<int>(days.size()) < count; --day)
        if (IsWeekday(day))
            days.insert(days.begin(), day);
    for (std::size_t i = 0; i < days.size(); ++i) {
        // Closes follow a sine of i/9 within ±10% of base, and opens use the same curve half a
        // step earlier. For i=0, close is base and open is about base*0.9945. High and low sit 1%
        // outside the open/close pair, and volume grows by 1000 per bar.
        const double close = base * (1 + 0.1 * std::sin(static_cast<double>(i) / 9.0));
        const double open = base * (1 + 0.1 * std::sin((static_cast<double>(i) - 0.5) / 9.0));
        series.m_days.push_back({ days[i], open, std::max(open, close) * 1.01, std::min(open, close) * 0.99, close,
                                  1000000 + static_cast<long long>(i) * 1000 });
    }
    return series;
}

std::string Fixture(const std::string& name)
{
    // If the file cannot be opened, nothing is streamed and the result is an empty string.
    std::ifstream in(std::string(TAVRIN_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CFakeUpstream::CFakeUpstream()
{
    // Uses 16 workers so that delayed answers, which each hold a worker while waiting, don't block
    // other requests.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    m_server.set_keep_alive_timeout(1);
    // As a real source keeps its connections: open across requests, no stall between
    // an answer's head and body.
    m_server.set_keep_alive_max_count(100000);
    m_server.set_tcp_nodelay(true);
    // One catch-all GET route; Handle does all path dispatch itself.
    m_server.Get(".*",
                 [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); });
    m_nPort = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Spins until listening, so Url() can be used as soon as construction returns.
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CFakeUpstream::~CFakeUpstream()
{
    // Delays are released before stop(), so handlers waiting in Answer return and shutdown is not
    // held up by their delay.
    ReleaseDelays();
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

// Erases any series for the symbol, so a symbol has only the fixed body as its chart source.
void CFakeUpstream::SetChart(const std::string& symbol, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_series.erase(symbol);
    m_charts[symbol] = std::move(body);
}

// Drops any fixed body for the symbol; Handle checks m_series first in any case.
void CFakeUpstream::SetSeries(SFakeSeries series)
{
    std::lock_guard lock(m_mutex);
    m_charts.erase(series.m_strSymbol);
    m_series[series.m_strSymbol] = std::move(series);
}

void CFakeUpstream::SetScreener(const std::string& id, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_screeners[id] = std::move(body);
}

void CFakeUpstream::SetFinnhubKey(std::string key)
{
    std::lock_guard lock(m_mutex);
    m_strFinnhubKey = std::move(key);
}

void CFakeUpstream::SetFinnhubQuote(const std::string& symbol, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_finnhub[symbol] = std::move(body);
}

// Answers for a key form a FIFO; Scripted removes one per matching request.
void CFakeUpstream::Push(const std::string& key, SFakeAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_scripts[key].push_back(std::move(answer));
}

// Handle builds the valid crumb as "Cr/umb.N" from this counter, so crumbs issued before the
// increment now get 401.
void CFakeUpstream::RotateCrumb()
{
    std::lock_guard lock(m_mutex);
    ++m_nCrumb;
}

// The flag is set under the lock before notifying, so a waiter cannot miss it. It stays true
// afterwards, so later delayed answers don't wait at all.
void CFakeUpstream::ReleaseDelays()
{
    {
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
    }
    m_released.notify_all();
}

// Returns a copy, taken under the lock, that the caller can read while requests continue.
std::vector<CFakeUpstream::SSeen> CFakeUpstream::Seen() const
{
    std::lock_guard lock(m_mutex);
    return m_seen;
}

std::size_t CFakeUpstream::Count(const std::string& prefix) const
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const SSeen& seen : m_seen)
        count += seen.m_strPath.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

void CFakeUpstream::Answer(const SFakeAnswer& answer, httplib::Response& response)
{
    // The wait ends after m_nDelayMs or at ReleaseDelays, whichever comes first. Callers must not
    // hold m_mutex here.
    if (answer.m_nDelayMs > 0) {
        std::unique_lock lock(m_mutex);
        m_released.wait_for(lock, std::chrono::milliseconds(answer.m_nDelayMs), [this] { return m_bReleased; });
    }
    response.status = answer.m_nStatus;
    if (!answer.m_strRetryAfter.empty())
        response.set_header("Retry-After", answer.m_strRetryAfter);
    // Announces the full length but writes only the first half, then returns false so the server
    // aborts the response. For a 10-byte body, 5 bytes are sent. The shared_ptr keeps the body
    // alive until the provider runs after this function returns.
    if (answer.m_bCutHalf) {
        auto body = std::make_shared<std::string>(answer.m_strBody);
        response.set_content_provider(body->size(), answer.m_strContentType,
                                      [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset < body->size() / 2)
                                              sink.write(body->data() + offset, body->size() / 2 - offset);
                                          return false;
                                      });
        return;
    }
    response.set_content(answer.m_strBody, answer.m_strContentType);
}

// Returns false when the key has no queue or its queue is empty, so the caller falls through to
// the normal answer.
bool CFakeUpstream::Scripted(const std::string& key, httplib::Response& response)
{
    SFakeAnswer answer;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_scripts.find(key);
        if (it == m_scripts.end() || it->second.empty())
            return false;
        answer = std::move(it->second.front());
        it->second.pop_front();
    }
    // Called after the lock scope ends, because Answer locks m_mutex again to wait.
    Answer(answer, response);
    return true;
}

// Handle calls this with m_mutex held. An empty series yields the 404 fixture text as the body.
std::string CFakeUpstream::ChartOf(const SFakeSeries& series, const httplib::Request& request) const
{
    std::vector<SFakeSeries::SDay> days;
    const std::string interval = request.has_param("interval") ? request.get_param_value("interval") : "1d";
    std::vector<long long> times;
    std::vector<double> opens, highs, lows, closes;
    std::vector<long long> volumes;
    if (series.m_days.empty())
        return Fixture("yahoo-chart-404.json");
    const SFakeSeries::SDay& last = series.m_days.back();
    const auto add = [&](long long time, double open, double high, double low, double close, long long volume) {
        times.push_back(time);
        opens.push_back(open);
        highs.push_back(high);
        lows.push_back(low);
        closes.push_back(close);
        volumes.push_back(volume);
    };
    // For "1m", builds 391 points one minute apart from 14:30 UTC on the last day. Each point's
    // price runs linearly from that day's open to its close, so minute 390 equals the close.
    if (interval == "1m") {
        for (int minute = 0; minute <= 390; ++minute) {
            const double price = last.m_dOpen + (last.m_dClose - last.m_dOpen) * minute / 390.0;
            add(last.m_nDay * 86400LL + 14 * 3600 + 30 * 60 + minute * 60, price, price, price, price, 1000);
        }
    } else {
        // For any other interval, daily bars are stamped at 14:30 UTC and kept when in [period1,
        // period2). The defaults 0 and 2^40 keep every bar.
        long long from = QueryNumber(request, "period1", 0);
        const long long until = QueryNumber(request, "period2", 1LL << 40);
        std::size_t first = 0;
        // Any "range" parameter, whatever its value, limits the answer to the last 5 bars.
        if (request.has_param("range"))
            first = series.m_days.size() > 5 ? series.m_days.size() - 5 : 0;
        for (std::size_t i = first; i < series.m_days.size(); ++i) {
            const auto& d = series.m_days[i];
            const long long time = d.m_nDay * 86400LL + 14 * 3600 + 30 * 60;
            if (time >= from && time < until)
                add(time, d.m_dOpen, d.m_dHigh, d.m_dLow, d.m_dClose, d.m_nVolume);
        }
    }
    // The previous close is the second-to-last close; with only one bar, the last open is used
    // instead.
    const double previous = series.m_days.size() > 1 ? series.m_days[series.m_days.size() - 2].m_dClose : last.m_dOpen;
    std::string json =
        "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"USD\",\"symbol\":" + Quoted(series.m_strSymbol) +
        ",\"exchangeName\":" + Quoted(series.m_strExchange) + ",\"instrumentType\":" + Quoted(series.m_strType) +
        ",\"regularMarketTime\":" + std::to_string(last.m_nDay * 86400LL + 21 * 3600) +
        ",\"gmtoffset\":-18000,\"timezone\":\"EST\",\"exchangeTimezoneName\":\"America/New_York\","
        "\"regularMarketPrice\":" +
        Number(last.m_dClose) + ",\"regularMarketDayHigh\":" + Number(last.m_dHigh) +
        ",\"regularMarketDayLow\":" + Number(last.m_dLow) +
        ",\"regularMarketVolume\":" + std::to_string(last.m_nVolume) + ",\"longName\":" + Quoted(series.m_strName) +
        ",\"shortName\":" + Quoted(series.m_strName) + ",\"chartPreviousClose\":" + Number(previous) +
        ",\"priceHint\":2,\"dataGranularity\":" + Quoted(interval) +
        "},\"timestamp\":" + List(times.size(), [&](std::size_t i) { return std::to_string(times[i]); }) +
        ",\"indicators\":{\"quote\":[{\"open\":" + List(opens.size(), [&](std::size_t i) { return Number(opens[i]); }) +
        ",\"high\":" + List(highs.size(), [&](std::size_t i) { return Number(highs[i]); }) +
        ",\"low\":" + List(lows.size(), [&](std::size_t i) { return Number(lows[i]); }) +
        ",\"close\":" + List(closes.size(), [&](std::size_t i) { return Number(closes[i]); }) +
        ",\"volume\":" + List(volumes.size(), [&](std::size_t i) { return std::to_string(volumes[i]); }) +
        "}],\"adjclose\":[{\"adjclose\":" + List(closes.size(), [&](std::size_t i) { return Number(closes[i]); }) +
        "}]}}],\"error\":null}}";
    return json;
}

// Every request is logged first, including ones later answered from a script or rejected, so Seen
// and Count include them.
void CFakeUpstream::Handle(const httplib::Request& request, httplib::Response& response)
{
    std::string crumb;
    int crumbNow = 0;
    {
        std::lock_guard lock(m_mutex);
        m_seen.push_back({ request.path, request.target, request.get_header_value("User-Agent"),
                           request.get_header_value("Cookie"), request.get_header_value("X-Finnhub-Token"),
                           std::chrono::steady_clock::now() });
        crumbNow = m_nCrumb;
    }
    const std::string cookie = request.get_header_value("Cookie");
    // A cookie counts as a session if it contains this text anywhere, so any cookie number that
    // was issued is accepted.
    const bool hasCookie = cookie.find("A3=d=fake") != std::string::npos;
    // For example, with m_nCrumb at 1 the only accepted crumb is "Cr/umb.1".
    const std::string validCrumb = "Cr/umb." + std::to_string(crumbNow);

    // Each unscripted visit issues a new cookie numbered from m_nCookie.
    if (request.path == "/") {
        if (Scripted("cookie", response))
            return;
        // As the cookie host does: 404, and the session cookie.
        int number = 0;
        {
            std::lock_guard lock(m_mutex);
            number = ++m_nCookie;
        }
        response.status = 404;
        response.set_header("Set-Cookie", "A3=d=fake" + std::to_string(number) + "; Path=/; HttpOnly");
        response.set_content("Not Found", "text/plain");
        return;
    }
    if (request.path == "/v1/test/getcrumb") {
        if (Scripted("getcrumb", response))
            return;
        if (!hasCookie) {
            response.status = 401;
            response.set_content(Fixture("yahoo-invalid-crumb.json"), "application/json");
            return;
        }
        response.set_content(validCrumb, "text/plain;charset=utf-8");
        return;
    }
    const bool chart = request.path.rfind("/v8/finance/chart/", 0) == 0;
    const bool screener = request.path == "/v1/finance/screener/predefined/saved";
    if (chart || screener) {
        // 18 is the length of "/v8/finance/chart/", so "/v8/finance/chart/AAPL" gives the key
        // "AAPL". Scripted answers are checked before the session, so they are given even without
        // a valid crumb.
        const std::string key = chart ? request.path.substr(18) : "screener:" + request.get_param_value("scrIds");
        if (Scripted(key, response))
            return;
        if (!hasCookie || request.get_param_value("crumb") != validCrumb) {
            response.status = 401;
            response.set_content(Fixture("yahoo-invalid-crumb.json"), "application/json");
            return;
        }
        std::string body;
        bool found = false;
        {
            std::lock_guard lock(m_mutex);
            if (chart) {
                // A series takes precedence over a fixed chart body for the same key.
                if (const auto it = m_series.find(key); it != m_series.end()) {
                    body = ChartOf(it->second, request);
                    found = true;
                } else if (const auto c = m_charts.find(key); c != m_charts.end()) {
                    body = c->second;
                    found = true;
                }
            } else if (const auto s = m_screeners.find(request.get_param_value("scrIds")); s != m_screeners.end()) {
                body = s->second;
                found = true;
            }
        }
        if (!found) {
            response.status = 404;
            response.set_content(Fixture("yahoo-chart-404.json"), "application/json");
            return;
        }
        response.set_content(body, "application/json;charset=utf-8");
        return;
    }
    if (request.path == "/api/v1/quote") {
        const std::string symbol = request.get_param_value("symbol");
        std::string body;
        bool keyGood = false;
        {
            std::lock_guard lock(m_mutex);
            // An empty configured key rejects every token. The stored body is read here, but a
            // scripted answer still takes precedence below.
            keyGood = !m_strFinnhubKey.empty() && request.get_header_value("X-Finnhub-Token") == m_strFinnhubKey;
            const auto it = m_finnhub.find(symbol);
            body = it == m_finnhub.end() ? std::string() : it->second;
        }
        if (Scripted("finnhub:" + symbol, response))
            return;
        if (!keyGood) {
            response.status = 401;
            response.set_content("{\"error\":\"Invalid API key.\"}", "application/json");
            return;
        }
        // An unknown symbol, or one whose stored body is empty, gets the unknown-symbol fixture.
        response.set_content(body.empty() ? Fixture("finnhub-quote-unknown.json") : body, "application/json");
        return;
    }
    // Reached for any path not handled above.
    response.status = 404;
    response.set_content("no such path here", "text/plain");
}
