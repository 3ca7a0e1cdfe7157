// The technical chart dialog's rules without the dialog: the records it offers, the
// list entry a text selects, the parameter box an indicator enables, Apply to Ticker.

#include <gtest/gtest.h>

#include "charts/TechChartSettings.h"
#include "document/TavrinDoc.h"

namespace {

// TechChartStocks keeps the entries that are neither null, an index nor a mutual fund, and returns
// them in the order they were passed.
TEST(TechChartSettings, OffersStocksOnly)
{
    // The four tickers differ only in the flags set below, so a ticker drops out of the list
    // because of its flags and not its symbol.
    CStkTicker ibm("IBM"), indu("INDU"), fund("FMAGX"), msft("MSFT");
    indu.m_bIndex = TRUE;
    fund.m_bMutualFund = TRUE;
    // MSFT stays ahead of IBM as passed, and the null entry is skipped rather than dereferenced.
    EXPECT_EQ(TechChartStocks({ &msft, &indu, nullptr, &fund, &ibm }), (std::vector<CStkTicker*> { &msft, &ibm }));
}

TEST(TechChartSettings, FirstEntryThatBeginsWithTheTextIgnoringCase)
{
    // Both lists match the drop-down entries the dialog offers, so a stored setting selects the
    // same entry the dialog would show.
    const std::vector<CString> months = { "1 month", "3 months", "12 months", "18 months", "24 months" };
    const std::vector<CString> averages = { "None", "10 day", "20 day", "50 day", "100 day", "200 day" };
    // Each case gives the list searched, the text typed and the index expected, where -1 means no
    // entry begins with the text.
    const struct {
        const std::vector<CString>* entries;
        const char* text;
        int entry;
    } cases[] = {
        { &months, "12 months", 2 }, { &months, "1", 0 }, // "1 month" comes before "12 months"
        { &months, "6 months", -1 },                      // the default shows as typed text
        { &months, "9 months", -1 }, { &averages, "NONE", 0 },
        { &averages, "50 DAY", 3 },  { &averages, "50 days", -1 }, // longer than every entry
        { &averages, "", -1 },                                     // an empty setting stays empty
        { &months, "\xC3\xA9", -1 },
    };
    // Streaming the text names the failing case in the report.
    for (const auto& c : cases)
        EXPECT_EQ(FirstEntryBeginningWith(*c.entries, c.text), c.entry) << c.text;

    // First match wins: "ibm" also begins "IBMX" but returns 0. "INDU" shares only its first
    // letter with "INTC", so it finds nothing. An empty list returns -1.
    const std::vector<CString> symbols = { "IBM", "IBMX", "INTC" };
    EXPECT_EQ(FirstEntryBeginningWith(symbols, "ibm"), 0);
    EXPECT_EQ(FirstEntryBeginningWith(symbols, "INDU"), -1);
    EXPECT_EQ(FirstEntryBeginningWith({}, "IBM"), -1);
}

TEST(TechChartSettings, IndicatorEnablesItsParameterBox)
{
    // Indexes 0 and 1 and no selection (-1) turn every parameter box off. Indexes 2 to 5 each
    // enable one box. Any other index, above or below that range, leaves the boxes untouched.
    const std::pair<int, EIndicatorBox> cases[] = {
        { -1, EIndicatorBox::None },
        { 0, EIndicatorBox::None },
        { 1, EIndicatorBox::None },
        { 2, EIndicatorBox::Stochastics },
        { 3, EIndicatorBox::Rsi },
        { 4, EIndicatorBox::Macd },
        { 5, EIndicatorBox::RateOfChange },
        { 6, EIndicatorBox::LeaveAsTheyAre },
        { -2, EIndicatorBox::LeaveAsTheyAre },
    };
    // Streaming the index names the failing case.
    for (const auto& [indicator, box] : cases)
        EXPECT_EQ(IndicatorBoxToEnable(indicator), box) << indicator;
}

TEST(TechChartSettings, ApplyCopiesEverySettingAndMarksTheDocumentModified)
{
    CTavrinDoc doc;
    // The ticker stays owned by the document's array, and the test keeps only a pointer to apply
    // the settings through.
    CStkTicker* ibm = doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
    CTechChartInf settings;
    settings.m_strChartType = "Line";
    settings.m_strMovAvg1 = "None";
    settings.m_strMovAvg2 = "10 day";
    settings.m_strMovAvg3 = "20 day";
    settings.m_strMacd = "8-17-9";
    settings.m_strRoc = "3-15";
    settings.m_strRsi = "9";
    settings.m_strSto = "13-5-7-7";
    settings.m_strTimeHorizon = "9 months";
    // Index 4 is the one the previous test maps to the MACD box.
    settings.m_nIndicator = 4;
    settings.m_bLogScale = TRUE;
    // A fresh document starts unmodified, so the later check shows that the apply step set the
    // flag.
    ASSERT_FALSE(doc.IsModified());

    ApplyTechChartSettings(doc, *ibm, settings);
    const CTechChartInf& applied = ibm->m_techChart;
    EXPECT_EQ(applied.m_strChartType, "Line");
    EXPECT_EQ(applied.m_strMovAvg1, "None");
    EXPECT_EQ(applied.m_strMovAvg2, "10 day");
    EXPECT_EQ(applied.m_strMovAvg3, "20 day");
    EXPECT_EQ(applied.m_strMacd, "8-17-9");
    EXPECT_EQ(applied.m_strRoc, "3-15");
    EXPECT_EQ(applied.m_strRsi, "9");
    EXPECT_EQ(applied.m_strSto, "13-5-7-7");
    EXPECT_EQ(applied.m_strTimeHorizon, "9 months");
    EXPECT_EQ(applied.m_nIndicator, 4);
    EXPECT_EQ(applied.m_bLogScale, TRUE);
    EXPECT_TRUE(doc.IsModified());

    // Set back to the defaults, the ticker shares them again instead of holding a copy.
    ApplyTechChartSettings(doc, *ibm, CTechChartInf());
    // Applying a default-built record drops the ticker's own copy, and Get then yields the shared
    // defaults, whose chart type is "Bar".
    EXPECT_FALSE(ibm->m_techChart.HoldsOwn());
    EXPECT_EQ(ibm->m_techChart.Get().m_strChartType, "Bar");
}

} // namespace
