/*
 * Turns a request's tag and URL into the tag a worker shows and replies with, and recognises
 * technical chart tags by their fixed prefix.
 */
#include "quotes/RequestTag.h"

#include "resources/StringTable.h"

CString NormalizeTag(const CString& tag, const CString& url)
{
    if (tag.Find("CHART") >= 0 || tag.Find("GRAPH") >= 0)
        return tag;
    if (url.Find(LoadResString(IDS_MARKER_NASDAQ)) >= 0)
        return "NASDAQ";
    if (url.Find(LoadResString(IDS_MARKER_AMEX)) >= 0)
        return "AMEX";
    if (url.Find(LoadResString(IDS_MARKER_NYSE)) >= 0)
        return "NYSE";
    // A URL without "=" gives -1 and is returned whole; "quote?s=IBM+GE" gives "IBM+GE".
    const int equals = url.ReverseFind('=');
    return equals < 0 ? url : url.Mid(equals + 1);
}

bool IsTechChartTag(const CString& tag)
{
    return std::string_view(tag).starts_with(kTechChartTag);
}
