/*
 * Produces faults on demand and resets a connection. CFaults::Next waits for the configured
 * latency, then draws from a seeded generator whether and how a request fails. ResetConnection
 * searches the process's open descriptors for the socket whose two ends match and aborts it.
 */
#include "services/Faults.h"

#include "services/RunSlots.h"
#include "services/SocketEnds.h"

#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

CFaults::CFaults(const SFaultConfig& config)
    : m_config(config)
    , m_random(config.m_nSeed)
{
}

EFault CFaults::Next()
{
    if (m_config.m_nLatencyMs > 0)
        CRunSlots::StepAside([this] { std::this_thread::sleep_for(std::chrono::milliseconds(m_config.m_nLatencyMs)); });
    if (m_config.m_dFailRate <= 0)
        return EFault::None;
    // Request threads share the generator, so draws are taken one at a time; the seed fixes the
    // sequence of draws, not which request gets each one.
    std::lock_guard lock(m_mutex);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // With a rate of 0.25, draws below 0.25 fail, about one request in four; the three faults are
    // then equally likely.
    if (unit(m_random) >= m_config.m_dFailRate)
        return EFault::None;
    switch (std::uniform_int_distribution<int>(0, 2)(m_random)) {
    case 0: return EFault::Refuse;
    case 1: return EFault::CutBody;
    default: return EFault::EmptyBody;
    }
}

bool ResetConnection(const std::string& remoteAddr, int remotePort, int localPort)
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Entries that are not plain numbers, such as . and .., are skipped, as is the descriptor
        // of the directory being listed.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        std::string peerAddr;
        std::string localAddr;
        int peerPort = 0;
        int ownPort = 0;
        // The peer's address and port are checked first, then the local port; all three must
        // match.
        if (!SocketEnd(static_cast<int>(fd), true, peerAddr, peerPort) || peerPort != remotePort ||
            peerAddr != remoteAddr || !SocketEnd(static_cast<int>(fd), false, localAddr, ownPort) ||
            ownPort != localPort)
            continue;
        // A zero linger makes the close that follows send a reset, and shutting
        // the socket down keeps any answer from going out before it.
        linger hard { 1, 0 };
        setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        shutdown(static_cast<int>(fd), SHUT_RDWR);
        found = true;
        break;
    }
    closedir(dir);
    return found;
}
