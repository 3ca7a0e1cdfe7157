#include "quotes/FailureReports.h"

#include "platform/MessageBox.h"

CFailureReports::CFailureReports(std::shared_ptr<CReplyReceiver> receiver) : m_pReceiver(std::move(receiver)) {}

int CFailureReports::Report(const CString& text)
{
    std::unique_lock lock(m_mutex);
    if (m_bClosed)
        return -1;
    if (m_bOpen) {
        ++m_nWhileOpen;
        ++m_nWaiting;
        m_changed.wait(lock, [this] { return !m_bOpen || m_bClosed; });
        --m_nWaiting;
        return -1;
    }
    m_bOpen = true;
    lock.unlock();

    std::weak_ptr<CFailureReports> self = weak_from_this();
    const bool shown = m_pReceiver && m_pReceiver->Call([self, text] {
        ShowMessageNotice(text, [self] {
            if (auto reports = self.lock())
                reports->OnNoticeClosed();
        });
    });

    lock.lock();
    if (!shown)
        m_bOpen = false;
    m_changed.wait(lock, [this] { return !m_bOpen || m_bClosed; });
    m_bOpen = false;
    const int held = m_nWhileOpen;
    m_nWhileOpen = 0;
    lock.unlock();
    m_changed.notify_all();
    return held;
}

void CFailureReports::OnNoticeClosed()
{
    {
        std::lock_guard lock(m_mutex);
        m_bOpen = false;
    }
    m_changed.notify_all();
}

int CFailureReports::Waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_nWaiting;
}

void CFailureReports::Close()
{
    {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
    }
    m_changed.notify_all();
}

CString CFailureReports::CountText(int failures)
{
    return failures == 1 ? CString("1 more request failed") : FormatString("%d more requests failed", failures);
}
