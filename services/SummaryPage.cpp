/*
 * Renders an exchange's market summary as a fixed HTML page. The page has a heading with the
 * exchange name and the time shown, then three tables (volume leaders, gainers and losers), each
 * with one row per quote that links to that symbol's quote page.
 */
#include "services/SummaryPage.h"

namespace {

// Returns a quoted attribute value for a font colour: green for a rise, red for a fall and black
// when unchanged.
const char* ChangeColour(double change)
{
    if (change > 0)
        return "\"#008000\"";
    if (change < 0)
        return "\"#CC0000\"";
    return "\"#000000\"";
}

void WriteSection(std::string& page, const std::string& heading, const std::vector<SQuote>& rows)
{
    page += "<H3>";
    page += heading;
    page += "</H3>\n<TABLE BORDER=0 CELLPADDING=2>\n"
            "<TR><TH>Symbol</TH><TH>Last</TH><TH>Change</TH><TH>Percent</TH><TH>Volume</TH></TR>\n";
    for (const SQuote& q : rows) {
        const std::string& symbol = q.m_instrument.m_strSymbol;
        // Each symbol gets an anchor named TICKER=symbol and a link to the quote page with the
        // symbol as its query. Rows follow the order of the list given, and this code does not
        // trim that list to ten.
        page += "<TR><TD><A NAME=\"TICKER=";
        page += symbol;
        page += "\" HREF=\"/money/quote/qc?symbols=";
        page += symbol;
        page += "\">";
        page += symbol;
        page += "</A></TD><TD ALIGN=RIGHT><FONT SIZE=-1> ";
        page += q.m_strLast;
        page += "</FONT></TD><TD ALIGN=RIGHT><font color=";
        page += ChangeColour(q.m_dChange);
        page += "> ";
        page += q.m_strChange;
        page += "</font></TD><TD ALIGN=RIGHT><font color=";
        page += ChangeColour(q.m_dChange);
        page += ">";
        page += q.m_strPctChange;
        page += "</font></TD><TD ALIGN=RIGHT><FONT SIZE=-1>";
        page += q.m_strVolume;
        page += "</FONT></TD></TR>\n";
    }
    page += "</TABLE>\n";
}

} // namespace

std::optional<EListing> SummaryExchangeOf(std::string_view pageName)
{
    // Only these three page names are summaries; any other name gives nullopt.
    if (pageName == "nyset.html")
        return EListing::NYSE;
    if (pageName == "nasdaqt.html")
        return EListing::NASDAQ;
    if (pageName == "amext.html")
        return EListing::AMEX;
    return std::nullopt;
}

std::string WriteSummaryPage(EListing exchange, const SSummaryLists& lists, int day, int minuteOfDay)
{
    const std::string name = ListingName(exchange);
    std::string page;
    // Reserving up front avoids regrowing the string while the page is appended.
    page.reserve(12000);
    page += "<HTML><HEAD><TITLE>";
    page += name;
    page += " Market Summary</TITLE></HEAD><BODY BGCOLOR=\"WHITE\">\n<H1>Market Summary</H1>\n<H2>";
    page += name;
    page += "</H2>\n<P>As of ";
    page += FormatLongDate(day);
    page += " ";
    page += FormatClock(minuteOfDay);
    page += " ET</P>\n";
    WriteSection(page, "Top 10 " + name + " Volume Leaders", lists.m_volume);
    WriteSection(page, "Top 10 " + name + " Percentage Gainers", lists.m_gainers);
    WriteSection(page, "Top 10 " + name + " Percentage Losers", lists.m_losers);
    page += "</BODY></HTML>\n";
    return page;
}
