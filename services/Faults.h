#pragma once
// Misbehaviour on demand, for seeing how a client copes: a delay before every
// answer, and a share of requests that fail by a refused connection, a body cut
// off half way, or an empty body.

#include <cstdint>
#include <mutex>
#include <random>

enum class EFault { None, Refuse, CutBody, EmptyBody };

struct SFaultConfig {
    int m_nLatencyMs = 0;
    double m_dFailRate = 0; // 0..1
    std::uint64_t m_nSeed = 1;
};

class CFaults {
public:
    explicit CFaults(const SFaultConfig& config);

    // Sleeps for the configured latency, then says how this request should fail.
    EFault Next();

private:
    SFaultConfig m_config;
    std::mutex m_mutex;
    std::mt19937_64 m_random;
};

// Resets the TCP connection a request came in on, without an answer. The
// connection is found among the process's sockets by its two ends.
bool ResetConnection(const std::string& remoteAddr, int remotePort, int localPort);
