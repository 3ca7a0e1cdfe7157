// `tavrin-cli trades` over a portfolio of 10,000 tickers with 100,000 trades: opening
// the file, sorting the trades and computing the gains of every ticker, with and
// without writing them out (to /dev/null) in each format, next to opening the file
// alone; prints the figures and their ratios.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include <QTemporaryDir>

#include "cli/TradeReport.h"
#include "document/TavrinDoc.h"
#include "platform/MessageBox.h"
#include "trading/TradeGains.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall and processor time of one piece of work. The machine may be shared, so the
// processor time (user and system) is printed beside the wall time.
struct CTiming {
    double m_wall = 1e300;
    double m_cpu = 1e300;
};

double CpuMilliseconds()
{
    std::timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the work once and keeps the best wall and processor times seen.
template <class F>
void Measure(CTiming& best, F&& work)
{
    const auto wallStart = Clock::now();
    const double cpuStart = CpuMilliseconds();
    work();
    const double cpu = CpuMilliseconds() - cpuStart;
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();
    best.m_wall = std::min(best.m_wall, wall);
    best.m_cpu = std::min(best.m_cpu, cpu);
}

// The document benchmark's portfolio, with the trades of each ticker dated across the
// turn of the century in no particular order, so that sorting has work to do.
void Fill(CTavrinDoc& doc)
{
    static const char* const kYears[] = { "98", "99", "00", "01" };
    for (int i = 0; i < 10000; ++i) {
        auto ticker = std::make_unique<CStkTicker>(("S" + std::to_string(i)).c_str());
        ticker->m_strLast = "112 3/8";
        ticker->m_strChange = "+1 1/4";
        ticker->m_strVolume = "6,200,100";
        ticker->m_strHigh = "113";
        ticker->m_strLow = "110 7/8";
        ticker->m_strLastUpdated = "Wed Dec 16 10:15:00 2026";
        for (int k = 0; k < 10; ++k) {
            auto trade = std::make_unique<CTradeInf>();
            trade->m_strDate = FormatString("%02d/%02d/%s", 1 + (i * 7 + k * 5) % 12, 1 + (i * 3 + k * 11) % 28,
                                            kYears[(i + k * 3) % 4]);
            trade->m_strPrice = "112 1/2";
            trade->m_strShares = "100";
            trade->m_strCommission = "9.95";
            trade->m_strAmount = "$11259.95";
            trade->m_nBuySell = k % 2;
            ticker->m_arrTrades.push_back(std::move(trade));
        }
        doc.m_arrTickers.push_back(std::move(ticker));
    }
}

void Open(CTavrinDoc& doc, const std::string& path)
{
    if (!doc.OnOpenDocument(path.c_str()) || doc.m_arrTickers.size() != 10000)
        std::abort();
}

// What `trades` does after opening: every ticker's trades sorted and their gains computed.
std::vector<const CStkTicker*> SortAndComputeAll(CTavrinDoc& doc)
{
    std::vector<const CStkTicker*> tickers;
    for (const auto& ticker : doc.m_arrTickers) {
        SortAndComputeGains(*ticker);
        tickers.push_back(ticker.get());
    }
    return tickers;
}

} // namespace

int main()
{
    CMessageBoxScope quiet([](const CString& text, unsigned) {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        return IDOK;
    });
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/big.tvn").toStdString();
    {
        CTavrinDoc doc;
        Fill(doc);
        if (!doc.OnSaveDocument(path.c_str()))
            return 1;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (!sink)
        return 1;
    const int rounds = 7;

    // The pieces are measured in turn within each round, so that a busy spell of the
    // machine weighs on all of them alike.
    CTiming open, sortAndGains, computed, text, json, csv;
    auto trades = [&](CTiming& timing, ETradesFormat format) {
        Measure(timing, [&] {
            CTavrinDoc doc;
            Open(doc, path);
            CTradesWriter writer(sink, format);
            for (const auto& ticker : doc.m_arrTickers) {
                SortAndComputeGains(*ticker);
                writer.Add(*ticker);
            }
            if (!writer.Finish())
                std::abort();
        });
    };
    for (int round = 0; round < rounds; ++round) {
        Measure(open, [&] {
            CTavrinDoc doc;
            Open(doc, path);
        });
        {
            // Sorting and gains alone, on freshly opened (unsorted) trades.
            CTavrinDoc doc;
            Open(doc, path);
            Measure(sortAndGains, [&] { SortAndComputeAll(doc); });
        }
        // What `trades` computes: open, then sort and compute the gains of every ticker.
        Measure(computed, [&] {
            CTavrinDoc doc;
            Open(doc, path);
            SortAndComputeAll(doc);
        });
        trades(text, ETradesFormat::Text);
        trades(json, ETradesFormat::Json);
        trades(csv, ETradesFormat::Csv);
    }
    std::fclose(sink);

    std::printf("portfolio: 10000 tickers, 100000 trades (best of %d; wall time, processor time)\n", rounds);
    auto line = [&](const char* name, const CTiming& timing, bool ratio) {
        std::printf("%-22s %8.1f ms %8.1f ms", name, timing.m_wall, timing.m_cpu);
        if (ratio)
            std::printf("   ratio to open %.2f (processor %.2f)", timing.m_wall / open.m_wall,
                        timing.m_cpu / open.m_cpu);
        std::printf("\n");
    };
    line("open alone", open, false);
    line("sorting and gains", sortAndGains, false);
    line("open, sort and gains", computed, true);
    line("trades (table)", text, true);
    line("trades --json", json, true);
    line("trades --csv", csv, true);
    return 0;
}
