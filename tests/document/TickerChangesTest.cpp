// The document's own changes to its portfolio: inserting at a place, appending,
// taking records out, and finding the first record of a symbol as the changes go on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/TavrinDoc.h"

namespace {

std::vector<std::string> Symbols(const CTavrinDoc& doc)
{
    std::vector<std::string> symbols;
    for (const auto& ticker : doc.m_arrTickers)
        symbols.push_back(ticker->m_strSymbol.str());
    return symbols;
}

CStkTicker* Add(CTavrinDoc& doc, const char* symbol, BOOL index = FALSE)
{
    auto ticker = std::make_unique<CStkTicker>(symbol);
    ticker->m_bIndex = index;
    return doc.AddTicker(std::move(ticker));
}

TEST(TickerChanges, InsertKeepsThePlaceGivenAndAppendsPastTheEnd)
{
    CTavrinDoc doc;
    Add(doc, "AA");
    Add(doc, "CC");
    doc.SetModifiedFlag(FALSE);
    doc.InsertTicker(1, std::make_unique<CStkTicker>("BB"));
    EXPECT_TRUE(doc.IsModified());
    doc.InsertTicker(99, std::make_unique<CStkTicker>("DD"));
    EXPECT_EQ(Symbols(doc), (std::vector<std::string> { "AA", "BB", "CC", "DD" }));
}

TEST(TickerChanges, FindGivesTheFirstRecordOfTheSymbolInPortfolioOrder)
{
    CTavrinDoc doc;
    CStkTicker* later = Add(doc, "IBM");
    EXPECT_EQ(doc.FindTicker("IBM"), later);
    EXPECT_EQ(doc.FindTicker("ibm"), nullptr) << "symbols compare exactly";
    EXPECT_EQ(doc.FindTicker("GE"), nullptr);

    // A second IBM inserted in front becomes the first; taking it out makes the other
    // one first again; appending a third changes nothing.
    CStkTicker* first = doc.InsertTicker(0, std::make_unique<CStkTicker>("IBM"));
    EXPECT_EQ(doc.FindTicker("IBM"), first);
    Add(doc, "IBM");
    EXPECT_EQ(doc.FindTicker("IBM"), first);
    const CTickerArray::Items removed = doc.RemoveTickers({ first });
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].get(), first);
    EXPECT_EQ(doc.FindTicker("IBM"), later);

    // Emptied and reloaded portfolios are searched afresh.
    doc.DeleteContents();
    EXPECT_EQ(doc.FindTicker("IBM"), nullptr);
    CStkTicker* again = Add(doc, "IBM");
    EXPECT_EQ(doc.FindTicker("IBM"), again);
}

// A typed symbol names the first record of its upper-case form while the portfolio
// upper-cases symbols, and of exactly itself otherwise.
TEST(TickerChanges, TypedSymbolNamesTheTickerAsTheWindowFindsIt)
{
    CTavrinDoc doc;
    doc.m_bUpperCase = FALSE;
    CStkTicker* lower = Add(doc, "ibm");
    CStkTicker* upper = Add(doc, "IBM");
    Add(doc, "IBM");
    EXPECT_EQ(doc.FindTypedTicker("ibm"), lower);
    EXPECT_EQ(doc.FindTypedTicker("IBM"), upper);
    EXPECT_EQ(doc.FindTypedTicker("Ibm"), nullptr);
    doc.m_bUpperCase = TRUE;
    EXPECT_EQ(doc.FindTypedTicker("ibm"), upper);
    EXPECT_EQ(doc.FindTypedTicker("Ibm"), upper);
    EXPECT_EQ(doc.FindTypedTicker(" ibm"), nullptr) << "taken as typed, not trimmed";
}

TEST(TickerChanges, FindKeepsTheFirstRecordOfEachSymbolAsALongPortfolioGrowsAndShrinks)
{
    // Appended one by one onto a searched (indexed) portfolio, the index grows many
    // times over; symbols that differ only in case stay apart, and later records of a
    // symbol never displace the first.
    CTavrinDoc doc;
    EXPECT_EQ(doc.FindTicker("S0"), nullptr);
    std::vector<CStkTicker*> firsts;
    for (int i = 0; i < 3000; ++i)
        firsts.push_back(Add(doc, ("S" + std::to_string(i)).c_str()));
    for (int i = 0; i < 3000; ++i)
        Add(doc, ("S" + std::to_string(i)).c_str());
    Add(doc, "s7");
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(doc.FindTicker(("S" + std::to_string(i)).c_str()), firsts[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(doc.FindTicker("s7"), doc.m_arrTickers.back().get());
    EXPECT_EQ(doc.FindTicker("S3000"), nullptr);

    // Taking out every first record makes each second one the first.
    const CTickerArray::Items removed = doc.RemoveTickers({ firsts.begin(), firsts.end() });
    ASSERT_EQ(removed.size(), 3000u);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(doc.FindTicker(("S" + std::to_string(i)).c_str()),
                  doc.m_arrTickers[static_cast<std::size_t>(i)].get())
            << i;
}

TEST(TickerChanges, RemoveTakesOutExactlyTheGivenRecordsInOnePass)
{
    CTavrinDoc doc;
    CStkTicker* a = Add(doc, "IBM");
    Add(doc, "GE");
    CStkTicker* c = Add(doc, "IBM");
    Add(doc, "KO");
    doc.SetModifiedFlag(FALSE);

    const CStkTicker stranger("XX");
    EXPECT_TRUE(doc.RemoveTickers({ &stranger }).empty());
    EXPECT_FALSE(doc.IsModified()) << "nothing removed, nothing changed";

    const CTickerArray::Items removed = doc.RemoveTickers({ a, c });
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(Symbols(doc), (std::vector<std::string> { "GE", "KO" }));
    EXPECT_TRUE(doc.IsModified());
}

TEST(TickerChanges, RemoveStdIndexTickersTakesEveryIndexRecord)
{
    CTavrinDoc doc;
    Add(doc, "INDU", TRUE);
    Add(doc, "IBM");
    Add(doc, "COMPX", TRUE);
    doc.SetModifiedFlag(FALSE);
    const CTickerArray::Items removed = doc.RemoveStdIndexTickers();
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0]->m_strSymbol.str(), "INDU");
    EXPECT_EQ(removed[1]->m_strSymbol.str(), "COMPX");
    EXPECT_EQ(Symbols(doc), (std::vector<std::string> { "IBM" }));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.FindTicker("INDU"), nullptr);
    doc.SetModifiedFlag(FALSE);
    EXPECT_TRUE(doc.RemoveStdIndexTickers().empty());
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
