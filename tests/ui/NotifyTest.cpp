// Price alerts as desktop notifications, on the test's own session bus: a fake
// org.freedesktop.Notifications service registered from the test records the calls it
// receives. The window's alert step sends one Notify naming the symbol, the price and
// the band, and the next one replaces it; a service that reads markup gets the body
// escaped; without a service, with a service that never answers, or without a bus, the
// alert still works and nothing waits.

#include "tests/ui/UiFixture.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>

#include "alerts/PriceAlert.h"
#include "alerts/ui/AlertAction.h"
#include "alerts/ui/DBusNotice.h"
#include "alerts/ui/DesktopNotice.h"

namespace {

// A notification service on its own connection to the session bus: records every call
// and, when it answers, gives its capabilities and numbers the notifications from 1.
class CFakeNotifications final : public QDBusVirtualObject {
public:
    CFakeNotifications(const QStringList& capabilities, bool answers)
        : m_capabilities(capabilities)
        , m_bAnswers(answers)
        , m_name(QStringLiteral("fake-notifications-%1").arg(++s_nConnections))
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name))
    {
    }
    ~CFakeNotifications() override
    {
        m_bus.unregisterService(QString::fromLatin1(CDBusNotice::kService));
        m_bus.unregisterObject(QString::fromLatin1(CDBusNotice::kPath));
        QDBusConnection::disconnectFromBus(m_name);
    }
    bool Register()
    {
        return m_bus.isConnected() && m_bus.registerVirtualObject(QString::fromLatin1(CDBusNotice::kPath), this) &&
               m_bus.registerService(QString::fromLatin1(CDBusNotice::kService));
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(CDBusNotice::kInterface))
            return false;
        m_calls.push_back(message);
        if (!m_bAnswers)
            return true;
        if (message.member() == QLatin1String("GetCapabilities"))
            connection.send(message.createReply(QVariant(m_capabilities)));
        else if (message.member() == QLatin1String("Notify"))
            connection.send(message.createReply(QVariant::fromValue(++m_nLastId)));
        else
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }

    int Count(const char* member) const
    {
        return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(), [member](const QDBusMessage& call) {
            return call.member() == QLatin1String(member);
        }));
    }
    // The arguments of the n-th Notify.
    QList<QVariant> Notify(int n) const
    {
        for (const QDBusMessage& call : m_calls)
            if (call.member() == QLatin1String("Notify") && n-- == 0)
                return call.arguments();
        return {};
    }

private:
    static inline int s_nConnections = 0;
    QStringList m_capabilities;
    bool m_bAnswers;
    QString m_name;
    QDBusConnection m_bus;
    std::vector<QDBusMessage> m_calls;
    unsigned m_nLastId = 0;
};

const QStringList kPlainService = { QStringLiteral("body") };
const QStringList kMarkupService = { QStringLiteral("body"), QStringLiteral("body-markup") };

// Notify's arguments: app_name, replaces_id, app_icon, summary, body, actions, hints,
// expire_timeout.
enum { kAppName, kReplacesId, kAppIcon, kSummary, kBody, kActions, kHints, kTimeout, kNotifyArguments };

class NotifyTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        s_nAlertSeconds = 0;
        m_notice = std::make_unique<CDBusNotice>();
        m_previous = SetDesktopNotice(m_notice.get());
    }
    void TearDown() override
    {
        SetDesktopNotice(m_previous);
        UiFixture::TearDown();
        m_notice.reset();
    }
    // The window with one stock at 2 whose high target is 2, notifications chosen and
    // the portfolio tested at every tick.
    void StartWithReachedBand()
    {
        ASSERT_NO_FATAL_FAILURE(StartStopped());
        Doc()->m_nAlertType = ALERT_NOTIFY;
        Doc()->m_nAlertRepeat = 1;
        Doc()->m_nAlertFrequency = 1;
        AddTickers({ "IBM" });
        Doc()->m_arrTickers[0]->m_strHighTarget = "2";
        ASSERT_NE(View()->Feed().ApplyQuote("IBM", "2", "+1", "2", "1", "7,000"), nullptr);
        View()->ShowTickerRow(Doc()->m_arrTickers[0].get(), -1);
    }
    int RowImage(int row) const { return View()->Model().Row(row).iImage - View()->m_nImageBase; }

    std::unique_ptr<CDBusNotice> m_notice;
    CDesktopNotice* m_previous = nullptr;
};

TEST_F(NotifyTest, TheAlertStepNotifiesWithSymbolPriceAndBandAndTheNextReplacesIt)
{
    CFakeNotifications service(kPlainService, true);
    ASSERT_TRUE(service.Register());
    ASSERT_NO_FATAL_FAILURE(StartWithReachedBand());

    EXPECT_TRUE(View()->AlertTick());
    ASSERT_TRUE(WaitFor([&] { return service.Count("Notify") == 1; }));
    const QList<QVariant> first = service.Notify(0);
    ASSERT_EQ(first.size(), kNotifyArguments);
    EXPECT_EQ(first[kAppName].toString(), "Tavrin");
    EXPECT_EQ(first[kReplacesId].toUInt(), 0u);
    EXPECT_EQ(first[kAppIcon].toString(), "tavrin");
    EXPECT_EQ(first[kSummary].toString(), "Price alert: IBM");
    EXPECT_EQ(first[kBody].toString(), "IBM at 2 reached its high target of 2");
    EXPECT_TRUE(first[kActions].toStringList().isEmpty());
    const QVariantMap hints = qdbus_cast<QVariantMap>(first[kHints].value<QDBusArgument>());
    EXPECT_EQ(hints.value("desktop-entry").toString(), "tavrin");
    EXPECT_EQ(hints.value("urgency").toInt(), 1);
    EXPECT_EQ(first[kTimeout].toInt(), -1);
    EXPECT_EQ(RowImage(0), kAlertLampImage);

    // Repeating alerts take the place of the notification shown, instead of piling up.
    ASSERT_TRUE(WaitFor([&] { return m_notice->ShownId() == 1; }));
    EXPECT_TRUE(View()->AlertTick());
    ASSERT_TRUE(WaitFor([&] { return service.Count("Notify") == 2; }));
    EXPECT_EQ(service.Notify(1)[kReplacesId].toUInt(), 1u);
    // The capabilities are asked once.
    EXPECT_EQ(service.Count("GetCapabilities"), 1);
}

TEST_F(NotifyTest, OtherAlertTypesSendNothing)
{
    CFakeNotifications service(kPlainService, true);
    ASSERT_TRUE(service.Register());
    ASSERT_NO_FATAL_FAILURE(StartWithReachedBand());
    Doc()->m_nAlertType = ALERT_FLASH;
    EXPECT_TRUE(View()->AlertTick());
    // A call of our own on the same connection: had the alert sent anything, the service
    // would have it before this one.
    const QDBusMessage probe = QDBusMessage::createMethodCall(
        QString::fromLatin1(CDBusNotice::kService), QString::fromLatin1(CDBusNotice::kPath),
        QString::fromLatin1(CDBusNotice::kInterface), QStringLiteral("GetCapabilities"));
    EXPECT_EQ(QDBusConnection::sessionBus().call(probe, QDBus::BlockWithGui).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(service.Count("GetCapabilities"), 1);
    EXPECT_EQ(service.Count("Notify"), 0);
}

struct CMarkupCase {
    const char* name;
    QStringList capabilities;
    const char* body;
};

class NotifyMarkupTest : public NotifyTest, public testing::WithParamInterface<CMarkupCase> { };

TEST_P(NotifyMarkupTest, TheBodyShowsAsItIsWhateverTheServiceReads)
{
    const CMarkupCase& c = GetParam();
    CFakeNotifications service(c.capabilities, true);
    ASSERT_TRUE(service.Register());
    m_notice->Show("Price alert: A<B", "A<B> at 1 & <a href=\"x\">more</a>");
    ASSERT_TRUE(WaitFor([&] { return service.Count("Notify") == 1; }));
    EXPECT_EQ(service.Notify(0)[kSummary].toString(), "Price alert: A<B");
    EXPECT_EQ(service.Notify(0)[kBody].toString(), QString::fromLatin1(c.body));
}

INSTANTIATE_TEST_SUITE_P(
    Services, NotifyMarkupTest,
    testing::Values(CMarkupCase { "Plain", kPlainService, "A<B> at 1 & <a href=\"x\">more</a>" },
                    CMarkupCase { "Markup", kMarkupService,
                                  "A&lt;B&gt; at 1 &amp; &lt;a href=&quot;x&quot;&gt;more&lt;/a&gt;" }),
    [](const testing::TestParamInfo<CMarkupCase>& param) { return std::string(param.param.name); });

TEST_F(NotifyTest, WithoutAServiceTheAlertStillWorksAndALaterServiceIsFound)
{
    ASSERT_NO_FATAL_FAILURE(StartWithReachedBand());
    EXPECT_TRUE(View()->AlertTick());
    EXPECT_EQ(RowImage(0), kAlertLampImage);
    // The bus answers at once that nobody has the name.
    ASSERT_TRUE(WaitFor([&] { return !m_notice->Asking(); }));
    EXPECT_EQ(m_notice->ShownId(), 0u);

    CFakeNotifications service(kPlainService, true);
    ASSERT_TRUE(service.Register());
    EXPECT_TRUE(View()->AlertTick());
    ASSERT_TRUE(WaitFor([&] { return service.Count("Notify") == 1; }));
}

TEST_F(NotifyTest, AServiceThatNeverAnswersHoldsNothingUp)
{
    CFakeNotifications service(kPlainService, false);
    ASSERT_TRUE(service.Register());
    ASSERT_NO_FATAL_FAILURE(StartWithReachedBand());
    EXPECT_TRUE(View()->AlertTick());
    ASSERT_TRUE(WaitFor([&] { return service.Count("GetCapabilities") == 1; }));
    // The window goes on: the next steps run and fire while the question is unanswered,
    // and they wait for the one answer instead of asking again.
    EXPECT_TRUE(View()->AlertTick());
    EXPECT_TRUE(View()->AlertTick());
    EXPECT_TRUE(m_notice->Asking());
    Settle();
    EXPECT_EQ(service.Count("GetCapabilities"), 1);
    EXPECT_EQ(service.Count("Notify"), 0);
}

TEST(DBusNoticeWithoutBus, ShowsNothingAndSaysNothing)
{
    const QString name = QStringLiteral("no-bus");
    {
        CDBusNotice notice(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tavrin-bus"), name));
        notice.Show("Price alert: IBM", "IBM at 2 reached its high target of 2");
        EXPECT_FALSE(notice.Asking());
        EXPECT_EQ(notice.ShownId(), 0u);
    }
    QDBusConnection::disconnectFromBus(name);
}

} // namespace
