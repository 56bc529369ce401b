#pragma once
#include "tools/devserver/GuardedHttpServer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace solitaire::devserver {

// The connections of a GuardedHttpServer. One thread keeps every connection that waits for
// its next request, or for the rest of a request head, in one poll: an idle or trickling
// client costs a socket, not a thread. Once a whole head is there, the connection goes to one
// of the workers, which serves it (and what the client sent behind it) and hands it back.
class GuardedHttpServer::Connections {
public:
    using Serve = std::function<bool(httplib::Stream&, bool last, bool& closeConnection)>;

    Connections(const Limits& limits, std::function<bool()> serverStopped, Serve serve);
    ~Connections();

    // A connection just accepted.
    void Arrive(int sock);
    // Ends the threads and closes every connection; a request being served stops reading.
    void Shutdown();

    static void DropCurrent();
    static void CloseCurrentAfterAnswer();

    // httplib's queue of accepted connections: each is handed over as it comes.
    struct Queue : httplib::TaskQueue {
        explicit Queue(std::shared_ptr<Connections> c) : connections(std::move(c)) {}
        void enqueue(std::function<void()> fn) override { fn(); }
        void shutdown() override { connections->Shutdown(); }
        std::shared_ptr<Connections> connections;
    };

    struct Connection;

private:
    bool Stopping() const;
    void StartThreads();
    void WaitLoop();
    void WorkLoop();
    // True when the connection stays open for a next request.
    bool ServeReady(Connection& c);
    void Wait(std::unique_ptr<Connection> c);
    void Close(std::unique_ptr<Connection>& c);

    const Limits& limits_;
    std::function<bool()> serverStopped_;
    Serve serve_;
    std::atomic<bool> stopping_{false};
    int wake_ = -1;  // an eventfd: new arrivals and the stop wake the waiting room

    std::mutex mutex_;
    std::condition_variable readyChanged_;
    std::vector<std::unique_ptr<Connection>> arriving_;  // to the waiting room
    std::deque<std::unique_ptr<Connection>> ready_;      // a whole head is there: for a worker
    size_t waiting_ = 0;                                  // in the waiting room, arriving included

    std::thread waitingRoom_;
    std::vector<std::thread> workers_;
    std::once_flag started_, shutdown_;
};

}  // namespace solitaire::devserver
