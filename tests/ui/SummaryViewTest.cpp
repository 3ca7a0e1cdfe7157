// The market summary in the window: the Summary menu's commands queue their request
// and wait for its page, the page (served by a real HTTP server on 127.0.0.1) brings up
// the summary view with its report, and View Quotes and View Market Summary switch
// between the two views, from the menu and from the keys.

#include "tests/ui/UiFixture.h"

#include <QPainter>

#include <array>
#include <string>

#include "summary/ui/MktSumVw.h"
#include "summary/ui/SummaryCommands.h"
#include "tests/ui/DrawnTexts.h"
#include "tests/support/Gate.h"
#include "tests/support/SummaryPageText.h"
#include "tests/support/TestServer.h"

namespace {

constexpr std::array<unsigned, 3> kSummaryCommands = { ID_SUMMARY_NYSE, ID_SUMMARY_NASDAQ, ID_SUMMARY_AMEX };

// A NASDAQ page of three short lists, told apart from the NYSE page by its symbols.
std::string ShortNasdaqPage()
{
    return SummaryPage("NASDAQ at the close",
                       SummarySection("Top 10 NASDAQ Volume Leaders", RowTexts("NV", 3)) +
                           SummarySection("Top 10 NASDAQ Percentage Gainers", RowTexts("NG", 2)) +
                           SummarySection("Top 10 NASDAQ Percentage Losers", RowTexts("NL", 1)));
}

// The summary server: a full NYSE page at once; the NASDAQ page once the test opens
// the gate; for AMEX a summary page that names no exchange at all.
class CSummaryServer {
public:
    CSummaryServer()
    {
        m_server.Answer([this](const httplib::Request& request, httplib::Response& response) {
            std::string page;
            if (request.target.find("nyset") != std::string::npos) {
                page = FullSummaryPage("NYSE");
            } else if (request.target.find("nasdaqt") != std::string::npos) {
                m_nasdaqGate.Wait();
                page = ShortNasdaqPage();
            } else {
                page = SummaryPage("Closed for the holiday", "");
            }
            response.set_content(page, "text/html");
        });
        m_server.Start();
    }
    ~CSummaryServer()
    {
        m_nasdaqGate.Open();
        m_server.Stop();
    }

    CTestServer m_server;
    CGate m_nasdaqGate;
};

class SummaryViewTest : public UiFixture {
protected:
    void StartWithServer(const CString& address)
    {
        // The title row's time comes from the program's clock.
        std::tm local {};
        local.tm_year = 125;
        local.tm_mon = 2;
        local.tm_mday = 14;
        local.tm_hour = 10;
        local.tm_min = 15;
        local.tm_sec = 30;
        local.tm_isdst = -1;
        const std::time_t now = std::mktime(&local);
        SetClock([now] { return now; });
        Start();
        ASSERT_TRUE(m_bStarted);
        Doc()->m_strServerAddr[0] = address;
    }
    // The summary view while it is the frame's active view, else null.
    CMktSumVw* ActiveSummary() const { return dynamic_cast<CMktSumVw*>(Frame()->GetActiveView()); }
    CMktSumVw* SummaryView() const { return View()->Summary().m_pSummaryView; }
    bool SummaryCommandsEnabled(bool enabled) const
    {
        for (unsigned id : kSummaryCommands)
            if (IsEnabled(id) != enabled)
                return false;
        return true;
    }
    // The text of one cell of the summary view.
    std::string Cell(int row, int column) const
    {
        return std::string(SummaryView()->Model().Row(row).texts[static_cast<std::size_t>(column)]);
    }
    // Asks for the NYSE summary and waits until its report is shown.
    void ShowNyseSummary()
    {
        Trigger(ID_SUMMARY_NYSE);
        ASSERT_TRUE(WaitFor([this] { return ActiveSummary() && ActiveSummary()->Model().GetItemCount() == 42; }));
        ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    }
    void PressKey(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Frame();
        QTest::keyClick(target, key, Qt::ControlModifier);
        Settle();
    }
};

TEST_F(SummaryViewTest, TheSummaryAndViewMenusCarryTheirEntriesAndKeys)
{
    Start();
    for (const auto& [id, text] :
         std::vector<std::pair<unsigned, const char*>> { { ID_SUMMARY_NYSE, "&NYSE" },
                                                         { ID_SUMMARY_NASDAQ, "NASDA&Q" },
                                                         { ID_SUMMARY_AMEX, "&AMEX" },
                                                         { ID_VIEW_SUMMARY, "View &Market Summary\tCtrl+M" },
                                                         { ID_VIEW_QUOTES, "View &Quotes\tCtrl+Q" } })
        EXPECT_EQ(Frame()->MenuAction(id)->text(), QString::fromLatin1(text)) << id;
    EXPECT_EQ(Frame()->MenuAction(ID_VIEW_SUMMARY)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(Frame()->MenuAction(ID_VIEW_QUOTES)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(SummaryViewTest, TheNyseCommandQueuesOneRequestAndWaitsForItsPage)
{
    CSummaryServer server;
    StartWithServer(server.m_server.Address());
    EXPECT_TRUE(SummaryCommandsEnabled(true));

    // With no worker running the request stays in the queue as the command made it.
    View()->Feed().StopWorkers();
    Trigger(ID_SUMMARY_NYSE);
    {
        CSingleLock lock(Doc()->m_mutex);
        ASSERT_EQ(Doc()->m_arrRequests.size(), 1u);
        const CRequest& request = *Doc()->m_arrRequests.front();
        EXPECT_EQ(request.m_strURL,
                  "http://" + server.m_server.Address() + "/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc");
        EXPECT_EQ(request.m_strTag, "NYSE");
        EXPECT_TRUE(request.m_strAltURL.IsEmpty());
    }
    EXPECT_EQ(View()->Feed().m_nOutstanding, 1);
    EXPECT_TRUE(View()->Feed().m_bSummaryPending);
    EXPECT_TRUE(SummaryCommandsEnabled(false));

    // Workers again: the page arrives and the summary view shows it.
    View()->Feed().CreateWorkers();
    ASSERT_TRUE(WaitFor([this] { return ActiveSummary() != nullptr; }));
    EXPECT_FALSE(View()->Feed().m_bSummaryPending);
    ASSERT_EQ(server.m_server.RequestCount(), 1u);
    EXPECT_EQ(server.m_server.Seen()[0].target, "/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc");
    EXPECT_EQ(server.m_server.Seen()[0].method, "POST");
}

TEST_F(SummaryViewTest, TheCommandsComeBackWhenThePageIsShownWhileOtherRequestsAreOut)
{
    CSummaryServer summary;
    CTestServer quotes;
    CGate quoteGate;
    quotes.Answer([&quoteGate](const httplib::Request&, httplib::Response& response) {
        quoteGate.Wait();
        response.set_content("no quotes", "text/html");
    });
    quotes.Start();
    StartWithServer(summary.m_server.Address());
    Doc()->m_strServerAddr[1] = quotes.Address();
    AddTickers({ "IBM" });
    Trigger(ID_VIEW_REFRESH);
    quoteGate.AwaitWaiting(1);

    Trigger(ID_SUMMARY_NYSE);
    EXPECT_TRUE(SummaryCommandsEnabled(false));
    ASSERT_TRUE(WaitFor([this] { return ActiveSummary() != nullptr; }));
    // The quote request is still out, yet the summary is no longer awaited: the
    // quotes view enables its summary commands again.
    EXPECT_EQ(View()->Feed().m_nOutstanding, 1);
    EXPECT_FALSE(View()->Feed().m_bSummaryPending);
    for (unsigned id : kSummaryCommands) {
        CCmdUI ui;
        ASSERT_TRUE(View()->OnUpdateCmdUI(id, ui));
        EXPECT_TRUE(ui.bEnabled) << id;
    }
    quoteGate.Open();
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    quotes.Stop();
}

TEST_F(SummaryViewTest, TheCommandsComeBackWhenEveryRequestIsAnsweredWithoutAPage)
{
    // A closed port: the fetch fails and the request is answered without a page.
    CString closed;
    {
        CTestServer gone;
        gone.Start();
        closed = gone.Address();
    }
    StartWithServer(closed);
    // The failure comes at once: the request waits in the queue until the commands
    // have been looked at.
    View()->Feed().StopWorkers();
    Trigger(ID_SUMMARY_AMEX);
    EXPECT_TRUE(SummaryCommandsEnabled(false));
    View()->Feed().CreateWorkers();
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }, 30000));
    EXPECT_FALSE(View()->Feed().m_bSummaryPending);
    EXPECT_TRUE(SummaryCommandsEnabled(true));
    // No page, no summary view.
    EXPECT_EQ(Frame()->GetActiveView(), View());
    EXPECT_EQ(View()->Summary().m_pSummaryView, nullptr);
    EXPECT_FALSE(IsEnabled(ID_VIEW_SUMMARY));
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(SummaryViewTest, APageFillsTheReportWithItsHeadingsAndAnImageByTheChangesSign)
{
    CSummaryServer server;
    StartWithServer(server.m_server.Address());
    ShowNyseSummary();
    CMktSumVw* view = SummaryView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Frame()->GetActiveView(), view);

    // The five columns: titles, alignment and widths.
    const std::array<const char*, 5> titles = { "Ticker", "Last", "Change", "Pct Change", "Volume" };
    const std::array<int, 5> widths = { 100, 100, 150, 100, 100 };
    ASSERT_EQ(view->GetColumnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(view->Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        EXPECT_EQ(view->Model().Columns()[c].bRight, c > 0) << c;
        EXPECT_EQ(view->GetColumnWidth(c), widths[c]) << c;
    }

    // Title, headings and blank rows: text in the middle column only, the plain image.
    const std::vector<std::pair<int, std::string>> headings = {
        { 0, "NYSE ( As of 10:15:30 )" },
        { 1, "Top 10 Volume" },
        { 2, "   Leaders   " },
        { 3, "" },
        { 14, "" },
        { 15, "Top 10 Pct" },
        { 16, "   Gainers   " },
        { 17, "" },
        { 28, "" },
        { 29, "Top 10 Pct" },
        { 30, "   Losers   " },
        { 31, "" },
    };
    for (const auto& [row, text] : headings) {
        EXPECT_EQ(Cell(row, 2), text) << row;
        for (int c : { 0, 1, 3, 4 })
            EXPECT_EQ(Cell(row, c), "") << row << "," << c;
        EXPECT_EQ(view->Model().Row(row).iImage, 0) << row;
    }

    // The entries in list order, each with the image of its change: up, down, unchanged.
    const struct {
        int firstRow;
        const char* prefix;
    } lists[] = { { 4, "V" }, { 18, "G" }, { 32, "L" } };
    const int images[] = { 2, 1, 0 };
    for (const auto& list : lists) {
        const std::vector<CSummaryRowText> rows = RowTexts(list.prefix, 10);
        for (int i = 0; i < 10; ++i) {
            const int row = list.firstRow + i;
            const CSummaryRowText& expected = rows[static_cast<std::size_t>(i)];
            EXPECT_EQ(Cell(row, 0), expected.symbol) << row;
            EXPECT_EQ(Cell(row, 1), expected.last) << row;
            EXPECT_EQ(Cell(row, 2), expected.change) << row;
            EXPECT_EQ(Cell(row, 3), expected.pct) << row;
            EXPECT_EQ(Cell(row, 4), expected.volume) << row;
            EXPECT_EQ(view->Model().Row(row).iImage, images[i % 3]) << row;
        }
    }
}

TEST_F(SummaryViewTest, TheTitleAndHeadingsShowWholeAtTheColumnWidths)
{
    CSummaryServer server;
    StartWithServer(server.m_server.Address());
    ShowNyseSummary();
    CMktSumVw* view = SummaryView();
    const QString title = QStringLiteral("NYSE ( As of 10:15:30 )");
    // The title is wider than the 150 pixels of its own column.
    ASSERT_GT(view->ReportList()->fontMetrics().horizontalAdvance(title) + 12, view->GetColumnWidth(2));

    const auto drawn = [view](int row) {
        CDrawnTexts device(QSize(800, 40));
        QPainter painter(&device);
        view->DrawItem(&painter, row, QRect(0, 0, 800, 20));
        painter.end();
        return device.Strings();
    };
    EXPECT_EQ(drawn(0), std::vector<QString> { title });
    EXPECT_EQ(drawn(1), std::vector<QString> { QStringLiteral("Top 10 Volume") });
    EXPECT_EQ(drawn(2), std::vector<QString> { QStringLiteral("   Leaders   ") });
    // An entry's cells stay in their own columns.
    const std::vector<QString> entry = drawn(4);
    ASSERT_EQ(entry.size(), 5u);
    EXPECT_EQ(entry[0], QString::fromStdString(Cell(4, 0)));
}

TEST_F(SummaryViewTest, APageWithEmptyListsShowsTheTwelveRowLayout)
{
    CTestServer server;
    server.Answer([](const httplib::Request&, httplib::Response& response) {
        response.set_content(SummaryPage("NYSE: no trading today", ""), "text/html");
    });
    server.Start();
    StartWithServer(server.Address());
    Trigger(ID_SUMMARY_NYSE);
    ASSERT_TRUE(WaitFor([this] { return ActiveSummary() && ActiveSummary()->Model().GetItemCount() > 0; }));
    ASSERT_EQ(SummaryView()->Model().GetItemCount(), 12);
    const char* const middle[] = { "NYSE ( As of 10:15:30 )",
                                   "Top 10 Volume",
                                   "   Leaders   ",
                                   "",
                                   "",
                                   "Top 10 Pct",
                                   "   Gainers   ",
                                   "",
                                   "",
                                   "Top 10 Pct",
                                   "   Losers   ",
                                   "" };
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(Cell(row, 2), middle[row]) << row;
        EXPECT_EQ(Cell(row, 0), "") << row;
    }
    server.Stop();
}

TEST_F(SummaryViewTest, ANasdaqPageWhileTheNyseSummaryIsShownReplacesItThere)
{
    CSummaryServer server;
    StartWithServer(server.m_server.Address());
    ShowNyseSummary();
    // The Summary menu belongs to the quotes view: ask from there, then come back to
    // the NYSE report while the NASDAQ page is on its way.
    Trigger(ID_VIEW_QUOTES);
    Trigger(ID_SUMMARY_NASDAQ);
    server.m_nasdaqGate.AwaitWaiting(1);
    Trigger(ID_VIEW_SUMMARY);
    ASSERT_NE(ActiveSummary(), nullptr);
    EXPECT_EQ(Cell(0, 2), "NYSE ( As of 10:15:30 )");

    server.m_nasdaqGate.Open();
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    ASSERT_EQ(ActiveSummary(), SummaryView());
    ASSERT_EQ(SummaryView()->Model().GetItemCount(), 4 + 3 + 4 + 2 + 4 + 1);
    EXPECT_EQ(Cell(0, 2), "NASDAQ ( As of 10:15:30 )");
    EXPECT_EQ(Cell(4, 0), "NVA");
    EXPECT_EQ(Cell(11, 0), "NGA");
    EXPECT_EQ(Cell(17, 0), "NLA");
}

TEST_F(SummaryViewTest, APageNamingNoExchangeLeavesTheReportAsItWas)
{
    CSummaryServer server;
    StartWithServer(server.m_server.Address());
    ShowNyseSummary();
    Trigger(ID_VIEW_QUOTES);
    Trigger(ID_SUMMARY_AMEX);
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    // The summary view comes up for the page, still showing the NYSE report.
    EXPECT_EQ(ActiveSummary(), SummaryView());
    ASSERT_EQ(SummaryView()->Model().GetItemCount(), 42);
    EXPECT_EQ(Cell(0, 2), "NYSE ( As of 10:15:30 )");
    EXPECT_EQ(Cell(4, 0), "VA");
}

TEST_F(SummaryViewTest, ViewQuotesGoesBackAndFreesTheCommandsWhileARequestIsOut)
{
    CSummaryServer server;
    StartWithServer(server.m_server.Address());
    ShowNyseSummary();
    Trigger(ID_VIEW_QUOTES);
    Trigger(ID_SUMMARY_NASDAQ);
    server.m_nasdaqGate.AwaitWaiting(1);
    Trigger(ID_VIEW_SUMMARY);
    ASSERT_NE(ActiveSummary(), nullptr);

    Trigger(ID_VIEW_QUOTES);
    EXPECT_EQ(Frame()->GetActiveView(), View());
    EXPECT_EQ(View()->Feed().m_nOutstanding, 1);
    EXPECT_FALSE(View()->Feed().m_bSummaryPending);
    EXPECT_TRUE(SummaryCommandsEnabled(true));
    EXPECT_TRUE(IsEnabled(ID_VIEW_SUMMARY));
    EXPECT_FALSE(IsEnabled(ID_VIEW_QUOTES));
}

TEST_F(SummaryViewTest, ViewMarketSummaryIsDisabledBeforeTheFirstPage)
{
    Start();
    EXPECT_FALSE(IsEnabled(ID_VIEW_SUMMARY));
    EXPECT_FALSE(IsEnabled(ID_VIEW_QUOTES));
    PressKey(Qt::Key_M);
    EXPECT_EQ(Frame()->GetActiveView(), View());
    EXPECT_EQ(View()->Summary().m_pSummaryView, nullptr);
}

TEST_F(SummaryViewTest, CtrlQAndCtrlMSwitchBetweenTheViews)
{
    CSummaryServer server;
    StartWithServer(server.m_server.Address());
    ShowNyseSummary();
    CMktSumVw* summary = SummaryView();
    summary->ReportList()->setFocus();
    Settle();

    PressKey(Qt::Key_Q);
    EXPECT_EQ(Frame()->GetActiveView(), View());
    EXPECT_TRUE(View()->isVisible());
    EXPECT_FALSE(summary->isVisible());
    // Ctrl+Q means nothing to the quotes view.
    PressKey(Qt::Key_Q);
    EXPECT_EQ(Frame()->GetActiveView(), View());

    PressKey(Qt::Key_M);
    EXPECT_EQ(Frame()->GetActiveView(), summary);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_EQ(summary->Model().GetItemCount(), 42);
    // Ctrl+M means nothing to the summary view.
    PressKey(Qt::Key_M);
    EXPECT_EQ(Frame()->GetActiveView(), summary);
    PressKey(Qt::Key_Q);
    EXPECT_EQ(Frame()->GetActiveView(), View());
}

} // namespace
