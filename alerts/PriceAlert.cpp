#include "alerts/PriceAlert.h"

#include "document/PriceNumber.h"

#include <cstring>
#include <string>

std::uint32_t s_nAlertSeconds = 0;

namespace {

// The band test, with each price text read to its number by read(text, field) (field:
// 0 last, 1 high, 2 low, 3 high target, 4 low target).
template <class Read>
EAlertBand BandReached(const CStkTicker& ticker, Read&& read)
{
    const double last = read(ticker.m_strLast, 0);
    if (!(last > 0))
        return EAlertBand::None;
    // A day high or low of 0 or less has not arrived (or is not a number); testing it
    // would fire every positive low target.
    const bool dayRange = !ticker.m_bMutualFund;
    const double high = dayRange ? read(ticker.m_strHigh, 1) : 0;
    const double low = dayRange ? read(ticker.m_strLow, 2) : 0;

    if (!ticker.m_strHighTarget.IsEmpty()) {
        const double target = read(ticker.m_strHighTarget, 3);
        if (target <= last || (high > 0 && target <= high))
            return EAlertBand::High;
    }
    if (!ticker.m_strLowTarget.IsEmpty()) {
        const double target = read(ticker.m_strLowTarget, 4);
        if (target >= last || (low > 0 && target >= low))
            return EAlertBand::Low;
    }
    return EAlertBand::None;
}

// A price text and the number it reads as, so that the alert step, which tests every
// armed ticker again and again, reads a text to its number only when it changed. The
// text itself is the key (kept up to 15 bytes, which every price a page writes fits;
// a longer one is read every time), so a number never outlives its text, whatever
// changed it.
class CPriceMemo {
public:
    double Read(std::string_view text)
    {
        if (m_bKnown && text.size() == m_nLength && std::memcmp(text.data(), m_text, m_nLength) == 0)
            return m_dValue;
        m_dValue = PriceNumber(text);
        m_bKnown = text.size() <= sizeof m_text;
        if (m_bKnown) {
            m_nLength = static_cast<unsigned char>(text.size());
            std::memcpy(m_text, text.data(), text.size());
        }
        return m_dValue;
    }

private:
    double m_dValue = 0;
    char m_text[15] {};
    unsigned char m_nLength = 0;
    bool m_bKnown = false;
};

// The five prices of one place in the portfolio. The step keeps one per ticker place
// of the last portfolio it tested (per thread, as the step runs on the thread of the
// window or of tavrin-cli); a ticker moved or replaced only makes its place read anew.
struct CTickerPrices {
    CPriceMemo fields[5];
};

thread_local std::vector<CTickerPrices> t_tickerPrices;

} // namespace

EAlertBand AlertBandReached(const CStkTicker& ticker)
{
    return BandReached(ticker, [](const CString& text, int) { return PriceNumber(text); });
}

BOOL CheckAlert(CStkTicker* ticker, int imageBase)
{
    if (!ticker || !ticker->m_bAlert)
        return FALSE;
    if (AlertBandReached(*ticker) == EAlertBand::None)
        return FALSE;
    ticker->m_lvItem.iImage = imageBase + kAlertLampImage;
    return TRUE;
}

CAlertStep AlertTick(CTavrinDoc& doc, int imageBase)
{
    CAlertStep step;
    // Unsigned on purpose: a negative repeat from a file reads as a very long period.
    if (++s_nAlertSeconds < static_cast<std::uint32_t>(doc.m_nAlertRepeat))
        return step;
    s_nAlertSeconds = 0;
    step.bTested = true;
    const BOOL armed = doc.m_nAlertFrequency == 1 ? TRUE : FALSE;
    std::vector<CTickerPrices>& prices = t_tickerPrices;
    prices.resize(doc.m_arrTickers.size());
    for (std::size_t i = 0; i < doc.m_arrTickers.size(); ++i) {
        CStkTicker* ticker = doc.m_arrTickers[i].get();
        // CheckAlert, with the numbers read through the memo of this place.
        if (ticker->m_bAlert && BandReached(*ticker, [&prices, i](const CString& text, int field) {
                                    return prices[i].fields[field].Read(text);
                                }) != EAlertBand::None) {
            ticker->m_lvItem.iImage = imageBase + kAlertLampImage;
            step.arrFired.push_back(ticker);
        }
        ticker->m_bAlert = armed;
    }
    return step;
}

CAlertStep ClockTickAlert(CTavrinDoc& doc, int outstanding, int imageBase)
{
    if (outstanding != 0 || doc.m_nAlertType == 0)
        return {};
    return AlertTick(doc, imageBase);
}

void ApplyAlertTargets(CTavrinDoc& doc, CStkTicker& ticker, const CString& targetHigh, const CString& targetLow)
{
    {
        CSingleLock lock(doc.m_mutex);
        if (doc.m_nPriceFormat == 1) {
            ticker.m_strHighTarget = CTavrinDoc::FractionToDecimal(targetHigh);
            ticker.m_strLowTarget = CTavrinDoc::FractionToDecimal(targetLow);
        } else {
            ticker.m_strHighTarget = targetHigh;
            ticker.m_strLowTarget = targetLow;
        }
        ticker.m_bAlert = ticker.m_strHighTarget.IsEmpty() && ticker.m_strLowTarget.IsEmpty() ? FALSE : TRUE;
    }
    // Applied targets are part of the portfolio: closing must offer to save them.
    doc.TickerChanged(ticker, ETickerChange::AlertTargets);
}
