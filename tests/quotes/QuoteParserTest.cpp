// The quote page readers on hand-written pages.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "quotes/QuoteParser.h"

namespace {

// One row of a several-symbol page: the symbol cell, two cells the reader skips, then
// high, low, last, change in a coloured font, and volume.
std::string Row(const std::string& symbol, const std::string& high, const std::string& low, const std::string& last,
                const std::string& change, const std::string& volume)
{
    // Builds a symbol link, two filler cells (name and time), then the five read cells. Every cell
    // after the symbol opens with "TD ALIGN", and the hand-written pages below keep that as the
    // only mark of a cell.
    return "<TR><TD><A HREF=\"/q?s=" + symbol + "\">" + symbol +
           "</A></TD>"
           "<TD ALIGN=LEFT>Company</TD><TD ALIGN=RIGHT>10:15</TD>"
           "<TD ALIGN=RIGHT>" +
           high + "</TD><TD ALIGN=RIGHT>" + low + "</TD><TD ALIGN=RIGHT><B>" + last +
           "</B></TD>"
           "<TD ALIGN=RIGHT><FONT COLOR=\"#008000\">" +
           change +
           "</FONT></TD>"
           "<TD ALIGN=RIGHT>" +
           volume + "</TD></TR>\n";
}

// Wraps rows in a minimal page. Its own markup holds an 'A' (in "<TABLE") ahead of any row, which
// the one-letter case depends on.
std::string Page(const std::string& rows)
{
    return "<HTML><BODY><TABLE BORDER=0>\n" + rows + "</TABLE></BODY></HTML>";
}

// The name becomes the test's name through the generator at the end of the suite; symbols are read
// in the order listed.
struct CRowCase {
    const char* name;
    std::vector<std::string> symbols;
    std::string page;
    // symbol -> high, low, last, change, volume; a symbol missing here is not read.
    std::map<std::string, std::vector<std::string>> expected;
};

// Puts the five texts in the order the expected vectors use: high, low, last, change, volume.
std::vector<std::string> Values(const CQuoteFields& fields)
{
    return { fields.m_strHigh.str(), fields.m_strLow.str(), fields.m_strLast.str(), fields.m_strChange.str(),
             fields.m_strVolume.str() };
}

class QuoteRowTest : public testing::TestWithParam<CRowCase> { };

TEST_P(QuoteRowTest, ReadsTheRowsItFinds)
{
    const CRowCase& c = GetParam();
    // One view serves all the symbols. Each successful read leaves it further along the page, so a
    // later symbol is found only if its row lies past the earlier ones.
    std::string_view work = c.page;
    std::map<std::string, std::vector<std::string>> read;
    for (const std::string& symbol : c.symbols) {
        CQuoteFields fields;
        // Only successful reads enter the map, so a failed read shows as a missing key, not as
        // empty texts.
        if (ReadQuoteRow(symbol, work, fields))
            read[symbol] = Values(fields);
    }
    EXPECT_EQ(read, c.expected);
}

// A header row whose cells hold 9, 8, 7, -6, 5. The search for "A" stops first in "<TABLE", before
// this row. After skipping the Name and Time cells, the reader stands at the 9, so A's values come
// from this header.
const std::string kHeader = "<TR><TH>Symbol</TH><TD ALIGN=C>Name</TD><TD ALIGN=C>Time</TD><TD ALIGN=C>9</TD>"
                            "<TD ALIGN=C>8</TD><TD ALIGN=C>7</TD><TD ALIGN=C><FONT COLOR=red>-6</FONT></TD>"
                            "<TD ALIGN=C>5</TD></TR>\n";
// An HWP row that ends after its change cell. No cell is left for the volume, so nothing is
// recorded for HWP.
const std::string kMissingVolume = "<TR><TD>HWP</TD><TD ALIGN=L>x</TD><TD ALIGN=R>x</TD><TD ALIGN=R>70</TD>"
                                   "<TD ALIGN=R>69</TD><TD ALIGN=R>69 1/<SUB>2</SUB></TD>"
                                   "<TD ALIGN=R><FONT COLOR=red>-1/<SUB>4</SUB></FONT></TD></TR>";

// Reading IBM first carries the view past an earlier MSFT row, so MSFT is lost. An unknown symbol
// leaves the view alone. A slash survives only before a tag: "99 1/2" gives "99 12", while
// "1/<SUB>4</SUB>" gives "1/4". The change is read up to "</FONT>" even without an opening font
// tag. In the last case, IBM is followed by four cells: two are skipped and high and low are read,
// which leaves none for the last price.
INSTANTIATE_TEST_SUITE_P(
    Rows, QuoteRowTest,
    testing::Values(
        CRowCase { "InTagOrder",
                   { "IBM", "MSFT" },
                   Page(Row("IBM", "101", "99", "100", "+1", "1200") + Row("MSFT", "51", "49", "50", "-2", "900")),
                   { { "IBM", { "101", "99", "100", "+1", "1200" } }, { "MSFT", { "51", "49", "50", "-2", "900" } } } },
        CRowCase { "OtherOrderSkipsSymbolBehind",
                   { "IBM", "MSFT" },
                   Page(Row("MSFT", "51", "49", "50", "-2", "900") + Row("IBM", "101", "99", "100", "+1", "1200")),
                   { { "IBM", { "101", "99", "100", "+1", "1200" } } } },
        CRowCase { "UnknownSymbolSkippedOthersRead",
                   { "IBM", "ZZZZ", "MSFT" },
                   Page(Row("IBM", "101", "99", "100", "+1", "1200") + Row("MSFT", "51", "49", "50", "-2", "900")),
                   { { "IBM", { "101", "99", "100", "+1", "1200" } }, { "MSFT", { "51", "49", "50", "-2", "900" } } } },
        CRowCase { "MissingCellNotApplied",
                   { "IBM", "HWP" },
                   Page(Row("IBM", "101", "99", "100", "+1", "1200") + kMissingVolume),
                   { { "IBM", { "101", "99", "100", "+1", "1200" } } } },
        CRowCase { "DollarSymbolSearchedWithDollar",
                   { "$INDU", "IBM" },
                   Page(Row("$INDU", "7010.5", "6990", "7000.25", "+12.5", "0") +
                        Row("IBM", "101", "99", "100", "+1", "1200")),
                   { { "$INDU", { "7010.5", "6990", "7000.25", "+12.5", "0" } },
                     { "IBM", { "101", "99", "100", "+1", "1200" } } } },
        CRowCase { "FractionSlashKeptBeforeTagDroppedBeforeDigit",
                   { "IBM" },
                   Page(Row("IBM", "101 <SUP>3</SUP>/<SUB>8</SUB>", "99 1/2", "100 1/<SUB>4</SUB>", "+1 1/<SUB>4</SUB>",
                            "1200")),
                   { { "IBM", { "101 3/8", "99 12", "100 1/4", "+1 1/4", "1200" } } } },
        CRowCase { "ChangeWithoutFontReadFromCell",
                   { "IBM" },
                   "<TR><TD>IBM</TD><TD ALIGN=L>x</TD><TD ALIGN=R>x</TD><TD ALIGN=R>2</TD><TD ALIGN=R>1</TD>"
                   "<TD ALIGN=R>1</TD><TD ALIGN=R>-3/<SUB>8</SUB></FONT></TD><TD ALIGN=R>5</TD>",
                   { { "IBM", { "2", "1", "1", "-3/8", "5" } } } },
        CRowCase { "VolumeKeepsCommas",
                   { "IBM" },
                   Page(Row("IBM", "101", "99", "100", "+1", "12,345,678")),
                   { { "IBM", { "101", "99", "100", "+1", "12,345,678" } } } },
        CRowCase {
            "OneLetterSymbolMatchesMarkupFirst",
            { "A", "IBM" },
            Page(kHeader + Row("A", "31", "30", "30 1/2", "+1/2", "10") + Row("IBM", "101", "99", "100", "+1", "1200")),
            { { "A", { "9", "8", "7", "-6", "5" } }, { "IBM", { "101", "99", "100", "+1", "1200" } } } },
        CRowCase { "CellMissingAtPageEnd",
                   { "IBM" },
                   "IBM<TD ALIGN=1</TD><TD ALIGN=2</TD><TD ALIGN=3</TD><TD ALIGN=4</TD>",
                   {} }),
    [](const testing::TestParamInfo<CRowCase>& param) { return std::string(param.param.name); });

// A failed search must not move the view, so the next symbol is still searched from the top; a
// found row moves it forward.
TEST(QuoteRowCut, SymbolNotFoundLeavesWorkingCopy)
{
    const std::string page = Page(Row("IBM", "1", "1", "1", "+1", "1"));
    std::string_view work = page;
    CQuoteFields fields;
    EXPECT_FALSE(ReadQuoteRow("ZZZZ", work, fields));
    EXPECT_EQ(work.size(), page.size());
    EXPECT_TRUE(ReadQuoteRow("IBM", work, fields));
    EXPECT_LT(work.size(), page.size());
}

// After IBM, cells a and b are skipped, and 1, 2, 3 are read as high, low and last. The change
// cell opens a FONT COLOR tag with no '>' anywhere after it, which empties the view, so MSFT is
// not found although the page holds it.
TEST(QuoteRowCut, ColourTagNeverClosedEndsTheWorkingCopy)
{
    const std::string page = "IBM<TD ALIGN=a</TD><TD ALIGN=b</TD><TD ALIGN=1</TD><TD ALIGN=2</TD><TD ALIGN=3</TD>"
                             "<TD ALIGN=<FONT COLOR=x<TD ALIGN=9 MSFT";
    std::string_view work = page;
    CQuoteFields fields;
    EXPECT_FALSE(ReadQuoteRow("IBM", work, fields));
    EXPECT_TRUE(work.empty());
    EXPECT_FALSE(ReadQuoteRow("MSFT", work, fields));
}

struct CPageCase {
    const char* name;
    std::string page;
    std::vector<std::string> expected; // high, low, last, change, volume
};

class QuotePageTest : public testing::TestWithParam<CPageCase> { };

TEST_P(QuotePageTest, ReadsLabelledFields)
{
    EXPECT_EQ(Values(ReadQuotePage(GetParam().page)), GetParam().expected);
}

// "Last updated" comes before the real Last label. Prices are written as <SUP>/<SUB> fractions:
// "105<SUP>1</SUP>/<SUB>2</SUB>" reads as "105 1/2", with the <SUP> giving the blank.
const std::string kFullPage = "<HTML><TITLE>IBM</TITLE><TABLE>"
                              "<TR><TD>Last updated 10:15 AM</TD></TR>"
                              "<TR><TD>Last <B>104<SUP>3</SUP>/<SUB>8</SUB></B></TD>"
                              "<TD>Change <FONT COLOR=\"#008000\">+1 1/4</FONT></TD></TR>"
                              "<TR><TD>High 105<SUP>1</SUP>/<SUB>2</SUB></TD><TD>Low 102</TD>"
                              "<TD>Volume 3,456,789</TD></TR></TABLE></HTML>";

// With no "Last updated", "Last trade 10:15" is taken as the Last label and gives "1015", since
// the colon and the blank are dropped. Without a font tag, the change keeps the blank after its
// label. A Change placed before "Last updated" is not seen. In a change, a slash stays unless a
// letter follows, so "</SUB>" loses its slash and "1/2" keeps it. A bare label gives empty texts.
INSTANTIATE_TEST_SUITE_P(
    Pages, QuotePageTest,
    testing::Values(CPageCase { "AllFields", kFullPage, { "105 1/2", "102", "104 3/8", "+1 1/4", "3,456,789" } },
                    CPageCase { "LastTakenAfterLastUpdated",
                                "<TD>Last updated 10:15</TD><TD>Last 12.5</TD>",
                                { "", "", "12.5", "", "" } },
                    CPageCase { "WithoutLastUpdatedLastIsFirstLabel",
                                "<TD>Last trade 10:15</TD><TD>Last 12.5</TD>",
                                { "", "", "1015", "", "" } },
                    CPageCase { "MissingLabelsGiveEmptyTexts", "<TD>Last 7</TD>", { "", "", "7", "", "" } },
                    CPageCase { "ChangeWithoutFontKeepsBlank", "<TD>Change -0.5</TD>", { "", "", "", " -0.5", "" } },
                    CPageCase { "ChangeBeforeLastUpdatedNotRead",
                                "<TD>Change +3</TD><TD>Last updated 9:00</TD><TD>Last 5</TD>",
                                { "", "", "5", "", "" } },
                    CPageCase { "ChangeSlashKeptUnlessLetterFollows",
                                "<TD>Change <FONT COLOR=red>-1/<SUB>4</SUB> 1/2</FONT></TD>",
                                { "", "", "", "-1/4 1/2", "" } },
                    CPageCase { "LabelAtEndOfText", "High", { "", "", "", "", "" } }),
    [](const testing::TestParamInfo<CPageCase>& param) { return std::string(param.param.name); });

} // namespace
