#include "charts/TechChartSettings.h"

#include "document/TavrinDoc.h"

namespace {

char LowerAscii(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool BeginsWith(const CString& entry, const CString& text)
{
    if (entry.GetLength() < text.GetLength())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (LowerAscii(entry[i]) != LowerAscii(text[i]))
            return false;
    return true;
}

} // namespace

std::vector<CStkTicker*> TechChartStocks(const std::vector<CStkTicker*>& tickers)
{
    std::vector<CStkTicker*> stocks;
    for (CStkTicker* ticker : tickers)
        if (ticker && !ticker->m_bIndex && !ticker->m_bMutualFund)
            stocks.push_back(ticker);
    return stocks;
}

int FirstEntryBeginningWith(const std::vector<CString>& entries, const CString& text)
{
    if (text.IsEmpty())
        return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (BeginsWith(entries[i], text))
            return static_cast<int>(i);
    return -1;
}

EIndicatorBox IndicatorBoxToEnable(int indicator)
{
    switch (indicator) {
    case -1:
    case 0:
    case 1: return EIndicatorBox::None;
    case 2: return EIndicatorBox::Stochastics;
    case 3: return EIndicatorBox::Rsi;
    case 4: return EIndicatorBox::Macd;
    case 5: return EIndicatorBox::RateOfChange;
    default: return EIndicatorBox::LeaveAsTheyAre;
    }
}

void ApplyTechChartSettings(CTavrinDoc& doc, CStkTicker& ticker, const CTechChartInf& settings)
{
    {
        CSingleLock lock(doc.m_mutex);
        CTechChartInf& chart = ticker.m_techChart;
        chart.m_strChartType = settings.m_strChartType;
        chart.m_strMovAvg1 = settings.m_strMovAvg1;
        chart.m_strMovAvg2 = settings.m_strMovAvg2;
        chart.m_strMovAvg3 = settings.m_strMovAvg3;
        chart.m_strMacd = settings.m_strMacd;
        chart.m_strRoc = settings.m_strRoc;
        chart.m_strRsi = settings.m_strRsi;
        chart.m_strSto = settings.m_strSto;
        chart.m_strTimeHorizon = settings.m_strTimeHorizon;
        chart.m_nIndicator = settings.m_nIndicator;
        chart.m_bLogScale = settings.m_bLogScale;
    }
    doc.TickerChanged(ticker, ETickerChange::ChartSettings);
}
