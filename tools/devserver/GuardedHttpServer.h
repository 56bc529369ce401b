#pragma once
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace solitaire::devserver {

// An HTTP server that no client can hold up or fill up: each request must arrive whole within
// a time limit (a client trickling a byte every few seconds is cut off, not waited for), a
// request may bring at most so many bytes, and idle kept-alive connections are closed after a
// while. Handlers can also end their connection without any answer, as a server that dies
// mid-request would.
class GuardedHttpServer : public httplib::Server {
public:
    struct Limits {
        size_t bodyBytes = 16 * 1024 * 1024;          // a larger body is refused with 413 unread
        std::chrono::milliseconds requestTime{10000};  // from the first byte of a request to its end
        std::chrono::milliseconds idleTime{5000};      // a kept-alive connection waiting for a request
        size_t threads = 32;                           // connections served at once
        size_t requestsPerConnection = 100;
    };

    explicit GuardedHttpServer(Limits limits);
    const Limits& GetLimits() const { return limits_; }

    // For the handler running on this thread: nothing of the answer is sent, and the
    // connection closes as soon as the handler returns.
    static void DropConnection();
    // For the handler running on this thread: the connection closes after this answer.
    static void CloseAfterAnswer(httplib::Response& res);

    // Reads the request's body within the body limit. A larger body is not read beyond the
    // limit: the answer becomes 413 and the connection closes (the rest cannot be skipped).
    bool ReadBody(const httplib::ContentReader& reader, httplib::Response& res, std::string& body) const;
    // True, with a 413 answer and the connection closing, when the declared length is over the limit.
    bool RefuseDeclaredOversize(const httplib::Request& req, httplib::Response& res) const;

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits limits_;
};

void SendTooLarge(httplib::Response& res, size_t limit);

}  // namespace solitaire::devserver
