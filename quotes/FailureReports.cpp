/*
 * The first worker to report opens a notice through the receiver and waits for it to close; later
 * reporters add to that notice's count and wait as well. Closing the notice, or Close, wakes them
 * all through one mutex and condition variable.
 */
#include "quotes/FailureReports.h"

#include "platform/MessageBox.h"

CFailureReports::CFailureReports(std::shared_ptr<CReplyReceiver> receiver)
    : m_pReceiver(std::move(receiver))
{
}

int CFailureReports::Report(const CString& text)
{
    std::unique_lock lock(m_mutex);
    if (m_bClosed)
        return -1;
    // The copied pointer keeps this notice alive even after OnNoticeClosed resets m_pOpen.
    if (const std::shared_ptr<Notice> open = m_pOpen) {
        ++open->held;
        ++m_nWaiting;
        m_changed.wait(lock, [this, &open] { return !open->open || m_bClosed; });
        --m_nWaiting;
        return -1;
    }
    const auto notice = std::make_shared<Notice>();
    m_pOpen = notice;
    lock.unlock();

    // weak_from_this needs the object to be owned by a shared_ptr; the close callback does nothing
    // once the object is gone.
    std::weak_ptr<CFailureReports> self = weak_from_this();
    const bool shown = m_pReceiver && m_pReceiver->Call([self, notice, text] {
        ShowMessageNotice(text, [self, notice] {
            if (auto reports = self.lock())
                reports->OnNoticeClosed(notice);
        });
    });
    // With no receiver, or when the call is not taken, the notice counts as closed at once, so the
    // wait below ends.
    if (!shown)
        OnNoticeClosed(notice);

    lock.lock();
    m_changed.wait(lock, [this, &notice] { return !notice->open || m_bClosed; });
    if (m_pOpen == notice)
        m_pOpen.reset();
    return notice->held;
}

void CFailureReports::OnNoticeClosed(const std::shared_ptr<Notice>& notice)
{
    {
        std::lock_guard lock(m_mutex);
        notice->open = false;
        if (m_pOpen == notice)
            m_pOpen.reset();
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
