// Clients that send many requests at once and never read an answer, and how long an
// ordinary request waits beside them:
//   bench_greedy_clients PORT [CLIENTS=300] [REQUESTS=200] [SECONDS=20] [RCVBUF=0]
// CLIENTS connections each send REQUESTS quote page requests in a row (as fast as the
// server takes them) and read nothing; meanwhile a new connection asks for one page
// every 200 ms and waits for its answer (up to 60 s). Prints how long those waited.
// RCVBUF, when not 0, is the greedy clients' receive buffer in bytes: a small one
// fills with answers soon, as on a slow network.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Connect(int port, bool blocking, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// One request on a new connection: the time until its answer's head has come, or
// nothing when no answer came within the limit.
double AskOnce(int port, const std::string& request)
{
    const auto start = Clock::now();
    const int fd = Connect(port, true);
    if (fd < 0)
        return -1;
    double took = -1;
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::string received;
        while (received.find("\r\n\r\n") == std::string::npos) {
            const auto left = std::chrono::seconds(60) - (Clock::now() - start);
            pollfd ready { fd, POLLIN, 0 };
            if (left <= Clock::duration::zero() ||
                poll(&ready, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count())) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        if (received.find("\r\n\r\n") != std::string::npos)
            took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    close(fd);
    return took;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_greedy_clients PORT [CLIENTS] [REQUESTS] [SECONDS] [RCVBUF]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 300;
    const int requests = argc > 3 ? std::atoi(argv[3]) : 200;
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 20;
    const int receiveBuffer = argc > 5 ? std::atoi(argv[5]) : 0;
    if (port <= 0 || count <= 0 || requests <= 0 || seconds <= 0 || receiveBuffer < 0) {
        std::fprintf(stderr, "bench_greedy_clients: PORT, CLIENTS, REQUESTS and SECONDS are positive numbers, RCVBUF "
                             "one not below 0\n");
        return 2;
    }
    rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    const std::string request = "GET /money/quote/qc?symbols=IBM+MSFT+T+F+KO HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string burst;
    for (int i = 0; i < requests; ++i)
        burst += request;

    struct SGreedy {
        int m_fd = -1;
        std::size_t m_nSent = 0;
    };
    std::vector<SGreedy> greedy(static_cast<std::size_t>(count));
    for (SGreedy& client : greedy)
        client.m_fd = Connect(port, false, receiveBuffer);

    // The greedy clients send on (as the server reads) on a thread of their own.
    std::atomic<bool> stop { false };
    std::thread sender([&] {
        while (!stop) {
            bool more = false;
            for (SGreedy& client : greedy) {
                if (client.m_fd < 0 || client.m_nSent == burst.size())
                    continue;
                const ssize_t n = send(client.m_fd, burst.data() + client.m_nSent, burst.size() - client.m_nSent,
                                       MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    client.m_nSent += static_cast<std::size_t>(n);
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) {
                    close(client.m_fd);
                    client.m_fd = -1;
                }
                more = more || client.m_nSent < burst.size();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(more ? 5 : 100));
        }
    });

    std::vector<double> waits;
    int unanswered = 0;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        const double took = AskOnce(port, request);
        if (took < 0)
            ++unanswered;
        else
            waits.push_back(took);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    stop = true;
    sender.join();
    int open = 0;
    std::size_t sent = 0;
    for (SGreedy& client : greedy) {
        sent += client.m_nSent;
        if (client.m_fd >= 0) {
            pollfd ready { client.m_fd, POLLRDHUP, 0 };
            if (poll(&ready, 1, 0) == 0)
                ++open;
            close(client.m_fd);
        }
    }
    std::sort(waits.begin(), waits.end());
    const auto at = [&waits](double share) {
        return waits.empty() ? 0.0 : waits[std::min(waits.size() - 1, static_cast<std::size_t>(share * waits.size()))];
    };
    std::printf("%d greedy clients sent %zu of %zu requests; %d still connected at the end\n", count,
                sent / request.size(), static_cast<std::size_t>(count) * static_cast<std::size_t>(requests), open);
    std::printf("ordinary requests beside them: %zu answered (median %.1f ms, 90%% %.1f ms, slowest %.1f ms), %d not "
                "within 60 s\n",
                waits.size(), at(0.5), at(0.9), waits.empty() ? 0.0 : waits.back(), unanswered);
    return 0;
}
