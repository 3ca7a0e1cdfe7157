#pragma once
// What tavrin-services prints as it starts: one "ROLE ADDRESS" line per port it opened
// ("stock charts 127.0.0.1:41234"), then "ready". The tests and the soak run start the
// real program on free ports and learn its addresses from these lines.

#include <QProcess>

#include <map>
#include <string>

// Reads the started program's lines into addresses (role -> address) up to "ready";
// false when the program ends or says nothing for 20 s before that.
inline bool ReadServicesAnnouncement(QProcess& process, std::map<std::string, std::string>& addresses)
{
    while (process.waitForReadyRead(20000)) {
        while (process.canReadLine()) {
            const std::string line = process.readLine().trimmed().toStdString();
            if (line == "ready")
                return true;
            const size_t blank = line.rfind(' ');
            if (blank != std::string::npos)
                addresses[line.substr(0, blank)] = line.substr(blank + 1);
        }
    }
    return false;
}
