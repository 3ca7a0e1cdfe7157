#pragma once
// A feed with a running pool against a real quote server on loopback. Message boxes
// run on the test's thread (workers hand them over) and are recorded.

#include <atomic>

#include "tests/quotes/FeedFixture.h"
#include "tests/support/Gate.h"
#include "tests/support/TestServer.h"
#include "platform/MessageBox.h"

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
    CMessageBoxScope m_scope { [this](const CString& text, unsigned) {
        m_boxes.push_back(text);
        return IDOK;
    } };
};
