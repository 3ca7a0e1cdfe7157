#include "bench/soak/ServicesChild.h"

#include <csignal>

#include <sys/prctl.h>

#include "tests/support/ServicesAnnouncement.h"

CServicesChild::CServicesChild(const QString& program, const QStringList& args)
{
    // Its log and errors go where this program's go; only the addresses are read.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A soak run that is killed does not leave the services running.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(program, QStringList { "--base-port", "0" } + args);
    m_bReady = ReadServicesAnnouncement(m_process, m_addresses);
}

CServicesChild::~CServicesChild()
{
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

std::string CServicesChild::Address(const std::string& role) const
{
    const auto found = m_addresses.find(role);
    return found == m_addresses.end() ? std::string() : found->second;
}
