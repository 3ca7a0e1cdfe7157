#pragma once
// The HTTP side: one listening server per role on consecutive ports (every port
// answers every path), an access log line per request, faults on demand, and a
// clean stop.

#include "services/ConnectionLimits.h"
#include "services/Faults.h"
#include "services/PageService.h"

#include <array>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace httplib {
struct Request;
struct Response;
}
class CConnectionServer;

enum class ERole { Summary, Quote, StockChart, SecondStockChart, Unused, FundChart, TechChart };
constexpr int kRoleCount = 7;
constexpr int kDefaultBasePort = 8610;

const char* RoleName(ERole role);

struct SServerConfig {
    std::string m_strHost = "127.0.0.1";
    int m_nBasePort = kDefaultBasePort; // 0: each role takes a free port
    bool m_bQuiet = false;
    SConnectionLimits m_limits; // per port
    SFaultConfig m_faults;
};

class CServices {
public:
    CServices(SServerConfig config, std::shared_ptr<const CPageService> pages, std::ostream& log);
    ~CServices();
    CServices(const CServices&) = delete;
    CServices& operator=(const CServices&) = delete;

    // Binds every port and starts serving; false with a message when a port cannot be had.
    bool Start(std::string& error);
    // Stops listening, lets requests in progress finish, and joins the threads.
    void Stop();

    int PortOf(ERole role) const { return m_ports[static_cast<std::size_t>(role)]; }
    const std::string& Host() const { return m_config.m_strHost; }

private:
    void Answer(ERole role, const httplib::Request& request, httplib::Response& response);
    void Log(const httplib::Request& request, const httplib::Response& response);
    void LogTimeout(const std::string& remoteAddr, int remotePort);
    std::string LinkHost(const httplib::Request& request) const;

    SServerConfig m_config;
    std::shared_ptr<const CPageService> m_pages;
    std::ostream& m_log;
    std::mutex m_logMutex;
    CFaults m_faults;
    std::array<std::unique_ptr<CConnectionServer>, kRoleCount> m_servers;
    std::array<std::thread, kRoleCount> m_threads;
    std::array<int, kRoleCount> m_ports {};
};
