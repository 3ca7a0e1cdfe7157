/*
 * Test helpers: local times built with mktime, one HTTP request per call through cpp-httplib, GIF
 * checks through giflib reading from memory, and the CServicesTest fixture. SetUp and Restart
 * build a CPageService whose clock lambda reads the fixture's atomic m_clock, so SetClock changes
 * what later requests see. TearDown and Restart destroy the running services before anything else.
 */
#include "tests/services/ServiceFixture.h"

#include <gif_lib.h>
#include <httplib.h>

#include <cstring>
#include <ctime>

TimePoint LocalTime(int year, int month, int day, int hour, int minute)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // -1 lets mktime decide daylight saving for that local date.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

SFetched Fetch(const std::string& host, int port, const std::string& target, bool post)
{
    httplib::Client client(host, port);
    // Targets go out exactly as written, so "%20" and "+" reach the server unchanged.
    client.set_url_encode(false);
    client.set_read_timeout(20, 0);
    const auto result =
        post ? client.Post(target.c_str(), "", "application/x-www-form-urlencoded") : client.Get(target.c_str());
    SFetched fetched;
    // With no HTTP answer, m_bOk stays false and the status stays 0.
    if (!result)
        return fetched;
    fetched.m_bOk = true;
    fetched.m_nStatus = result->status;
    fetched.m_strBody = result->body;
    fetched.m_strContentType = result->get_header_value("Content-Type");
    return fetched;
}

namespace {

struct SMemoryReader {
    const std::string* m_bytes;
    std::size_t m_nOffset;
};

// giflib's read callback: copies at most what remains, and returns fewer bytes at the end of the
// buffer.
int ReadMemory(GifFileType* gif, GifByteType* out, int length)
{
    auto* reader = static_cast<SMemoryReader*>(gif->UserData);
    const std::size_t left = reader->m_bytes->size() - reader->m_nOffset;
    const std::size_t n = std::min(left, static_cast<std::size_t>(length));
    std::memcpy(out, reader->m_bytes->data() + reader->m_nOffset, n);
    reader->m_nOffset += n;
    return static_cast<int>(n);
}

} // namespace

std::optional<SGifInfo> DecodeGif(const std::string& bytes)
{
    SMemoryReader reader { &bytes, 0 };
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadMemory, &error);
    if (!gif)
        return std::nullopt;
    std::optional<SGifInfo> info;
    // Valid only as a single image that fills the whole logical screen.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 && gif->SavedImages[0].ImageDesc.Width == gif->SWidth &&
        gif->SavedImages[0].ImageDesc.Height == gif->SHeight)
        info = SGifInfo { gif->SWidth, gif->SHeight };
    DGifCloseFile(gif, &error);
    return info;
}

void CServicesTest::SetUp()
{
    SetClock(LocalTime(2026, 12, 15, 11, 5)); // a Tuesday, mid-session
    m_market = std::make_shared<CSimMarket>(7);
    SServerConfig config;
    // Base port 0 takes free ports, so tests can run side by side.
    config.m_nBasePort = 0;
    config.m_limits.m_nThreads = 4;
    Restart(config);
}

void CServicesTest::TearDown()
{
    // Members are destroyed in reverse order, m_log and m_clock before m_services; stopping the
    // services here keeps both alive while the services still run.
    m_services.reset();
}

void CServicesTest::Restart(SServerConfig config)
{
    // The old servers are stopped before new ones start, so no two run at once.
    m_services.reset();
    auto pages = std::make_shared<CPageService>(m_market, [this] { return Now(); });
    m_services = std::make_unique<CServices>(config, pages, m_log);
    std::string error;
    ASSERT_TRUE(m_services->Start(error)) << error;
}
