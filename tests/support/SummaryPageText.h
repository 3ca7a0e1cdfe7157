#pragma once
// Market summary pages written by hand from the markers the client reads, for the
// client's tests: a symbol after "TICKER=" and the next ">", the last price after "-1"
// and a blank, the change after "font color=" and a blank, the percentage change after
// "font color=" and ">", the volume after "-1" and ">", each value up to the next "<".

#include <string>
#include <vector>

struct CSummaryRowText {
    std::string symbol;
    std::string last;
    std::string change;
    std::string pct;
    std::string volume;
};

// One row; the values are written exactly as given, blanks and all.
inline std::string SummaryRow(const CSummaryRowText& row)
{
    return "<TR><TD><A HREF=\"/quote?TICKER=" + row.symbol + "\">" + row.symbol +
           "</A></TD>"
           "<TD ALIGN=RIGHT><FONT SIZE=-1> " +
           row.last +
           "</FONT></TD>"
           "<TD ALIGN=RIGHT><font color=blue> " +
           row.change +
           "</font></TD>"
           "<TD ALIGN=RIGHT><font color=blue>" +
           row.pct +
           "</font></TD>"
           "<TD ALIGN=RIGHT><FONT SIZE=-1>" +
           row.volume + "</FONT></TD></TR>\n";
}

// A heading and its rows.
inline std::string SummarySection(const std::string& heading, const std::vector<CSummaryRowText>& rows)
{
    std::string section = "<H3>" + heading + "</H3>\n<TABLE>\n";
    for (const CSummaryRowText& row : rows)
        section += SummaryRow(row);
    return section + "</TABLE>\n";
}

// count rows whose symbols begin with prefix ("V" gives VA, VB, ...), with rising,
// falling and unchanged changes in turn.
inline std::vector<CSummaryRowText> RowTexts(const std::string& prefix, int count)
{
    static const char* const kChanges[] = { "+1 1/4", "-3/8", "0" };
    static const char* const kPcts[] = { "+1.25%", "-0.50%", "0.00%" };
    std::vector<CSummaryRowText> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({ prefix + static_cast<char>('A' + i), std::to_string(20 + i) + " 1/2", kChanges[i % 3],
                         kPcts[i % 3], std::to_string(i + 1) + ",000,000" });
    return rows;
}

// A page with the title "Market Summary", an introduction and the given sections.
inline std::string SummaryPage(const std::string& introduction, const std::string& sections)
{
    return "<HTML><HEAD><TITLE>Market Summary</TITLE></HEAD><BODY>\n<P>" + introduction + "</P>\n" + sections +
           "</BODY></HTML>\n";
}

// A full page of an exchange: ten volume leaders (VA..VJ), ten gainers (GA..GJ) and
// ten losers (LA..LJ) under the exchange's headings.
inline std::string FullSummaryPage(const std::string& exchange)
{
    return SummaryPage(exchange + " at the close",
                       SummarySection("Top 10 " + exchange + " Volume Leaders", RowTexts("V", 10)) +
                           SummarySection("Top 10 " + exchange + " Percentage Gainers", RowTexts("G", 10)) +
                           SummarySection("Top 10 " + exchange + " Percentage Losers", RowTexts("L", 10)));
}
