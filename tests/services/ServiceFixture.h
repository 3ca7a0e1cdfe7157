#pragma once
// A running tavrin-services on loopback (free ports) over a simulated market whose
// clock the test sets, and helpers to fetch from it and to decode GIF images.

#include "services/Services.h"
#include "services/SimMarket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

// A local time as the market sees it.
TimePoint LocalTime(int year, int month, int day, int hour, int minute);

struct SFetched {
    bool m_bOk = false; // an HTTP answer arrived whole
    int m_nStatus = 0;
    std::string m_strBody;
    std::string m_strContentType;
};

SFetched Fetch(const std::string& host, int port, const std::string& target, bool post = false);

struct SGifInfo {
    int m_nWidth = 0;
    int m_nHeight = 0;
};
// Reads a GIF back with giflib; nothing when it is not a valid GIF.
std::optional<SGifInfo> DecodeGif(const std::string& bytes);

class CServicesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Restarts the servers with other settings (faults, say).
    void Restart(SServerConfig config);

    SFetched Get(ERole role, const std::string& target, bool post = false) const
    {
        return Fetch("127.0.0.1", m_services->PortOf(role), target, post);
    }
    void SetClock(TimePoint at) { m_clock.store(at.time_since_epoch().count()); }
    TimePoint Now() const { return TimePoint(TimePoint::duration(m_clock.load())); }

    std::shared_ptr<CSimMarket> m_market;
    std::unique_ptr<CServices> m_services;
    std::ostringstream m_log;
    std::atomic<TimePoint::rep> m_clock { 0 };
};
