// Reading market summary pages written by hand from the markers.

#include <gtest/gtest.h>

#include <cstring>

#include "summary/MarketSummary.h"
#include "tests/support/SummaryPageText.h"

namespace {

using CLines = std::vector<std::string>;

// An entry as one line: symbol|last|change|pct|volume.
std::string Line(const CStkTicker& entry)
{
    // Joins the five fields with '|' so a whole list can be compared as one vector of strings.
    // Empty fields show as nothing between bars, as in "OLD||||".
    return entry.m_strSymbol.str() + "|" + entry.m_strLast.str() + "|" + entry.m_strChange.str() + "|" +
           entry.m_strPctChange.str() + "|" + entry.m_strVolume.str();
}

CLines Lines(const COwningArray<CStkTicker>& list)
{
    CLines lines;
    for (const auto& entry : list)
        lines.push_back(Line(*entry));
    return lines;
}

// What reading the rows gives when their values carry no blanks.
CLines Lines(const std::vector<CSummaryRowText>& rows, size_t count = 10)
{
    CLines lines;
    // Stops at count rows, ten by default. This mirrors a reader that takes at most ten rows from
    // any section, so Lines(kV) gives the first ten of kV's twelve.
    for (size_t i = 0; i < rows.size() && i < count; ++i)
        lines.push_back(rows[i].symbol + "|" + rows[i].last + "|" + rows[i].change + "|" + rows[i].pct + "|" +
                        rows[i].volume);
    return lines;
}

// Text that a reader looking past the end of the page it was given would take for a row.
const std::string kBeyondTheEnd = "\">BAIT</A><FONT SIZE=-1> 999</FONT><font color=x> +9</font>"
                                  "<font color=x>+9%</font><FONT SIZE=-1>999</FONT>";

// --- the exchange ------------------------------------------------------------------

TEST(DetectExchange, HeadingNamesTheExchangeElseTheFirstMentionInOrder)
{
    // The cases expect a fixed precedence among the names found: NASDAQ over AMEX over NYSE. List
    // headings count first, and only when none names an exchange do plain mentions decide.
    // Matching is case sensitive, so "nyse" names nothing.
    const struct {
        const char* page;
        const char* exchange;
    } cases[] = {
        { "NYSE Market Summary", "NYSE" },
        { "AMEX, NYSE and NASDAQ", "NASDAQ" },
        { "NYSE then AMEX", "AMEX" },
        { "Market Summary", "" },
        { "nyse Market Summary", "" },
        // A NYSE page that merely mentions NASDAQ.
        { "NASDAQ fell. Top 10 NYSE Volume Leaders", "NYSE" },
        { "NASDAQ, AMEX. Top 10 AMEX Percentage Losers", "AMEX" },
        { "NASDAQ. Top 10 NYSE Percentage Gainers Top 10 NYSE Percentage Losers", "NYSE" },
        // Headings of two exchanges: the order of mention decides.
        { "Top 10 NYSE Volume Leaders Top 10 AMEX Percentage Losers", "AMEX" },
        // Only the three lists' headings count.
        { "Top 10 NYSE Most Active, AMEX", "AMEX" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        CMarketSummary summary;
        // Preset to AMEX so that the cases expecting "" show the field is cleared rather than left
        // as it was.
        summary.m_strExchange = "AMEX";
        // The return value is the found name's length: 4 for NYSE or AMEX, 6 for NASDAQ, 0 for
        // none.
        EXPECT_EQ(summary.DetectExchange(c.page), static_cast<int>(std::strlen(c.exchange)));
        EXPECT_EQ(summary.m_strExchange, c.exchange);
    }
}

// --- whole pages ---------------------------------------------------------------------

struct CPageCase {
    const char* name;
    std::string page;
    std::string exchange; // empty: the page names none
    CLines volume;
    CLines gainers;
    CLines losers;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const CPageCase& c, std::ostream* out)
{
    *out << c.name;
}

class SummaryPageTest : public testing::TestWithParam<CPageCase> { };

// Each page is read after a full page of another exchange, so what the case expects
// shows that every list was replaced; the page is followed in memory by text that only
// a reader going past its end would see.
TEST_P(SummaryPageTest, ReplacesTheListsWithThePagesSections)
{
    const CPageCase& c = GetParam();
    CMarketSummary summary;
    // A full AMEX page is loaded first, so every list holds ten rows. Each case's expected lists,
    // including empty ones, then prove that every list was replaced.
    ASSERT_TRUE(summary.LoadSummaryPage(FullSummaryPage("AMEX")));
    ASSERT_EQ(summary.m_arrVolume.size(), 10u);

    // The page and kBeyondTheEnd share one buffer, but only a view of the page's own length is
    // passed. A BAIT row in any list would show the reader went past the view.
    const std::string buffer = c.page + kBeyondTheEnd;
    // LoadSummaryPage is expected to return true exactly when the page names an exchange.
    EXPECT_EQ(summary.LoadSummaryPage(std::string_view(buffer).substr(0, c.page.size())), !c.exchange.empty());
    EXPECT_EQ(summary.m_strExchange.str(), c.exchange);
    EXPECT_EQ(Lines(summary.m_arrVolume), c.volume);
    EXPECT_EQ(Lines(summary.m_arrGainers), c.gainers);
    EXPECT_EQ(Lines(summary.m_arrLosers), c.losers);
}

// kV has twelve rows so that a section can run longer than the ten rows a reader keeps.
const std::vector<CSummaryRowText> kV = RowTexts("V", 12);
const std::vector<CSummaryRowText> kG = RowTexts("G", 10);
const std::vector<CSummaryRowText> kL = RowTexts("L", 10);

// Takes the first count rows under the heading "Top 10 <exchange> <list>". count must not exceed
// rows.size().
std::string Section(const std::string& exchange, const char* list, const std::vector<CSummaryRowText>& rows,
                    size_t count = 10)
{
    return SummarySection("Top 10 " + exchange + " " + list,
                          std::vector<CSummaryRowText>(rows.begin(), rows.begin() + static_cast<long>(count)));
}

std::string ThreeSections(const std::string& exchange, size_t volume = 10, size_t gainers = 10, size_t losers = 10)
{
    return Section(exchange, "Volume Leaders", kV, volume) + Section(exchange, "Percentage Gainers", kG, gainers) +
           Section(exchange, "Percentage Losers", kL, losers);
}

// A lone NYSE heading, followed in the cut-page cases by part of a row.
const std::string kHeadingOnly = "<HTML>Market Summary<H3>Top 10 NYSE Volume Leaders</H3>";

// The cases are named for what they show. "BRK.A" is read as "BRK", blanks around values are
// trimmed, and a short section ends at the next heading or at the page's end. With two exchanges'
// headings, only the winning exchange's sections fill the lists. A cut value runs to the end of
// the text given.
INSTANTIATE_TEST_SUITE_P(
    Pages, SummaryPageTest,
    testing::Values(
        CPageCase { "FullPageOfThreeSections", SummaryPage("NYSE", ThreeSections("NYSE")), "NYSE", Lines(kV), Lines(kG),
                    Lines(kL) },
        CPageCase { "ShortSectionEndsAtTheNextHeading", SummaryPage("NASDAQ", ThreeSections("NASDAQ", 10, 8)), "NASDAQ",
                    Lines(kV), Lines(kG, 8), Lines(kL) },
        CPageCase { "ShortLastSectionEndsWithThePage", SummaryPage("AMEX", ThreeSections("AMEX", 10, 10, 7)), "AMEX",
                    Lines(kV), Lines(kG), Lines(kL, 7) },
        CPageCase { "TenRowsOfALongerSection", SummaryPage("NYSE", ThreeSections("NYSE", 12)), "NYSE", Lines(kV),
                    Lines(kG), Lines(kL) },
        CPageCase { "SymbolCutAtADot",
                    SummaryPage("NYSE", SummarySection("Top 10 NYSE Volume Leaders",
                                                       { { "BRK.A", "250", "+2", "+0.8%", "1,000" },
                                                         { "BF.B", "40 1/8", "-1/8", "-0.3%", "900" } })),
                    "NYSE",
                    { "BRK|250|+2|+0.8%|1,000", "BF|40 1/8|-1/8|-0.3%|900" },
                    {},
                    {} },
        CPageCase {
            "ValuesWithBlanksAroundThem",
            SummaryPage("NYSE", SummarySection("Top 10 NYSE Percentage Gainers",
                                               { { "IBM", "  112 3/8 ", "\t+1 1/4  ", "  +1.12%\t", " 6,200,100  " },
                                                 { "GE", "   ", " ", "\n", "  " } })),
            "NYSE",
            {},
            { "IBM|112 3/8|+1 1/4|+1.12%|6,200,100", "GE||||" },
            {} },
        CPageCase {
            "UnchangedChangeWithoutSign",
            SummaryPage("AMEX", SummarySection("Top 10 AMEX Percentage Losers", { { "T", "30", "0", "0.00%", "500" },
                                                                                  { "F", "12", "unch", "0%", "7" } })),
            "AMEX",
            {},
            {},
            { "T|30|0|0.00%|500", "F|12|unch|0%|7" } },
        CPageCase { "NoExchangeNamed",
                    SummaryPage("at the close", SummarySection("Top 10 Volume Leaders", RowTexts("V", 10))),
                    "",
                    {},
                    {},
                    {} },
        CPageCase { "HeadingsMissing",
                    SummaryPage("AMEX at the close", "<TABLE>" + SummaryRow(kV[0]) + "</TABLE>"),
                    "AMEX",
                    {},
                    {},
                    {} },
        CPageCase {
            "OneHeadingMissing",
            SummaryPage("NYSE", Section("NYSE", "Volume Leaders", kV) + Section("NYSE", "Percentage Losers", kL)),
            "NYSE",
            Lines(kV),
            {},
            Lines(kL) },
        CPageCase { "NysePageMentioningNasdaq", SummaryPage("NYSE rose while NASDAQ fell", ThreeSections("NYSE")),
                    "NYSE", Lines(kV), Lines(kG), Lines(kL) },
        CPageCase { "HeadingsOfTwoExchangesReadTheFirstInOrder",
                    SummaryPage("NYSE and NASDAQ", SummarySection("Top 10 NYSE Volume Leaders", RowTexts("N", 10)) +
                                                       ThreeSections("NASDAQ")),
                    "NASDAQ", Lines(kV), Lines(kG), Lines(kL) },
        // Cut pages: nothing is read from beyond the text given.
        CPageCase { "TickerAtTheVeryEnd", kHeadingOnly + "<A NAME=TICKER=", "NYSE", {}, {}, {} },
        CPageCase { "NoBracketAfterTicker", kHeadingOnly + "<A NAME=TICKER=IBM", "NYSE", {}, {}, {} },
        // A value that ends the page without its "<" runs to the end, as in the other
        // readers.
        CPageCase { "ValueAtTheVeryEnd",
                    kHeadingOnly + "<A HREF=TICKER=IBM>IBM</A><FONT SIZE=-1> 112 3/8 ",
                    "NYSE",
                    { "IBM|112 3/8|||" },
                    {},
                    {} },
        CPageCase { "VolumeEndsThePage",
                    kHeadingOnly + "<A HREF=TICKER=IBM>IBM</A><FONT SIZE=-1> 112</FONT><font color=x> +1</font>"
                                   "<font color=x>+1%</font><FONT SIZE=-1>6,200",
                    "NYSE",
                    { "IBM|112|+1|+1%|6,200" },
                    {},
                    {} },
        CPageCase { "MarkerAtTheVeryEnd",
                    kHeadingOnly + "<A HREF=TICKER=IBM>IBM</A><FONT SIZE=-1> 112</FONT><font color=",
                    "NYSE",
                    { "IBM|112|||" },
                    {},
                    {} },
        CPageCase { "NoBlankAfterMarker",
                    kHeadingOnly + "<A HREF=TICKER=IBM>IBM</A><FONT SIZE=-1",
                    "NYSE",
                    { "IBM||||" },
                    {},
                    {} }),
    [](const testing::TestParamInfo<CPageCase>& param) { return std::string(param.param.name); });

// --- one section ------------------------------------------------------------------------

TEST(ParseSummarySection, ReadsRowsInPassesAppendingToTheListGiven)
{
    // Each case starts from a list already holding "OLD", and ParseSummarySection appends to it.
    // Values before any symbol are dropped, and a row whose symbol has no letters makes no entry.
    // Values without a symbol overwrite the last entry's, and a symbol ends at its first
    // non-letter, so "IBM2" gives "IBM".
    const struct {
        const char* name;
        std::string text;
        CLines expected; // after the entry "OLD" already in the list
    } cases[] = {
        { "TenRowsAtMost", SummarySection("x", RowTexts("V", 12)),
          [] {
              // "OLD" followed by the first ten of the twelve rows, since a pass adds at most ten.
              CLines lines = Lines(RowTexts("V", 12), 10);
              lines.insert(lines.begin(), "OLD||||");
              return lines;
          }() },
        { "ValuesBeforeAnySymbolAreDropped", "<FONT SIZE=-1> 5</FONT>", { "OLD||||" } },
        { "RowWithoutLettersMakesNoEntry",
          SummaryRow({ "123", "1", "+1", "+1%", "1" }) + SummaryRow({ "IBM", "2", "-2", "-2%", "2" }),
          { "OLD||||", "IBM|2|-2|-2%|2" } },
        { "ValuesWithoutASymbolGoToTheLastEntry",
          SummaryRow({ "IBM", "2", "-2", "-2%", "2" }) +
              "<FONT SIZE=-1> 7</FONT><font color=x> +3</font><font color=x>+3%</font><FONT SIZE=-1>8</FONT>",
          { "OLD||||", "IBM|7|+3|+3%|8" } },
        { "LettersEndTheSymbol", SummaryRow({ "IBM2", "2", "-2", "-2%", "2" }), { "OLD||||", "IBM|2|-2|-2%|2" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COwningArray<CStkTicker> list;
        list.push_back(std::make_unique<CStkTicker>("OLD"));
        // Called on the class, without an object, writing into the list it is given.
        CMarketSummary::ParseSummarySection(c.text, list);
        EXPECT_EQ(Lines(list), c.expected);
    }
}

} // namespace
