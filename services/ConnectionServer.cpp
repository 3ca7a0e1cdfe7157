#include "services/ConnectionServer.h"

#include "services/SocketEnds.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace {

// The library's accept loop hands each new connection on through its task queue.
// Handing a connection to the watch is quick, so this queue does it at once, on the
// accept thread.
class CRunAtOnce : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { }
};

// The socket events that mean what a connection waits for has come (or the
// connection has ended: hang-ups and errors always count).
std::uint32_t EventsFor(EWait wait)
{
    return (wait == EWait::Request ? EPOLLIN : EPOLLOUT) | EPOLLONESHOT;
}

// Whether the library has read the head of the request this thread answers through
// to its end. It answers a head it cannot read (a request line or header line too
// long, a malformed line) without reading the rest: that rest must not be taken for
// a next request, so the connection closes after the answer, and the answer says so.
thread_local bool t_bHeadRead = false;

} // namespace

CConnectionServer::CConnectionServer(const SConnectionLimits& limits)
    : m_limits(limits)
    , m_runSlots(std::min(CRunSlots::ForThisMachine(), std::max(limits.m_nThreads, 1)), [this] { Nudge(); })
{
    m_nEpoll = epoll_create1(EPOLL_CLOEXEC);
    m_nStop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_nYield = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
    if (m_nEpoll < 0 || m_nStop < 0 || m_nYield < 0) {
        const int error = errno;
        for (const int fd : { m_nEpoll, m_nStop, m_nYield })
            if (fd >= 0)
                close(fd);
        throw std::system_error(error, std::generic_category(), "cannot set up the connection watch");
    }
    // Level-triggered and never read: once it is written, every request thread's
    // wait returns it.
    epoll_event stop {};
    stop.events = EPOLLIN;
    stop.data.ptr = nullptr;
    epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, m_nStop, &stop);
    // Level-triggered and read one by one: each nudge wakes one request thread.
    epoll_event yield {};
    yield.events = EPOLLIN;
    yield.data.ptr = &m_nYield;
    epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, m_nYield, &yield);

    new_task_queue = [] { return new CRunAtOnce; };
    // The library's default socket options let a second server listen on the same
    // port (SO_REUSEPORT), and the kernel then splits the connections between the
    // two. Only a port left in TIME_WAIT by a server just stopped may be bound again.
    set_socket_options([](socket_t sock) {
        const int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        if (!t_bHeadRead) {
            response.headers.erase("Keep-Alive");
            response.set_header("Connection", "close");
        }
    });
    // The Keep-Alive header of every answer says what holds here.
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(m_limits.m_keepAliveTimeout).count());
    set_keep_alive_max_count(static_cast<std::size_t>(std::max(m_limits.m_nMaxRequestsPerConnection, 1)));

    m_deadlineThread = std::thread([this] { WatchDeadlines(); });
    const int threads = std::max(m_limits.m_nThreads, 1);
    m_requestThreads.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        m_requestThreads.emplace_back([this] { Work(); });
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
    std::unique_lock lock(m_mutex);
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    m_bStopping = true;
    // Connections waiting for a request close now; answers under way go on until
    // they are sent or their deadline passes.
    for (const auto& [connection, owned] : m_connections)
        if (connection->m_eWait != EWait::Nothing && !connection->HasOutput() && !connection->m_bExpired) {
            shutdown(connection->m_fd, SHUT_RDWR); // its watch fires, and the thread that takes it closes it
            connection->m_bExpired = true;
        }
    m_changed.wait(lock, [this] { return m_connections.empty(); });
    m_bThreadsEnd = true;
    m_changed.notify_all();
    lock.unlock();

    const std::uint64_t one = 1;
    if (write(m_nStop, &one, sizeof one) < 0) {
        // Only a full counter fails, and the event is readable then anyway.
    }
    for (std::thread& thread : m_requestThreads)
        thread.join();
    m_deadlineThread.join();
    close(m_nEpoll);
    close(m_nStop);
    close(m_nYield);
}

void CConnectionServer::Nudge()
{
    const std::uint64_t one = 1;
    if (write(m_nYield, &one, sizeof one) < 0) {
        // Only a full counter fails, and request threads are being woken then anyway.
    }
}

bool CConnectionServer::process_and_close_socket(socket_t sock)
{
    auto owned = std::make_unique<SConnection>(sock);
    SConnection& connection = *owned;
    SocketEnd(sock, true, connection.m_strRemoteAddr, connection.m_nRemotePort);
    SocketEnd(sock, false, connection.m_strLocalAddr, connection.m_nLocalPort);
    fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
    // Small pages must not wait for the peer's delayed acknowledgement.
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A new connection's first request counts from the connection's opening.
    connection.m_bRequestBegun = true;
    connection.m_eWait = EWait::Request;
    connection.m_deadline = std::chrono::steady_clock::now() + m_limits.m_requestTimeout;
    epoll_event event {};
    event.events = EventsFor(EWait::Request);
    event.data.ptr = &connection;
    // Under the lock, so that a request thread whose watch fires at once takes it
    // only once it is known.
    std::lock_guard lock(m_mutex);
    if (m_bStopping || epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, sock, &event) != 0)
        return true; // stopping, or out of watches: the connection closes
    m_connections.emplace(&connection, std::move(owned));
    SetTimer(connection);
    return true;
}

void CConnectionServer::Work()
{
    m_runSlots.Enter();
    for (;;) {
        epoll_event event {};
        const int count = epoll_wait(m_nEpoll, &event, 1, -1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || (count == 1 && event.data.ptr == nullptr))
            break; // stopped
        if (count == 0)
            continue;
        if (event.data.ptr == &m_nYield) {
            // A thread back from a wait wants this thread's slot (unless another
            // thread has given it one meanwhile).
            std::uint64_t one = 0;
            if (read(m_nYield, &one, sizeof one) == sizeof one)
                m_runSlots.Yield();
            continue;
        }
        auto& connection = *static_cast<SConnection*>(event.data.ptr);
        if (Take(connection))
            Turn(connection);
        m_runSlots.Yield();
    }
    m_runSlots.Leave();
}

bool CConnectionServer::Take(SConnection& connection)
{
    bool expired = false;
    {
        std::lock_guard lock(m_mutex);
        connection.m_eWait = EWait::Nothing;
        expired = connection.m_bExpired;
    }
    if (expired)
        Close(connection);
    return !expired;
}

void CConnectionServer::Turn(SConnection& connection)
{
    // The rest of the last answer goes first.
    if (connection.HasOutput()) {
        if (!connection.Send()) {
            Close(connection);
            return;
        }
        if (connection.HasOutput()) {
            Await(connection, EWait::Room, connection.m_deadline);
            return;
        }
        if (connection.m_bCloseWhenSent) {
            Close(connection);
            return;
        }
    }
    if (!connection.m_arrival.Complete(connection.m_strPending)) {
        bool ended = false;
        if (connection.ReadAvailable(ended) > 0 && !connection.m_bRequestBegun) {
            // The request's deadline runs from its first byte.
            connection.m_bRequestBegun = true;
            connection.m_deadline = std::chrono::steady_clock::now() + m_limits.m_requestTimeout;
        }
        if (!connection.m_arrival.Complete(connection.m_strPending)) {
            if (ended)
                Close(connection);
            else
                Await(connection, EWait::Request, connection.m_deadline);
            return;
        }
        // A request whose peer has ended its side is still answered.
    }
    Answer(connection);
}

void CConnectionServer::Answer(SConnection& connection)
{
    const bool last = m_bStopping || m_limits.m_keepAliveTimeout.count() <= 0 ||
                      connection.m_nServed + 1 >= m_limits.m_nMaxRequestsPerConnection;
    bool closedByClient = false;
    bool answered = false;
    t_bHeadRead = false;
    try {
        CRequestStream stream(connection, connection.m_deadline);
        answered = process_request(stream, last, closedByClient, [](httplib::Request&) { t_bHeadRead = true; });
    } catch (const std::exception&) {
        answered = false; // the connection closes; the thread serves on
    }
    ++connection.m_nServed;
    connection.m_arrival.Reset();
    connection.m_bCloseWhenSent = !answered || closedByClient || last || !t_bHeadRead;

    const SteadyTime now = std::chrono::steady_clock::now();
    if (!connection.Send()) {
        Close(connection);
        return;
    }
    if (connection.HasOutput()) {
        // The socket takes the rest as the client reads; the whole answer must be
        // taken within the write time-out.
        Await(connection, EWait::Room, now + m_limits.m_writeTimeout);
        return;
    }
    if (connection.m_bCloseWhenSent) {
        Close(connection);
        return;
    }
    // The next request's deadline runs from its first byte, here from now; without
    // a byte of it the connection may stay idle for the keep-alive time.
    connection.m_bRequestBegun = !connection.m_strPending.empty();
    connection.m_deadline =
        now + (connection.m_bRequestBegun ? m_limits.m_requestTimeout : m_limits.m_keepAliveTimeout);
    // A next request sent with this one waits for the connection's next turn, after
    // the connections already waiting, and for room for its answer.
    Await(connection, connection.m_arrival.Complete(connection.m_strPending) ? EWait::Room : EWait::Request,
          connection.m_deadline);
}

void CConnectionServer::Await(SConnection& connection, EWait wait, SteadyTime deadline)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_bStopping || connection.HasOutput()) {
            connection.m_eWait = wait;
            connection.m_deadline = deadline;
            SetTimer(connection);
            // From here on another thread may take it: the lock orders what this
            // thread did with it before what that thread does.
            epoll_event event {};
            event.events = EventsFor(wait);
            event.data.ptr = &connection;
            if (epoll_ctl(m_nEpoll, EPOLL_CTL_MOD, connection.m_fd, &event) == 0)
                return;
            // Cannot happen for a socket in the set; not watched, it is still this
            // thread's to close.
        }
    }
    Close(connection); // stopping (no further request is taken), or lost
}

void CConnectionServer::Close(SConnection& connection)
{
    std::unique_ptr<SConnection> owned;
    {
        std::lock_guard lock(m_mutex);
        if (connection.m_timerAt != SteadyTime::max())
            m_deadlines.erase({ connection.m_timerAt, &connection });
        owned = std::move(m_connections.extract(&connection).mapped());
        if (m_bStopping && m_connections.empty())
            m_changed.notify_all();
    }
    // Closing the socket ends its watch.
}

void CConnectionServer::SetTimer(SConnection& connection)
{
    // A later deadline keeps the entry it has; the entry, when its time comes,
    // finds the later deadline and moves. So a connection that is answered again
    // and again costs the deadline set nothing.
    if (connection.m_deadline >= connection.m_timerAt)
        return;
    if (connection.m_timerAt != SteadyTime::max())
        m_deadlines.erase({ connection.m_timerAt, &connection });
    m_deadlines.emplace(connection.m_deadline, &connection);
    connection.m_timerAt = connection.m_deadline;
    if (connection.m_deadline < m_wakeAt)
        m_changed.notify_all();
}

void CConnectionServer::WatchDeadlines()
{
    std::unique_lock lock(m_mutex);
    while (!m_bThreadsEnd) {
        const SteadyTime now = std::chrono::steady_clock::now();
        while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
            SConnection& connection = *m_deadlines.begin()->second;
            m_deadlines.erase(m_deadlines.begin());
            connection.m_timerAt = SteadyTime::max();
            // A connection held by a request thread gets its next deadline when the
            // thread lets it go; one given up already waits to be closed.
            if (connection.m_eWait == EWait::Nothing || connection.m_bExpired)
                continue;
            if (connection.m_deadline > now)
                SetTimer(connection);
            else
                Expire(connection);
        }
        m_wakeAt = m_deadlines.empty() ? SteadyTime::max() : m_deadlines.begin()->first;
        if (m_wakeAt == SteadyTime::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, m_wakeAt);
    }
}

void CConnectionServer::Expire(SConnection& connection)
{
    static constexpr std::string_view kTimedOut =
        "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    // A request begun and not finished is told why; an idle connection, or one
    // that did not take its answer, just closes.
    if (connection.m_eWait == EWait::Request && !connection.m_strPending.empty()) {
        send(connection.m_fd, kTimedOut.data(), kTimedOut.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (m_timeoutLogger)
            m_timeoutLogger(connection.m_strRemoteAddr, connection.m_nRemotePort);
    }
    // Its watch fires at once, and the request thread that takes it closes it.
    shutdown(connection.m_fd, SHUT_RDWR);
    connection.m_bExpired = true;
}
