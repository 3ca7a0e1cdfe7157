/*
 * Checks a new document's initial settings, the conversion of fractional prices to decimals, the
 * case-sensitive standard index test, how typed symbols become records, what a new document
 * empties and keeps, and reopening a portfolio saved under a path that is not valid UTF-8. Most
 * tests build their own CTavrinDoc with no fixture. Only the last uses DocumentTest, for its
 * temporary folder and for the messages it records in place of message boxes.
 */
#include "tests/document/DocumentFixture.h"

TEST(TavrinDoc, StartsWithTheInitialSettings)
{
    CTavrinDoc doc;
    EXPECT_TRUE(doc.m_arrTickers.empty());
    EXPECT_TRUE(doc.m_arrRequests.empty());
    EXPECT_EQ(doc.m_bSkipWeekends, 0);
    EXPECT_EQ(doc.m_nUpdateMode, 1);
    EXPECT_EQ(doc.m_strMarketOpen.str(), "9:30");
    EXPECT_EQ(doc.m_strMarketClose.str(), "16:30");
    EXPECT_EQ(doc.m_nUpdateInterval, 900000);
    EXPECT_EQ(doc.m_nMaxPerRequest, 5);
    EXPECT_EQ(doc.m_bAskBeforeDelete, 0);
    EXPECT_EQ(doc.m_bAutoSave, 0);
    EXPECT_EQ(doc.m_bUpperCase, 1);
    EXPECT_EQ(doc.m_nPriceFormat, 0);
    EXPECT_TRUE(doc.m_strProxyHost.IsEmpty() && doc.m_strProxyPort.IsEmpty());
    EXPECT_EQ(doc.m_bUseProxy, 0);
    EXPECT_EQ(doc.m_nAlertFrequency, 0);
    EXPECT_EQ(doc.m_nAlertType, 0);
    EXPECT_EQ(doc.m_nAlertRepeat, 60);
    EXPECT_TRUE(doc.m_strAlertWave.IsEmpty());
    EXPECT_EQ(doc.m_strChartDuration.str(), "100");
    EXPECT_EQ(doc.m_strChartUnit.str(), "Days");
    EXPECT_TRUE(doc.m_strChartDir.IsEmpty());
    EXPECT_EQ(doc.m_nFileVersion, 1);
    // Each address is checked only for this shared prefix.
    for (const CString& address : doc.m_strServerAddr)
        EXPECT_EQ(address.Left(10).str(), "127.0.0.1:");
    const std::vector<std::string> indexes = { "COMPX", "INDU", "NYA.X", "INX",   "XAX.X",
                                               "OEX",   "IUX",  "MMX",   "VLE.X", "WSX.X" };
    // The standard index list is fixed at ten names in this order.
    ASSERT_EQ(doc.m_arrStdIndex.size(), indexes.size());
    for (size_t i = 0; i < indexes.size(); ++i)
        EXPECT_EQ(doc.m_arrStdIndex[i].str(), indexes[i]);
    EXPECT_EQ(doc.GetTitle().str(), "Untitled");
}

TEST(TavrinDoc, FractionToDecimal)
{
    CTavrinDoc doc;
    const std::pair<const char*, const char*> cases[] = {
        { "12 3/8", "12.375000" },
        { "+1 1/4", "+1.250000" },
        { "-1 3/4", "-1.750000" },
        { "3/8", "0.375000" },
        { "-3/8", "-0.375000" },
        { "+3/8", "+0.375000" },
        { "12", "12" },
        { "12.5", "12.5" },
        { "", "" },
        { "1,234", "1,234" },
        { "100 15/16", "100.937500" },
        // A zero or non-numeric denominator gives a fraction of zero.
        { "12 3/0", "12.000000" },
        { "12 3/x", "12.000000" },
        { "5/", "0.000000" },
        // Counts that go negative follow the forgiving slices.
        { "1/2 3", "1/2.000000" },
        { "7 /", "7.000000" },
    };
    // A slash gives the whole part plus the fraction with six decimals, for example 12 + 3/8 =
    // 12.375000. The sign is kept, and text without a slash comes back unchanged.
    for (const auto& [price, decimal] : cases)
        EXPECT_EQ(doc.FractionToDecimal(price).str(), decimal) << price;
}

TEST(TavrinDoc, StandardIndexTestIsCaseSensitive)
{
    CTavrinDoc doc;
    // Only exact, case-sensitive matches count; lower case and the empty string are not indexes.
    EXPECT_TRUE(doc.IsStdIndex("COMPX"));
    EXPECT_TRUE(doc.IsStdIndex("WSX.X"));
    EXPECT_FALSE(doc.IsStdIndex("compx"));
    EXPECT_FALSE(doc.IsStdIndex("IBM"));
    EXPECT_FALSE(doc.IsStdIndex(""));
}

TEST(TavrinDoc, TypedSymbolsBecomeRecords)
{
    CTavrinDoc doc;
    // With upper case on, the symbol is raised before the index test, so "compx" becomes the index
    // COMPX. With it off, the lower-case symbol is kept and not found.
    auto upper = doc.MakeTypedTicker("compx");
    EXPECT_EQ(upper->m_strSymbol.str(), "COMPX");
    EXPECT_EQ(upper->m_bIndex, TRUE);

    doc.m_bUpperCase = FALSE;
    auto kept = doc.MakeTypedTicker("compx");
    EXPECT_EQ(kept->m_strSymbol.str(), "compx");
    EXPECT_EQ(kept->m_bIndex, FALSE);

    auto stock = doc.MakeTypedTicker("IBM");
    EXPECT_EQ(stock->m_bIndex, FALSE);
    // The values a new typed record starts with.
    EXPECT_EQ(stock->m_lvItem.mask, 15u);
    EXPECT_EQ(stock->m_lvItem.iImage, 0);
    EXPECT_EQ(stock->m_nSchema, 2);
}

TEST(TavrinDoc, NewDocumentEmptiesThePortfolioAndKeepsTheSettings)
{
    CTavrinDoc doc;
    doc.m_arrTickers.push_back(doc.MakeTypedTicker("IBM"));
    // A request is added to show that OnNewDocument keeps requests; it empties only the tickers,
    // keeps the settings, restores the title and clears the flag.
    doc.m_arrRequests.push_back(std::make_unique<CRequest>());
    doc.m_nMaxPerRequest = 9;
    doc.m_nPriceFormat = 1;
    doc.SetPathName("/tmp/some/where.tvn");
    EXPECT_EQ(doc.GetTitle().str(), "where.tvn");
    doc.SetModifiedFlag();

    doc.OnNewDocument();
    EXPECT_TRUE(doc.m_arrTickers.empty());
    EXPECT_EQ(doc.m_arrRequests.size(), 1u);
    EXPECT_EQ(doc.m_nMaxPerRequest, 9);
    EXPECT_EQ(doc.m_nPriceFormat, 1);
    EXPECT_EQ(doc.m_arrStdIndex.size(), 10u);
    EXPECT_EQ(doc.GetTitle().str(), "Untitled");
    EXPECT_FALSE(doc.IsModified());
}

// File names are bytes: a portfolio saved under a name that is not UTF-8 (a Latin-1
// "Börse.tvn" from an older system) opens again.
TEST_F(DocumentTest, PortfolioUnderANameThatIsNotUtf8OpensAgain)
{
    // The path is built from raw bytes, so the name reaches the file system as those bytes.
    const CString path = m_dir.path().toStdString() + "/B\xF6rse.tvn";
    CTavrinDoc saved;
    saved.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
    ASSERT_TRUE(saved.OnSaveDocument(path));

    CTavrinDoc opened;
    EXPECT_TRUE(opened.OnOpenDocument(path));
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    ASSERT_EQ(opened.m_arrTickers.size(), 1u);
    EXPECT_EQ(opened.m_arrTickers[0]->m_strSymbol, "IBM");
}
