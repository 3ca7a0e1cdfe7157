/*
 * Reads a connection's bytes ahead, decides when a request has arrived, sends answers without
 * blocking, and serves as the stream the HTTP library reads and writes. CRequestArrival looks at
 * the pending bytes, and AnnouncedBodyLength reads the head to learn how many bytes it needs.
 * SConnection::Send keeps whatever the socket does not take in the connection's output, and later
 * Sends go on from there. CRequestStream reads the pending buffer through m_nTaken and, when it
 * ends, erases only what it took, so bytes of a next request stay pending.
 */
#include "services/Connection.h"

#include "services/RunSlots.h"
#include "services/Text.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";

} // namespace

int MillisecondsUntil(SteadyTime when)
{
    // Rounding up keeps a deadline 0.4 ms away from becoming 0, which Fill takes as passed and
    // poll as no wait at all; a time already past clamps to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

std::optional<std::size_t> AnnouncedBodyLength(std::string_view head)
{
    // Starting at 0 means a head with no Content-Length announces no body.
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
        // A chunked body has no length known in advance, so Complete then waits only for the head.
        if (name == "transfer-encoding")
            return std::nullopt;
        if (name != "content-length")
            continue;
        // A second Content-Length, an empty value or one with any non-digit gives nothing. The
        // 15-digit cap keeps stoull well inside its range, so "Content-Length: 12" simply gives
        // 12.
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
            // With no head end found yet, reaching the limit hands the bytes to a request thread,
            // and the library deals with the overlong head.
            return bytes.size() >= m_nLimit;
        }
        const std::size_t headLength = end + kHeadEnd.size();
        const auto body = AnnouncedBodyLength(bytes.substr(0, headLength));
        // With limit 65536 and a 200-byte head, a 1000-byte body needs 1200 bytes, while a
        // 70000-byte body needs only the head and the request thread reads the rest. The min keeps
        // the subtraction from wrapping when the head alone passes the limit.
        m_nNeeded = body && *body <= m_nLimit - std::min(headLength, m_nLimit) ? headLength + *body : headLength;
    }
    return bytes.size() >= m_nNeeded;
}

void CRequestArrival::Reset()
{
    m_nSearched = 0;
    m_nNeeded = 0;
}

SConnection::SConnection(int fd)
    : m_fd(fd)
{
}

SConnection::~SConnection()
{
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
}

std::size_t SConnection::ReadAvailable(bool& ended)
{
    ended = false;
    std::size_t total = 0;
    // The pending buffer never grows past kWaitLimit here.
    while (m_strPending.size() < kWaitLimit) {
        char buffer[16 * 1024];
        const std::size_t room = std::min(sizeof buffer, kWaitLimit - m_strPending.size());
        const ssize_t n = recv(m_fd, buffer, room, 0);
        if (n > 0) {
            m_strPending.append(buffer, static_cast<std::size_t>(n));
            total += static_cast<std::size_t>(n);
            // A short read means the socket had no more, which saves a recv that would only fail
            // with EAGAIN.
            if (static_cast<std::size_t>(n) < room)
                break; // all there was
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN just means nothing more for now; n == 0 means the peer closed its side.
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    return total;
}

bool SConnection::Send(std::string_view more)
{
    const std::string_view unsent = std::string_view(m_strOut).substr(m_nOutSent);
    iovec parts[2];
    std::size_t count = 0;
    if (!unsent.empty())
        parts[count++] = { const_cast<char*>(unsent.data()), unsent.size() };
    if (!more.empty())
        parts[count++] = { const_cast<char*>(more.data()), more.size() };
    if (count == 0)
        return true;
    msghdr message {};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    ssize_t n = 0;
    do {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a signal.
        n = sendmsg(m_fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        n = 0; // the socket is full: everything waits
    }
    auto sent = static_cast<std::size_t>(n);
    // When even the old output went out only in part, all of more is queued behind it. Otherwise,
    // with 100 unsent, 50 more and 130 sent, the last 20 bytes of more are kept.
    if (sent < unsent.size()) {
        m_nOutSent += sent;
        m_strOut.append(more);
        return true;
    }
    sent -= unsent.size();
    m_strOut.clear();
    m_nOutSent = 0;
    m_strOut.append(more.substr(sent));
    return true;
}

void SConnection::Keep(std::string_view bytes)
{
    m_strOut.append(bytes);
}

CRequestStream::CRequestStream(SConnection& connection, SteadyTime readDeadline)
    : m_connection(connection)
    , m_readDeadline(readDeadline)
{
}

CRequestStream::~CRequestStream()
{
    // Erasing only the taken bytes keeps any early-sent next request for the connection.
    m_connection.m_strPending.erase(0, m_nTaken);
}

bool CRequestStream::is_readable() const
{
    if (m_nTaken < m_connection.m_strPending.size())
        return true;
    pollfd wait { m_connection.m_fd, POLLIN, 0 };
    int ready = 0;
    CRunSlots::StepAside([&] { ready = poll(&wait, 1, MillisecondsUntil(m_readDeadline)); });
    return ready > 0;
}

bool CRequestStream::is_writable() const
{
    return !m_bFailed;
}

ssize_t CRequestStream::read(char* ptr, size_t size)
{
    std::string& pending = m_connection.m_strPending;
    // Clearing here keeps the buffer from growing across many reads.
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
    if (m_bFailed)
        return -1;
    const std::string_view bytes(ptr, size);
    // Small writes (such as the head) are kept. The first write that would pass 16 KiB goes out
    // together with them in one sendmsg.
    if (m_connection.OutputSize() + size <= kGatherLimit)
        m_connection.Keep(bytes);
    else if (!m_connection.Send(bytes))
        m_bFailed = true;
    // Success reports the whole size even when the socket took only part, because the rest stays
    // as output.
    return m_bFailed ? -1 : static_cast<ssize_t>(size);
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
        // What the client has been told so far (a 100 Continue) goes before the wait.
        if (!m_connection.Send())
            return false;
        pollfd wait { m_connection.m_fd, POLLIN, 0 };
        int ready = 0;
        CRunSlots::StepAside([&] { ready = poll(&wait, 1, left); });
        // A poll interrupted by a signal loops back, and the time left is worked out again.
        if (ready == 0 || (ready < 0 && errno != EINTR))
            return false;
    }
}
