#pragma once
// Price alerts without windows: the test of one ticker against its price band, the
// alert step that repeats it over the whole portfolio on the clock tick, and the alert
// dialog's Apply. The quote feed, the quotes view, the alert dialog and tavrin-cli all
// call these; the view only replaces rows and draws the user's attention.
//
// User-interface thread only (or tavrin-cli's one thread): tickers are read and their
// row images written without the document's lock, since only that thread changes the
// portfolio and the workers never read a ticker.

#include <cstdint>
#include <vector>

#include "document/TavrinDoc.h"

// The row image of a ticker whose band is reached, counted from the image base (after
// unchanged, down and up).
constexpr int kAlertLampImage = 3;

// Which target of a ticker's band its quote reaches.
enum class EAlertBand { None, High, Low };

// The band test alone, high target first; every number is atof of FractionToDecimal of
// its text. A day high or low that reads as 0 or less takes no part. Ignores m_bAlert
// and changes nothing.
EAlertBand AlertBandReached(const CStkTicker& ticker);

// TRUE when the ticker is armed (m_bAlert) and its band is reached; its row image then
// becomes the lamp (imageBase + kAlertLampImage). A null ticker gives FALSE.
BOOL CheckAlert(CStkTicker* ticker, int imageBase);

// Calls of the alert step since the portfolio was last tested: one count for the whole
// process, like the clock that drives it.
extern std::uint32_t s_nAlertSeconds;

// What one alert step did.
struct CAlertStep {
    bool bTested = false;              // the count was reached: every ticker was tested
    std::vector<CStkTicker*> arrFired; // tickers that now show the lamp, in portfolio order
    // TRUE when the window must draw attention: once, however many tickers fired.
    BOOL Fired() const { return arrFired.empty() ? FALSE : TRUE; }
};

// The alert step. Counts the call; on every m_nAlertRepeat-th call (every call for a
// repeat of 0 or 1) it tests every ticker in order with CheckAlert, and arms every
// ticker when m_nAlertFrequency is 1 (repeat) or disarms them all when it is 0 (once
// per update). The caller replaces the fired tickers' rows with redrawing switched off
// and, when any fired, raises the alert action once.
CAlertStep AlertTick(CTavrinDoc& doc, int imageBase);

// The alert part of the clock tick: AlertTick, but only while no request is outstanding
// and alerts are on (m_nAlertType not 0); otherwise nothing happens and the count
// pauses.
CAlertStep ClockTickAlert(CTavrinDoc& doc, int outstanding, int imageBase);

// The alert dialog's Apply for one ticker: stores the two targets as typed, or through
// FractionToDecimal when prices are shown as decimals (m_nPriceFormat 1); arms the
// ticker when either stored target is non-empty and disarms it when both are empty;
// marks the document modified.
void ApplyAlertTargets(CTavrinDoc& doc, CStkTicker& ticker, const CString& targetHigh, const CString& targetLow);
