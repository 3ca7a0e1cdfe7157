// The chart commands through the window: their menu entries, keys and prompts, when
// each is enabled, Refresh Graphs writing the charts of a real server into the chart
// folder while the chart window follows, and Technical Charting asking for a chart
// with the settings stored in its record.

#include "tests/ui/UiFixture.h"

#include <QComboBox>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>

#include "charts/ui/ChartWindow.h"
#include "charts/ui/TechChartDlg.h"
#include "platform/OpenExternal.h"
#include "tests/support/TestServer.h"
#include "tests/ui/ChartFiles.h"

namespace {

// Each test starts stopped with its own empty charts folder. The chart directory is stored with a
// trailing slash because file names are appended to it directly.
class ChartCommandsTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        StartStopped();
        m_folder = m_dir.filePath(QStringLiteral("charts"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        Doc()->m_strChartDir = m_folder.toStdString() + "/";
    }
    // Builds the full path of a file in this test's chart folder.
    QString ChartPath(const char* name) const { return m_folder + QLatin1Char('/') + QLatin1String(name); }
    // Targets are sorted so the comparison does not depend on the order in which requests arrived.
    std::vector<std::string> Targets(const CTestServer& server) const
    {
        std::vector<std::string> targets;
        for (const CSeenRequest& seen : server.Seen())
            targets.push_back(seen.target);
        std::sort(targets.begin(), targets.end());
        return targets;
    }

    QString m_folder;
};

TEST_F(ChartCommandsTest, ChartMenuCarriesItsTextsKeysAndPrompts)
{
    // The top-level menu is found by its text. In the entry list, separators become "-" so their
    // positions are checked too.
    QMenu* charts = nullptr;
    for (QAction* menu : Frame()->menuBar()->actions())
        if (menu->text() == QStringLiteral("&Charts"))
            charts = menu->menu();
    ASSERT_NE(charts, nullptr);
    QStringList entries;
    for (QAction* action : charts->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList { "Get selected graph\tCtrl+G", "Compare Char&ts\tCtrl+T", "-",
                                      "Technica&l Charting ...\tCtrl+L", "Get Selected Technical Charts",
                                      "Get All Technical Charts", "-", "&Show Charts", "Open Chart &Folder" }));
    const struct {
        unsigned id;
        QKeySequence key;
        const char* prompt;
    } commands[] = {
        { ID_GET_CHART, QKeySequence(Qt::CTRL | Qt::Key_G), "Get chart for the selected ticker." },
        { ID_COMPARE_CHARTS, QKeySequence(Qt::CTRL | Qt::Key_T), "Compare charts." },
        { ID_REFRESH_GRAPHS, QKeySequence(Qt::Key_F6), "Refresh graphs of all the stocks in the portfolio." },
        { ID_TECH_CHARTING, QKeySequence(Qt::CTRL | Qt::Key_L), "" },
        { ID_GET_SELECTED_TECH, QKeySequence(), "Get technical charts for selected tickers." },
        { ID_GET_ALL_TECH, QKeySequence(), "Get technical charts for all tickers." },
        { ID_SHOW_CHARTS, QKeySequence(), "Show the charts in the chart folder." },
        { ID_OPEN_CHART_FOLDER, QKeySequence(), "Open the chart folder in the file manager." },
    };
    for (const auto& command : commands) {
        QAction* action = Frame()->MenuAction(command.id);
        ASSERT_NE(action, nullptr) << command.id;
        EXPECT_EQ(action->shortcut(), command.key) << command.id;
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(command.prompt)) << command.id;
    }
    EXPECT_EQ(Frame()->MenuAction(ID_REFRESH_GRAPHS)->text(), QStringLiteral("Refresh Graphs\tF6"));
}

TEST_F(ChartCommandsTest, EachCommandIsEnabledByItsRule)
{
    // Each case gives one flag per id, in this order. With no rows, only Technical Charting, Get
    // All Technical Charts, Show Charts and the folder are enabled. Rows add the two refreshes.
    // One selected row adds Get Chart and Get Selected Technical Charts, while Compare Charts
    // needs two selected rows.
    const unsigned ids[] = { ID_GET_CHART,    ID_COMPARE_CHARTS, ID_REFRESH_GRAPHS,
                             ID_VIEW_REFRESH, ID_TECH_CHARTING,  ID_GET_SELECTED_TECH,
                             ID_GET_ALL_TECH, ID_SHOW_CHARTS,    ID_OPEN_CHART_FOLDER };
    const struct {
        int rows;
        std::vector<int> selected;
        const char* enabled; // one flag per id above
    } cases[] = {
        { 0, {}, "000010111" },
        { 3, {}, "001110111" },
        { 3, { 1 }, "101111111" },
        { 3, { 0, 2 }, "111111111" },
    };
    for (const auto& c : cases) {
        // The previous case's tickers are removed and the list rebuilt, so the row count starts
        // from zero.
        Doc()->DeleteContents();
        View()->OnRebuildList();
        for (int i = 0; i < c.rows; ++i)
            AddTickers({ i == 0 ? "IBM" : i == 1 ? "GE" : "MSFT" });
        SelectRows(c.selected);
        std::string enabled;
        for (unsigned id : ids)
            enabled += IsEnabled(id) ? '1' : '0';
        EXPECT_EQ(enabled, c.enabled) << c.rows << " rows, " << c.selected.size() << " selected";
    }
}

TEST_F(ChartCommandsTest, RefreshGraphsWritesTheServersChartsWhileTheChartWindowFollows)
{
    // The INDU answer gets extra bytes so it differs from IBM's, which shows that each file got
    // its own answer.
    const std::string indu = TinyGif() + "INDU";
    CTestServer server;
    // Only the two chart paths are answered; any other request gets 404.
    server.Answer([&indu](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/money/cgi-data/daily/mwnew.gif")
            response.set_content(indu, "image/gif");
        else if (request.path == "/chart/x4_14-IBM-100D")
            response.set_content(TinyGif(), "image/gif");
        else
            response.status = 404;
    });
    server.Start();
    for (int i = 1; i <= 3; ++i)
        Doc()->m_strServerAddr[i] = server.Address();
    AddTickers({ "INDU", "IBM" });
    Doc()->m_arrTickers[0]->m_bIndex = TRUE;

    // Show Charts opens the chart window before any chart exists, so its list starts empty.
    Trigger(ID_SHOW_CHARTS);
    CChartWindow* window = View()->ChartWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ChartList()->topLevelItemCount(), 0);

    // The frame must be the active window for F6 to reach its shortcut.
    QApplication::setActiveWindow(Frame());
    QTest::keyClick(Frame(), Qt::Key_F6);
    // Right after the key, one request is outstanding per ticker.
    EXPECT_EQ(View()->Feed().m_nOutstanding, 2);
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    EXPECT_EQ(Targets(server),
              (std::vector<std::string> { "/chart/x4_14-IBM-100D", "/money/cgi-data/daily/mwnew.gif" }));
    EXPECT_EQ(ReadBytes(ChartPath("INDU.gif")), indu);
    EXPECT_EQ(ReadBytes(ChartPath("IBM.gif")), TinyGif());
    EXPECT_EQ(View()->Feed().m_nFailed, 0);

    // The window picks up the new files later, so the test waits for both to appear. Selecting
    // IBM.gif shows a 4 by 3 picture.
    ASSERT_TRUE(WaitFor([window] { return window->ChartList()->topLevelItemCount() == 2; }));
    QTreeWidgetItem* ibm = window->ChartList()->findItems(QStringLiteral("IBM.gif"), Qt::MatchExactly).value(0);
    ASSERT_NE(ibm, nullptr);
    window->ChartList()->setCurrentItem(ibm);
    EXPECT_EQ(window->Picture()->pixmap().size(), QSize(4, 3));

    // Shown again, the one window comes back.
    Trigger(ID_SHOW_CHARTS);
    EXPECT_EQ(View()->ChartWindow(), window);
}

// An error page where a chart is asked for is no chart: the chart in the folder stays
// byte for byte, and the message pane says why, without a message box.
TEST_F(ChartCommandsTest, AnErrorPageLeavesTheOldChartAndTheMessagePaneSaysWhy)
{
    CTestServer server;
    server.Answer([](const httplib::Request&, httplib::Response& response) {
        response.status = 503;
        response.set_content("<HTML>Service Unavailable</HTML>", "text/html");
    });
    server.Start();
    for (int i = 1; i <= 3; ++i)
        Doc()->m_strServerAddr[i] = server.Address();
    AddTickers({ "IBM" });
    ASSERT_TRUE(WriteBytes(ChartPath("IBM.gif"), TinyGif()));
    SelectRows({ 0 });

    // All three server slots answer with status 503, so the single Get Chart request counts as
    // failed. The pane text is compared in full, including the body the server returned.
    Trigger(ID_GET_CHART);
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    EXPECT_EQ(ReadBytes(ChartPath("IBM.gif")), TinyGif());
    EXPECT_EQ(View()->Feed().m_nFailed, 1);
    EXPECT_TRUE(m_boxes.empty());
    const QString said = QStringLiteral("IBM:CHART: Chart not saved to ") + ChartPath("IBM.gif") +
                         QStringLiteral(": the server answered with status 503: \"<HTML>Service Unavailable</HTML>\"");
    EXPECT_TRUE(WaitFor([this, &said] { return Frame()->MessagePane()->property("rawText").toString() == said; }))
        << Frame()->MessagePane()->property("rawText").toString().toStdString();
}

struct TechChartCase {
    const char* row;     // the selected row ("INDU^": an index)
    bool apply;          // Apply to Ticker after picking "Line"
    const char* button;  // how the dialog ends
    size_t requests;     // sent by the dialog and by Get Selected Technical Charts after it
    const char* request; // how each of them starts
    const char* file;    // the page written
};

class TechnicalChartingTest : public ChartCommandsTest, public testing::WithParamInterface<TechChartCase> { };

// The dialog's request, if any, and then one of Get Selected Technical Charts for the
// same row: the server sees them all once the view has no request outstanding.
TEST_P(TechnicalChartingTest, AsksForTheChartWithTheSettingsStoredInTheRecord)
{
    const TechChartCase& c = GetParam();
    CTestServer server;
    // Each answer is an HTML page pointing to an image on this server, named after the symbol in
    // lower case with "1.gif". The saved file is expected to hold that image wrapped in a centred
    // page of its own.
    server.Answer([&server](const httplib::Request& request, httplib::Response& response) {
        const std::string symbol = request.get_param_value("symbol");
        std::string lower = symbol;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        response.set_content("<HTML>" + symbol + " <IMG SRC=\"http://" + server.Address().str() + "/img/" + lower +
                                 "1.gif\"></HTML>",
                             "text/html");
    });
    server.Start();
    const CString address = server.Address();
    // The test server is set up as the run override named TechChartHost.
    ASSERT_TRUE(SetRunOverride("TechChartHost", address));
    std::string row = c.row;
    // A trailing caret marks an index: it is stripped from the symbol, and the ticker's m_bIndex
    // flag is set from it.
    const bool index = row.back() == '^';
    if (index)
        row.pop_back();
    AddTickers({ "MSFT", row.c_str() });
    Doc()->m_arrTickers[1]->m_bIndex = index ? TRUE : FALSE;
    SelectRows({ 1 });

    bool dialogSeen = false;
    // Inside the modal dialog, item 1 of the chart type list is picked, Apply to Ticker is clicked
    // when the case asks for it, and the dialog is ended by the button whose object name the case
    // gives.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CTechChartDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen = true;
        static_cast<QComboBox*>(dialog->GetDlgItem(CTechChartDlg::IDC_CHART_TYPE))->setCurrentIndex(1);
        if (c.apply)
            static_cast<QPushButton*>(dialog->GetDlgItem(CTechChartDlg::IDC_APPLY_TO_TICKER))->click();
        dialog->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
    });
    Trigger(ID_TECH_CHARTING);
    EXPECT_TRUE(dialogSeen);
    // Get Selected Technical Charts always sends one request for the same row, so the count is
    // that request plus the dialog's, if it sent one.
    Trigger(ID_GET_SELECTED_TECH);
    ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    ASSERT_EQ(server.RequestCount(), c.requests);
    // rfind at position 0 checks that every request starts with the case's expected text.
    for (const CSeenRequest& seen : server.Seen())
        EXPECT_EQ(seen.target.rfind(c.request, 0), 0u) << seen.target;

    const std::string lower = QString::fromLatin1(row.c_str()).toLower().toStdString();
    const std::string expected = "<HTML><CENTER><IMG BORDER=\"0\" SRC=\"http://" + address.str() + "/img/" + lower +
                                 "1.gif\"><BR></CENTER></HTML>";
    EXPECT_EQ(ReadBytes(ChartPath(c.file)), expected);
    // The update pane names the last page saved.
    EXPECT_EQ(UpdatePaneText(), QStringLiteral("Saving Graph to ") + ChartPath(c.file));
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, TechnicalChartingTest,
    testing::Values(
        // Create Chart alone stores nothing: the request carries the stored chart type.
        TechChartCase { "IBM", false, "1", 2, "/cgi-bin/askcharts.pl?symbol=IBM&type=Bar&size=640x480",
                        "ibm_STO.HTML" },
        TechChartCase { "IBM", true, "1", 2, "/cgi-bin/askcharts.pl?symbol=IBM&type=Line&size=640x480",
                        "ibm_STO.HTML" },
        // Cancel asks for nothing; what was applied before it stays.
        TechChartCase { "IBM", true, "2", 1, "/cgi-bin/askcharts.pl?symbol=IBM&type=Line&size=640x480",
                        "ibm_STO.HTML" },
        // An index is not in the dialog's list; its chart is still asked for.
        TechChartCase { "INDU^", false, "1", 2, "/cgi-bin/askcharts.pl?symbol=INDU&type=Bar&size=640x480",
                        "indu_STO.HTML" }));

} // namespace
