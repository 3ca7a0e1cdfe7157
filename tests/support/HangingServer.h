#pragma once
// A server on 127.0.0.1 that accepts every request and never answers it until the
// server goes away: a hung server. The requests it holds are let go before it stops,
// so stopping never waits on a handler.

#include "tests/support/Gate.h"
#include "tests/support/TestServer.h"

class CHangingServer {
public:
    CHangingServer()
    {
        m_server.Answer([this](const httplib::Request&, httplib::Response& response) {
            m_gate.Wait();
            response.set_content("late", "text/html");
        });
        m_server.Start();
    }
    ~CHangingServer()
    {
        m_gate.Open();
        m_server.Stop();
    }
    CHangingServer(const CHangingServer&) = delete;
    CHangingServer& operator=(const CHangingServer&) = delete;

    CString Address() const { return m_server.Address(); }
    int Port() const { return m_server.Port(); }
    size_t RequestCount() const { return m_server.RequestCount(); }
    // Waits until count requests are held.
    void AwaitRequests(int count) { m_gate.AwaitWaiting(count); }

private:
    CGate m_gate;
    CTestServer m_server;
};
