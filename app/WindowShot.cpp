/*
 * Steps a CTavrinView through the Qt event loop without blocking it: RunAndWait sends a command,
 * then polls until the feed's m_nOutstanding reaches zero, and ShowNextClockTick spins until
 * CurrentTime passes the feed's last update, then fires the clock timer.
 */
#include "app/WindowShot.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/Clock.h"
#include "view/TavrinView.h"

bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Tested once more after the loop, so the result holds whether the loop ended on success or on
    // the time limit.
    return done();
}

bool RunAndWait(CTavrinView* view, unsigned id)
{
    view->OnCmdMsg(id);
    return WaitUntil([view] { return view->Feed().m_nOutstanding == 0; });
}

void ShowNextClockTick(CTavrinView* view)
{
    // The clock tick counts from the last refresh once the clock has left its second.
    QElapsedTimer timer;
    timer.start();
    while (CurrentTime() <= view->Feed().m_timeLastUpdate && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    view->OnTimer(CTavrinView::kClockTimerId);
}
