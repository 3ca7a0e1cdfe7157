// tavrin-cli refresh through a real proxy (tinyproxy) to the real tavrin-services, both
// on loopback, with "Use Proxy Host" set in the portfolio; then with the proxy gone.

#include "tests/cli/CliFixture.h"

#include <QProcessEnvironment>

#include "tests/cli/ServicesProcess.h"
#include "tests/cli/TinyProxy.h"

namespace {

// Stocks the services' market lists.
const char* const kSymbols[] = { "IBM", "GE", "T", "F", "KO", "MSFT", "INTC", "CSCO", "AAPL" };
constexpr size_t kRequests = 2; // five symbols a request

class ProxyTest : public CliTest {
protected:
    // A portfolio of kSymbols that fetches through 127.0.0.1:port.
    QString SaveWithProxy(int port)
    {
        CTavrinDoc doc;
        for (const char* symbol : kSymbols)
            doc.AddTicker(std::make_unique<CStkTicker>(symbol));
        doc.m_bUseProxy = TRUE;
        doc.m_strProxyHost = "127.0.0.1";
        doc.m_strProxyPort = std::to_string(port);
        return Save("p.tvn", doc);
    }

    // tavrin-cli with environment proxies that, if they were followed, would send every
    // request straight to the server (no_proxy) or nowhere (http_proxy): the proxy of
    // the portfolio must win over both.
    CRun RunWithEnvironmentProxies(const QStringList& args)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString nowhere = "http://127.0.0.1:" + QString::number(FreeLoopbackPort());
        for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
            environment.insert(name, nowhere);
        for (const char* name : { "no_proxy", "NO_PROXY" })
            environment.insert(name, "*");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(TAVRIN_CLI, args);
        EXPECT_TRUE(process.waitForFinished(60000)) << "tavrin-cli did not end";
        return { process.exitCode(), process.readAllStandardOutput().toStdString(),
                 process.readAllStandardError().toStdString() };
    }
};

} // namespace

TEST_F(ProxyTest, RefreshGoesThroughTheProxyAndFailsClearlyWithoutIt)
{
    CServicesProcess services;
    ASSERT_TRUE(services.Ready());
    CTinyProxy proxy;
    ASSERT_TRUE(proxy.Ready()) << proxy.Output();
    const QString path = SaveWithProxy(proxy.Port());

    const CRun refreshed =
        RunWithEnvironmentProxies(QStringList { "refresh", path, "--save", "--timeout", "30" } + services.Servers());
    ASSERT_EQ(refreshed.status, 0) << refreshed.err;
    EXPECT_NE(refreshed.err.find("Using proxy 127.0.0.1:" + std::to_string(proxy.Port())), std::string::npos)
        << refreshed.err;
    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.toStdString()));
    ASSERT_EQ(doc.m_arrTickers.size(), std::size(kSymbols));
    for (const auto& ticker : doc.m_arrTickers)
        EXPECT_FALSE(ticker->m_strLast.IsEmpty()) << ticker->m_strSymbol.c_str() << " got no quote";

    // The proxy carried each request, to the quote server on loopback.
    const std::vector<std::string> requests = proxy.Requests();
    ASSERT_EQ(requests.size(), kRequests);
    std::string symbols;
    for (const std::string& request : requests) {
        EXPECT_EQ(request.rfind("POST http://127.0.0.1:", 0), 0u) << request;
        symbols += request + "\n";
    }
    for (const char* symbol : kSymbols)
        EXPECT_NE(symbols.find(symbol), std::string::npos) << symbol << " not asked through the proxy:\n" << symbols;

    // The proxy gone: its port is closed. Every request fails once, clearly, at once.
    proxy.Stop();
    const CRun failed =
        RunWithEnvironmentProxies(QStringList { "refresh", path, "--save", "--timeout", "30" } + services.Servers());
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("Failed to connect to 127.0.0.1 port " + std::to_string(proxy.Port())), std::string::npos)
        << failed.err;
    EXPECT_NE(failed.err.find(std::to_string(kRequests) + " of the requests failed"), std::string::npos) << failed.err;
    EXPECT_EQ(failed.err.find("not answered"), std::string::npos) << failed.err;
    CTavrinDoc after;
    ASSERT_TRUE(after.OnOpenDocument(path.toStdString()));
    for (size_t i = 0; i < after.m_arrTickers.size(); ++i)
        EXPECT_EQ(after.m_arrTickers[i]->m_strLast, doc.m_arrTickers[i]->m_strLast)
            << "a failed fetch changes no quote";
    EXPECT_EQ(proxy.Requests().size(), kRequests);
}
