#include "quotes/PriceAlert.h"

#include "document/PriceNumber.h"

std::uint32_t s_nAlertSeconds = 0;

EAlertBand AlertBandReached(const CStkTicker& ticker)
{
    const double last = PriceNumber(ticker.m_strLast);
    if (!(last > 0))
        return EAlertBand::None;
    // A day high or low of 0 or less has not arrived (or is not a number); testing it
    // would fire every positive low target.
    const bool dayRange = !ticker.m_bMutualFund;
    const double high = dayRange ? PriceNumber(ticker.m_strHigh) : 0;
    const double low = dayRange ? PriceNumber(ticker.m_strLow) : 0;

    if (!ticker.m_strHighTarget.IsEmpty()) {
        const double target = PriceNumber(ticker.m_strHighTarget);
        if (target <= last || (high > 0 && target <= high))
            return EAlertBand::High;
    }
    if (!ticker.m_strLowTarget.IsEmpty()) {
        const double target = PriceNumber(ticker.m_strLowTarget);
        if (target >= last || (low > 0 && target >= low))
            return EAlertBand::Low;
    }
    return EAlertBand::None;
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
    for (const auto& ticker : doc.m_arrTickers) {
        if (CheckAlert(ticker.get(), imageBase))
            step.arrFired.push_back(ticker.get());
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
    doc.SetModifiedFlag(TRUE);
}
