/*
 * The server takes over the life of each accepted connection: one pool thread waits for a request,
 * gives it a deadline and a byte budget, lets httplib parse and answer it, then decides whether
 * the connection may go on. httplib reads and writes through ConnectionStream, so the limits hold
 * for the request line, headers and body alike. Handlers steer the loop through a per-thread
 * pointer to the connection's flags, which the stream and the loop both look at. Body size is
 * checked twice, first by the declared length and then by counting what really arrives.
 */
#include "tools/devserver/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

namespace solitaire::devserver {

namespace {
using Clock = std::chrono::steady_clock;

// Room for the request line, the headers and the framing of a chunked body, beyond the body
// limit itself: the stream's last guard for requests whose bodies no handler counts.
constexpr size_t HeaderAllowance = 1024 * 1024;
// This bounds one wait for room in the send buffer, not a whole answer: a client that keeps
// reading slowly gets a new wait for each write.
constexpr int WriteTimeoutMs = 5000;
// Idle waits are cut into slices of this length, so a stopping server is noticed without waiting
// out the idle time.
constexpr int StopCheckMs = 100;

struct ConnectionState {
    bool drop = false;   // send nothing more and close
    bool close = false;  // close after the answer
};
// Set only while process_request runs on this thread. Elsewhere it is null, and the static calls
// that use it leave it alone.
thread_local ConnectionState* current = nullptr;

// A moment already past gives 0, never a negative number, which poll would take as "wait forever".
// Fractions are cut off, so 0.9 ms left counts as 0.
int MillisecondsUntil(Clock::time_point t) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return int(std::clamp<long long>(ms, 0, INT_MAX));
}

// Waits until the socket is ready for `events`, at most `ms` milliseconds.
bool WaitFor(int sock, short events, int ms) {
    pollfd p{sock, events, 0};
    for (;;) {
        int n = ::poll(&p, 1, ms);
        if (n < 0 && errno == EINTR) continue;
        // An error or a hang-up also makes poll return a positive count, so true means "try the
        // call now", not "data is there".
        return n > 0;
    }
}

// For a family other than IPv4 and IPv6 the port keeps its value and the ip becomes empty.
void Address(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    ip = text;
}

// One connection's socket, read through a buffer. Each request gets a deadline and a byte
// budget; a read past either fails, which ends the request and the connection.
class ConnectionStream : public httplib::Stream {
public:
    // Limits and state are held by reference and must outlive the stream. The loop resets the
    // state in place, and the stream sees the change.
    ConnectionStream(int sock, const GuardedHttpServer::Limits& limits, const ConnectionState& state)
        : sock_(sock), limits_(limits), state_(state) {}

    // Must run before the first read of each request: with the initial budget of 0, Fill would
    // refuse at once. With the default limits the budget is 16 MiB + 1 MiB = 17 MiB.
    void BeginRequest() {
        deadline_ = Clock::now() + limits_.requestTime;
        budget_ = limits_.bodyBytes + HeaderAllowance;
    }
    // Once set, this stays set for the life of the stream, since BeginRequest does not clear it.
    bool Exhausted() const { return exhausted_; }

    // Waits for the first byte of the next request: false when the connection stays idle too
    // long or the server stops meanwhile.
    bool WaitForRequest(const std::atomic<int>& serverSocket) const {
        // A client may send its next request together with the last one. Those bytes already sit
        // in the buffer, where poll cannot see them.
        if (offset_ < size_) return true;
        auto until = Clock::now() + limits_.idleTime;
        while (serverSocket != INVALID_SOCKET) {
            int left = MillisecondsUntil(until);
            if (left == 0) return false;
            if (WaitFor(sock_, POLLIN, std::min(left, StopCheckMs))) return true;
        }
        return false;
    }

    bool is_readable() const override { return offset_ < size_ || WaitFor(sock_, POLLIN, MillisecondsUntil(deadline_)); }

    bool is_writable() const override { return !state_.drop && WaitFor(sock_, POLLOUT, WriteTimeoutMs); }

    // Hands out what is buffered before touching the socket, so it may return less than asked:
    // with 10 bytes left and a size of 100 it returns 10. 0 means the client ended the stream, -1
    // that the request failed.
    ssize_t read(char* ptr, size_t size) override {
        if (offset_ == size_ && !Fill()) return exhausted_ ? -1 : 0;
        size_t n = std::min(size, size_ - offset_);
        std::memcpy(ptr, buffer_ + offset_, n);
        offset_ += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        for (;;) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
            // SIGPIPE. The send may be partial, and the count tells the caller where to go on.
            ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Address(address, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Address(address, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    // False at the end of the stream, or (Exhausted) when the request ran out of time or bytes.
    bool Fill() {
        int left = MillisecondsUntil(deadline_);
        // The empty budget is tested here because recv with a length of 0 would return 0 and look
        // like a normal end of the stream.
        if (budget_ == 0 || left == 0 || !WaitFor(sock_, POLLIN, left)) {
            exhausted_ = true;
            return false;
        }
        for (;;) {
            // With 1000 bytes of budget left, at most 1000 are taken although the buffer holds
            // 4096. The next Fill then finds the budget at 0 and fails.
            ssize_t n = ::recv(sock_, buffer_, std::min(sizeof buffer_, budget_), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) exhausted_ = true;
            if (n <= 0) return false;
            budget_ -= size_t(n);
            // Overwriting the buffer loses nothing, because read calls Fill only when every
            // buffered byte has been handed out.
            size_ = size_t(n);
            offset_ = 0;
            return true;
        }
    }

    int sock_;
    const GuardedHttpServer::Limits& limits_;
    const ConnectionState& state_;
    Clock::time_point deadline_{};
    size_t budget_ = 0;
    bool exhausted_ = false;
    char buffer_[4096];
    // The unread bytes are those from offset_ up to size_. They survive from one request to the
    // next.
    size_t offset_ = 0, size_ = 0;
};
}  // namespace

GuardedHttpServer::GuardedHttpServer(Limits limits) : limits_(limits) {
    new_task_queue = [threads = limits_.threads] { return new httplib::ThreadPool(threads); };
    set_payload_max_length(limits_.bodyBytes);
    set_keep_alive_max_count(limits_.requestsPerConnection);
    // httplib takes whole seconds here, at least 1: 5000 ms gives 5, and 250 ms gives 1. The real
    // wait in WaitForRequest uses the exact milliseconds.
    set_keep_alive_timeout(std::max<time_t>(1, limits_.idleTime.count() / 1000));
}

// Owns the socket from here on: each way out of the loop leads to the shutdown and close below. A
// pool thread stays with one connection until then.
bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    ConnectionState state;
    ConnectionStream stream(sock, limits_, state);
    for (size_t served = 0; served < limits_.requestsPerConnection; ++served) {
        if (!stream.WaitForRequest(svr_sock_)) break;
        state = ConnectionState{};
        stream.BeginRequest();
        current = &state;
        bool clientCloses = false;
        // The second argument tells httplib that this is the last answer: with a limit of 100 it
        // is true when served is 99, so the client learns of the close.
        bool answered = process_request(stream, served + 1 == limits_.requestsPerConnection, clientCloses, nullptr);
        current = nullptr;
        if (!answered || clientCloses || state.drop || state.close || stream.Exhausted()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
}

// Only sets a flag. The stream then reports itself as not writable, so the answer httplib tries to
// send goes nowhere, and the loop ends the connection.
void GuardedHttpServer::DropConnection() {
    if (current) current->drop = true;
}

// Both parts are needed: the flag ends the serving loop, and the header tells the client not to
// send another request.
void GuardedHttpServer::CloseAfterAnswer(httplib::Response& res) {
    if (current) current->close = true;
    res.set_header("Connection", "close");
}

void SendTooLarge(httplib::Response& res, size_t limit) {
    res.status = 413;
    res.set_content(R"({"code":1,"message":"the body is larger than )" + std::to_string(limit) + R"( bytes"})",
                    "application/json");
}

// A missing or non-numeric length returns false, which leaves the counting to ReadBody. A length
// equal to the limit passes.
bool GuardedHttpServer::RefuseDeclaredOversize(const httplib::Request& req, httplib::Response& res) const {
    if (!req.has_header("Content-Length")) return false;
    std::string declared = req.get_header_value("Content-Length");
    unsigned long long length = 0;
    auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
    // A number too big for 64 bits leaves length at 0, so the range error has to count as too
    // large by itself.
    bool tooLarge = error == std::errc::result_out_of_range || (error == std::errc() && length > limits_.bodyBytes);
    if (!tooLarge) return false;
    SendTooLarge(res, limits_.bodyBytes);
    CloseAfterAnswer(res);
    return true;
}

// The body should come in empty, since its present size counts towards the limit.
bool GuardedHttpServer::ReadBody(const httplib::ContentReader& reader, httplib::Response& res, std::string& body) const {
    bool tooLarge = false;
    bool read = reader([&](const char* data, size_t length) {
        // Checked before appending, so the text never grows past the limit. Returning false makes
        // httplib stop reading.
        if (body.size() + length > limits_.bodyBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (read && !tooLarge) return true;
    // Swapping with an empty string gives the memory back at once, where clear() would usually
    // keep it.
    std::string().swap(body);
    if (tooLarge) SendTooLarge(res, limits_.bodyBytes);
    else {
        res.status = 400;
        res.set_content(R"({"code":1,"message":"the body did not arrive whole"})", "application/json");
    }
    // Unread body bytes may still be on their way, and on a kept connection they would be parsed
    // as the next request.
    CloseAfterAnswer(res);
    return false;
}

}  // namespace solitaire::devserver
