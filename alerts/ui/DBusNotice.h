#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications) over D-Bus. Every call is asynchronous with a bounded
// wait for its answer, so a service that is missing, slow or hung never holds up the
// window. The service's capabilities are asked once: the body is escaped when the
// service reads markup, so a symbol or a price can never become a link or an image.
// Each notification replaces the one shown before, so a repeating alert does not pile
// up notifications.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "alerts/ui/DesktopNotice.h"

class CDBusNotice final : public QObject, public CDesktopNotice {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    // How long a call may wait for the service's answer.
    static constexpr int kReplyMilliseconds = 5000;

    // bus: where the service is looked for, the session bus unless told.
    explicit CDBusNotice(const QDBusConnection& bus, QObject* parent = nullptr);
    explicit CDBusNotice(QObject* parent = nullptr);

    void Show(const CString& summary, const CString& body) override;

    // The id the service gave the notification shown last, 0 when none is known.
    unsigned ShownId() const { return m_nShownId; }
    // Whether the service's capabilities are being asked for (a notification may wait
    // for the answer).
    bool Asking() const { return m_markup == EMarkup::Asking; }

private:
    enum class EMarkup { Unknown, Asking, Plain, Markup };

    void AskCapabilities();
    void SendNotify();

    QDBusConnection m_bus;
    EMarkup m_markup = EMarkup::Unknown;
    unsigned m_nShownId = 0;
    // The notification waiting for the capabilities' answer: the latest one asked for.
    bool m_bPending = false;
    QString m_strSummary;
    QString m_strBody;
};
