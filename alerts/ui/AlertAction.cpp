/*
 * Carries out the portfolio's alert type: flashing or raising the main window, a tone or wave file
 * through AlertSound(), or a desktop notification built from the fired tickers; any other type
 * does nothing.
 */
#include "alerts/ui/AlertAction.h"

#include <QApplication>
#include <QWidget>

#include "alerts/AlertNotice.h"
#include "alerts/ui/AlertSound.h"
#include "alerts/ui/DesktopNotice.h"

void RaiseAlert(int type, const CString& waveFile, QWidget* mainWindow, const std::vector<CStkTicker*>& fired)
{
    switch (type) {
    case ALERT_FLASH:
        if (mainWindow)
            QApplication::alert(mainWindow);
        break;
    case ALERT_TO_TOP:
        if (mainWindow) {
            mainWindow->raise();
            mainWindow->activateWindow();
            // A minimized or maximized window comes back at its normal size.
            mainWindow->showNormal();
        }
        break;
    case ALERT_BEEP: AlertSound().Beep(kAlertBeepFrequency, kAlertBeepMilliseconds); break;
    case ALERT_WAVE:
        if (!waveFile.IsEmpty())
            AlertSound().PlayWaveFile(waveFile);
        break;
    // An empty summary means no fired ticker still reaches its band, so nothing is shown.
    case ALERT_NOTIFY: {
        const CAlertNotice notice = MakeAlertNotice(fired);
        if (!notice.strSummary.IsEmpty())
            DesktopNotice().Show(notice.strSummary, notice.strBody);
        break;
    }
    default: break;
    }
}
