#include "services/ConnectionServer.h"

#include "services/SocketEnds.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace {

// The library's accept loop hands each new connection on through its task queue.
// Handing a connection to the waiting thread is quick, so this queue does it at
// once, on the accept thread.
class CRunAtOnce : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

} // namespace

CConnectionServer::CConnectionServer(const SConnectionLimits& limits) : m_limits(limits)
{
    m_nEpoll = epoll_create1(EPOLL_CLOEXEC);
    m_nWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nEpoll < 0 || m_nWake < 0) {
        const int error = errno;
        if (m_nEpoll >= 0)
            close(m_nEpoll);
        if (m_nWake >= 0)
            close(m_nWake);
        throw std::system_error(error, std::generic_category(), "cannot set up the connection waiting");
    }
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.ptr = nullptr;
    epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, m_nWake, &wake);

    new_task_queue = [] { return new CRunAtOnce; };
    // The library's default socket options let a second server listen on the same
    // port (SO_REUSEPORT), and the kernel then splits the connections between the
    // two. Only a port left in TIME_WAIT by a server just stopped may be bound again.
    set_socket_options([](socket_t sock) {
        const int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    // The Keep-Alive header of every answer says what holds here.
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(m_limits.m_keepAliveTimeout).count());
    set_keep_alive_max_count(static_cast<std::size_t>(std::max(m_limits.m_nMaxRequestsPerConnection, 1)));

    m_requestThreads = std::make_unique<httplib::ThreadPool>(static_cast<std::size_t>(std::max(m_limits.m_nThreads, 1)));
    m_waiter = std::thread([this] { Wait(); });
}

CConnectionServer::~CConnectionServer()
{
    Shutdown();
}

int CConnectionServer::Bind(const std::string& host, int port)
{
    int bound = -1;
    if (port == 0)
        bound = bind_to_any_port(host);
    else if (bind_to_port(host, port))
        bound = port;
    // The library listens with a queue of 5 connections; the connections of a
    // burst beyond that are only retried by TCP a second later.
    if (bound > 0)
        ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

void CConnectionServer::Shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_bShutDown)
            return;
        m_bShutDown = true;
    }
    m_bStopping = true;
    Wake();
    if (m_waiter.joinable())
        m_waiter.join();
    // Requests passed on are still answered, each then closing its connection.
    m_requestThreads->shutdown();
    close(m_nEpoll);
    close(m_nWake);
}

bool CConnectionServer::process_and_close_socket(socket_t sock)
{
    auto connection = std::make_unique<SConnection>(sock);
    SocketEnd(sock, true, connection->m_strRemoteAddr, connection->m_nRemotePort);
    SocketEnd(sock, false, connection->m_strLocalAddr, connection->m_nLocalPort);
    fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
    // Small pages must not wait for the peer's delayed acknowledgement.
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    connection->m_bRequestBegun = true;
    connection->m_deadline = std::chrono::steady_clock::now() + m_limits.m_requestTimeout;
    HandToWaiter(std::move(connection));
    return true;
}

void CConnectionServer::HandToWaiter(std::unique_ptr<SConnection> connection)
{
    std::lock_guard lock(m_mutex);
    if (m_bWaiterGone)
        return; // stopping: the connection closes
    const bool sooner = connection->m_deadline < m_wakeAt;
    Admit(std::move(connection));
    if (sooner)
        Wake();
}

void CConnectionServer::Wake()
{
    const std::uint64_t one = 1;
    if (write(m_nWake, &one, sizeof one) < 0) {
        // Only a full counter fails, and the waiting thread is then woken anyway.
    }
}

void CConnectionServer::Wait()
{
    std::array<epoll_event, 64> events{};
    for (;;) {
        int timeout = -1;
        {
            std::lock_guard lock(m_mutex);
            m_wakeAt = m_deadlines.empty() ? SteadyTime::max() : m_deadlines.begin()->first;
            if (!m_deadlines.empty())
                timeout = MillisecondsUntil(m_wakeAt);
        }
        const int count = epoll_wait(m_nEpoll, events.data(), static_cast<int>(events.size()), timeout);
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < count; ++i) {
            auto* connection = static_cast<SConnection*>(events[static_cast<std::size_t>(i)].data.ptr);
            if (connection) {
                ReadArrived(*connection);
                continue;
            }
            std::uint64_t wakes = 0;
            if (read(m_nWake, &wakes, sizeof wakes) < 0) {
                // Already read: nothing more to learn from it.
            }
            if (m_bStopping) {
                // Connections waiting for a request close; those handed on from
                // now on close at once.
                m_bWaiterGone = true;
                m_deadlines.clear();
                m_waiting.clear();
                return;
            }
        }
        CloseExpired();
    }
}

void CConnectionServer::Admit(std::unique_ptr<SConnection> owned)
{
    SConnection& connection = *owned;
    m_waiting.emplace(&connection, std::move(owned));
    m_deadlines.emplace(connection.m_deadline, &connection);
    // The next request may have come with the last one.
    if (connection.m_arrival.Complete(connection.m_strPending))
        PassToRequestThread(connection);
    else
        Watch(connection);
}

void CConnectionServer::ReadArrived(SConnection& connection)
{
    std::string& pending = connection.m_strPending;
    bool ended = false;
    while (pending.size() < SConnection::kWaitLimit) {
        char buffer[16 * 1024];
        const std::size_t room = std::min(sizeof buffer, SConnection::kWaitLimit - pending.size());
        const ssize_t n = recv(connection.m_fd, buffer, room, 0);
        if (n > 0) {
            if (!connection.m_bRequestBegun) {
                connection.m_bRequestBegun = true;
                SetDeadline(connection, std::chrono::steady_clock::now() + m_limits.m_requestTimeout);
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < room)
                break; // all there was
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (connection.m_arrival.Complete(pending))
        PassToRequestThread(connection); // answered even when the peer has ended its side
    else if (ended)
        Close(connection);
    else
        Watch(connection);
}

void CConnectionServer::Watch(SConnection& connection)
{
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.ptr = &connection;
    if (epoll_ctl(m_nEpoll, connection.m_bWatched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.m_fd, &event) != 0) {
        Close(connection); // out of watches: the connection cannot be served
        return;
    }
    connection.m_bWatched = true;
}

void CConnectionServer::SetDeadline(SConnection& connection, SteadyTime deadline)
{
    m_deadlines.erase({connection.m_deadline, &connection});
    connection.m_deadline = deadline;
    m_deadlines.emplace(deadline, &connection);
}

void CConnectionServer::CloseExpired()
{
    static constexpr std::string_view kTimedOut =
        "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    const SteadyTime now = std::chrono::steady_clock::now();
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        SConnection& connection = *m_deadlines.begin()->second;
        // A request begun and not finished is told why; an idle connection
        // just closes.
        if (!connection.m_strPending.empty()) {
            send(connection.m_fd, kTimedOut.data(), kTimedOut.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (m_timeoutLogger)
                m_timeoutLogger(connection.m_strRemoteAddr, connection.m_nRemotePort);
        }
        Close(connection);
    }
}

void CConnectionServer::Close(SConnection& connection)
{
    m_deadlines.erase({connection.m_deadline, &connection});
    m_waiting.erase(&connection);
}

void CConnectionServer::PassToRequestThread(SConnection& connection)
{
    m_deadlines.erase({connection.m_deadline, &connection});
    SConnection* taken = m_waiting.extract(&connection).mapped().release();
    m_requestThreads->enqueue([this, taken] { Serve(std::unique_ptr<SConnection>(taken)); });
}

void CConnectionServer::Serve(std::unique_ptr<SConnection> connection)
{
    // A client on a kept-alive connection mostly asks again at once. While another
    // request thread is free, its next request is awaited here this long rather
    // than passed through the waiting thread.
    constexpr auto kAwaitNext = std::chrono::milliseconds(2);
    ++m_nBusy;
    for (;;) {
        const bool last = m_bStopping || m_limits.m_keepAliveTimeout.count() <= 0 ||
                          connection->m_nServed + 1 >= m_limits.m_nMaxRequestsPerConnection;
        bool closedByClient = false;
        bool answered = false;
        try {
            CRequestStream stream(*connection, connection->m_deadline, m_limits.m_writeTimeout);
            answered = process_request(stream, last, closedByClient, nullptr);
        } catch (const std::exception&) {
            answered = false; // the connection closes; the thread serves on
        }
        ++connection->m_nServed;
        if (!answered || closedByClient || last || m_bStopping)
            break;
        connection->m_arrival.Reset();
        if (connection->m_strPending.empty() && m_nBusy < m_limits.m_nThreads &&
            !connection->ReadWithin(kAwaitNext))
            break; // the client has gone
        // The next request's deadline runs from its first byte, here from now;
        // without a byte of it the connection may stay idle for the keep-alive time.
        connection->m_bRequestBegun = !connection->m_strPending.empty();
        connection->m_deadline = std::chrono::steady_clock::now() +
                                 (connection->m_bRequestBegun ? m_limits.m_requestTimeout : m_limits.m_keepAliveTimeout);
        if (!connection->m_arrival.Complete(connection->m_strPending)) {
            HandToWaiter(std::move(connection));
            break;
        }
    }
    --m_nBusy;
}
