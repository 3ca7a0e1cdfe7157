/*
 * Holds the technical chart dialog's rules that need no widget. ApplyTechChartSettings is the only
 * one that writes: it copies the settings under the document's lock and then notifies the
 * document.
 */
#include "charts/TechChartSettings.h"

#include "document/TavrinDoc.h"

namespace {

char LowerAscii(char ch)
{
    // Only A to Z are folded; every other byte, non-ASCII included, must match exactly.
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
    // Entries are tried in order, so with "Daily" and "Weekly", "we" gives 1 and "D" gives 0.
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
    // Values below -1 or above 5 fall here.
    default: return EIndicatorBox::LeaveAsTheyAre;
    }
}

void ApplyTechChartSettings(CTavrinDoc& doc, CStkTicker& ticker, const CTechChartInf& settings)
{
    {
        CSingleLock lock(doc.m_mutex);
        // The ticker keeps the schema its settings were read with.
        CTechChartInf chart = settings;
        chart.m_nSchema = ticker.m_techChart.Get().m_nSchema;
        ticker.m_techChart.Set(chart);
    }
    // Called after the lock's scope ends, so the notification runs without the document's lock
    // held.
    doc.TickerChanged(ticker, ETickerChange::ChartSettings);
}
