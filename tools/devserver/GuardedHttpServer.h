#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace solitaire::devserver {

// An HTTP server that no client can hold up or fill up. Connections waiting for a request
// (idle kept-alive ones, and those whose request head is still trickling in) wait in one
// waiting room on one thread, so they hold no worker; a worker takes a connection only once a
// whole request head has arrived. Each request must arrive whole within a time limit (a client
// sending a byte every few seconds is cut off, not waited for), a request may bring at most so
// many bytes, and all bodies being read or handled at once share one budget. Handlers can also
// end their connection without any answer, as a server that dies mid-request would.
class GuardedHttpServer : public httplib::Server {
public:
    struct Limits {
        size_t bodyBytes = 16 * 1024 * 1024;           // a larger body is refused with 413 unread
        size_t bodiesInFlightBytes = 48 * 1024 * 1024;  // all bodies at once; past it 503
        std::chrono::milliseconds requestTime{10000};   // from the first byte of a request to its end
        std::chrono::milliseconds idleTime{5000};       // a kept-alive connection waiting for a request
        size_t threads = 32;                            // requests served at once
        size_t waitingConnections = 512;                // connections in the waiting room
        size_t requestsPerConnection = 100;
    };

    explicit GuardedHttpServer(Limits limits);
    ~GuardedHttpServer() override;
    const Limits& GetLimits() const { return limits_; }

    // A share of the bodies-in-flight budget, given back when it goes.
    class BodyShare {
    public:
        explicit BodyShare(const GuardedHttpServer& server) : server_(server) {}
        ~BodyShare();
        BodyShare(const BodyShare&) = delete;
        BodyShare& operator=(const BodyShare&) = delete;
        // Takes `bytes` more of the budget; false, taking nothing, when the budget has no room.
        bool Grow(size_t bytes);
        // Counts `bytes` of the body as read, growing the share only past what it already holds.
        bool Use(size_t bytes);

    private:
        const GuardedHttpServer& server_;
        size_t bytes_ = 0;
        size_t used_ = 0;
    };

    // For the handler running on this thread: nothing of the answer is sent, and the
    // connection closes as soon as the handler returns.
    static void DropConnection();
    // For the handler running on this thread: the connection closes after this answer.
    static void CloseAfterAnswer(httplib::Response& res);

    // Reads the request's body within the body limit and the bodies-in-flight budget, which
    // `share` holds until it goes. A larger body is not read beyond the limit: the answer
    // becomes 413 (503 when the budget is spent) and the connection closes.
    // A body that declares its length takes its whole share before a byte of it is read, so that
    // bodies arriving together cannot each hold a part of the budget and all be refused half-way.
    bool ReadBody(const httplib::Request& req, const httplib::ContentReader& reader, httplib::Response& res,
                  std::string& body, BodyShare& share) const;
    // True, with a 413 answer and the connection closing, when the declared length is over the limit.
    bool RefuseDeclaredOversize(const httplib::Request& req, httplib::Response& res) const;
    // After binding: room in the kernel for many connections being accepted at once (the
    // library asks for five), so that a crowd of clients does not make others wait to connect.
    void WidenBacklog();
    // Bytes of bodies being read or handled now.
    size_t BodiesInFlight() const { return bodiesInFlight_.load(); }

    class Connections;  // the waiting room and the workers

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits limits_;
    mutable std::atomic<size_t> bodiesInFlight_{0};
    std::shared_ptr<Connections> connections_;
};

void SendTooLarge(httplib::Response& res, size_t limit);

}  // namespace solitaire::devserver
