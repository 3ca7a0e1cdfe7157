#pragma once
// One client connection of the servers: its socket, the bytes read from it that no
// request has taken yet, how far the next request has arrived, and the stream the
// HTTP library reads a request from and writes its answer to.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

using SteadyTime = std::chrono::steady_clock::time_point;

// Milliseconds left until a moment, rounded up (a wait for poll); 0 once it has passed.
int MillisecondsUntil(SteadyTime when);

// Follows a request as its bytes arrive and says when a request thread may take
// it: once its head is there (through the blank line) and, when the head announces
// a body by Content-Length, the body too. A request larger than the limit is taken
// at the limit (or at its head, when only the body would not fit), and the
// request thread reads the rest.
class CRequestArrival {
public:
    explicit CRequestArrival(std::size_t limit) : m_nLimit(limit) {}

    // bytes: what has arrived, from the request's first byte on.
    bool Complete(std::string_view bytes);
    // For the next request.
    void Reset();

private:
    std::size_t m_nLimit;
    std::size_t m_nSearched = 0; // bytes searched for the end of the head
    std::size_t m_nNeeded = 0;   // once the head's end is found: the bytes to wait for
};

// The length a request head announces for its body: 0 without a Content-Length,
// nothing when it is sent in chunks or the length is not one plain number.
std::optional<std::size_t> AnnouncedBodyLength(std::string_view head);

struct SConnection {
    // Takes the socket; the connection's end closes it.
    explicit SConnection(int fd);
    ~SConnection();
    SConnection(const SConnection&) = delete;
    SConnection& operator=(const SConnection&) = delete;

    // Waits up to that long for bytes and adds what has come to the pending ones;
    // false when the peer has ended the connection or it failed.
    bool ReadWithin(std::chrono::milliseconds wait);

    // Bytes a connection reads ahead while it waits for a request.
    static constexpr std::size_t kWaitLimit = 64 * 1024;

    int m_fd;
    std::string m_strRemoteAddr;
    int m_nRemotePort = 0;
    std::string m_strLocalAddr;
    int m_nLocalPort = 0;

    std::string m_strPending; // read from the socket, not yet taken by a request
    CRequestArrival m_arrival{kWaitLimit};
    bool m_bRequestBegun = false; // bytes of the next request have arrived (or the connection is new)
    SteadyTime m_deadline;        // the request's deadline, or while idle when the connection is closed
    int m_nServed = 0;            // requests answered
    bool m_bWatched = false;      // registered with the waiting thread's epoll
};

// The HTTP library's view of a connection while one request is read and answered.
// Reads take the connection's pending bytes first, then wait on the socket, but
// never past the request's deadline; a write fails when the socket takes nothing
// for the write time-out. The socket is non-blocking.
class CRequestStream : public httplib::Stream {
public:
    CRequestStream(SConnection& connection, SteadyTime readDeadline, std::chrono::milliseconds writeTimeout);
    // Leaves what the request did not take (a next request sent early) pending.
    ~CRequestStream() override;
    CRequestStream(const CRequestStream&) = delete;
    CRequestStream& operator=(const CRequestStream&) = delete;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

private:
    // Reads what the socket has into the pending bytes, waiting for some until
    // the deadline; false at the deadline, at the peer's end or on an error.
    bool Fill();
    bool WaitWritable() const;

    SConnection& m_connection;
    std::size_t m_nTaken = 0; // pending bytes the request has read
    SteadyTime m_readDeadline;
    std::chrono::milliseconds m_writeTimeout;
};
