// Prints two figures of the retrieval code next to their floors:
//  1. a refresh of 1,000 symbols (5 per request) through the worker pool against a
//     loopback server that answers each request after 20 ms, from queueing to the last
//     applied quote; the floor is the same requests fetched by a plain libcurl loop on
//     the same number of threads;
//  2. reading one quote page of 1,000 rows (without applying the values); the floor is
//     one std::string_view::find of an absent needle over the same page.
// Each figure is the best of several runs.

#include <httplib.h>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "document/TavrinDoc.h"
#include "quotes/QuoteFeed.h"
#include "quotes/QuoteParser.h"
#include "quotes/StdReplyReceiver.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSymbols = 1000;
constexpr int kPerRequest = 5;
constexpr int kDelayMs = 20;
constexpr int kRefreshRuns = 5;
constexpr int kParseRuns = 200;

std::string Symbol(int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "S%04d", i);
    return text;
}

std::string Row(const std::string& symbol)
{
    return "<TR><TD><A HREF=\"/q?s=" + symbol + "\">" + symbol + "</A></TD><TD ALIGN=LEFT>Company of " + symbol +
           "</TD><TD ALIGN=RIGHT>10:15</TD><TD ALIGN=RIGHT>101 <SUP>3</SUP>/<SUB>8</SUB></TD><TD ALIGN=RIGHT>99 1/<SUB>2"
           "</SUB></TD><TD ALIGN=RIGHT><B>100 1/<SUB>4</SUB></B></TD><TD ALIGN=RIGHT><FONT COLOR=\"#008000\">+1 1/<SUB>"
           "4</SUB></FONT></TD><TD ALIGN=RIGHT>1,234,567</TD></TR>\n";
}

std::string RowPage(const std::string& symbols)
{
    std::string page = "<HTML><BODY><TABLE BORDER=0>\n";
    size_t start = 0;
    for (;;) {
        const size_t plus = symbols.find('+', start);
        page += Row(symbols.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return page + "</TABLE></BODY></HTML>";
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The pool: queue the refresh, run replies until the last one is applied.
double RefreshThroughPool(const std::string& address, int processors, int& applied)
{
    CTavrinDoc doc;
    doc.m_strServerAddr[1] = address;
    doc.m_nMaxPerRequest = kPerRequest;
    for (int i = 0; i < kSymbols; ++i)
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(Symbol(i).c_str()));

    class CCounter : public CQuoteFeedObserver, public CDocumentListener {
    public:
        void OnTickerChanged(CStkTicker&, ETickerChange) override { ++m_nShown; }
        int m_nShown = 0;
    } counter;
    const CDocumentListening listening(doc, counter);
    auto receiver = std::make_shared<CStdReplyReceiver>();
    CQuoteFeed feed(&doc, receiver, &counter);
    feed.CreateWorkers(processors);
    // A first refresh opens the workers' connections, as they stay open between the
    // refreshes of a running program; the second is timed.
    feed.BuildQuoteRequests();
    receiver->RunUntil([&feed] { return feed.m_nOutstanding == 0; });
    counter.m_nShown = 0;

    const auto start = Clock::now();
    feed.BuildQuoteRequests();
    receiver->RunUntil([&feed] { return feed.m_nOutstanding == 0; });
    const auto elapsed = Clock::now() - start;
    feed.Shutdown();
    applied = counter.m_nShown;
    return Seconds(elapsed);
}

size_t Discard(char*, size_t size, size_t count, void* sink)
{
    static_cast<std::string*>(sink)->append(size * count, ' ');
    return size * count;
}

// The floor: the same POSTs from a plain loop of libcurl handles on as many threads.
double RefreshThroughPlainLoop(const std::string& address, int threads)
{
    std::vector<std::string> urls;
    for (int first = 0; first < kSymbols; first += kPerRequest) {
        std::string symbols;
        for (int i = first; i < std::min(kSymbols, first + kPerRequest); ++i)
            symbols += (i > first ? "+" : "") + Symbol(i);
        urls.push_back("http://" + address + "/money/quote/qc?symbols=" + symbols);
    }
    std::atomic<size_t> next { 0 };
    // Each thread opens its connection with one request before the clock starts, as
    // the pool's workers have theirs open.
    std::latch connected(threads + 1);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            CURL* curl = curl_easy_init();
            std::string body;
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            curl_easy_setopt(curl, CURLOPT_URL, urls[0].c_str());
            curl_easy_perform(curl);
            connected.arrive_and_wait();
            for (size_t i = next++; i < urls.size(); i = next++) {
                curl_easy_setopt(curl, CURLOPT_URL, urls[i].c_str());
                curl_easy_perform(curl);
            }
            curl_easy_cleanup(curl);
        });
    }
    connected.arrive_and_wait();
    const auto start = Clock::now();
    for (auto& thread : pool)
        thread.join();
    return Seconds(Clock::now() - start);
}

void BenchRefresh()
{
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.set_tcp_nodelay(true); // no delayed-acknowledgement stalls between header and body
    // Connections stay open for the whole run: a reconnect could meet the library's
    // five-place listen queue full and wait a second for its retry.
    server.set_keep_alive_max_count(100000);
    auto answer = [](const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kDelayMs));
        response.set_content(RowPage(request.target.substr(request.target.rfind('=') + 1)), "text/html");
    };
    server.Post(".*", answer);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string address = "127.0.0.1:" + std::to_string(port);

    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const int threads = 4 * processors;
    double pool = 1e9, floor = 1e9;
    int applied = 0;
    for (int run = 0; run < kRefreshRuns; ++run) {
        pool = std::min(pool, RefreshThroughPool(address, processors, applied));
        floor = std::min(floor, RefreshThroughPlainLoop(address, threads));
    }
    server.stop();
    listener.join();

    std::printf("refresh of %d symbols, %d per request, %d ms per answer, %d threads\n", kSymbols, kPerRequest,
                kDelayMs, threads);
    std::printf("  worker pool, queueing to last applied quote: %8.1f ms (%d quotes applied)\n", pool * 1e3, applied);
    std::printf("  plain libcurl loop (floor):                  %8.1f ms\n", floor * 1e3);
    std::printf("  ratio: %.3f (goal: at most 1.25)\n", pool / floor);
}

void BenchParse()
{
    std::string tag;
    for (int i = 0; i < kSymbols; ++i)
        tag += (i ? "+" : "") + Symbol(i);
    const std::string page = RowPage(tag);
    std::vector<std::string> symbols;
    for (int i = 0; i < kSymbols; ++i)
        symbols.push_back(Symbol(i));

    double parse = 1e9, find = 1e9;
    size_t read = 0, found = 0;
    for (int run = 0; run < kParseRuns; ++run) {
        auto start = Clock::now();
        std::string_view work = page;
        read = 0;
        for (const std::string& symbol : symbols) {
            CQuoteFields fields;
            read += ReadQuoteRow(symbol, work, fields) ? 1 : 0;
        }
        parse = std::min(parse, Seconds(Clock::now() - start));

        start = Clock::now();
        found = std::string_view(page).find("<absent marker>");
        std::atomic_signal_fence(std::memory_order_seq_cst);
        find = std::min(find, Seconds(Clock::now() - start));
    }
    std::printf("reading one page of %d rows (%zu bytes), without applying\n", kSymbols, page.size());
    std::printf("  rows read:                                   %8.1f us (%zu rows)\n", parse * 1e6, read);
    std::printf("  string_view::find of an absent needle:       %8.1f us (%s)\n", find * 1e6,
                found == std::string_view::npos ? "not found" : "found");
    std::printf("  ratio: %.3f (goal: at most 2)\n", parse / find);
}

} // namespace

int main()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    BenchParse();
    BenchRefresh();
    curl_global_cleanup();
    return 0;
}
