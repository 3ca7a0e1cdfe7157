/*
 * A loopback TCP client whose every wait is bounded by a deadline. The constructor connects or
 * leaves m_fd at -1. ReadAnswer, ReadToEnd and Drop each turn their time limit into one deadline
 * and call Receive until it is met. Receive appends to m_strReceived, which holds bytes read but
 * not yet handed out, so an answer split across reads, or two answers in one read, still come out
 * whole and in order. Receive closes the socket and sets m_fd to -1 at the peer's end or reset,
 * which is how IsConnected and ReadToEnd learn of it. StatusOf and HeaderOf parse finished answers
 * as plain strings.
 */
#include "tests/services/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    // Rounds up so that 0.4 ms left waits 1 ms rather than 0. A deadline already past gives 0,
    // never a negative value, which poll would take as waiting forever.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

CRawConnection::CRawConnection(int port, int receiveBuffer)
{
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    // Set before connect so the smaller buffer applies from the start of the connection.
    if (receiveBuffer > 0)
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect leaves m_fd at -1, which IsConnected reports.
    if (connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

CRawConnection::~CRawConnection()
{
    if (m_fd >= 0)
        close(m_fd);
}

int CRawConnection::LocalPort() const
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    // 0 when not connected or when the name cannot be read.
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool CRawConnection::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes writing to a closed peer fail with an error instead of raising
        // SIGPIPE in the test process. Partial writes loop on the rest.
        const ssize_t n = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 or an error other than EINTR gives false; the bytes already sent stay
        // sent.
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<std::string> CRawConnection::ReadAnswer(std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        const std::size_t headEnd = m_strReceived.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            // Only the head, up to its last CRLF, is searched. A missing Content-Length gives "",
            // which strtoul reads as 0, so the answer is just the head.
            const std::string length = HeaderOf(m_strReceived.substr(0, headEnd + 2), "Content-Length");
            // Example: a head ending at index 30 with Content-Length 5 needs 30 + 4 + 5 = 39
            // bytes.
            const std::size_t total = headEnd + 4 + std::strtoul(length.c_str(), nullptr, 10);
            if (m_strReceived.size() >= total) {
                std::string answer = m_strReceived.substr(0, total);
                // Bytes beyond this answer stay buffered for the next call.
                m_strReceived.erase(0, total);
                return answer;
            }
        }
        if (!Receive(deadline))
            return std::nullopt;
    }
}

std::optional<std::string> CRawConnection::ReadToEnd(std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (Receive(deadline)) {
    }
    // Receive returned false on timeout without closing, so the peer has not ended. What came
    // stays buffered.
    if (m_fd >= 0)
        return std::nullopt; // still open
    std::string all;
    all.swap(m_strReceived);
    return all;
}

bool CRawConnection::IsQuiet() const
{
    // POLLRDHUP also reports a peer that has shut its side. A closed socket is short-circuited
    // before poll and counts as not quiet.
    pollfd ready { m_fd, POLLIN | POLLRDHUP, 0 };
    return m_fd >= 0 && poll(&ready, 1, 0) == 0;
}

std::size_t CRawConnection::Drop(std::size_t most, std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    // Stops once `most` bytes are buffered or Receive fails. Bytes buffered earlier count toward
    // `most`.
    while (m_strReceived.size() < most && Receive(deadline)) {
    }
    const std::size_t dropped = std::min(most, m_strReceived.size());
    m_strReceived.erase(0, dropped);
    return dropped;
}

bool CRawConnection::Receive(std::chrono::steady_clock::time_point deadline)
{
    if (m_fd < 0)
        return false;
    pollfd ready { m_fd, POLLIN, 0 };
    // A timeout, or an error from poll, gives false with the socket left open.
    if (poll(&ready, 1, MillisecondsLeft(deadline)) <= 0)
        return false;
    char buffer[16 * 1024];
    const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
    // A return of 0 is an orderly end; a negative return is taken as a reset. Either way the
    // socket is closed here.
    if (n <= 0) {
        // The end (or a reset): nothing more will come.
        close(m_fd);
        m_fd = -1;
        return false;
    }
    m_strReceived.append(buffer, static_cast<std::size_t>(n));
    return true;
}

int StatusOf(std::string_view answer)
{
    // Anything not starting with "HTTP/" gives 0.
    if (answer.substr(0, 5) != "HTTP/")
        return 0;
    const std::size_t blank = answer.find(' ');
    // "HTTP/1.1 200 OK" has its first blank at 8, and the three characters after it, "200", give
    // 200.
    return blank == std::string_view::npos ? 0 : std::atoi(std::string(answer.substr(blank + 1, 3)).c_str());
}

std::string HeaderOf(std::string_view answer, std::string_view name)
{
    const std::size_t headEnd = answer.find("\r\n\r\n");
    std::string_view head = answer.substr(0, headEnd == std::string_view::npos ? answer.size() : headEnd + 2);
    // Starting after the first CRLF skips the status line. Each header line ends at a CRLF, which
    // the head keeps by including the first two bytes of the blank line.
    for (std::size_t start = head.find("\r\n"); start != std::string_view::npos;) {
        start += 2;
        const std::size_t end = head.find("\r\n", start);
        if (end == std::string_view::npos)
            break;
        const std::string_view line = head.substr(start, end - start);
        start = end;
        const std::size_t colon = line.find(':');
        // The colon must come right after the name, so "Content-Length-X:" does not match
        // "Content-Length". Only the leading blanks of the value are trimmed.
        if (colon == name.size() && strncasecmp(line.data(), name.data(), name.size()) == 0) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            return std::string(value);
        }
    }
    return {};
}
