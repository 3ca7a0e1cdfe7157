// The live source's own cost beside the simulated market's: a refresh of 500
// symbols (5 a request, through the client's worker pool, as the desktop program
// refreshes) against tavrin-services --source sim, and against --source yahoo
// asking a fake upstream on loopback that answers at once, with no pacing wait
// (--upstream-rate 1000000) and no cache (--cache-seconds 0), so that every refresh
// asks every symbol upstream. Prints, for each, the refresh from queueing to the
// last applied quote and the CPU time the tavrin-services process spent in it, per
// symbol; the goal is the live source within 2 times the simulated market.
//   bench_sources [refreshes] [sim|yahoo]   (one source alone, for a profiler)

#include "document/TavrinDoc.h"
#include "quotes/QuoteFeed.h"
#include "quotes/StdReplyReceiver.h"
#include "services/SymbolMap.h"
#include "services/Universe.h"
#include "tests/services/FakeUpstream.h"
#include "tests/services/Program.h"

#include <curl/curl.h>
#include <dirent.h>
#include <time.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSymbols = 500;
constexpr int kPerRequest = 5;

// CPU time of every thread of a process so far, in nanoseconds (schedstat's first field).
long long CpuNanoseconds(pid_t pid)
{
    long long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns)
            total += ns;
    }
    closedir(dir);
    return total;
}

struct SFigures {
    double m_dWall = 1e9; // seconds, best refresh
    double m_dCpu = 1e9;  // seconds of the services' CPU in that refresh, best
    int m_nApplied = 0;
};

// Refreshes the portfolio through the worker pool; the first refresh opens the
// connections and fills what stays warm in a running program, the rest are timed.
SFigures Refresh(const std::vector<std::string>& symbols, int port, pid_t services, int rounds)
{
    CTavrinDoc doc;
    doc.m_strServerAddr[1] = "127.0.0.1:" + std::to_string(port);
    doc.m_nMaxPerRequest = kPerRequest;
    for (const std::string& symbol : symbols)
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol.c_str()));
    class CCounter : public CQuoteFeedObserver, public CDocumentListener {
    public:
        void OnTickerChanged(CStkTicker&, ETickerChange) override { ++m_nShown; }
        int m_nShown = 0;
    } counter;
    const CDocumentListening listening(doc, counter);
    auto receiver = std::make_shared<CStdReplyReceiver>();
    CQuoteFeed feed(&doc, receiver, &counter);
    feed.CreateWorkers(std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
    feed.BuildQuoteRequests();
    receiver->RunUntil([&feed] { return feed.m_nOutstanding == 0; });

    SFigures figures;
    for (int round = 0; round < rounds; ++round) {
        counter.m_nShown = 0;
        const long long cpu = CpuNanoseconds(services);
        const auto start = Clock::now();
        feed.BuildQuoteRequests();
        receiver->RunUntil([&feed] { return feed.m_nOutstanding == 0; });
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        figures.m_dWall = std::min(figures.m_dWall, wall);
        figures.m_dCpu = std::min(figures.m_dCpu, static_cast<double>(CpuNanoseconds(services) - cpu) / 1e9);
        figures.m_nApplied = counter.m_nShown;
    }
    feed.Shutdown();
    return figures;
}

SFigures Measure(const std::vector<std::string>& args, const std::vector<std::string>& symbols, int rounds)
{
    SProgram program = Launch(args);
    if (program.m_pid <= 0) {
        std::fprintf(stderr, "bench_sources: cannot start tavrin-services\n");
        std::exit(1);
    }
    const auto ports = ReadPorts(program.m_out);
    const SFigures figures = Refresh(symbols, ports.at("quotes and index charts"), program.m_pid, rounds);
    kill(program.m_pid, SIGTERM);
    WaitExit(program.m_pid);
    std::fclose(program.m_out);
    return figures;
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

// The floor of the upstream requests alone: the same chart requests from one plain
// libcurl handle (the session first, then one a symbol, the connection kept open),
// the CPU of the asking thread. What a live source cannot save when it asks one
// symbol a request, one at a time.
SFigures PlainRequests(const std::string& url, const std::vector<std::string>& sourceSymbols, int rounds)
{
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(curl, CURLOPT_URL, (url + "/").c_str());
    curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_URL, (url + "/v1/test/getcrumb").c_str());
    curl_easy_perform(curl);
    const auto threadCpu = [] {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    SFigures figures;
    for (int round = 0; round < rounds; ++round) {
        const double cpu = threadCpu();
        const auto start = Clock::now();
        for (const std::string& symbol : sourceSymbols) {
            const std::string target = url + "/v8/finance/chart/" + symbol + "?range=5d&interval=1d&crumb=Cr%2Fumb.1";
            curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
            curl_easy_perform(curl);
        }
        figures.m_dWall = std::min(figures.m_dWall, std::chrono::duration<double>(Clock::now() - start).count());
        figures.m_dCpu = std::min(figures.m_dCpu, threadCpu() - cpu);
        figures.m_nApplied = static_cast<int>(sourceSymbols.size());
    }
    curl_easy_cleanup(curl);
    return figures;
}

void Print(const char* name, const SFigures& f)
{
    std::printf("  %-28s %8.1f ms  %6.1f us a symbol   CPU %7.1f ms  %6.1f us a symbol   (%d quotes applied)\n", name,
                f.m_dWall * 1e3, f.m_dWall * 1e6 / kSymbols, f.m_dCpu * 1e3, f.m_dCpu * 1e6 / kSymbols, f.m_nApplied);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string only = argc > 2 ? argv[2] : "";
    // The simulated market's symbols, cycled to 500 (the same portfolio for both).
    std::vector<std::string> distinct;
    for (const SInstrumentModel& model : SimulatedUniverse())
        distinct.push_back(model.m_instrument.m_strSymbol);
    std::vector<std::string> symbols;
    for (int i = 0; i < kSymbols; ++i)
        symbols.push_back(distinct[static_cast<std::size_t>(i) % distinct.size()]);

    // The fake upstream knows every one of them (under Yahoo's symbols for the indexes).
    CFakeUpstream upstream;
    const CSymbolMap map = CSymbolMap::Yahoo();
    for (const std::string& symbol : distinct)
        if (const auto theirs = map.SourceSymbol(symbol))
            upstream.SetSeries(MakeSeries(*theirs, symbol, 50, 5));

    char cache[] = "/tmp/bench_sources_XXXXXX";
    if (!mkdtemp(cache))
        return 1;
    setenv("XDG_CACHE_HOME", cache, 1);

    std::printf("refresh of %d symbols (%zu distinct), %d a request, best of %d\n", kSymbols, distinct.size(),
                kPerRequest, rounds);
    SFigures sim;
    SFigures yahoo;
    if (only != "yahoo")
        sim = Measure({ "--base-port", "0", "--quiet", "--source", "sim" }, symbols, rounds);
    if (only != "sim")
        yahoo = Measure({ "--base-port", "0", "--quiet", "--source", "yahoo", "--upstream", upstream.Url(),
                          "--upstream-rate", "1000000", "--cache-seconds", "0", "--source-wait", "50" },
                        symbols, rounds);
    std::filesystem::remove_all(cache);
    std::vector<std::string> asked;
    for (const std::string& symbol : symbols)
        if (const auto theirs = map.SourceSymbol(symbol))
            asked.push_back(*theirs);
    const SFigures plain = PlainRequests(upstream.Url(), asked, rounds);
    if (only != "yahoo")
        Print("--source sim", sim);
    if (only != "sim")
        Print("--source yahoo (fake upstream)", yahoo);
    std::printf("  %-28s %8.1f ms  %6.1f us a request  CPU %7.1f ms  %6.1f us a request  (%d requests)\n",
                "plain libcurl requests", plain.m_dWall * 1e3, plain.m_dWall * 1e6 / plain.m_nApplied,
                plain.m_dCpu * 1e3, plain.m_dCpu * 1e6 / plain.m_nApplied, plain.m_nApplied);
    if (!only.empty())
        return 0;
    std::printf("  ratio yahoo / sim: refresh %.2f, CPU of tavrin-services %.2f (goal: at most 2)\n",
                yahoo.m_dWall / sim.m_dWall, yahoo.m_dCpu / sim.m_dCpu);
    const double beyond = (yahoo.m_dCpu - plain.m_dCpu * kSymbols / plain.m_nApplied) / kSymbols;
    std::printf("  yahoo's CPU beyond its upstream requests: %.1f us a symbol, %.2f times the simulation's\n",
                beyond * 1e6, beyond / (sim.m_dCpu / kSymbols));
    return 0;
}
