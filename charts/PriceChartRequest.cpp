/*
 * Builds one record's price chart request and chooses host and path by the record's kind; a record
 * marked as both index and fund is taken as an index, since that test comes first.
 */
#include "charts/PriceChartRequest.h"

#include "document/TavrinDoc.h"
#include "quotes/ServerAddress.h"

namespace {

struct CIndexChart {
    const char* symbol;
    const char* image;
};
// Compared in this order, exactly and case-sensitively; other indexes have no chart.
constexpr CIndexChart kIndexCharts[] = {
    { "COMPX", "mwnewnasd.gif" },
    { "INX", "mwnewsp.gif" },
    { "INDU", "mwnew.gif" },
};

// The folder letter of the symbol charts: the symbol's first character.
CString FirstCharacter(const CString& text)
{
    return text.Left(1);
}

} // namespace

CString ChartPeriodText(const CTavrinDoc& doc)
{
    return doc.m_strChartDuration + FirstCharacter(doc.m_strChartUnit);
}

std::unique_ptr<CRequest> PriceChartRequest(const CTavrinDoc& doc, const CStkTicker& ticker)
{
    const CString& symbol = ticker.m_strSymbol;
    auto request = std::make_unique<CRequest>();
    if (ticker.m_bIndex) {
        const CIndexChart* chart = nullptr;
        for (const CIndexChart& each : kIndexCharts) {
            if (symbol == each.symbol) {
                chart = &each;
                break;
            }
        }
        // When none of the three matches, the allocated request is freed by its unique_ptr and
        // null is returned.
        if (!chart)
            return nullptr;
        request->m_strURL = ServerUrl(ServerAddress(doc, 1)) + "/money/cgi-data/daily/" + chart->image;
    } else if (ticker.m_bMutualFund) {
        request->m_strURL = ServerUrl(BuiltInHost(EBuiltInHost::FundChart)) + "/sm/mfg/" + FirstCharacter(symbol) +
                            "/" + symbol + ".gif";
    } else {
        request->m_strURL = ServerUrl(ServerAddress(doc, 2)) + "/chart/x4_14-" + symbol + "-" + ChartPeriodText(doc);
        // Only stock charts carry a second URL; index and fund requests leave it as constructed.
        request->m_strAltURL =
            ServerUrl(ServerAddress(doc, 3)) + "/sm/pg/" + FirstCharacter(symbol) + "/" + symbol + ".gif";
    }
    // The same tag rule holds for all three kinds, so "INX" gives "INX:CHART".
    request->m_strTag = symbol + ":CHART";
    return request;
}
