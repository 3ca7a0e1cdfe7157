// The tray icon, as far as it can be seen without a tray: its image follows the alert
// lamp of the rows (on after a refresh that reaches a band, off once no row shows it),
// its tool tip names the window and the time quotes last arrived, and a click brings
// the window back from the task bar.

#include "tests/ui/UiFixture.h"

#include "tests/support/TestServer.h"

#include <QSystemTrayIcon>

#include <cstdlib>
#include <ctime>

#include "app/TrayIcon.h"
#include "alerts/PriceAlert.h"

namespace {

bool SameImage(const QIcon& a, const QIcon& b)
{
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

// Local time is UTC for the test, so the times shown are known.
class UtcZone {
public:
    UtcZone()
    {
        if (const char* zone = std::getenv("TZ"))
            m_previous = zone, m_bHad = true;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone()
    {
        if (m_bHad)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_previous;
    bool m_bHad = false;
};

// 2026-12-15 14:32:05 UTC.
constexpr std::time_t kUpdated = 1797345125;

class TrayIconTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        s_nAlertSeconds = 0;
        m_server.Answer([](const httplib::Request& request, httplib::Response& response) {
            response.set_content(QuoteRowsPage(SymbolsOf(request.target)), "text/html");
        });
        m_server.Start();
        SetClock([] { return kUpdated; });
    }
    // The portfolio from the server (every symbol at 2), alerts on; IBM's high target
    // is 2, reached by every quote.
    void StartWithBand()
    {
        ASSERT_NO_FATAL_FAILURE(StartStopped());
        Doc()->m_strServerAddr[1] = m_server.Address();
        Doc()->m_nAlertType = 3;
        AddTickers({ "IBM", "MSFT" });
        Doc()->m_arrTickers[0]->m_strHighTarget = "2";
    }
    void Refresh()
    {
        QTest::keyClick(Frame(), Qt::Key_F5);
        ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
        Settle();
    }
    CTrayIcon* Tray() const { return Frame()->TrayIcon(); }
    bool ShowsAlert() const
    {
        return SameImage(Tray()->Tray()->icon(), QIcon(QStringLiteral(":/images/row-alert.svg")));
    }

    UtcZone m_zone;
    CTestServer m_server;
};

TEST_F(TrayIconTest, TheImageFollowsTheLampAndTheToolTipTheLastQuotes)
{
    ASSERT_NO_FATAL_FAILURE(StartWithBand());
    ASSERT_NE(Tray(), nullptr);
    EXPECT_FALSE(Tray()->AlertShown());
    EXPECT_FALSE(ShowsAlert());
    EXPECT_FALSE(Tray()->Tray()->icon().isNull());
    EXPECT_EQ(Tray()->Tray()->toolTip(), Frame()->windowTitle() + "\nNo update yet");

    ASSERT_NO_FATAL_FAILURE(Refresh());
    EXPECT_TRUE(Tray()->AlertShown());
    EXPECT_TRUE(ShowsAlert());
    EXPECT_EQ(Tray()->Tray()->toolTip(), Frame()->windowTitle() + "\nLast update: 14:32:05");

    // The band is moved out of reach: the next quotes take the lamp away.
    Doc()->m_arrTickers[0]->m_strHighTarget = "5";
    SetClock([] { return kUpdated + 60; });
    ASSERT_NO_FATAL_FAILURE(Refresh());
    EXPECT_FALSE(Tray()->AlertShown());
    EXPECT_FALSE(ShowsAlert());
    EXPECT_EQ(Tray()->Tray()->toolTip(), Frame()->windowTitle() + "\nLast update: 14:33:05");
}

TEST_F(TrayIconTest, DeletingTheRowWithTheLampEndsTheAlert)
{
    ASSERT_NO_FATAL_FAILURE(StartWithBand());
    ASSERT_NO_FATAL_FAILURE(Refresh());
    ASSERT_TRUE(Tray()->AlertShown());
    Doc()->m_bAskBeforeDelete = FALSE;
    SelectRows({ 0 });
    Trigger(ID_DELETE_TICKER);
    EXPECT_EQ(RowSymbols(), std::vector<std::string> { "MSFT" });
    EXPECT_FALSE(Tray()->AlertShown());
}

TEST_F(TrayIconTest, ANewPortfolioHasNoUpdateYet)
{
    ASSERT_NO_FATAL_FAILURE(StartWithBand());
    ASSERT_NO_FATAL_FAILURE(Refresh());
    Doc()->SetModifiedFlag(FALSE);
    Trigger(ID_FILE_NEW);
    EXPECT_FALSE(Tray()->AlertShown());
    EXPECT_EQ(Tray()->Tray()->toolTip(), Frame()->windowTitle() + "\nNo update yet");
}

struct CClickCase {
    const char* name;
    QSystemTrayIcon::ActivationReason reason;
    bool maximizedBefore;
    bool restores;
};

class TrayClickTest : public TrayIconTest, public testing::WithParamInterface<CClickCase> { };

TEST_P(TrayClickTest, AClickBringsTheWindowBackAsItWas)
{
    const CClickCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartStopped());
    if (c.maximizedBefore)
        Frame()->showMaximized();
    Frame()->showMinimized();
    Settle();
    ASSERT_TRUE(Frame()->isMinimized());
    emit Tray()->Tray()->activated(c.reason);
    Settle();
    EXPECT_EQ(Frame()->isMinimized(), !c.restores);
    if (c.restores) {
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_EQ(Frame()->isMaximized(), c.maximizedBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Reasons, TrayClickTest,
                         testing::Values(CClickCase { "Click", QSystemTrayIcon::Trigger, false, true },
                                         CClickCase { "ClickOnMaximized", QSystemTrayIcon::Trigger, true, true },
                                         CClickCase { "DoubleClick", QSystemTrayIcon::DoubleClick, false, true },
                                         CClickCase { "ContextMenu", QSystemTrayIcon::Context, false, false }),
                         [](const testing::TestParamInfo<CClickCase>& param) { return std::string(param.param.name); });

TEST(LastUpdateText, SaysTheTimeOfTodayAndTheDateOfAnotherDay)
{
    UtcZone zone;
    EXPECT_EQ(LastUpdateText(0, kUpdated), "No update yet");
    EXPECT_EQ(LastUpdateText(kUpdated, kUpdated + 3600), "Last update: 14:32:05");
    EXPECT_EQ(LastUpdateText(kUpdated, kUpdated + 86400), "Last update: 2026-12-15 14:32:05");
}

} // namespace
