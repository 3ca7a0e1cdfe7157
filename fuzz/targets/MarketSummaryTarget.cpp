// The market summary parser: a page read into its three lists and laid out as the
// report's rows, and the same bytes read as one section on their own. No list holds
// more than ten entries, a page that names no exchange leaves every list empty, and
// the report has one row per entry besides its twelve title, heading and empty rows.

#include "fuzz/targets/FuzzCheck.h"
#include "fuzz/targets/FuzzClock.h"
#include "fuzz/targets/FuzzTargets.h"
#include "summary/MarketSummary.h"
#include "summary/SummaryRows.h"

namespace {

void CheckList(const COwningArray<CStkTicker>& list, const char* name)
{
    FUZZ_CHECK(list.size() <= static_cast<std::size_t>(kSummaryRows),
               std::string(name) + " holds " + std::to_string(list.size()) + " entries, more than ten");
    for (const auto& entry : list)
        FUZZ_CHECK(entry != nullptr, std::string(name) + " holds no null entry");
}

} // namespace

void FuzzMarketSummary(std::string_view input)
{
    CFuzzClockScope clock;

    COwningArray<CStkTicker> section;
    CMarketSummary::ParseSummarySection(input, section);
    CheckList(section, "a section read alone");

    CMarketSummary summary;
    const bool loaded = summary.LoadSummaryPage(input);
    const CString& exchange = summary.m_strExchange;
    if (!loaded) {
        FUZZ_CHECK(exchange.IsEmpty(), "a page without an exchange names none");
        FUZZ_CHECK(summary.m_arrVolume.empty() && summary.m_arrGainers.empty() && summary.m_arrLosers.empty(),
                   "a page without an exchange fills no list");
        return;
    }
    FUZZ_CHECK(exchange == "NYSE" || exchange == "NASDAQ" || exchange == "AMEX",
               "the exchange is one of three, not " + exchange.str());
    CheckList(summary.m_arrVolume, "the volume leaders");
    CheckList(summary.m_arrGainers, "the gainers");
    CheckList(summary.m_arrLosers, "the losers");

    const std::vector<CSummaryRow> rows = SummaryRows(summary);
    const std::size_t entries = summary.m_arrVolume.size() + summary.m_arrGainers.size() + summary.m_arrLosers.size();
    FUZZ_CHECK(rows.size() == 12 + entries,
               "the report has " + std::to_string(rows.size()) + " rows for " + std::to_string(entries) + " entries");
    FUZZ_CHECK(rows.front().m_strCells[0].IsEmpty() && rows.front().m_bHeading, "the report opens with its title");

    // Loading again starts from empty lists.
    FUZZ_CHECK(summary.LoadSummaryPage(input), "the same page loads again");
    FUZZ_CHECK(SummaryRows(summary).size() == rows.size(), "loading again reads the same rows");
}
