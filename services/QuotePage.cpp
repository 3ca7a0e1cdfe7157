/*
 * Builds the quote server's HTML: a table with one row per requested symbol, a labelled page for
 * one symbol, and a reply for a symbol the market does not know. Names and symbols pass through
 * HtmlEscape, and price and change texts pass through FractionMarkup. Each change is coloured by
 * the sign of its numeric value.
 */
#include "services/QuotePage.h"

#include "services/PriceText.h"
#include "services/Query.h"

#include <array>

namespace {

// The colour follows the numeric change, not the text printed beside it.
const char* ChangeColour(double change)
{
    if (change > 0)
        return "GREEN";
    if (change < 0)
        return "RED";
    return "BLACK";
}

std::string QuoteTime(const SQuote& quote)
{
    return FormatClock(quote.m_nMinuteOfDay);
}

} // namespace

std::string WriteQuoteRowsPage(const std::vector<SQuoteRow>& rows)
{
    std::string page;
    // The reserve sizes are estimates of the page length; the string grows past them if needed.
    page.reserve(400 + rows.size() * 420);
    page += "<HTML><HEAD><TITLE>Delayed quotes</TITLE></HEAD><BODY BGCOLOR=\"WHITE\">\n"
            "<H2>Delayed quotes</H2>\n"
            "<TABLE BORDER=0 CELLPADDING=3>\n"
            "<TR><TH>Symbol</TH><TH>Name</TH><TH>Time</TH><TH>High</TH><TH>Low</TH><TH>Last</TH>"
            "<TH>Change</TH><TH>Volume</TH></TR>\n";
    for (const SQuoteRow& row : rows) {
        const SQuote& q = row.m_quote;
        page += "<TR><TD><B>";
        page += HtmlEscape(row.m_strSymbol);
        page += "</B></TD><TD ALIGN=LEFT>";
        page += HtmlEscape(q.m_instrument.m_strName);
        page += "</TD><TD ALIGN=RIGHT>";
        page += QuoteTime(q);
        page += "</TD><TD ALIGN=RIGHT>";
        page += FractionMarkup(q.m_strHigh);
        page += "</TD><TD ALIGN=RIGHT>";
        page += FractionMarkup(q.m_strLow);
        page += "</TD><TD ALIGN=RIGHT><B>";
        page += FractionMarkup(q.m_strLast);
        page += "</B></TD><TD ALIGN=RIGHT><FONT COLOR=\"";
        page += ChangeColour(q.m_dChange);
        page += "\">";
        page += FractionMarkup(q.m_strChange);
        page += "</FONT></TD><TD ALIGN=RIGHT>";
        // Volume here, and the percentage on the label page, go in as they are, with no escaping
        // or markup.
        page += q.m_strVolume;
        page += "</TD></TR>\n";
    }
    page += "</TABLE>\n<P><SMALL>Quotes from the Tavrin market services.</SMALL></P>\n</BODY></HTML>\n";
    return page;
}

std::string WriteQuoteLabelPage(const SQuoteRow& row)
{
    const SQuote& q = row.m_quote;
    const std::string symbol = HtmlEscape(row.m_strSymbol);
    std::string page;
    page.reserve(1200);
    page += "<HTML><HEAD><TITLE>Quote for ";
    page += symbol;
    page += "</TITLE></HEAD><BODY BGCOLOR=\"WHITE\">\n<H2>";
    page += symbol;
    page += ": ";
    page += HtmlEscape(q.m_instrument.m_strName);
    page += "</H2>\n<TABLE BORDER=1 CELLPADDING=4>\n<TR><TD COLSPAN=2>Last updated ";
    page += FormatLongDate(q.m_nDay);
    page += " ";
    page += QuoteTime(q);
    page += " ET</TD></TR>\n<TR><TD>Last<BR><B>";
    page += FractionMarkup(q.m_strLast);
    page += "</B></TD><TD>Change<BR><FONT COLOR=\"";
    page += ChangeColour(q.m_dChange);
    page += "\">";
    page += FractionMarkup(q.m_strChange);
    page += "</FONT></TD></TR>\n<TR><TD>High<BR>";
    page += FractionMarkup(q.m_strHigh);
    page += "</TD><TD>Low<BR>";
    page += FractionMarkup(q.m_strLow);
    page += "</TD></TR>\n<TR><TD>Volume<BR>";
    page += q.m_strVolume;
    page += "</TD><TD>Percent<BR>";
    page += q.m_strPctChange;
    page += "</TD></TR>\n</TABLE>\n</BODY></HTML>\n";
    return page;
}

std::string WriteUnknownQuotePage(const std::string& symbol)
{
    static const std::array<const char*, 3> kTexts {
        "<HTML><BODY>No quote: the symbol is not known here.</BODY></HTML>\n", "<HTML>404</HTML>\n", "404\n"
    };
    // Returns the first of the three texts that does not contain the symbol. "HTML" appears in the
    // first two, so that symbol gets "404\n"; an empty symbol gets the first text.
    for (const char* text : kTexts)
        if (symbol.empty() || std::string_view(text).find(symbol) == std::string_view::npos)
            return text;
    return "-\n";
}
