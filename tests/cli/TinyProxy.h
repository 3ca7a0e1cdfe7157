#pragma once
// A real HTTP proxy, tinyproxy, on a free port of 127.0.0.1 with a configuration of its
// own in a temporary folder, running in the foreground, and the requests its log shows.
// Run as root, it drops to nobody/nogroup, so its folder and log are open to them.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A port on 127.0.0.1 that nothing listens on right now.
inline int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

inline bool AcceptsConnections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

class CTinyProxy {
public:
    CTinyProxy()
    {
        ::chmod(m_dir.path().toUtf8().constData(), 0755);
        // The free port is free only when it is picked: a connection made meanwhile by a
        // test beside this one can take it as its own end, and tinyproxy then stops at
        // once. Another port is tried then, a few times.
        for (int attempt = 0; attempt < 5 && !m_bReady; ++attempt)
            m_bReady = Start();
    }
    ~CTinyProxy() { Stop(); }
    CTinyProxy(const CTinyProxy&) = delete;
    CTinyProxy& operator=(const CTinyProxy&) = delete;

    bool Ready() const { return m_bReady; }
    // Why tinyproxy did not start: what it said and logged, or why it could not be run.
    std::string Output() const { return m_strOutput; }
    int Port() const { return m_nPort; }

    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    // The request lines the proxy logged, such as "POST http://127.0.0.1:41234/... HTTP/1.1".
    std::vector<std::string> Requests() const
    {
        QFile file(m_dir.path() + "/tinyproxy.log");
        file.open(QIODevice::ReadOnly);
        std::vector<std::string> requests;
        const std::string marker = "]: Request (file descriptor ";
        for (const QByteArray& line : file.readAll().split('\n')) {
            const std::string text = line.toStdString();
            const size_t at = text.find(marker);
            const size_t colon = at == std::string::npos ? at : text.find(": ", at + marker.size());
            if (colon != std::string::npos)
                requests.push_back(text.substr(colon + 2));
        }
        return requests;
    }

private:
    bool Start()
    {
        m_nPort = FreeLoopbackPort();
        const QString log = m_dir.path() + "/tinyproxy.log";
        QFile(log).open(QIODevice::WriteOnly | QIODevice::Truncate);
        ::chmod(log.toUtf8().constData(), 0666);
        QFile config(m_dir.path() + "/tinyproxy.conf");
        config.open(QIODevice::WriteOnly | QIODevice::Truncate);
        std::string text = "Port " + std::to_string(m_nPort) + "\nListen 127.0.0.1\nAllow 127.0.0.1\nLogFile \"" +
                           log.toStdString() + "\"\nLogLevel Info\nTimeout 30\nMaxClients 100\n";
        if (::geteuid() == 0)
            text += "User nobody\nGroup nogroup\n";
        config.write(text.c_str());
        config.close();

        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start("tinyproxy", { "-d", "-c", config.fileName() });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_process.state() != QProcess::NotRunning && !AcceptsConnections(m_nPort) &&
               std::chrono::steady_clock::now() < giveUp)
            m_process.waitForFinished(20);
        if (m_process.state() == QProcess::Running && AcceptsConnections(m_nPort))
            return true;
        Stop();
        if (m_process.error() == QProcess::FailedToStart) {
            m_strOutput = "cannot run tinyproxy (scripts/setup installs it): " + m_process.errorString().toStdString();
        } else {
            QFile logged(log);
            logged.open(QIODevice::ReadOnly);
            m_strOutput = "tinyproxy on port " + std::to_string(m_nPort) +
                          " said: " + m_process.readAll().toStdString() +
                          "\nand logged: " + logged.readAll().toStdString();
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_nPort = 0;
    bool m_bReady = false;
    std::string m_strOutput;
};
