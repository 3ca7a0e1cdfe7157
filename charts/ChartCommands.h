#pragma once
// The chart commands of the quotes view without the view: each turns records into
// chart requests and queues them on the feed, which wakes the workers. The workers
// save price charts themselves; technical chart pages come back through the feed's
// observer (OnTechChartPage), which hands them to SaveTechChartPage. The desktop view
// and tavrin-cli forward to one of these; use it on the feed's thread only.

#include "charts/TickerSelection.h"

class CQuoteFeed;
class CStkTicker;
class CTavrinDoc;

class CChartCommands {
public:
    // Both must outlive this object.
    CChartCommands(CTavrinDoc& doc, CQuoteFeed& feed)
        : m_doc(doc)
        , m_feed(feed)
    {
    }

    // Get selected graph: the price chart of each selected row in list order. Index
    // rows other than COMPX, INX and INDU get none. Wakes the lesser of the number
    // queued and m_nWorkers workers; nobody when nothing was queued. Returns the
    // requests queued.
    int GetChart(const CTickerSelection& selection);
    // Refresh Graphs: the same for every record of the portfolio in portfolio order.
    int RefreshGraphs();
    // Compare Charts: comparison charts of the selected stocks, six selected rows a
    // request; woken as for GetChart.
    int CompareCharts(const CTickerSelection& selection);

    // The technical chart of one record with its stored settings: queued and one worker
    // woken. A null ticker, or one without an indicator, makes no request (false).
    bool RequestTechChart(const CStkTicker* ticker);
    // Get Selected Technical Charts: RequestTechChart of each selected row in list order
    // (index and fund rows included). Returns the requests queued.
    int GetSelectedTechCharts(const CTickerSelection& selection);
    // Get All Technical Charts: RequestTechChart of every record in portfolio order,
    // holding the document's lock for the whole walk.
    int GetAllTechCharts();

private:
    CTavrinDoc& m_doc;
    CQuoteFeed& m_feed;
};
