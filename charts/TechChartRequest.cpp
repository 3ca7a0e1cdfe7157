/*
 * Builds a technical chart request from the record's stored settings. The URL is put together in a
 * fixed token order, and the tag carries the symbol the reply's page is saved under.
 */
#include "charts/TechChartRequest.h"

#include "charts/TechIndicator.h"
#include "document/StkTicker.h"
#include "quotes/RequestTag.h"
#include "quotes/ServerAddress.h"

CString TechChartURL(const CStkTicker& ticker)
{
    const CTechChartInf& chart = ticker.m_techChart;
    CString url = ServerUrl(BuiltInHost(EBuiltInHost::TechChart));
    url += "/cgi-bin/askcharts.pl?symbol=" + ticker.m_strSymbol;
    url += "&type=" + chart.m_strChartType;
    url += "&size=640x480";
    url += "&moving1=" + chart.m_strMovAvg1;
    url += "&moving2=" + chart.m_strMovAvg2;
    url += "&moving3=" + chart.m_strMovAvg3;
    url += "&time=" + chart.m_strTimeHorizon;
    // Without log scale the Name token is left out entirely.
    if (chart.m_bLogScale)
        url += "&Name=logscale";
    url += TechIndicatorQuery(chart);
    return url;
}

std::unique_ptr<CRequest> TechChartRequest(const CStkTicker* ticker)
{
    // A null ticker and kNoIndicator both stop here, before any URL is built.
    if (!ticker || ticker->m_techChart.Get().m_nIndicator == kNoIndicator)
        return nullptr;
    auto request = std::make_unique<CRequest>();
    request->m_strURL = TechChartURL(*ticker);
    request->m_strTag = CString(kTechChartTag) + ticker->m_strSymbol;
    return request;
}
