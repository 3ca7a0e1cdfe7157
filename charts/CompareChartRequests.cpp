/*
 * Groups the selected rows, up to the first null entry, into comparison chart requests that share
 * one prefix and period. The outer loop finds each run's first stock, and the inner loop fills
 * that run's URL and tag.
 */
#include "charts/CompareChartRequests.h"

#include "charts/PriceChartRequest.h"
#include "document/TavrinDoc.h"
#include "quotes/ServerAddress.h"

namespace {

bool IsStock(const CStkTicker& ticker)
{
    return !ticker.m_bIndex && !ticker.m_bMutualFund;
}

} // namespace

std::vector<std::unique_ptr<CRequest>> CompareChartRequests(const CTavrinDoc& doc, const CTickerSelection& selection)
{
    const CString prefix = ServerUrl(ServerAddress(doc, 2)) + "/chart/x4_14-";
    const CString period = ChartPeriodText(doc);
    const auto count = SelectedCount(selection);
    std::vector<std::unique_ptr<CRequest>> requests;
    for (CTickerSelection::size_type row = 0; row < count;) {
        // Non-stock rows between runs are skipped here so that each request opens with a stock.
        if (!IsStock(*selection[row])) {
            ++row;
            continue;
        }
        auto request = std::make_unique<CRequest>();
        request->m_strURL = prefix;
        bool first = true;
        // This loop counts rows, not symbols, and advances the outer row: eight stocks A to H give
        // (A,B,C,D,E,F) and (G,H).
        for (int taken = 0; taken < kRowsPerComparison && row < count; ++taken, ++row) {
            const CStkTicker& ticker = *selection[row];
            if (!IsStock(ticker))
                continue;
            request->m_strURL += (first ? "(" : ",") + ticker.m_strSymbol;
            if (!first)
                request->m_strTag += '+';
            request->m_strTag += ticker.m_strSymbol;
            first = false;
        }
        request->m_strURL += ")-" + period;
        request->m_strTag += ":CHART";
        requests.push_back(std::move(request));
    }
    return requests;
}
