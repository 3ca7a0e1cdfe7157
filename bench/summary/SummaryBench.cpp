// Prints the time to read one market summary page (three sections of ten rows, about
// 9.5 KB, shaped like the pages tavrin-services serves) into its three lists, next to
// its floor: one std::string_view::find of an absent needle over the same page. Each
// figure is the best of many runs.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "summary/MarketSummary.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each figure keeps the fastest of these runs, so a run slowed by a stall or by being switched out
// does not count.
constexpr int kRuns = 5000;

std::string Row(int i, bool up)
{
    // Each symbol is "S" plus two letters taken from i, for example i=27 gives 'B' and then 'B',
    // so "SBB". The three sections use i from 0 to 29, so no two rows share a symbol.
    const std::string symbol = std::string("S") + static_cast<char>('A' + i % 26) + static_cast<char>('A' + i / 26);
    // The quotes are part of the attribute value, which the row pastes in as it stands.
    const char* colour = up ? "\"#008000\"" : "\"#CC0000\"";
    return "<TR><TD><A NAME=\"TICKER=" + symbol + "\" HREF=\"/money/quote/qc?symbols=" + symbol + "\">" + symbol +
           "</A></TD><TD ALIGN=RIGHT><FONT SIZE=-1> " + std::to_string(10 + i) +
           " 7/16</FONT></TD>"
           "<TD ALIGN=RIGHT><font color=" +
           colour + "> " + (up ? "+" : "-") +
           "1 3/16</font></TD>"
           "<TD ALIGN=RIGHT><font color=" +
           colour + ">" + (up ? "+" : "-") +
           "2.47%</font></TD>"
           "<TD ALIGN=RIGHT><FONT SIZE=-1>" +
           std::to_string(1000 + i) + ",400</FONT></TD></TR>\n";
}

std::string Section(const std::string& heading, int first, bool up)
{
    std::string section = "<H3>" + heading +
                          "</H3>\n<TABLE BORDER=0 CELLPADDING=2>\n"
                          "<TR><TH>Symbol</TH><TH>Last</TH><TH>Change</TH><TH>Percent</TH><TH>Volume</TH></TR>\n";
    for (int i = 0; i < kSummaryRows; ++i)
        section += Row(first + i, up || i % 2 == 0);
    return section + "</TABLE>\n";
}

std::string Page()
{
    return "<HTML><HEAD><TITLE>NYSE Market Summary</TITLE></HEAD><BODY BGCOLOR=\"WHITE\">\n"
           "<H1>Market Summary</H1>\n<H2>NYSE</H2>\n<P>As of Dec 15, 2026 11:05 ET</P>\n" +
           Section("Top 10 NYSE Volume Leaders", 0, false) + Section("Top 10 NYSE Percentage Gainers", 10, true) +
           Section("Top 10 NYSE Percentage Losers", 20, false) + "</BODY></HTML>\n";
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace

int main()
{
    // The page is built once, before any timing, so building it is never measured.
    const std::string page = Page();
    // One object is loaded 5000 times. The exit check below passes only if each load replaces the
    // three lists rather than adding to them.
    CMarketSummary summary;
    // 1e9 seconds is larger than any real run, so the first run always replaces it.
    double load = 1e9, find = 1e9;
    size_t found = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        summary.LoadSummaryPage(page);
        // This fence stops the compiler from moving the timed work past the clock read. It adds no
        // instruction for the processor.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        load = std::min(load, Seconds(Clock::now() - start));

        start = Clock::now();
        // Keeping the result and printing it below stops the search from being thrown away as
        // unused.
        found = std::string_view(page).find("<absent marker>");
        std::atomic_signal_fence(std::memory_order_seq_cst);
        find = std::min(find, Seconds(Clock::now() - start));
    }
    const size_t rows = summary.m_arrVolume.size() + summary.m_arrGainers.size() + summary.m_arrLosers.size();
    std::printf("reading one %s summary page of %zu bytes into its three lists\n", summary.m_strExchange.c_str(),
                page.size());
    std::printf("  LoadSummaryPage:                             %8.2f us (%zu rows)\n", load * 1e6, rows);
    std::printf("  string_view::find of an absent needle:       %8.2f us (%s)\n", find * 1e6,
                found == std::string_view::npos ? "not found" : "found");
    // Both times cover the same page, so the ratio says how many single scans of it one load
    // costs.
    std::printf("  ratio: %.3f (goal: at most 2)\n", load / find);
    // The exit status is 0 only when all three sections gave kSummaryRows rows each.
    return rows == 3 * kSummaryRows ? 0 : 1;
}
