// Damaged and hostile files: whatever the bytes, opening ends either in a portfolio or
// in "Unexpected file format." with the portfolio emptied, without crash or hang.

#include "tests/document/DocumentFixture.h"

#include "tests/support/PortfolioBuilder.h"

#include <random>

namespace {

// A realistic portfolio of a few kilobytes: tickers with quotes, trades and settings.
std::string SamplePortfolio(int tickers, int tradesEach)
{
    // Serializes into an in-memory archive, so the bytes are exactly what a save writes, with no
    // file in between.
    CTavrinDoc doc;
    CPortfolioBuilder portfolio(doc);
    for (int i = 0; i < tickers; ++i) {
        portfolio.Ticker(("SYM" + std::to_string(i)).c_str())
            .Quote("12 3/8", "+1/4", "", "", "1,200,300", "Wed Dec 16 10:15:00 2026");
        for (int k = 0; k < tradesEach; ++k)
            portfolio.Trade({ "12/16/26", kBuy, "12 1/2", "100", "", "$1250.00" });
    }
    CArchive ar;
    doc.Serialize(ar);
    return ar.Bytes();
}

class DamagedFileTest : public DocumentTest {
protected:
    // Opens the bytes as File Open does once the file is read, and checks that the
    // outcome is one of the two allowed.
    void ExpectCleanOutcome(const std::string& bytes, const std::string& what)
    {
        // A fresh document for every attempt, so nothing from an earlier open carries over.
        CTavrinDoc doc;
        m_messages.clear();
        const BOOL opened = doc.OpenFromBytes(bytes);
        // Each message of an open says that some of the file was not read as written,
        // so the document must not be saved over it.
        EXPECT_EQ(doc.IsPartlyRead(), !m_messages.empty()) << what;
        // A successful open may still have raised messages; the check above already ties them to
        // the partly-read flag.
        if (opened)
            return;
        // A failed open must report, with the format message last and an empty portfolio.
        ASSERT_FALSE(m_messages.empty()) << what;
        EXPECT_EQ(m_messages.back(), "Unexpected file format.") << what;
        EXPECT_TRUE(doc.m_arrTickers.empty()) << what;
    }
};

} // namespace

TEST_F(DamagedFileTest, TruncatedAtEveryOffset)
{
    const std::string full = SamplePortfolio(12, 2);
    ASSERT_GT(full.size(), 2000u);
    int failures = 0;
    // Every proper prefix, from 1 byte to one byte short; the zero-byte file opens successfully
    // and is tested separately.
    for (size_t length = 1; length < full.size(); ++length) {
        CTavrinDoc doc;
        m_messages.clear();
        BOOL opened = doc.OpenFromBytes(std::string_view(full).substr(0, length));
        if (!opened) {
            ++failures;
            // Exactly one message per failure; the ASSERT stops at the first bad length and prints
            // it.
            ASSERT_EQ(m_messages, std::vector<std::string> { "Unexpected file format." }) << length;
            ASSERT_TRUE(doc.m_arrTickers.empty()) << length;
            ASSERT_TRUE(doc.IsPartlyRead()) << length;
        }
    }
    CTavrinDoc whole;
    ASSERT_TRUE(whole.OpenFromBytes(full));
    EXPECT_FALSE(whole.IsPartlyRead());
    // No cut point may land on something that reads as a whole file.
    EXPECT_EQ(failures, static_cast<int>(full.size()) - 1) << "every cut of a valid file ends early";
}

TEST_F(DamagedFileTest, LargeFileTruncatedAtSampledOffsets)
{
    // Too large to try every offset, so 60 lengths are sampled; the fixed seed makes them the same
    // on every run.
    const std::string full = SamplePortfolio(400, 10);
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i) {
        // The range leaves out both zero and the full size.
        size_t length = std::uniform_int_distribution<size_t>(1, full.size() - 1)(random);
        CTavrinDoc doc;
        m_messages.clear();
        EXPECT_FALSE(doc.OpenFromBytes(std::string_view(full).substr(0, length))) << length;
        EXPECT_EQ(m_messages.back(), "Unexpected file format.");
    }
}

TEST_F(DamagedFileTest, FlippedBytesAndRandomFiles)
{
    const std::string full = SamplePortfolio(8, 3);
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        std::string bytes = full;
        // Between 1 and 4 flips, cycling with i.
        for (int flips = 0; flips < 1 + i % 4; ++flips) {
            size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
            // Flips one randomly chosen bit of the chosen byte.
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
        }
        ExpectCleanOutcome(bytes, "flip " + std::to_string(i));
    }
    for (int i = 0; i < 200; ++i) {
        // Between 1 and 600 random bytes.
        std::string bytes(std::uniform_int_distribution<size_t>(1, 600)(random), '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        if (i % 2 == 0)
            bytes.replace(0, 4, CBytes().I32(1).str()); // a plausible version word
        ExpectCleanOutcome(bytes, "random " + std::to_string(i));
    }
}

TEST_F(DamagedFileTest, HugeLengthsAndCountsEndAtOnce)
{
    // A valid settings block; each case then appends a count or a length far larger than the bytes
    // that follow.
    const std::string settings = InitialSettings().str();
    const std::pair<const char*, std::string> cases[] = {
        { "ticker count", settings + CBytes().I32(0x7FFFFFFF).str() },
        { "trade count", settings + CBytes()
                                        .I32(1)
                                        .I32(1)
                                        .I32(0)
                                        .I32(0)
                                        .I32(15)
                                        .I32(0)
                                        .Str("A")
                                        .Raw(std::string(8, '\0'))
                                        .I32(0)
                                        .I32(0x40000000)
                                        .str() },
        { "four-byte string length", CBytes().I32(1).I32(1).I32(0).I32(1).Raw("\xFF\xFF\xFF\xFF\xFF\xFF\x7F").str() },
        { "wide string length",
          CBytes().I32(1).I32(1).I32(0).I32(1).Raw("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F").str() },
    };
    // Each must fail with the format message alone.
    for (const auto& [name, bytes] : cases) {
        CTavrinDoc doc;
        EXPECT_FALSE(Open(doc, bytes)) << name;
        EXPECT_EQ(m_messages, std::vector<std::string> { "Unexpected file format." }) << name;
    }

    CTavrinDoc negative;
    // A negative ticker count reads as no tickers: the open succeeds, empty and silent.
    EXPECT_TRUE(Open(negative, settings + CBytes().I32(-5).str()));
    EXPECT_TRUE(negative.m_arrTickers.empty());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(DocumentTest, SettingsReadBeforeTheEndKeepTheirNewValues)
{
    CTavrinDoc doc;
    doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
    std::string bytes = InitialSettings().str();
    // The four bytes at offset 31 follow four integers (16 bytes) and two strings (5 and 6 bytes);
    // cutting at 60 ends the file inside the settings but after this value.
    bytes.replace(31, 4, CBytes().I32(9).str()); // symbols per request
    EXPECT_FALSE(Open(doc, bytes.substr(0, 60)));
    // The failed open keeps settings read before the cut, yet still empties the portfolio.
    EXPECT_EQ(doc.m_nMaxPerRequest, 9);
    EXPECT_TRUE(doc.m_arrTickers.empty());
}

TEST_F(DocumentTest, ZeroByteFileOpensEmptyAndKeepsTheSettings)
{
    CTavrinDoc doc;
    doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
    doc.m_nMaxPerRequest = 8;
    // An empty file opens with no message, empties the portfolio and leaves the settings as they
    // were, so 8 is kept.
    EXPECT_TRUE(Open(doc, ""));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(doc.m_arrTickers.empty());
    EXPECT_EQ(doc.m_nMaxPerRequest, 8);
}

TEST_F(DocumentTest, MissingFileIsReportedAndNothingChanges)
{
    CTavrinDoc doc;
    doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
    m_messages.clear();
    // A missing file gives one message naming it and, unlike a damaged file, leaves the portfolio
    // untouched.
    EXPECT_FALSE(doc.OnOpenDocument(PathOf("absent.tvn")));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("absent.tvn"), std::string::npos);
    EXPECT_EQ(doc.m_arrTickers.size(), 1u);

    m_messages.clear();
    // Opening a folder is refused with one message that mentions it is a folder.
    EXPECT_FALSE(doc.OnOpenDocument(m_dir.path().toStdString()));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("folder"), std::string::npos);
}
