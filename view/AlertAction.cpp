/*
 * Carries out one alert by its type. It flashes or raises the main window when one is given, or
 * plays a tone or a wave file through AlertSound. Any other type falls to the default case and
 * does nothing.
 */
#include "view/AlertAction.h"

#include <QApplication>
#include <QWidget>

#include "view/AlertSound.h"

void RaiseAlert(int type, const CString& waveFile, QWidget* mainWindow)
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
    case ALERT_BEEP:
        AlertSound().Beep(kAlertBeepFrequency, kAlertBeepMilliseconds);
        break;
    case ALERT_WAVE:
        if (!waveFile.IsEmpty())
            AlertSound().PlayWaveFile(waveFile);
        break;
    default:
        break;
    }
}
