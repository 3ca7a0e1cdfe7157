// Technical chart pages read the way the client reads them lead to chart images
// of the symbol on this server.

#include "services/ChartRequests.h"
#include "tests/services/ClientReading.h"
#include "tests/services/ServiceFixture.h"

class TechChartTest : public CServicesTest { };

TEST_F(TechChartTest, PageLinksImagesTheClientKeepsAndTheServerServes)
{
    struct SCase {
        const char* symbol;
        const char* settings;
        std::size_t images;
    };
    // Settings every case shares: bar chart, 640x480, three moving averages and a six-month span.
    // Each case appends its own chart study after these.
    const std::string defaults = "&type=Bar&size=640x480&moving1=50%20day&moving2=100%20day&moving3=200%20day"
                                 "&time=6%20months";
    // Each case gives the number of image addresses the client should keep. Cases with a study
    // chart expect 3, while "chart=vol" and an empty "chart=" expect 2. The lowercase "ibm" must
    // give the same result as "IBM".
    const std::vector<SCase> cases {
        { "IBM", "&chart=sto&sto=15-1-5-5", 3 },
        { "ibm", "&chart=rsi&rsi=14", 3 },
        { "T", "&Name=logscale&chart=vol", 2 },
        { "MSFT", "&chart=macd&macd=8-17-9", 3 },
        { "F", "&chart=roc&roc=3-15", 3 },
        { "INDU", "&chart=obv", 3 },
        { "FMAGX", "&chart=", 2 },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + c.settings);
        const SFetched page =
            Get(ERole::TechChart, std::string("/cgi-bin/askcharts.pl?symbol=") + c.symbol + defaults + c.settings);
        ASSERT_EQ(page.m_nStatus, 200) << page.m_strBody;
        // The client reading is given the symbol as requested. It returns every image address on
        // the page and the ones it would keep.
        const auto read = ClientReadTechPage(c.symbol, page.m_strBody);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->m_kept.size(), c.images);
        // The kept images must be exactly the first c.images addresses, in page order. The cast to
        // long is for iterator arithmetic.
        EXPECT_EQ(read->m_kept, std::vector<std::string>(read->m_addresses.begin(),
                                                         read->m_addresses.begin() + static_cast<long>(c.images)));
        // Every kept address must point at this server's own technical chart port on 127.0.0.1.
        const std::string origin = "http://127.0.0.1:" + std::to_string(m_services->PortOf(ERole::TechChart)) + "/";
        for (const std::string& address : read->m_kept) {
            // The address runs up to the closing quote of the attribute.
            ASSERT_EQ(address.substr(0, origin.size()), origin);
            ASSERT_EQ(address.substr(address.size() - 2), "\">");
            const std::string target = address.substr(origin.size() - 1, address.size() - origin.size() - 1);
            const SFetched image = Get(ERole::TechChart, target);
            ASSERT_EQ(image.m_nStatus, 200) << target << ": " << image.m_strBody;
            // Each kept image, fetched back from the same port, must decode as a GIF.
            EXPECT_TRUE(DecodeGif(image.m_strBody)) << target;
        }
    }
}

TEST_F(TechChartTest, BadSettingsAndUnknownSymbolsGetNoPageTheClientWouldSave)
{
    // Each query differs from a good one in a single setting or lacks the symbol. One carries an
    // encoded script tag as its symbol.
    for (const std::string query :
         { "symbol=ZQXW&type=Bar", "symbol=IBM&type=Pie", "symbol=IBM&moving1=7%20weeks",
           "symbol=IBM&time=200%20months", "symbol=IBM&chart=sto&sto=1-2", "symbol=IBM&chart=macd&macd=25-12-9",
           "symbol=IBM&chart=zig", "symbol=IBM&size=99999x1", "type=Bar", "symbol=%3Cscript%3E" }) {
        SCOPED_TRACE(query);
        const SFetched page = Get(ERole::TechChart, "/cgi-bin/askcharts.pl?" + query);
        // Each bad query must still get an answer, and it must be in the 4xx range. The body must
        // hold no link and no echoed script tag, so the client finds nothing to keep.
        ASSERT_TRUE(page.m_bOk);
        EXPECT_GE(page.m_nStatus, 400);
        EXPECT_LT(page.m_nStatus, 500);
        EXPECT_EQ(page.m_strBody.find("http:"), std::string::npos);
        EXPECT_EQ(page.m_strBody.find("<script>"), std::string::npos);
    }
}

TEST(TechChartQueryTest, CountsReadWithOrWithoutTheirUnit)
{
    // A count is read with the unit "days", "day" or none at all, and "1 month" gives one month. A
    // unit with no number fails to parse.
    const auto request = ParseTechChartQuery("symbol=IBM&moving1=50%20days&moving2=100day&moving3=30&time=1%20month");
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->m_movingAverages, (std::array<int, 3> { 50, 100, 30 }));
    EXPECT_EQ(request->m_nMonths, 1);
    EXPECT_FALSE(ParseTechChartQuery("symbol=IBM&moving1=day"));
    EXPECT_FALSE(ParseTechChartQuery("symbol=IBM&time=months"));
}

TEST(TechImagePathTest, AddressesCarryEverythingNeededToDrawTheImageAgain)
{
    // "None" and an empty value both give a moving average of 0. "Name=logscale" sets the log
    // scale, and the study's four parameters are kept in order.
    const auto request = ParseTechChartQuery("symbol=NYA.X&type=candle&size=800x600&moving1=None&moving2=20%20day"
                                             "&moving3=&time=18%20months&Name=logscale&chart=sto&sto=13-5-7-7");
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->m_type, EChartType::Candle);
    EXPECT_EQ(request->m_movingAverages, (std::array<int, 3> { 0, 20, 0 }));
    EXPECT_EQ(request->m_nMonths, 18);
    EXPECT_TRUE(request->m_bLogScale);
    EXPECT_EQ(request->m_params, (std::vector<int> { 13, 5, 7, 7 }));
    // Each image path carries the symbol in lowercase. Parsing the path gives back a request that
    // draws the same path at the same width, so the path alone is enough to redraw the image.
    for (const STechImage& image : TechImagesOf(*request)) {
        const std::string path = TechImagePath(image);
        SCOPED_TRACE(path);
        EXPECT_NE(path.find("nya.x"), std::string::npos);
        const auto back = ParseTechImagePath(path);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(TechImagePath(*back), path);
        EXPECT_EQ(back->m_nWidth, 800);
    }
}
