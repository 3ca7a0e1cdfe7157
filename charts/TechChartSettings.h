#pragma once
// The rules of the technical chart dialog that need no widget: which records it
// offers, how a stored text finds its list entry, which indicator parameter box is
// enabled, and how applied settings reach a record. The dialog forwards to these.

#include <vector>

#include "document/TechChartInf.h"
#include "platform/CString.h"

class CStkTicker;
class CTavrinDoc;

// The records the dialog lists: the non-null ones that are neither an index nor a
// mutual fund, in the order given (the dialog's list sorts them).
std::vector<CStkTicker*> TechChartStocks(const std::vector<CStkTicker*>& tickers);

// The first entry that begins with text, ignoring the case of ASCII letters, or -1.
// An empty text matches nothing, so an empty setting shows as empty, not as the
// first entry. Used for the symbol list and for showing a setting in its combo box
// (-1: the text goes into the edit field).
int FirstEntryBeginningWith(const std::vector<CString>& entries, const CString& text);

// The indicator parameter boxes of the dialog, and which one a ticked indicator enables.
enum class EIndicatorBox {
    LeaveAsTheyAre, // an indicator outside -1..5: the boxes keep their state
    None,           // -1 (none ticked), Volume, On Balance Volume: all four disabled
    Stochastics,    // 2
    Rsi,            // 3
    Macd,           // 4
    RateOfChange,   // 5
};
EIndicatorBox IndicatorBoxToEnable(int indicator);

// Apply to Ticker: copies the nine texts, the indicator and the log scale flag into
// ticker's settings under the document's lock, and marks the document modified so
// that the settings are not lost on close without a question.
void ApplyTechChartSettings(CTavrinDoc& doc, CStkTicker& ticker, const CTechChartInf& settings);
