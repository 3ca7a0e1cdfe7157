#include "alerts/ui/DesktopNotice.h"

#include <QCoreApplication>
#include <QPointer>

#include "alerts/ui/DBusNotice.h"

// User-interface thread only, like the alerts that notify.
namespace {
CDesktopNotice* g_pInstalled = nullptr;
QPointer<CDBusNotice> g_pDesktop;
}

CDesktopNotice& DesktopNotice()
{
    if (g_pInstalled)
        return *g_pInstalled;
    // Owned by the application object, so its calls in flight go before the bus does.
    if (!g_pDesktop)
        g_pDesktop = new CDBusNotice(QCoreApplication::instance());
    return *g_pDesktop;
}

CDesktopNotice* SetDesktopNotice(CDesktopNotice* notice)
{
    CDesktopNotice* previous = g_pInstalled;
    g_pInstalled = notice;
    return previous;
}
