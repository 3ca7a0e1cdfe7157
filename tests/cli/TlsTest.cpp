// tavrin-cli against a quote server reached over TLS on 127.0.0.1, with a certificate
// made for the test: the certificate is checked, a failure says libcurl's reason, and
// a certificate the user names as trusted (CURL_CA_BUNDLE, as for the curl program)
// lets the quotes in.

#include "tests/cli/CliFixture.h"

#include <QProcessEnvironment>

#include <atomic>
#include <thread>

#include "tests/support/TestServer.h"

namespace {

// A self-signed certificate for 127.0.0.1, and its key.
bool MakeCertificate(const QString& certificate, const QString& key)
{
    QProcess openssl;
    openssl.start("openssl", { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                               "-keyout", key, "-out", certificate, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                               "subjectAltName=IP:127.0.0.1" });
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

// Quote rows for every symbol asked for, over TLS.
class CTlsQuoteServer {
public:
    CTlsQuoteServer(const QString& certificate, const QString& key)
        : m_server(certificate.toStdString().c_str(), key.toStdString().c_str())
    {
        m_server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            ++m_nRequests;
            response.set_content(QuoteRowsPage(SymbolsOf(request.target)), "text/html");
        });
        m_server.set_keep_alive_timeout(1);
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CTlsQuoteServer()
    {
        m_server.stop();
        m_thread.join();
    }
    CTlsQuoteServer(const CTlsQuoteServer&) = delete;
    CTlsQuoteServer& operator=(const CTlsQuoteServer&) = delete;

    bool Valid() const { return m_server.is_valid(); }
    QString Address() const { return "https://127.0.0.1:" + QString::number(m_nPort); }
    int Requests() const { return m_nRequests.load(); }

private:
    httplib::SSLServer m_server;
    std::thread m_thread;
    int m_nPort = 0;
    std::atomic<int> m_nRequests { 0 };
};

// The line of the table that starts with start.
std::string LineOf(const std::string& table, const std::string& start)
{
    const size_t at = table.find("\n" + start);
    return at == std::string::npos ? std::string() : table.substr(at + 1, table.find('\n', at + 1) - at - 1);
}

class TlsTest : public CliTest {
protected:
    CRun Refresh(const QString& server, const QString& trusted)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("CURL_CA_BUNDLE");
        if (!trusted.isEmpty())
            environment.insert("CURL_CA_BUNDLE", trusted);
        process.setProcessEnvironment(environment);
        process.start(TAVRIN_CLI, { "refresh", Path("p.tvn"), "--server", "Server1=" + server, "--timeout", "60" });
        EXPECT_TRUE(process.waitForFinished(90000));
        return { process.exitCode(), process.readAllStandardOutput().toStdString(),
                 process.readAllStandardError().toStdString() };
    }
};

} // namespace

TEST_F(TlsTest, CertificateIsCheckedAndAFailureSaysWhy)
{
    ASSERT_TRUE(MakeCertificate(Path("server.pem"), Path("server.key")));
    CTlsQuoteServer server(Path("server.pem"), Path("server.key"));
    ASSERT_TRUE(server.Valid());
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM", "GE" }).status, 0);

    const CRun untrusted = Refresh(server.Address(), "");
    EXPECT_EQ(untrusted.status, 1);
    EXPECT_NE(untrusted.err.find("SSL certificate problem: self-signed certificate"), std::string::npos)
        << untrusted.err;
    const std::string row = LineOf(untrusted.out, "IBM ");
    EXPECT_FALSE(row.empty()) << untrusted.out;
    EXPECT_EQ(row.find_first_not_of(' ', 3), std::string::npos) << "no quote arrived:\n" << untrusted.out;
    EXPECT_EQ(server.Requests(), 0);

    const CRun trusted = Refresh(server.Address(), Path("server.pem"));
    EXPECT_EQ(trusted.status, 0) << trusted.err;
    EXPECT_EQ(LineOf(trusted.out, "IBM ").rfind("IBM     2 ", 0), 0u) << trusted.out;
    EXPECT_EQ(server.Requests(), 1);

    // The same server named by a plain http address is not spoken to in the clear.
    const CRun plain = Refresh(QString(server.Address()).replace("https://", "http://"), Path("server.pem"));
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(server.Requests(), 1);
}
