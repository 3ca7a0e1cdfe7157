#pragma once
// A plain TCP connection to a server on loopback, for the tests that must decide
// every byte a client sends and see exactly what comes back, and when the server
// ends the connection.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class CRawConnection {
public:
    // Connects to 127.0.0.1:port; see IsConnected. A receive buffer size other
    // than 0 is set before connecting: a client that takes its answers slowly.
    explicit CRawConnection(int port, int receiveBuffer = 0);
    ~CRawConnection();
    CRawConnection(const CRawConnection&) = delete;
    CRawConnection& operator=(const CRawConnection&) = delete;

    bool IsConnected() const { return m_fd >= 0; }
    // The port of this end of the connection.
    int LocalPort() const;
    // All the bytes, or false.
    bool Send(std::string_view bytes);
    // One answer: its head and the body its Content-Length announces. Nothing
    // when the connection ends or the time runs out first.
    std::optional<std::string> ReadAnswer(std::chrono::milliseconds within);
    // Waits for the server to end the connection (a reset counts): what came
    // before the end, or nothing when it is still open after that time.
    std::optional<std::string> ReadToEnd(std::chrono::milliseconds within);
    // Open, and nothing has come that was not read.
    bool IsQuiet() const;
    // Reads at most that many bytes, as they come within the time, and drops them:
    // how many came (0 when nothing came, or the connection has ended: then
    // IsConnected is false).
    std::size_t Drop(std::size_t most, std::chrono::milliseconds within);

private:
    // Reads what comes within the time; false at the end of the connection or
    // when nothing came.
    bool Receive(std::chrono::steady_clock::time_point deadline);

    int m_fd = -1;
    std::string m_strReceived; // read, not yet returned
};

// The status of an answer ("HTTP/1.1 200 OK..." gives 200), or 0.
int StatusOf(std::string_view answer);
// A header's value in an answer's head (names compare without regard to case).
std::string HeaderOf(std::string_view answer, std::string_view name);
