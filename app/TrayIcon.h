#pragma once
// The program's icon in the desktop's system tray, while the desktop has one: its tool
// tip names the window and the time quotes last arrived, its image turns to the alert
// lamp while an alert stands (a row shows the lamp), and a click brings the window back
// from the task bar, raised and active. The state is kept whether a tray is there or
// not, so the icon is right the moment it shows.

#include <QIcon>
#include <QObject>
#include <QString>

#include <ctime>

class QSystemTrayIcon;
class QWidget;

class CTrayIcon final : public QObject {
public:
    // window: what a click restores; the icon lives as long as the window.
    explicit CTrayIcon(QWidget* window);

    // Shows the icon when the desktop has a tray; false when it has none.
    bool ShowIfAvailable();

    // The window's title, first line of the tool tip.
    void SetTitle(const QString& title);
    // alertStanding: a row shows the lamp. lastUpdate: when quotes last arrived, 0 for
    // not yet.
    void SetState(bool alertStanding, std::time_t lastUpdate);

    bool AlertShown() const { return m_bAlert; }
    QString ToolTip() const;
    QSystemTrayIcon* Tray() const { return m_pTray; }

    // The click: the window out of the task bar, on top and active.
    void RestoreWindow();

private:
    void Refresh();

    QWidget* m_pWindow;
    QSystemTrayIcon* m_pTray;
    QIcon m_normal;
    QIcon m_alert;
    QString m_strTitle;
    bool m_bAlert = false;
    std::time_t m_lastUpdate = 0;
};

// "Last update: 14:32:05" for a time of today's date (as now gives it), with the date
// ("Last update: 2026-12-16 14:32:05") for another day; "No update yet" for 0.
QString LastUpdateText(std::time_t lastUpdate, std::time_t now);
