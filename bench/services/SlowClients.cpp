// Slow clients for measuring tavrin-services under them (run wrk beside it):
// CLIENTS connections that each send a request one byte every INTERVAL ms, opened
// again as soon as the server closes one, for SECONDS.
//   bench_slow_clients PORT [CLIENTS=200] [SECONDS=36] [INTERVAL=200]
// Prints how many connections were opened, how many the server closed, and how
// many of those it answered 408 first.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Starts a connection without waiting for it, so that a server slow to accept
// still meets every client at once.
int Connect(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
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

struct SClient {
    int m_fd = -1;
    std::size_t m_nSent = 0;
    std::string m_strReceived;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_slow_clients PORT [CLIENTS] [SECONDS] [INTERVAL_MS]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 200;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 36;
    const int interval = argc > 4 ? std::atoi(argv[4]) : 200;
    if (port <= 0 || count <= 0 || seconds <= 0 || interval <= 0) {
        std::fprintf(stderr, "bench_slow_clients: PORT, CLIENTS, SECONDS and INTERVAL_MS are positive numbers\n");
        return 2;
    }
    // Never whole at one byte an interval, however long the run.
    const std::string request =
        "GET /money/quote/qc?symbols=IBM HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(100000, 'a') +
        "\r\n\r\n";

    std::vector<SClient> clients(static_cast<std::size_t>(count));
    long opened = 0;
    long closed = 0;
    long timedOut = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (SClient& client : clients) {
            if (client.m_fd >= 0) {
                // See whether the server has answered or closed.
                pollfd ready { client.m_fd, POLLIN, 0 };
                while (poll(&ready, 1, 0) > 0) {
                    char buffer[4096];
                    const ssize_t n = recv(client.m_fd, buffer, sizeof buffer, 0);
                    if (n > 0) {
                        client.m_strReceived.append(buffer, static_cast<std::size_t>(n));
                        continue;
                    }
                    ++closed;
                    if (client.m_strReceived.rfind("HTTP/1.1 408", 0) == 0)
                        ++timedOut;
                    close(client.m_fd);
                    client = SClient {};
                    break;
                }
            }
            if (client.m_fd < 0) {
                client.m_fd = Connect(port);
                if (client.m_fd < 0)
                    continue;
                ++opened;
            }
            if (send(client.m_fd, request.data() + client.m_nSent, 1, MSG_NOSIGNAL) == 1)
                ++client.m_nSent;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(interval));
    }
    for (SClient& client : clients)
        if (client.m_fd >= 0)
            close(client.m_fd);
    std::printf("slow connections opened %ld, closed by the server %ld, of them answered 408 first %ld\n", opened,
                closed, timedOut);
    return 0;
}
