#pragma once
// A feed with a running pool against a real quote server on loopback. Message boxes
// run on the test's thread (workers hand them over) and are recorded.

#include <atomic>
#include <condition_variable>

#include "tests/quotes/FeedFixture.h"
#include "tests/support/TestServer.h"
#include "platform/MessageBox.h"

// Holds handlers back until the test lets them go (or the test ends).
class CGate {
public:
    void Wait()
    {
        std::unique_lock lock(m_lock);
        ++m_nWaiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_bOpen; });
    }
    void Open()
    {
        std::lock_guard lock(m_lock);
        m_bOpen = true;
        m_changed.notify_all();
    }
    // Waits until count handlers are held.
    void AwaitWaiting(int count)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_nWaiting >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_nWaiting = 0;
    bool m_bOpen = false;
};

class PoolFixture : public FeedFixture {
protected:
    void TearDown() override
    {
        m_feed->Shutdown();
        m_gate.Open();
        m_server.Stop();
        FeedFixture::TearDown();
    }

    // Points the quote server address at the test server and starts it.
    void StartServer()
    {
        m_server.Start();
        m_doc.m_strServerAddr[1] = m_server.Address();
    }
    // Runs replies until every request is answered.
    bool Drain()
    {
        return m_receiver->RunUntil([this] { return m_feed->m_nOutstanding == 0; }, std::chrono::seconds(60));
    }
    int Replies() const { return m_receiver->m_nCalls - static_cast<int>(m_boxes.size()); }

    CTestServer m_server;
    CGate m_gate;
    std::vector<CString> m_boxes;
    CMessageBoxScope m_scope{[this](const CString& text, unsigned) {
        m_boxes.push_back(text);
        return IDOK;
    }};
};
