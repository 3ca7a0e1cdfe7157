/*
 * Builds the HTML page the technical chart server answers with. The page has a heading of the
 * requested symbol and the instrument's name, a one-line description of the request, and one IMG
 * element for each image from TechImagesOf. Each image address is absolute, made from
 * ServerOrigin, kTechImagePrefix and TechImagePath. Every piece of text and every address goes
 * through HtmlEscape.
 */
#include "services/TechPage.h"

#include "services/Query.h"

namespace {

// Example: a 6-month request with averages {20, 0, 50}, no log scale and an indicator with params
// {12, 26} reads "<type> chart of 6 months; exponential moving averages of 20, 50 days; <title>
// 12-26." Averages of zero or less are skipped.
std::string Description(const STechChartRequest& request)
{
    std::string text = std::string(ChartTypeName(request.m_type)) + " chart of " + std::to_string(request.m_nMonths) +
                       (request.m_nMonths == 1 ? " month" : " months");
    std::string averages;
    for (int days : request.m_movingAverages)
        if (days > 0)
            averages += (averages.empty() ? "" : ", ") + std::to_string(days);
    if (!averages.empty())
        text += "; exponential moving averages of " + averages + " days";
    if (request.m_bLogScale)
        text += "; logarithmic price scale";
    if (request.m_indicator != EIndicator::None) {
        text += "; ";
        text += IndicatorTitle(request.m_indicator);
        for (std::size_t i = 0; i < request.m_params.size(); ++i)
            text += (i == 0 ? " " : "-") + std::to_string(request.m_params[i]);
    }
    return text + ".";
}

} // namespace

std::string ServerOrigin(const std::string& host, int port)
{
    const bool v6 = host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string WriteTechChartPage(const STechChartRequest& request, const SInstrument& instrument,
                               const std::string& linkHost, int linkPort)
{
    // Built from the caller's linkHost and linkPort, so the image addresses point back at the
    // server under the name the caller gives.
    const std::string origin = ServerOrigin(linkHost, linkPort) + std::string(kTechImagePrefix);
    std::string page;
    page += "<HTML><HEAD><TITLE>Technical chart</TITLE></HEAD><BODY BGCOLOR=\"WHITE\">\n<H2>";
    page += HtmlEscape(request.m_strSymbol);
    page += ": ";
    page += HtmlEscape(instrument.m_strName);
    page += "</H2>\n<P>";
    page += HtmlEscape(Description(request));
    page += "</P>\n<CENTER>\n";
    for (const STechImage& image : TechImagesOf(request)) {
        page +=
            "<IMG WIDTH=" + std::to_string(image.m_nWidth) + " HEIGHT=" + std::to_string(image.m_nHeight) + " SRC=\"";
        page += HtmlEscape(origin + TechImagePath(image));
        page += "\"><BR>\n";
    }
    page += "</CENTER>\n</BODY></HTML>\n";
    return page;
}
