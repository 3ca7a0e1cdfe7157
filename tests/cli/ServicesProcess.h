#pragma once
// The real tavrin-services as a program of its own, on free ports, for the tests that
// run tavrin-cli against it.

#include <QProcess>
#include <QStringList>

#include <map>
#include <string>

#include "tests/support/ServicesAnnouncement.h"

// The real tavrin-services on free ports, its market held at one moment; options adds
// to its command line (faults, say).
class CServicesProcess {
public:
    explicit CServicesProcess(const QStringList& options = {})
    {
        m_process.start(TAVRIN_SERVICES,
                        QStringList { "--base-port", "0", "--quiet", "--clock", "2026-12-15 11:05" } + options);
        m_bReady = ReadServicesAnnouncement(m_process, m_addresses);
    }
    ~CServicesProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    CServicesProcess(const CServicesProcess&) = delete;
    CServicesProcess& operator=(const CServicesProcess&) = delete;

    bool Ready() const { return m_bReady; }
    QStringList Servers() const
    {
        const std::pair<const char*, const char*> entries[] = {
            { "Server1", "quotes and index charts" }, { "Server2", "stock charts" },
            { "Server3", "second stock charts" },     { "FundChartHost", "fund charts" },
            { "TechChartHost", "technical charts" },
        };
        QStringList args;
        for (const auto& [entry, role] : entries)
            args << "--server" << QString::fromStdString(std::string(entry) + "=" + m_addresses.at(role));
        return args;
    }

private:
    QProcess m_process;
    std::map<std::string, std::string> m_addresses;
    bool m_bReady = false;
};
