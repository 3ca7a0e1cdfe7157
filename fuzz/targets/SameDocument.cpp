/*
 * Finds the first stored member in which two documents differ and names it by its path, such as
 * "m_arrTickers[2].m_strLast". A CDifference keeps only the first mismatch it is shown. So the
 * order of the compare calls decides which difference is reported: the document's settings, then
 * the ticker count, then each pair of tickers. Each ticker is compared under its own prefix, and
 * its trades under a deeper one; each part is merged back into the parent through Part.
 */
#include "fuzz/targets/SameDocument.h"

#include "document/TavrinDoc.h"
#include "fuzz/targets/FuzzInput.h"

namespace {

// Collects the first difference met; later comparisons then do nothing.
class CDifference {
public:
    // The prefix goes in front of every member name this object reports. It is empty for the
    // document itself and "m_arrTickers[i]." for a ticker.
    explicit CDifference(std::string prefix = {})
        : m_strPrefix(std::move(prefix))
    {
    }

    void Text(const char* name, const CString& a, const CString& b)
    {
        // Once a difference is held, later mismatches are ignored, so the earliest compare call
        // that finds one wins.
        if (m_strFirst.empty() && a != b)
            m_strFirst = m_strPrefix + name + ": " + Quoted(a) + " against " + Quoted(b);
    }
    void Number(const char* name, std::int64_t a, std::int64_t b)
    {
        // Taking std::int64_t lets BOOL flags, int settings and size_t counts share one
        // comparison; the callers cast counts explicitly.
        if (m_strFirst.empty() && a != b)
            m_strFirst = m_strPrefix + name + ": " + std::to_string(a) + " against " + std::to_string(b);
    }
    // Takes the first difference of a part read under its own prefix.
    void Part(const CDifference& part)
    {
        // The part's text already carries its own full prefix, so it is copied as it is and this
        // object's prefix is not added again.
        if (m_strFirst.empty())
            m_strFirst = part.m_strFirst;
    }

    // Empty while every comparison so far has matched.
    const std::string& First() const { return m_strFirst; }
    const std::string& Prefix() const { return m_strPrefix; }

private:
    std::string m_strPrefix;
    std::string m_strFirst;
};

void CompareTrade(CDifference& d, const CTradeInf& a, const CTradeInf& b)
{
    // Compares one trade's stored fields in a fixed order; the buy/sell choice is compared as a
    // number.
    d.Text("m_strDate", a.m_strDate, b.m_strDate);
    d.Text("m_strPrice", a.m_strPrice, b.m_strPrice);
    d.Text("m_strShares", a.m_strShares, b.m_strShares);
    d.Text("m_strCommission", a.m_strCommission, b.m_strCommission);
    d.Text("m_strAmount", a.m_strAmount, b.m_strAmount);
    d.Number("m_nBuySell", a.m_nBuySell, b.m_nBuySell);
}

void CompareTechChart(CDifference& d, const CTechChartInf& a, const CTechChartInf& b)
{
    // The names carry "m_techChart.Get()." themselves; d's prefix is the ticker's, so a report
    // reads "m_arrTickers[0].m_techChart.Get().m_strRsi".
    d.Text("m_techChart.Get().m_strChartType", a.m_strChartType, b.m_strChartType);
    d.Text("m_techChart.Get().m_strMovAvg1", a.m_strMovAvg1, b.m_strMovAvg1);
    d.Text("m_techChart.Get().m_strMovAvg2", a.m_strMovAvg2, b.m_strMovAvg2);
    d.Text("m_techChart.Get().m_strMovAvg3", a.m_strMovAvg3, b.m_strMovAvg3);
    d.Text("m_techChart.Get().m_strMacd", a.m_strMacd, b.m_strMacd);
    d.Text("m_techChart.Get().m_strRoc", a.m_strRoc, b.m_strRoc);
    d.Text("m_techChart.Get().m_strRsi", a.m_strRsi, b.m_strRsi);
    d.Text("m_techChart.Get().m_strSto", a.m_strSto, b.m_strSto);
    d.Text("m_techChart.Get().m_strTimeHorizon", a.m_strTimeHorizon, b.m_strTimeHorizon);
    d.Number("m_techChart.Get().m_nIndicator", a.m_nIndicator, b.m_nIndicator);
    d.Number("m_techChart.Get().m_bLogScale", a.m_bLogScale, b.m_bLogScale);
}

void CompareTicker(CDifference& d, const CStkTicker& a, const CStkTicker& b)
{
    d.Number("m_bIndex", a.m_bIndex, b.m_bIndex);
    d.Number("m_bAlert", a.m_bAlert, b.m_bAlert);
    d.Number("m_lvItem.mask", a.m_lvItem.mask, b.m_lvItem.mask);
    d.Number("m_lvItem.iImage", a.m_lvItem.iImage, b.m_lvItem.iImage);
    d.Text("m_strSymbol", a.m_strSymbol, b.m_strSymbol);
    d.Text("m_strLast", a.m_strLast, b.m_strLast);
    d.Text("m_strChange", a.m_strChange, b.m_strChange);
    d.Text("m_strVolume", a.m_strVolume, b.m_strVolume);
    d.Text("m_strHigh", a.m_strHigh, b.m_strHigh);
    d.Text("m_strLow", a.m_strLow, b.m_strLow);
    d.Text("m_strLastUpdated", a.m_strLastUpdated, b.m_strLastUpdated);
    d.Text("m_strHighTarget", a.m_strHighTarget, b.m_strHighTarget);
    d.Text("m_strLowTarget", a.m_strLowTarget, b.m_strLowTarget);
    d.Number("m_bMutualFund", a.m_bMutualFund, b.m_bMutualFund);
    // The trade count is recorded before any trade field, so when the counts differ the count is
    // what gets reported.
    d.Number("m_arrTrades.size()", static_cast<std::int64_t>(a.m_arrTrades.size()),
             static_cast<std::int64_t>(b.m_arrTrades.size()));
    // Only trades present in both lists are compared; extra trades on either side show only
    // through the count.
    for (std::size_t i = 0; i < a.m_arrTrades.size() && i < b.m_arrTrades.size(); ++i) {
        // Nests under the ticker's prefix, giving names like
        // "m_arrTickers[1].m_arrTrades[0].m_strPrice".
        CDifference trade(d.Prefix() + "m_arrTrades[" + std::to_string(i) + "].");
        CompareTrade(trade, *a.m_arrTrades[i], *b.m_arrTrades[i]);
        d.Part(trade);
    }
    // Chart settings come last, so a trade difference is reported ahead of a chart difference.
    CompareTechChart(d, a.m_techChart, b.m_techChart);
}

} // namespace

std::string DocumentDifference(const CTavrinDoc& a, const CTavrinDoc& b)
{
    CDifference d;
    // Document-wide settings are compared before any ticker, so a settings difference hides every
    // ticker difference.
    d.Number("m_nUpdateInterval", a.m_nUpdateInterval, b.m_nUpdateInterval);
    d.Number("m_bSkipWeekends", a.m_bSkipWeekends, b.m_bSkipWeekends);
    d.Number("m_nUpdateMode", a.m_nUpdateMode, b.m_nUpdateMode);
    d.Text("m_strMarketOpen", a.m_strMarketOpen, b.m_strMarketOpen);
    d.Text("m_strMarketClose", a.m_strMarketClose, b.m_strMarketClose);
    d.Number("m_nMaxPerRequest", a.m_nMaxPerRequest, b.m_nMaxPerRequest);
    d.Number("m_bAskBeforeDelete", a.m_bAskBeforeDelete, b.m_bAskBeforeDelete);
    d.Number("m_bAutoSave", a.m_bAutoSave, b.m_bAutoSave);
    d.Number("m_bUpperCase", a.m_bUpperCase, b.m_bUpperCase);
    d.Text("m_strProxyHost", a.m_strProxyHost, b.m_strProxyHost);
    d.Text("m_strProxyPort", a.m_strProxyPort, b.m_strProxyPort);
    d.Number("m_bUseProxy", a.m_bUseProxy, b.m_bUseProxy);
    d.Text("m_strServerAddr[0]", a.m_strServerAddr[0], b.m_strServerAddr[0]);
    d.Text("m_strServerAddr[1]", a.m_strServerAddr[1], b.m_strServerAddr[1]);
    d.Number("m_nAlertFrequency", a.m_nAlertFrequency, b.m_nAlertFrequency);
    d.Number("m_nAlertType", a.m_nAlertType, b.m_nAlertType);
    d.Number("m_nAlertRepeat", a.m_nAlertRepeat, b.m_nAlertRepeat);
    d.Text("m_strAlertWave", a.m_strAlertWave, b.m_strAlertWave);
    d.Text("m_strChartDuration", a.m_strChartDuration, b.m_strChartDuration);
    d.Text("m_strChartUnit", a.m_strChartUnit, b.m_strChartUnit);
    d.Text("m_strChartDir", a.m_strChartDir, b.m_strChartDir);

    d.Number("m_arrTickers.size()", static_cast<std::int64_t>(a.m_arrTickers.size()),
             static_cast<std::int64_t>(b.m_arrTickers.size()));
    // Walks only the shorter ticker list; a count mismatch was already recorded above and takes
    // precedence.
    for (std::size_t i = 0; i < a.m_arrTickers.size() && i < b.m_arrTickers.size(); ++i) {
        // Each ticker gets a fresh CDifference whose prefix names its index, and its result is
        // merged back through Part.
        CDifference ticker("m_arrTickers[" + std::to_string(i) + "].");
        CompareTicker(ticker, *a.m_arrTickers[i], *b.m_arrTickers[i]);
        d.Part(ticker);
    }
    // Empty when every compared member matched.
    return d.First();
}
