/*
 * Turns records of the document into chart requests and gives them to the feed. Price and
 * comparison charts go to the feed as one batch per command. Technical charts go one request at a
 * time through RequestTechChart. Only GetAllTechCharts holds the document's lock while it walks
 * the records.
 */
#include "charts/ChartCommands.h"

#include "charts/CompareChartRequests.h"
#include "charts/PriceChartRequest.h"
#include "charts/TechChartRequest.h"
#include "document/TavrinDoc.h"
#include "quotes/QuoteFeed.h"

int CChartCommands::GetChart(const CTickerSelection& selection)
{
    std::vector<std::unique_ptr<CRequest>> requests;
    // The loop covers only the rows that SelectedCount reports. It asks the selection for nothing
    // past that count.
    const auto count = SelectedCount(selection);
    for (CTickerSelection::size_type row = 0; row < count; ++row)
        if (auto request = PriceChartRequest(m_doc, *selection[row]))
            requests.push_back(std::move(request));
    // The whole batch goes to the feed in one call, and the feed's count of queued requests is
    // returned unchanged.
    return m_feed.QueueRequests(std::move(requests));
}

int CChartCommands::RefreshGraphs()
{
    // Records are added and removed on this thread only, so the walk needs no lock;
    // the feed takes it around each append.
    std::vector<std::unique_ptr<CRequest>> requests;
    for (const auto& ticker : m_doc.m_arrTickers)
        if (auto request = PriceChartRequest(m_doc, *ticker))
            requests.push_back(std::move(request));
    return m_feed.QueueRequests(std::move(requests));
}

int CChartCommands::CompareCharts(const CTickerSelection& selection)
{
    return m_feed.QueueRequests(CompareChartRequests(m_doc, selection));
}

bool CChartCommands::RequestTechChart(const CStkTicker* ticker)
{
    auto request = TechChartRequest(ticker);
    // An empty request means this record gets no technical chart, so nothing reaches the feed.
    if (!request)
        return false;
    m_feed.QueueRequest(std::move(request));
    return true;
}

int CChartCommands::GetSelectedTechCharts(const CTickerSelection& selection)
{
    int queued = 0;
    const auto count = SelectedCount(selection);
    for (CTickerSelection::size_type row = 0; row < count; ++row)
        queued += RequestTechChart(selection[row]) ? 1 : 0;
    return queued;
}

int CChartCommands::GetAllTechCharts()
{
    int queued = 0;
    CSingleLock lock(m_doc.m_mutex); // recursive: each append takes it again
    for (const auto& ticker : m_doc.m_arrTickers)
        queued += RequestTechChart(ticker.get()) ? 1 : 0;
    return queued;
}
