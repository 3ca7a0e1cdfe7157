// A portfolio closed by File New or File Open while its requests are out: those still
// queued are dropped, the replies of those already sent are ignored (no quote applied,
// no chart written in the old folder or the new one, no failure shown), and the next
// portfolio's requests are served at once. The servers are real, on 127.0.0.1, and
// hold their answers until the test lets them go.

#include "tests/ui/UiFixture.h"

#include <QDir>

#include "tests/support/Gate.h"
#include "tests/support/TestServer.h"
#include "tests/ui/ChartFiles.h"

namespace {

// Quote pages and chart images, held at a gate until the test opens it.
class CSlowServer {
public:
    CSlowServer()
    {
        m_server.Answer([this](const httplib::Request& request, httplib::Response& response) {
            m_gate.Wait();
            if (request.path.rfind("/chart/", 0) == 0)
                response.set_content(TinyGif(), "image/gif");
            else
                response.set_content(QuoteRowsPage(SymbolsOf(request.target)), "text/html");
        });
        m_server.Start();
    }
    ~CSlowServer()
    {
        m_gate.Open();
        m_server.Stop();
    }

    CTestServer m_server;
    CGate m_gate;
};

class ClosedDocumentTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        StartStopped();
        m_nBoxAnswer = IDNO; // do not save the closed portfolio
        m_oldFolder = m_dir.filePath(QStringLiteral("old-charts"));
        m_newFolder = m_dir.filePath(QStringLiteral("new-charts"));
        ASSERT_TRUE(QDir().mkpath(m_oldFolder));
        ASSERT_TRUE(QDir().mkpath(m_newFolder));
    }
    // A portfolio of count stocks, one quote per request, its charts in the old folder.
    void FillPortfolio(const CString& server, int count)
    {
        Doc()->m_nMaxPerRequest = 1;
        Doc()->m_strChartDir = m_oldFolder.toStdString() + "/";
        for (int i = 1; i <= 3; ++i)
            Doc()->m_strServerAddr[i] = server;
        for (int i = 0; i < count; ++i)
            Doc()->m_arrTickers.push_back(std::make_unique<CStkTicker>(("S" + std::to_string(i)).c_str()));
        View()->OnRebuildList();
    }
    static QStringList Files(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

    QString m_oldFolder;
    QString m_newFolder;
};

TEST_F(ClosedDocumentTest, FileNewAndFileOpenDropTheClosedPortfoliosRequests)
{
    // A portfolio of its own for File Open, with its charts in the new folder.
    CTavrinDoc saved;
    saved.m_strChartDir = m_newFolder.toStdString() + "/";
    const CString savedPath = Path("next.tvn");
    ASSERT_TRUE(saved.OnSaveDocument(savedPath));

    for (const unsigned command : { ID_FILE_NEW, ID_FILE_OPEN }) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(QDir(m_oldFolder).removeRecursively() && QDir().mkpath(m_oldFolder));
        ASSERT_TRUE(QDir(m_newFolder).removeRecursively() && QDir().mkpath(m_newFolder));
        Trigger(ID_FILE_NEW);
        CSlowServer server;
        FillPortfolio(server.m_server.Address(), 30);
        Trigger(ID_VIEW_REFRESH);
        Trigger(ID_REFRESH_GRAPHS);
        // Every worker holds a request at the server; the rest wait in the queue.
        const int workers = View()->Feed().m_nWorkers;
        server.m_gate.AwaitWaiting(workers);
        ASSERT_EQ(View()->Feed().m_nOutstanding, 60);

        m_nextFileName = savedPath;
        Trigger(command);
        Doc()->m_strChartDir = m_newFolder.toStdString() + "/";
        for (int i = 1; i <= 3; ++i)
            Doc()->m_strServerAddr[i] = server.m_server.Address();
        {
            CSingleLock lock(Doc()->m_mutex);
            EXPECT_TRUE(Doc()->m_arrRequests.empty());
        }
        EXPECT_EQ(View()->Feed().m_nOutstanding, 0);

        // The answers of the requests that were out come now; the new portfolio's own
        // requests are served meanwhile, and only they bring anything.
        server.m_gate.Open();
        AddTickers({ "IBM" });
        Trigger(ID_VIEW_REFRESH);
        Trigger(ID_REFRESH_GRAPHS);
        ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; }));
        EXPECT_EQ(server.m_server.RequestCount(), static_cast<size_t>(workers) + 2)
            << "nothing more was sent for the closed portfolio";
        EXPECT_FALSE(Doc()->FindTicker("IBM")->m_strLastUpdated.IsEmpty());
        EXPECT_TRUE(Files(m_oldFolder).isEmpty()) << Files(m_oldFolder).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(Files(m_newFolder), QStringList { QStringLiteral("IBM.gif") });
        EXPECT_EQ(RowSymbols(), std::vector<std::string> { "IBM" });
        EXPECT_EQ(View()->Feed().m_nFailed, 0);
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
        m_boxes.clear();
        Doc()->SetModifiedFlag(FALSE);
    }
}

} // namespace
