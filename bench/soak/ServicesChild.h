#pragma once
// The real tavrin-services as a child process on free ports, for the soak run. It ends
// with this object, and with this process if that ends first.

#include <QProcess>
#include <QStringList>

#include <map>
#include <string>

class CServicesChild {
public:
    // Starts program with args (after --base-port 0) and waits until it is ready.
    CServicesChild(const QString& program, const QStringList& args);
    ~CServicesChild();
    CServicesChild(const CServicesChild&) = delete;
    CServicesChild& operator=(const CServicesChild&) = delete;

    bool Ready() const { return m_bReady; }
    bool Running() const { return m_process.state() == QProcess::Running; }
    // The address of a role as the program announced it ("quotes and index charts"),
    // empty when it named no such role.
    std::string Address(const std::string& role) const;

private:
    QProcess m_process;
    std::map<std::string, std::string> m_addresses;
    bool m_bReady = false;
};
