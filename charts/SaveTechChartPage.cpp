/*
 * Builds the technical chart page and names its file under the document's lock, then writes it
 * outside the lock and reports the outcome and any failure text.
 */
#include "charts/SaveTechChartPage.h"

#include "charts/TechChartPage.h"
#include "document/FileMessages.h"
#include "document/TavrinDoc.h"
#include "platform/FileIO.h"
#include "platform/StatusText.h"

CTechPageResult SaveTechChartPage(CTavrinDoc& doc, const CString& symbol, const CString& serverPage,
                                  const CTickerLookup& lookup)
{
    CTechPageResult result;
    CString page;
    // When the symbol does not match, NoChart is returned with an empty file name: nothing is
    // written and the update pane is left alone.
    if (!BuildTechChartPage(symbol, serverPage, page))
        return result;

    CString lower = symbol;
    lower.MakeLower();
    // Without a lookup, or when no record is found, the file name gets no indicator suffix.
    CStkTicker* found = lookup ? lookup(lower) : nullptr;
    {
        CSingleLock lock(doc.m_mutex);
        result.m_strFile = TechChartFileName(doc.m_strChartDir, lower, found);
    }

    SetUpdateText("Saving Graph to %s", result.m_strFile.c_str());
    CString error;
    if (ReplaceFileAtomically(result.m_strFile, page.str(), error)) {
        result.m_outcome = CTechPageResult::Written;
    } else {
        result.m_outcome = CTechPageResult::WriteFailed;
        result.m_strFailure = ChartWriteErrorText(result.m_strFile, error);
        SetUpdateText("%s", result.m_strFailure.c_str());
    }
    return result;
}
