// A server that went away: the first failed fetch is shown with the HTTP layer's text
// and its worker waits for the notice to close; the failures of the other workers meanwhile
// are not shown again but counted when it closes, and every request is still answered
// exactly once. Ending the program while the notice is open ends every worker at once.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>

#include "platform/StatusText.h"
#include "tests/quotes/PoolFixture.h"

namespace {

class FailureNoticeTest : public PoolFixture {
protected:
    void SetUp() override
    {
        PoolFixture::SetUp();
        // A port nobody listens on: every fetch fails at once.
        CTestServer closed;
        closed.Start();
        m_doc.m_strServerAddr[1] = closed.Address();
        closed.Stop();
        for (int i = 0; i < 12; ++i)
            Add(("S" + std::to_string(i)).c_str());
        m_doc.m_nMaxPerRequest = 1;
    }
    // Runs replies until the first notice is open and the other three workers wait on
    // it (the waiting happens on the workers, so the condition is looked at often).
    bool AwaitHeldFailures()
    {
        const auto held = [this] { return m_notices.size() == 1 && m_feed->FailureReports().Waiting() == 3; };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!m_receiver->RunUntil(held, std::chrono::milliseconds(10)))
            if (std::chrono::steady_clock::now() > until)
                return false;
        return true;
    }
    std::vector<CString> StatusTexts()
    {
        std::lock_guard lock(m_statusLock);
        return m_status;
    }

    std::vector<CString> m_notices;
    std::function<void()> m_closeFirst;
    // Status texts come from the workers' threads.
    std::mutex m_statusLock;
    std::vector<CString> m_status;
    CStatusTextScope m_statusScope { [this](const CString& text) {
        std::lock_guard lock(m_statusLock);
        m_status.push_back(text);
    } };
    // The first notice stays open until the test closes it; later ones close at once.
    CMessageNoticeScope m_noticeScope { [this](const CString& text, std::function<void()> closed) {
        m_notices.push_back(text);
        if (m_notices.size() == 1)
            m_closeFirst = std::move(closed);
        else
            closed();
    } };
};

TEST_F(FailureNoticeTest, FailuresMeanwhileAreCountedNotShownAndEveryRequestIsAnswered)
{
    m_feed->CreateWorkers(1); // four workers
    EXPECT_EQ(m_feed->BuildQuoteRequests(), 12);
    ASSERT_TRUE(AwaitHeldFailures());
    EXPECT_FALSE(m_notices[0].IsEmpty());
    EXPECT_EQ(m_feed->m_nOutstanding, 12) << "held workers answer only once the notice closes";

    m_closeFirst();
    ASSERT_TRUE(Drain());
    m_feed->Shutdown();
    EXPECT_EQ(m_feed->m_nOutstanding, 0);
    EXPECT_EQ(m_feed->m_nFailed, 12);
    EXPECT_EQ(Replies() - static_cast<int>(m_notices.size()), 12) << "each notice is shown through the receiver too";
    EXPECT_LE(m_notices.size(), 9u) << "three failures were held under the first notice";
    const std::vector<CString> status = StatusTexts();
    EXPECT_NE(std::find(status.begin(), status.end(), CString("3 more requests failed")), status.end());
}

TEST_F(FailureNoticeTest, EndingWhileTheNoticeIsOpenEndsEveryWorkerAtOnce)
{
    m_feed->CreateWorkers(1);
    m_feed->BuildQuoteRequests();
    ASSERT_TRUE(AwaitHeldFailures());
    const auto started = std::chrono::steady_clock::now();
    m_feed->Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(m_notices.size(), 1u);
}

} // namespace
