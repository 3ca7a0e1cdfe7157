/*
 * Keeps a tray icon in step with the window's title, alert state and last-update time. SetTitle
 * and SetState store what changed and call Refresh, which picks the alert or normal image and
 * rebuilds the tool tip through ToolTip. Input equal to what is stored returns early, so repeated
 * calls redraw nothing. Any activation other than the context menu restores the window.
 */
#include "app/TrayIcon.h"

#include <QSystemTrayIcon>
#include <QWidget>

#include "platform/Clock.h"

namespace {
QIcon ProgramIcon()
{
    // The installed theme's icon when there is one; the program's own otherwise.
    QIcon own;
    // Three sizes let the tray take the nearest to its own; a theme icon named tavrin wins over
    // them.
    for (int size : { 16, 32, 64 })
        own.addFile(QStringLiteral(":/images/tavrin-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("tavrin"), own);
}
}

CTrayIcon::CTrayIcon(QWidget* window)
    : QObject(window)
    , m_pWindow(window)
    , m_pTray(new QSystemTrayIcon(this))
    , m_normal(ProgramIcon())
    , m_alert(QStringLiteral(":/images/row-alert.svg"))
{
    m_pTray->setObjectName(QStringLiteral("TrayIcon"));
    connect(m_pTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The context menu's button is left to the tray.
        if (reason != QSystemTrayIcon::Context)
            RestoreWindow();
    });
    Refresh();
}

bool CTrayIcon::ShowIfAvailable()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_pTray->show();
    return true;
}

void CTrayIcon::SetTitle(const QString& title)
{
    if (title == m_strTitle)
        return;
    m_strTitle = title;
    Refresh();
}

void CTrayIcon::SetState(bool alertStanding, std::time_t lastUpdate)
{
    // Both values must match to skip, so a new update time alone still rebuilds the tool tip.
    if (alertStanding == m_bAlert && lastUpdate == m_lastUpdate)
        return;
    m_bAlert = alertStanding;
    m_lastUpdate = lastUpdate;
    Refresh();
}

QString CTrayIcon::ToolTip() const
{
    const QString update = LastUpdateText(m_lastUpdate, CurrentTime());
    return m_strTitle.isEmpty() ? update : m_strTitle + QLatin1Char('\n') + update;
}

void CTrayIcon::RestoreWindow()
{
    if (!m_pWindow)
        return;
    // A minimized window comes back as it was before (a maximized one maximized).
    m_pWindow->setWindowState((m_pWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_pWindow->show();
    m_pWindow->raise();
    m_pWindow->activateWindow();
}

void CTrayIcon::Refresh()
{
    m_pTray->setIcon(m_bAlert ? m_alert : m_normal);
    m_pTray->setToolTip(ToolTip());
}

QString LastUpdateText(std::time_t lastUpdate, std::time_t now)
{
    if (lastUpdate == 0)
        return QStringLiteral("No update yet");
    const std::tm when = LocalTime(lastUpdate);
    const std::tm today = LocalTime(now);
    // Same day means same year and day of year in local time: 23:59 yesterday and 00:01 today
    // differ in tm_yday, so the date is shown.
    const bool sameDay = when.tm_year == today.tm_year && when.tm_yday == today.tm_yday;
    char text[32];
    std::strftime(text, sizeof text, sameDay ? "%H:%M:%S" : "%Y-%m-%d %H:%M:%S", &when);
    return QStringLiteral("Last update: ") + QString::fromLatin1(text);
}
