#include "alerts/ui/AlertSound.h"

#include <QCoreApplication>
#include <QPointer>

#include "alerts/ui/QtAlertSound.h"

// User-interface thread only, like the alerts that sound.
namespace {
CAlertSound* g_pInstalled = nullptr;
QPointer<CQtAlertSound> g_pDesktop;
}

CAlertSound& AlertSound()
{
    if (g_pInstalled)
        return *g_pInstalled;
    // Owned by the application object, so its players go before the application does.
    if (!g_pDesktop)
        g_pDesktop = new CQtAlertSound(QCoreApplication::instance());
    return *g_pDesktop;
}

CAlertSound* SetAlertSound(CAlertSound* sound)
{
    CAlertSound* previous = g_pInstalled;
    g_pInstalled = sound;
    return previous;
}
