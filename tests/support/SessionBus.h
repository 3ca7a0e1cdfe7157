#pragma once
// A private D-Bus session bus for one test program: a dbus-daemon of its own on a unix
// socket in a temporary folder, with no service files (nothing is started on demand),
// so a test decides which services exist. Start it before anything asks for the
// session bus, then point DBUS_SESSION_BUS_ADDRESS at it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

class CSessionBus {
public:
    CSessionBus() = default;
    ~CSessionBus() { Stop(); }
    CSessionBus(const CSessionBus&) = delete;
    CSessionBus& operator=(const CSessionBus&) = delete;

    // Starts the daemon and waits for its address; false (with why) when it cannot.
    bool Start(std::string& error)
    {
        char folder[] = "/tmp/tavrin-bus-XXXXXX";
        if (!mkdtemp(folder)) {
            error = "cannot make a folder for the bus";
            return false;
        }
        m_folder = folder;
        const std::string config = m_folder + "/bus.conf";
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n  <type>session</type>\n  <listen>unix:dir="
            << m_folder
            << "</listen>\n"
               "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            error = "cannot make a pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The daemon prints its address on standard output.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        const std::string configArg = "--config-file=" + config;
        char* argv[] = { const_cast<char*>("dbus-daemon"),     const_cast<char*>(configArg.c_str()),
                         const_cast<char*>("--nofork"),        const_cast<char*>("--nopidfile"),
                         const_cast<char*>("--print-address"), nullptr };
        const int spawned = posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (spawned != 0) {
            close(pipeEnds[0]);
            m_pid = -1;
            error = "cannot run dbus-daemon (install the dbus-daemon package)";
            return false;
        }
        std::string line;
        char c;
        ssize_t got;
        while ((got = read(pipeEnds[0], &c, 1)) == 1 || (got < 0 && errno == EINTR))
            if (got == 1) {
                if (c == '\n')
                    break;
                line += c;
            }
        close(pipeEnds[0]);
        if (line.empty()) {
            error = "dbus-daemon gave no address";
            Stop();
            return false;
        }
        m_address = line;
        return true;
    }
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
            m_folder.clear();
        }
    }
    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_folder;
    std::string m_address;
};
