// The summary requests: URL, tag and server of each kind.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "document/TavrinDoc.h"
#include "platform/SettingsStore.h"
#include "quotes/RequestTag.h"
#include "quotes/ServerAddress.h"
#include "summary/SummaryRequest.h"

namespace {

// The fixture points the settings store at a file in a fresh temporary folder, so profile writes
// stay inside the test. It also gives the document two distinct server addresses, so each test can
// tell which slot a request uses; slot 0 is the one whose host appears in the expected URLs.
class SummaryRequestTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A failed ASSERT in SetUp ends SetUp here, so the document addresses are not set and the
        // test body does not run.
        CSettingsStore::SetFile(CString(m_dir.filePath("settings.ini").toStdString()));
        m_doc.m_strServerAddr[0] = "summary.example:8610";
        m_doc.m_strServerAddr[1] = "quotes.example:8611";
    }
    void TearDown() override
    {
        // Both the run overrides and the settings file are reset, so a Server0 override from
        // AnAnOverrideOfTheSummaryServerWins cannot reach the next test.
        ClearRunOverrides();
        CSettingsStore::SetFile({});
    }

    QTemporaryDir m_dir;
    CTavrinDoc m_doc;
};

TEST_F(SummaryRequestTest, EachKindAsksTheSummaryServerForItsPage)
{
    const struct {
        int kind;
        const char* url;
        const char* tag;
    } cases[] = {
        { kSummaryNYSE, "http://summary.example:8610/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc", "NYSE" },
        { kSummaryNASDAQ, "http://summary.example:8610/cgi-bin/htx.exe/dbcfiles/nasdaqt.html?source=core/dbc",
          "NASDAQ" },
        { kSummaryAMEX, "http://summary.example:8610/cgi-bin/htx.exe/dbcfiles/amext.html?source=core/dbc", "AMEX" },
    };
    for (const auto& c : cases) {
        // Tags any failure with the exchange name of the case being checked.
        SCOPED_TRACE(c.tag);
        const auto request = MarketSummaryRequest(m_doc, c.kind);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->m_strURL, c.url);
        EXPECT_EQ(request->m_strTag, c.tag);
        // Summary requests are expected to carry no alternate URL.
        EXPECT_TRUE(request->m_strAltURL.IsEmpty());
        // A worker rebuilds the tag from the URL: the reply carries the tag as built.
        EXPECT_EQ(NormalizeTag(request->m_strTag, request->m_strURL), c.tag);
        // The tag maps back to the same kind, so a reply can be routed by its tag alone.
        EXPECT_EQ(SummaryKindOf(c.tag), c.kind);
    }
}

TEST_F(SummaryRequestTest, OtherKindsQueueNothing)
{
    // None of these values is one of the three summary kinds, so each gives an empty result rather
    // than a request.
    for (const int kind : { 3, -1, 32823 })
        EXPECT_FALSE(MarketSummaryRequest(m_doc, kind)) << kind;
}

TEST_F(SummaryRequestTest, AnOverrideOfTheSummaryServerWins)
{
    CSettingsStore::WriteProfileString("Settings/Servers", "Server0", "127.0.0.1:9000");
    EXPECT_EQ(MarketSummaryRequest(m_doc, kSummaryNYSE)->m_strURL.Left(22), "http://127.0.0.1:9000/");
    // A run override is set while the profile entry is still present, and the expected port 9001
    // shows that the override takes precedence.
    ASSERT_TRUE(SetRunOverride("Server0", "127.0.0.1:9001"));
    EXPECT_EQ(MarketSummaryRequest(m_doc, kSummaryAMEX)->m_strURL.Left(22), "http://127.0.0.1:9001/");
}

TEST(SummaryKindOf, ExchangeNamesInAnyCase)
{
    const struct {
        const char* name;
        int kind;
    } cases[] = {
        { "nyse", kSummaryNYSE },
        { "Nasdaq", kSummaryNASDAQ },
        { "AMEX", kSummaryAMEX },
        { "", -1 },
        { "NYS", -1 },
        { "NYSEX", -1 },
        { "LSE", -1 },
    };
    // Only whole exchange names match, in any case. Prefixes, extensions, other names and the
    // empty string all give -1.
    for (const auto& c : cases)
        EXPECT_EQ(SummaryKindOf(c.name), c.kind) << c.name;
}

} // namespace
