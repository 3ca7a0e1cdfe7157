#include "charts/TechChartPage.h"

#include "charts/TechIndicator.h"
#include "document/StkTicker.h"
#include "quotes/ChartFile.h"

namespace {

constexpr int kImages = 3;

// The next address in rest: from "http:" up to the next '>', with one '>' added, so
// whatever stood before the '>' (an attribute's closing quote) comes along. rest
// moves past that '>'. Empty, with rest unchanged, when there is no "http:".
CString NextAddress(CString& rest)
{
    const int start = rest.Find("http:");
    if (start < 0)
        return {};
    const int end = rest.Find('>', start);
    if (end < 0) {
        const CString address = rest.Mid(start) + '>';
        rest.Empty();
        return address;
    }
    const CString address = rest.Mid(start, end - start) + '>';
    rest = rest.Mid(end + 1);
    return address;
}

} // namespace

bool BuildTechChartPage(const CString& symbol, const CString& serverPage, CString& page)
{
    // An empty symbol would be found anywhere and name the file after nothing.
    const int at = symbol.IsEmpty() ? -1 : serverPage.Find(symbol);
    if (at < 0)
        return false;
    CString rest = serverPage.Mid(at);
    CString addresses[kImages];
    for (CString& address : addresses)
        address = NextAddress(rest);

    CString lower = symbol;
    lower.MakeLower();
    page = "<HTML>";
    page += "<CENTER>";
    for (int i = 0; i < kImages; ++i) {
        if (addresses[i].Find(lower) < 0)
            continue;
        // The first image has one blank before SRC, the others two; kept byte for byte
        // as the pages have always been written.
        page += i == 0 ? "<IMG BORDER=\"0\" SRC=\"" : "<IMG BORDER=\"0\"  SRC=\"";
        page += addresses[i];
        page += "<BR>";
    }
    page += "</CENTER></HTML>";
    return true;
}

CString TechChartFileName(const CString& chartDir, const CString& symbol, const CStkTicker* found)
{
    CString stem = symbol;
    stem.MakeLower();
    if (found)
        stem += TechPageSuffix(found->m_techChart.Get().m_nIndicator);
    return ChartFolderFile(chartDir, stem, ".HTML");
}
