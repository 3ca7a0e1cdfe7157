#include "alerts/ui/DBusNotice.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "platform/DisplayText.h"

namespace {
// The application's name and icon as the desktop entry installs them.
const QString kAppName = QStringLiteral("Tavrin");
const QString kAppIcon = QStringLiteral("tavrin");
const QString kDesktopEntry = QStringLiteral("tavrin");
// "normal": an alert matters, but is not an emergency that must stay on screen.
constexpr unsigned char kUrgencyNormal = 1;
// Let the service keep it on screen as long as it keeps notifications.
constexpr int kServerTimeout = -1;

QDBusMessage Call(const char* method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(CDBusNotice::kService),
                                          QString::fromLatin1(CDBusNotice::kPath),
                                          QString::fromLatin1(CDBusNotice::kInterface), QString::fromLatin1(method));
}
}

CDBusNotice::CDBusNotice(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
}

CDBusNotice::CDBusNotice(QObject* parent)
    : CDBusNotice(QDBusConnection::sessionBus(), parent)
{
}

void CDBusNotice::Show(const CString& summary, const CString& body)
{
    if (!m_bus.isConnected())
        return;
    m_strSummary = ToDisplayText(summary);
    m_strBody = ToDisplayText(body);
    m_bPending = true;
    switch (m_markup) {
    case EMarkup::Unknown: AskCapabilities(); break;
    case EMarkup::Asking:
        // Sent with the latest texts once the capabilities are known.
        break;
    case EMarkup::Plain:
    case EMarkup::Markup: SendNotify(); break;
    }
}

void CDBusNotice::AskCapabilities()
{
    m_markup = EMarkup::Asking;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(Call("GetCapabilities"), kReplyMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        if (reply.isError()) {
            // No service (or none that answers): this alert shows nothing; the next one
            // asks again, in case a service has started since.
            m_markup = EMarkup::Unknown;
            m_bPending = false;
            return;
        }
        m_markup = reply.value().contains(QStringLiteral("body-markup")) ? EMarkup::Markup : EMarkup::Plain;
        if (m_bPending)
            SendNotify();
    });
}

void CDBusNotice::SendNotify()
{
    m_bPending = false;
    // The body is taken as markup by a service that reads it: the texts are escaped so
    // that they show as they are.
    const QString body = m_markup == EMarkup::Markup ? m_strBody.toHtmlEscaped() : m_strBody;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyNormal));
    QDBusMessage message = Call("Notify");
    message << kAppName << m_nShownId << kAppIcon << m_strSummary << body << QStringList() << hints << kServerTimeout;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kReplyMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<unsigned> reply = *call;
        if (reply.isError()) {
            // The service went away: start again with the next alert.
            m_nShownId = 0;
            m_markup = EMarkup::Unknown;
            return;
        }
        m_nShownId = reply.value();
    });
}
