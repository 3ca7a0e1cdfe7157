/*
 * Runs a worker's task on the application thread and blocks the worker until the task finishes or
 * the receiver closes. Each posted call has a record whose state moves from Queued to Running to
 * Done, or from Queued to Cancelled, always under the shared mutex. The queued lambda and the
 * waiting worker each hold the shared block, so it outlives the receiver while either still needs
 * it.
 */
#include "app/QtReplyReceiver.h"

#include <QCoreApplication>
#include <QThread>

namespace {
enum class CallState { Queued, Running, Done, Cancelled };

struct CCall {
    std::function<void()> task;
    CallState state = CallState::Queued;
};
}

CQtReplyReceiver::CQtReplyReceiver() = default;

bool CQtReplyReceiver::Call(std::function<void()> task)
{
    QCoreApplication* app = QCoreApplication::instance();
    {
        std::lock_guard lock(m_pShared->mutex);
        // If the receiver is closed or there is no application, the task is never run.
        if (m_pShared->bClosed || !app)
            return false;
    }
    if (QThread::currentThread() == app->thread()) {
        // On the user-interface thread the task runs directly, because a call posted there and
        // waited for would never be served.
        task();
        return true;
    }

    auto call = std::make_shared<CCall>();
    call->task = std::move(task);
    std::shared_ptr<CShared> shared = m_pShared;
    QMetaObject::invokeMethod(
        app,
        [shared, call] {
            {
                std::lock_guard lock(shared->mutex);
                // A call cancelled while waiting is skipped when its queued lambda finally runs.
                if (call->state != CallState::Queued)
                    return;
                call->state = CallState::Running;
            }
            call->task();
            {
                std::lock_guard lock(shared->mutex);
                call->state = CallState::Done;
            }
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(shared->mutex);
    ++shared->nWaiting;
    shared->changed.wait(lock, [&] {
        // Only a call still queued is cancelled on close; a running one is waited for until it is
        // Done.
        if (shared->bClosed && call->state == CallState::Queued)
            call->state = CallState::Cancelled;
        return call->state == CallState::Done || call->state == CallState::Cancelled;
    });
    --shared->nWaiting;
    return call->state == CallState::Done;
}

void CQtReplyReceiver::Close()
{
    {
        std::lock_guard lock(m_pShared->mutex);
        m_pShared->bClosed = true;
    }
    m_pShared->changed.notify_all();
}

int CQtReplyReceiver::WaitingCalls() const
{
    std::lock_guard lock(m_pShared->mutex);
    return m_pShared->nWaiting;
}

bool CQtReplyReceiver::IsClosed() const
{
    std::lock_guard lock(m_pShared->mutex);
    return m_pShared->bClosed;
}
