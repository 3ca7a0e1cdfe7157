#pragma once
// One client connection of the servers: its socket, the bytes read from it that no
// request has taken yet, how far the next request has arrived, the bytes of an
// answer the socket has not taken yet, and the stream the HTTP library reads a
// request from and writes its answer to.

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
    explicit CRequestArrival(std::size_t limit)
        : m_nLimit(limit)
    {
    }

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

// What a connection waits for while no request thread holds it.
enum class EWait {
    Nothing, // held by a request thread
    Request, // the bytes of its next request
    Room,    // room in the socket: for the rest of an answer, or for the next answer when its turn comes
};

struct SConnection {
    // Takes the socket (non-blocking); the connection's end closes it.
    explicit SConnection(int fd);
    ~SConnection();
    SConnection(const SConnection&) = delete;
    SConnection& operator=(const SConnection&) = delete;

    // Reads what the socket has into the pending bytes, up to what is read ahead,
    // without waiting: the bytes read, and whether the peer has ended the
    // connection (or it failed).
    std::size_t ReadAvailable(bool& ended);

    // Sends the output not yet sent and then more, in one call and without
    // waiting; what the socket does not take now is kept as output. False when
    // the connection has failed.
    bool Send(std::string_view more = {});
    bool HasOutput() const { return m_nOutSent < m_strOut.size(); }
    std::size_t OutputSize() const { return m_strOut.size() - m_nOutSent; }
    // Keeps bytes as output, to go with what follows or at the next Send.
    void Keep(std::string_view bytes);

    // Bytes a connection reads ahead while it waits for a request.
    static constexpr std::size_t kWaitLimit = 64 * 1024;

    int m_fd;
    std::string m_strRemoteAddr;
    int m_nRemotePort = 0;
    std::string m_strLocalAddr;
    int m_nLocalPort = 0;

    std::string m_strPending; // read from the socket, not yet taken by a request
    CRequestArrival m_arrival { kWaitLimit };
    bool m_bRequestBegun = false; // bytes of the next request have arrived (or the connection is new)
    SteadyTime
        m_deadline; // when what it waits for must have happened (the whole request, the whole answer, the next request)
    int m_nServed = 0;             // requests answered
    bool m_bCloseWhenSent = false; // its last answer: the connection closes once the output is sent

    // The server's bookkeeping, under its lock.
    EWait m_eWait = EWait::Nothing;
    SteadyTime m_timerAt = SteadyTime::max(); // its entry among the server's deadlines (max: none)
    bool m_bExpired = false;                  // given up at its deadline: the next request thread to take it closes it

private:
    std::string m_strOut; // the answer's bytes not yet taken by the socket, from m_nOutSent on
    std::size_t m_nOutSent = 0;
};

// The HTTP library's view of a connection while one request is read and answered.
// Reads take the connection's pending bytes first, then wait on the socket, but
// never past the request's deadline. Writes never wait: a small part (the head)
// is kept to leave with what follows, so that an answer goes out in one call, and
// what the socket cannot take now stays with the connection as output, for the
// server to send as the socket takes it.
class CRequestStream : public httplib::Stream {
public:
    CRequestStream(SConnection& connection, SteadyTime readDeadline);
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

    // Output up to this size is gathered before it is sent.
    static constexpr std::size_t kGatherLimit = 16 * 1024;

private:
    // Reads what the socket has into the pending bytes, waiting for some until
    // the deadline; false at the deadline, at the peer's end or on an error.
    bool Fill();

    SConnection& m_connection;
    std::size_t m_nTaken = 0; // pending bytes the request has read
    SteadyTime m_readDeadline;
    bool m_bFailed = false; // a write failed: the connection is lost
};
