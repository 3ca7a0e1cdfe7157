#pragma once
// An HTTP server on the library's request parsing, routing and answers, whose
// request threads only ever work on requests that have arrived and on answers the
// socket can take. Every open connection is watched at once (one epoll set) for the
// bytes of its next request or for room to send the rest of an answer; a request
// thread takes a connection when it has something to do, reads what has come and,
// once a request is whole, answers it there and then. So clients that send slowly,
// keep a connection open and say nothing, or do not read their answers, hold no
// request thread, however many there are.
//
// Connections take turns: a turn answers at most one request, and a connection
// whose next request has already arrived goes to the back of the line, so that
// clients that send many requests at once cannot keep another client's request
// waiting. One more thread watches the deadlines: a request must arrive whole in
// time, an answer must be taken whole in time, and an idle connection is closed
// after the keep-alive time.
//
// Of the request threads, as many run at once as the machine has cores; one that
// waits (for the rest of a request larger than what is read ahead, for the delay
// the faults add) lets another run meanwhile (CRunSlots).

#include "services/Connection.h"
#include "services/ConnectionLimits.h"
#include "services/RunSlots.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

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

    // Told of each request given up at its deadline, on the deadline thread.
    using TimeoutLogger = std::function<void(const std::string& remoteAddr, int remotePort)>;
    void SetTimeoutLogger(TimeoutLogger logger) { m_timeoutLogger = std::move(logger); }

    // After stop() has ended the accept loop: closes the connections waiting for a
    // request, lets the answers under way finish (each by its deadline; their
    // connections then close) and joins the threads.
    void Shutdown();

private:
    // The library's accept loop calls this for every new connection, on its own
    // thread (the task queue runs it at once): the connection is watched for its
    // first request.
    bool process_and_close_socket(socket_t sock) override;

    // A request thread: takes connections that have something to do, in turn.
    void Work();
    // One turn of a connection held by this thread.
    void Turn(SConnection& connection);
    // Answers the whole request at the front of the pending bytes, then lets the
    // connection go to what it waits for next.
    void Answer(SConnection& connection);
    // Takes a connection whose watch has fired; false when it was given up at its
    // deadline (it is then closed).
    bool Take(SConnection& connection);
    // Lets a connection held by this thread wait for what it needs next, until the
    // deadline; a stop closes it instead unless an answer is under way.
    void Await(SConnection& connection, EWait wait, SteadyTime deadline);
    void Close(SConnection& connection);
    // Wakes one request thread that waits for work, to yield its run slot.
    void Nudge();
    // The deadline thread.
    void WatchDeadlines();
    // With m_mutex held:
    void SetTimer(SConnection& connection);
    void Expire(SConnection& connection);

    SConnectionLimits m_limits;
    TimeoutLogger m_timeoutLogger;
    int m_nEpoll = -1;
    int m_nStop = -1;  // eventfd, readable once the request threads are to end
    int m_nYield = -1; // eventfd, one count per request thread asked to yield its run slot

    // Guards the connections, the deadlines and the state below.
    std::mutex m_mutex;
    std::condition_variable
        m_changed; // a deadline sooner than the deadline thread knows of; a connection closed while stopping
    std::unordered_map<SConnection*, std::unique_ptr<SConnection>> m_connections;
    std::set<std::pair<SteadyTime, SConnection*>> m_deadlines;
    SteadyTime m_wakeAt = SteadyTime::max(); // when the deadline thread next wakes by itself
    std::atomic<bool> m_bStopping { false }; // also read without the lock, as a hint
    bool m_bShutDown = false;
    bool m_bThreadsEnd = false;

    CRunSlots m_runSlots; // request threads that run at once
    std::vector<std::thread> m_requestThreads;
    std::thread m_deadlineThread;
};
