#pragma once
// How long the servers wait for a client, and how many requests they answer at
// once, per port.

#include <chrono>

struct SConnectionLimits {
    // Request threads: requests worked on at once, counting those that wait (for the
    // rest of a large request, for a delay the faults add). As many of them run at
    // once as the machine has cores.
    int m_nThreads = 64;
    // A request must arrive whole within this time of its first byte (a new
    // connection's first request: of the connection's opening); else it is
    // answered 408 and the connection closed.
    std::chrono::milliseconds m_requestTimeout { 5000 };
    // A connection waiting for its next request is closed after this time; 0: one
    // request per connection.
    std::chrono::milliseconds m_keepAliveTimeout { 5000 };
    int m_nMaxRequestsPerConnection = 1000;
    // An answer the socket has not taken whole this long after it was made is given
    // up and the connection closed.
    std::chrono::milliseconds m_writeTimeout { 5000 };
};
