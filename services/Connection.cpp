#include "services/Connection.h"

#include "services/Text.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";

} // namespace

int MillisecondsUntil(SteadyTime when)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

std::optional<std::size_t> AnnouncedBodyLength(std::string_view head)
{
    std::optional<std::size_t> length = 0;
    bool lengthSeen = false;
    // The first line is the request line; header lines follow.
    std::size_t start = head.find("\r\n");
    while (start != std::string_view::npos && start + 2 < head.size()) {
        start += 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string_view line = head.substr(start, end == std::string_view::npos ? head.npos : end - start);
        start = end;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string name = Lower(Trim(line.substr(0, colon)));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (name == "transfer-encoding")
            return std::nullopt;
        if (name != "content-length")
            continue;
        if (lengthSeen || value.empty() || value.size() > 15 ||
            value.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        lengthSeen = true;
        length = std::stoull(std::string(value));
    }
    return length;
}

bool CRequestArrival::Complete(std::string_view bytes)
{
    if (m_nNeeded == 0) {
        // Search on from where the last search stopped, less what could be the
        // start of a head end cut in two.
        const std::size_t from = m_nSearched >= kHeadEnd.size() - 1 ? m_nSearched - (kHeadEnd.size() - 1) : 0;
        const std::size_t end = bytes.find(kHeadEnd, from);
        if (end == std::string_view::npos) {
            m_nSearched = bytes.size();
            return bytes.size() >= m_nLimit;
        }
        const std::size_t headLength = end + kHeadEnd.size();
        const auto body = AnnouncedBodyLength(bytes.substr(0, headLength));
        m_nNeeded = body && *body <= m_nLimit - std::min(headLength, m_nLimit) ? headLength + *body : headLength;
    }
    return bytes.size() >= m_nNeeded;
}

void CRequestArrival::Reset()
{
    m_nSearched = 0;
    m_nNeeded = 0;
}

SConnection::SConnection(int fd) : m_fd(fd) {}

SConnection::~SConnection()
{
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
}

bool SConnection::ReadWithin(std::chrono::milliseconds wait)
{
    pollfd ready{m_fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0)
        return true;
    char buffer[16 * 1024];
    ssize_t n = 0;
    do {
        n = recv(m_fd, buffer, sizeof buffer, 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0)
        m_strPending.append(buffer, static_cast<std::size_t>(n));
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

CRequestStream::CRequestStream(SConnection& connection, SteadyTime readDeadline,
                               std::chrono::milliseconds writeTimeout)
    : m_connection(connection), m_readDeadline(readDeadline), m_writeTimeout(writeTimeout)
{
}

CRequestStream::~CRequestStream()
{
    m_connection.m_strPending.erase(0, m_nTaken);
}

bool CRequestStream::is_readable() const
{
    if (m_nTaken < m_connection.m_strPending.size())
        return true;
    pollfd wait{m_connection.m_fd, POLLIN, 0};
    return poll(&wait, 1, MillisecondsUntil(m_readDeadline)) > 0;
}

bool CRequestStream::is_writable() const
{
    return WaitWritable();
}

ssize_t CRequestStream::read(char* ptr, size_t size)
{
    std::string& pending = m_connection.m_strPending;
    if (m_nTaken == pending.size()) {
        // Everything read so far is taken: start the buffer afresh.
        pending.clear();
        m_nTaken = 0;
        if (!Fill())
            return -1;
    }
    const std::size_t n = std::min(size, pending.size() - m_nTaken);
    pending.copy(ptr, n, m_nTaken);
    m_nTaken += n;
    return static_cast<ssize_t>(n);
}

ssize_t CRequestStream::write(const char* ptr, size_t size)
{
    for (;;) {
        const ssize_t n = send(m_connection.m_fd, ptr, size, MSG_NOSIGNAL);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitWritable())
            return -1;
    }
}

void CRequestStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    ip = m_connection.m_strRemoteAddr;
    port = m_connection.m_nRemotePort;
}

void CRequestStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    ip = m_connection.m_strLocalAddr;
    port = m_connection.m_nLocalPort;
}

socket_t CRequestStream::socket() const
{
    return m_connection.m_fd;
}

bool CRequestStream::Fill()
{
    for (;;) {
        char buffer[16 * 1024];
        const ssize_t n = recv(m_connection.m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_connection.m_strPending.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const int left = MillisecondsUntil(m_readDeadline);
        if (left == 0)
            return false;
        pollfd wait{m_connection.m_fd, POLLIN, 0};
        const int ready = poll(&wait, 1, left);
        if (ready == 0 || (ready < 0 && errno != EINTR))
            return false;
    }
}

bool CRequestStream::WaitWritable() const
{
    pollfd wait{m_connection.m_fd, POLLOUT, 0};
    int ready = 0;
    do {
        ready = poll(&wait, 1, static_cast<int>(m_writeTimeout.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}
