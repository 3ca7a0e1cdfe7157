// tavrin-services: the quote, market summary, chart and technical chart servers
// Tavrin talks to, backed by a simulated market, the user's own data or a live
// public source.

#include "services/Options.h"
#include "services/Services.h"
#include "services/Sources.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    std::string error;
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "tavrin-services: " << error << "\n";
        return 2;
    }
    if (options->m_bHelp) {
        std::cout << UsageText();
        return 0;
    }
    if (options->m_bVersion) {
        std::cout << VersionText();
        return 0;
    }

    // Every open connection takes a file descriptor: allow as many as the system
    // lets this process have.
    rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // SIGINT and SIGTERM are taken by sigwait below, in no other thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const SMadeMarket made = MakeMarket(*options, std::cerr);
    if (!made.m_market) {
        std::cerr << "tavrin-services: " << made.m_strError << "\n";
        return made.m_nExitCode;
    }
    if (options->m_source.m_bCheck)
        return RunCheck(*made.m_live, options->m_source.m_checkSymbols, std::cout);
    const std::shared_ptr<CMarket> market = made.m_market;
    ClockFunction clock = [] { return std::chrono::system_clock::now(); };
    if (options->m_fixedClock)
        clock = [at = *options->m_fixedClock] { return at; };

    CServices services(options->m_server, std::make_shared<CPageService>(market, clock), std::cerr);
    if (!services.Start(error)) {
        std::cerr << "tavrin-services: " << error << "\n";
        return 1;
    }
    for (int r = 0; r < kRoleCount; ++r) {
        const auto role = static_cast<ERole>(r);
        if (role != ERole::Unused)
            std::cout << RoleName(role) << " " << services.Host() << ":" << services.PortOf(role) << "\n";
    }
    std::cout << "ready" << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::cerr << "tavrin-services: stopping (" << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ")\n";
    // Pages waiting for a live source answer at once from what it gave, so the
    // requests in progress finish without waiting for it.
    if (made.m_live)
        made.m_live->StopUpstream();
    services.Stop();
    return 0;
}
