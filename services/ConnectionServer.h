#pragma once
// An HTTP server on the library's request parsing, routing and answers, whose
// request threads only ever work on requests that have arrived. One waiting thread
// watches every open connection at once for its next request, gives a request a
// deadline from its first byte and an idle connection a time limit, and passes a
// request on to the request threads once it is whole. So clients that send slowly,
// or keep a connection open and say nothing, hold no request thread, however many
// there are.

#include "services/Connection.h"
#include "services/ConnectionLimits.h"

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

class CConnectionServer : public httplib::Server {
public:
    explicit CConnectionServer(const SConnectionLimits& limits);
    ~CConnectionServer() override;
    CConnectionServer(const CConnectionServer&) = delete;
    CConnectionServer& operator=(const CConnectionServer&) = delete;

    // Binds the port (0: any free port) with a listen queue that takes a burst of
    // connections; the port, or -1 with errno set (a port another program listens
    // on is refused: EADDRINUSE). Serve with listen_after_bind().
    int Bind(const std::string& host, int port);

    // Told of each request given up at its deadline, on the waiting thread.
    using TimeoutLogger = std::function<void(const std::string& remoteAddr, int remotePort)>;
    void SetTimeoutLogger(TimeoutLogger logger) { m_timeoutLogger = std::move(logger); }

    // After stop() has ended the accept loop: closes the connections waiting for
    // a request, lets the requests on the request threads finish (their
    // connections then close) and joins the threads.
    void Shutdown();

private:
    // The library's accept loop calls this for every new connection, on its own
    // thread (the task queue runs it at once): the connection goes to the waiting
    // thread.
    bool process_and_close_socket(socket_t sock) override;

    // Gives a connection to the waiting thread; from any thread.
    void HandToWaiter(std::unique_ptr<SConnection> connection);
    // The waiting thread.
    void Wait();
    void Wake();
    // With m_mutex held:
    void Admit(std::unique_ptr<SConnection> connection);
    void ReadArrived(SConnection& connection);
    void Watch(SConnection& connection);
    void SetDeadline(SConnection& connection, SteadyTime deadline);
    void CloseExpired();
    void Close(SConnection& connection);
    void PassToRequestThread(SConnection& connection);
    // A request thread: reads and answers one request, then hands the connection
    // back to the waiting thread or closes it.
    void Serve(std::unique_ptr<SConnection> connection);

    SConnectionLimits m_limits;
    TimeoutLogger m_timeoutLogger;
    int m_nEpoll = -1;
    int m_nWake = -1; // eventfd: a deadline earlier than the waiting thread knows of, or stop

    // Guards the connections waiting, which any thread may add to and only the
    // waiting thread takes from, and the state below.
    std::mutex m_mutex;
    std::unordered_map<SConnection*, std::unique_ptr<SConnection>> m_waiting;
    std::set<std::pair<SteadyTime, SConnection*>> m_deadlines;
    SteadyTime m_wakeAt = SteadyTime::max(); // when the waiting thread next wakes by itself
    bool m_bWaiterGone = false;  // stopped: connections handed on close
    bool m_bShutDown = false;
    std::atomic<bool> m_bStopping{false};
    std::atomic<int> m_nBusy{0}; // request threads at work

    std::unique_ptr<httplib::ThreadPool> m_requestThreads;
    std::thread m_waiter;
};
