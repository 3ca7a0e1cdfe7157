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
    // Connects to 127.0.0.1:port; see IsConnected.
    explicit CRawConnection(int port);
    ~CRawConnection();
    CRawConnection(const CRawConnection&) = delete;
    CRawConnection& operator=(const CRawConnection&) = delete;

    bool IsConnected() const { return m_fd >= 0; }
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
