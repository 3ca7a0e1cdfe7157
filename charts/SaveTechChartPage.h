#pragma once
// Writes the local page of a technical chart reply to the chart folder. The view calls
// it for every technical chart page a worker brings (the tag "TECH GRAPH:" + symbol,
// the symbol being the part after the ':'); so does tavrin-cli.

#include <functional>

#include "platform/CString.h"

class CStkTicker;
class CTavrinDoc;

// Finds the record a symbol belongs to; the view passes its FindListedTicker
// (upper-cases first when the document asks for upper case, then compares exactly
// with each row's symbol in list order).
using CTickerLookup = std::function<CStkTicker*(const CString& symbol)>;

struct CTechPageResult {
    enum EOutcome {
        NoChart,     // the symbol is not in the server's page: nothing written
        Written,     // m_strFile holds the page
        WriteFailed, // m_strFile could not be written, m_strFailure says why
    };
    EOutcome m_outcome = NoChart;
    CString m_strFile;
    CString m_strFailure;
};

// Builds the page, names its file from the lower-case symbol and the indicator of the
// record lookup finds for it, shows "Saving Graph to %s" in the update pane and writes
// the file through a temporary file and rename, replacing one of that name (a link of
// that name is replaced, never followed). A file that cannot be written (the folder
// missing or not writable) is dropped, and the update pane says which file it was.
CTechPageResult SaveTechChartPage(CTavrinDoc& doc, const CString& symbol, const CString& serverPage,
                                  const CTickerLookup& lookup);
