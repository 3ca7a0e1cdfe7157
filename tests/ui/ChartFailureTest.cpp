// A chart that cannot be written (its folder is missing): the update pane says which
// file until the user's next command, however many clock ticks pass, and the chart
// window lists it as failed until it is written after all. The charts come from a real
// server on 127.0.0.1.

#include "tests/ui/UiFixture.h"

#include <QDir>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>

#include "charts/ui/ChartWindow.h"
#include "tests/support/TestServer.h"
#include "tests/ui/ChartFiles.h"

namespace {

class ChartFailureTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        m_server.Answer([this](const httplib::Request& request, httplib::Response& response) {
            if (request.path == "/cgi-bin/askcharts.pl")
                response.set_content("<HTML>IBM <IMG SRC=\"http://" + m_server.Address().str() + "/ibm1.gif\"></HTML>",
                                     "text/html");
            else
                response.set_content(TinyGif(), "image/gif");
        });
        m_server.Start();
        ASSERT_TRUE(SetRunOverride("TechChartHost", m_server.Address()));
        StartStopped();
        for (int i = 1; i <= 3; ++i)
            Doc()->m_strServerAddr[i] = m_server.Address();
        m_folder = m_dir.filePath(QStringLiteral("absent"));
        Doc()->m_strChartDir = m_folder.toStdString() + "/";
        AddTickers({ "IBM", "GE" });
    }
    void TearDown() override
    {
        UiFixture::TearDown();
        m_server.Stop();
    }
    void RunAndWait(unsigned id)
    {
        Trigger(id);
        ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
    }
    // The once-a-second clock tick, as the running clock timer gives it.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            View()->OnTimer(CTavrinView::kClockTimerId);
        Settle();
    }
    QString File(const char* name) const { return m_folder + QLatin1Char('/') + QLatin1String(name); }
    static std::vector<QStringList> Rows(const CChartWindow& window)
    {
        std::vector<QStringList> rows;
        for (int i = 0; i < window.ChartList()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = window.ChartList()->topLevelItem(i);
            rows.push_back({ item->text(0), item->text(1), item->text(2) });
        }
        return rows;
    }

    CTestServer m_server;
    QString m_folder;
};

TEST_F(ChartFailureTest, TheUpdatePaneKeepsAChartThatCouldNotBeWrittenUntilTheNextCommand)
{
    SelectRows({ 0 });
    RunAndWait(ID_GET_CHART);
    const QString failure = QStringLiteral("Cannot write %1: ").arg(File("IBM.gif"));
    EXPECT_TRUE(UpdatePaneText().startsWith(failure)) << UpdatePaneText().toStdString();
    Ticks(3);
    EXPECT_TRUE(UpdatePaneText().startsWith(failure)) << UpdatePaneText().toStdString();

    // Several failures of one command: the last one, and how many.
    RunAndWait(ID_REFRESH_GRAPHS);
    EXPECT_TRUE(UpdatePaneText().startsWith(QStringLiteral("Cannot write ")));
    EXPECT_TRUE(UpdatePaneText().endsWith(QStringLiteral(" (2 charts could not be written)")))
        << UpdatePaneText().toStdString();
    Ticks(2);
    EXPECT_TRUE(UpdatePaneText().endsWith(QStringLiteral(" (2 charts could not be written)")));

    // A technical chart page the same.
    RunAndWait(ID_GET_SELECTED_TECH);
    Ticks(1);
    EXPECT_TRUE(UpdatePaneText().startsWith(QStringLiteral("Cannot write %1: ").arg(File("ibm_STO.HTML"))))
        << UpdatePaneText().toStdString();

    // The next command: the countdown is back at once.
    Trigger(ID_VIEW_DETAILS);
    EXPECT_TRUE(UpdatePaneText().startsWith(QStringLiteral("Next Update in "))) << UpdatePaneText().toStdString();
    Ticks(1);
    EXPECT_TRUE(UpdatePaneText().startsWith(QStringLiteral("Next Update in ")));
}

TEST_F(ChartFailureTest, TheChartWindowListsTheChartsNotWrittenUntilTheyAre)
{
    RunAndWait(ID_REFRESH_GRAPHS);
    SelectRows({ 0 });
    RunAndWait(ID_GET_SELECTED_TECH);
    Trigger(ID_SHOW_CHARTS);
    CChartWindow* window = View()->ChartWindow();
    ASSERT_NE(window, nullptr);
    // Newest first; the order of the two images is the order their workers finished.
    std::vector<QStringList> rows = Rows(*window);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList { "ibm_STO.HTML", "Technical chart page", "Failed" }));
    std::sort(rows.begin() + 1, rows.end());
    EXPECT_EQ(rows[1], (QStringList { "GE.gif", "Chart", "Failed" }));
    EXPECT_EQ(rows[2], (QStringList { "IBM.gif", "Chart", "Failed" }));
    EXPECT_TRUE(window->FolderState()->text().endsWith(QStringLiteral(" 3 charts could not be written.")))
        << window->FolderState()->text().toStdString();
    window->ChartList()->setCurrentItem(window->ChartList()->topLevelItem(0));
    EXPECT_TRUE(window->Picture()->text().startsWith(QStringLiteral("Cannot write %1: ").arg(File("ibm_STO.HTML"))))
        << window->Picture()->text().toStdString();

    // Written after all, once the folder is there: IBM.gif leaves the failures.
    ASSERT_TRUE(QDir().mkpath(m_folder));
    RunAndWait(ID_GET_CHART);
    ASSERT_TRUE(WaitFor([window] {
        const std::vector<QStringList> shown = Rows(*window);
        return shown.size() == 3 && shown[2][2] != QStringLiteral("Failed");
    }));
    rows = Rows(*window);
    EXPECT_EQ(rows[0][0], QStringLiteral("ibm_STO.HTML"));
    EXPECT_EQ(rows[1], (QStringList { "GE.gif", "Chart", "Failed" }));
    EXPECT_EQ(rows[2][0], QStringLiteral("IBM.gif"));
    EXPECT_EQ(ReadBytes(File("IBM.gif")), TinyGif());

    // Another portfolio: its own charts only.
    Trigger(ID_FILE_NEW);
    ASSERT_TRUE(WaitFor([window] { return Rows(*window).size() == 1; }));
}

} // namespace
