/*
 * Moves each connection between one polling thread and a set of workers until it is closed. Arrive
 * and Wait put it in arriving_; WaitLoop takes it into its own list, collects bytes until the
 * request head is whole, and passes it on through ready_. A worker in WorkLoop then runs
 * ServeReady, which lets httplib read and write through a ConnectionStream, and either gives the
 * connection back to Wait or closes it. mutex_ guards the two queues, while a connection itself
 * belongs to one thread at a time. Shutdown stops and joins the threads before it closes what is
 * left in the queues.
 */
#include "tools/devserver/WaitingRoom.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace solitaire::devserver {

namespace {
using Clock = std::chrono::steady_clock;

// Room for the request line, the headers and the framing of a chunked body, beyond the body
// limit itself: the stream's last guard for requests whose bodies no handler counts.
constexpr size_t HeaderAllowance = 1024 * 1024;
// A request head longer than this while it waits is cut off: no client of ours sends one.
constexpr size_t WaitingHeadBytes = 64 * 1024;
constexpr int WriteTimeoutMs = 5000;
constexpr int StopCheckMs = 100;

// Lives on the stack of ServeReady for one request. A handler reaches it through `current`, which
// is null on threads that are not serving, so the static calls do nothing there.
struct ConnectionState {
    bool drop = false;   // send nothing more and close
    bool close = false;  // close after the answer
};
thread_local ConnectionState* current = nullptr;

// A moment already past gives 0, and fractions are cut off, so 0.9 ms left also gives 0.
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
        // An error or a hang-up on the socket also counts as ready; the recv or send that follows
        // reports it.
        return n > 0;
    }
}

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
}  // namespace

// Has no destructor that closes `sock`: the socket must go through Connections::Close, or it stays
// open after the object is gone.
struct GuardedHttpServer::Connections::Connection {
    int sock = -1;
    std::string buffer;  // received and not yet read, from `offset`
    size_t offset = 0;
    size_t served = 0;
    bool started = false;  // bytes of the next request have arrived
    // While `started` is false this is the end of the idle time; from the first byte on it is the
    // end of the whole request.
    Clock::time_point deadline;

    size_t Pending() const { return buffer.size() - offset; }
    bool HeadComplete() const {
        return buffer.find("\r\n\r\n", offset) != std::string::npos || buffer.find("\n\n", offset) != std::string::npos;
    }
    void Compact() {
        buffer.erase(0, offset);
        offset = 0;
    }
};

namespace {
using Connection = GuardedHttpServer::Connections::Connection;

// One request of a connection, read through its buffer. The request has a deadline and a byte
// budget; a read past either fails, which ends the request and the connection.
class ConnectionStream : public httplib::Stream {
public:
    // The deadline is copied, so the time spent collecting the head counts against the request.
    // The budget covers only what Fill receives, not the bytes already in the buffer; with a body
    // limit of 16 MiB it is 17 MiB.
    ConnectionStream(Connection& c, const GuardedHttpServer::Limits& limits, const ConnectionState& state,
                     const std::function<bool()>& stopping)
        : c_(c), state_(state), stopping_(stopping), deadline_(c.deadline), budget_(limits.bodyBytes + HeaderAllowance) {}

    bool Exhausted() const { return exhausted_; }

    bool is_readable() const override { return c_.Pending() > 0 || WaitReadable(); }
    // Refusing here once `drop` is set is what keeps the answer from being sent, because write
    // asks this first.
    bool is_writable() const override { return !state_.drop && WaitFor(c_.sock, POLLOUT, WriteTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override {
        // Once the answer is to close the connection, the rest of the request is not waited for.
        if (state_.close) return -1;
        // 0 tells httplib that the client ended the stream, -1 that the read failed.
        if (c_.Pending() == 0 && !Fill()) return exhausted_ ? -1 : 0;
        size_t n = std::min(size, c_.Pending());
        std::memcpy(ptr, c_.buffer.data() + c_.offset, n);
        c_.offset += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        for (;;) {
            // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise
            // SIGPIPE.
            ssize_t n = ::send(c_.sock, ptr, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(c_.sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) Address(address, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(c_.sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) Address(address, ip, port);
    }
    socket_t socket() const override { return c_.sock; }

private:
    // Until the deadline, in short slices, so that a stopping server does not wait for it.
    bool WaitReadable() const {
        // With 250 ms left this waits about 100, 100 and 50 ms, looking for a stop before each
        // slice.
        for (;;) {
            if (stopping_()) return false;
            int left = MillisecondsUntil(deadline_);
            if (left == 0) return false;
            if (WaitFor(c_.sock, POLLIN, std::min(left, StopCheckMs))) return true;
        }
    }

    // False at the end of the stream, or (Exhausted) when the request ran out of time or bytes.
    bool Fill() {
        if (budget_ == 0 || !WaitReadable()) {
            exhausted_ = true;
            return false;
        }
        char chunk[4096];
        for (;;) {
            // Asking for no more than the budget keeps the subtraction below from wrapping around.
            ssize_t n = ::recv(c_.sock, chunk, std::min(sizeof chunk, budget_), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) exhausted_ = true;
            if (n <= 0) return false;
            budget_ -= size_t(n);
            // Overwriting the buffer loses nothing, because read calls Fill only when no byte is
            // pending.
            c_.buffer.assign(chunk, size_t(n));
            c_.offset = 0;
            return true;
        }
    }

    Connection& c_;
    const ConnectionState& state_;
    const std::function<bool()>& stopping_;
    Clock::time_point deadline_;
    size_t budget_;
    bool exhausted_ = false;
};
}  // namespace

GuardedHttpServer::Connections::Connections(const Limits& limits, std::function<bool()> serverStopped, Serve serve)
    : limits_(limits), serverStopped_(std::move(serverStopped)), serve_(std::move(serve)) {
    // Non-blocking, because WaitLoop reads it after every poll, also when nobody has written to
    // it.
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void GuardedHttpServer::Connections::StartThreads() {
    // Started with the first connection, that is while the server listens.
    std::call_once(started_, [this] {
        // Started before the server listens, this loop would find serverStopped_ true and end at
        // once.
        waitingRoom_ = std::thread([this] { WaitLoop(); });
        for (size_t i = 0; i < std::max<size_t>(1, limits_.threads); ++i) workers_.emplace_back([this] { WorkLoop(); });
    });
}

GuardedHttpServer::Connections::~Connections() {
    Shutdown();
    if (wake_ >= 0) ::close(wake_);
}

bool GuardedHttpServer::Connections::Stopping() const { return stopping_ || serverStopped_(); }

void GuardedHttpServer::Connections::DropCurrent() {
    if (current) current->drop = true;
}

void GuardedHttpServer::Connections::CloseCurrentAfterAnswer() {
    if (current) current->close = true;
}

void GuardedHttpServer::Connections::Arrive(int sock) {
    StartThreads();
    auto c = std::make_unique<Connection>();
    c->sock = sock;
    c->deadline = Clock::now() + limits_.idleTime;
    Wait(std::move(c));
}

void GuardedHttpServer::Connections::Wait(std::unique_ptr<Connection> c) {
    {
        std::lock_guard lock(mutex_);
        // Shutdown sets the flag under the same mutex, so a connection is either queued in time
        // for its final sweep or closed here.
        if (stopping_) {
            Close(c);
            return;
        }
        arriving_.push_back(std::move(c));
        ++waiting_;
    }
    // Without this wake-up the connection would sit unpolled until the current poll ends, up to
    // StopCheckMs.
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
}

// Leaves the pointer null, which is how WaitLoop finds the entries to erase from its list.
void GuardedHttpServer::Connections::Close(std::unique_ptr<Connection>& c) {
    if (!c) return;
    ::shutdown(c->sock, SHUT_RDWR);
    ::close(c->sock);
    c.reset();
}

void GuardedHttpServer::Connections::WaitLoop() {
    std::vector<std::unique_ptr<Connection>> room;  // oldest first
    std::vector<pollfd> fds;
    while (!Stopping()) {
        {
            std::lock_guard lock(mutex_);
            for (auto& c : arriving_) room.push_back(std::move(c));
            arriving_.clear();
        }
        // Full: the connections that have waited longest without a byte of a request go first.
        size_t over = room.size() > limits_.waitingConnections ? room.size() - limits_.waitingConnections : 0;
        // With 515 connections and a limit of 512, the first three without a byte are closed.
        // Those that have started are kept, even if the room then stays over the limit.
        for (auto& c : room)
            if (over > 0 && c && !c->started) {
                Close(c);
                --over;
            }
        std::erase(room, nullptr);

        // The eventfd takes slot 0, so room[i] belongs to fds[i + 1]. The list must keep its order
        // and size until the results are read; closed and moved entries stay as nulls until then.
        fds.assign(1, pollfd{wake_, POLLIN, 0});
        // The cap is needed because a stop seen only through serverStopped_ writes nothing to
        // wake_.
        Clock::time_point earliest = Clock::now() + std::chrono::milliseconds(StopCheckMs);
        for (auto& c : room) {
            fds.push_back(pollfd{c->sock, POLLIN, 0});
            earliest = std::min(earliest, c->deadline);
        }
        int n = ::poll(fds.data(), fds.size(), MillisecondsUntil(earliest));
        if (n < 0 && errno != EINTR) break;
        uint64_t drained = 0;
        // Resets the counter, or the next poll would return at once. No arrival is lost: it is
        // queued before the eventfd is written, and the queue is emptied again at the top of the
        // loop.
        [[maybe_unused]] ssize_t read = ::read(wake_, &drained, sizeof drained);

        const auto now = Clock::now();
        std::vector<std::unique_ptr<Connection>> headsComplete;
        for (size_t i = 0; i < room.size(); ++i) {
            auto& c = room[i];
            if (fds[i + 1].revents != 0) {
                char chunk[4096];
                bool open = true;
                for (;;) {
                    ssize_t got = ::recv(c->sock, chunk, sizeof chunk, MSG_DONTWAIT);
                    if (got < 0 && errno == EINTR) continue;
                    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                    if (got <= 0) {
                        open = false;
                        break;
                    }
                    // Set once, on the first byte: later bytes do not extend the deadline, so
                    // trickling gains a client no time.
                    if (!c->started) {
                        c->started = true;
                        c->deadline = now + limits_.requestTime;
                    }
                    c->buffer.append(chunk, size_t(got));
                    // Stopping at a whole head leaves most of a large body in the kernel, for the
                    // worker to read under the stream's budget.
                    if (c->Pending() > WaitingHeadBytes || c->HeadComplete()) break;
                }
                if (open && c->HeadComplete()) {
                    headsComplete.push_back(std::move(c));
                    continue;
                }
                if (!open || c->Pending() > WaitingHeadBytes) {
                    Close(c);
                    continue;
                }
            }
            // Reached only by connections still waiting; the branches above leave `c` null and
            // must continue past this line.
            if (now >= c->deadline) Close(c);
        }
        std::erase(room, nullptr);
        if (!headsComplete.empty()) {
            std::lock_guard lock(mutex_);
            waiting_ -= headsComplete.size();
            for (auto& c : headsComplete) ready_.push_back(std::move(c));
            readyChanged_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    for (auto& c : room) Close(c);
}

void GuardedHttpServer::Connections::WorkLoop() {
    for (;;) {
        std::unique_ptr<Connection> c;
        {
            std::unique_lock lock(mutex_);
            readyChanged_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
            // A stop goes before waiting work: connections still in ready_ are left for Shutdown
            // to close.
            if (stopping_) return;
            c = std::move(ready_.front());
            ready_.pop_front();
        }
        if (ServeReady(*c)) Wait(std::move(c));
        else Close(c);
    }
}

bool GuardedHttpServer::Connections::ServeReady(Connection& c) {
    std::function<bool()> stopping = [this] { return Stopping(); };
    for (;;) {
        ConnectionState state;
        ConnectionStream stream(c, limits_, state, stopping);
        current = &state;
        bool closeConnection = false;
        // With a limit of 100, the request that finds `served` at 99 is the last.
        const bool last = c.served + 1 >= limits_.requestsPerConnection;
        bool answered = serve_(stream, last, closeConnection);
        // `state` ends with this round of the loop, so the pointer must not outlast it.
        current = nullptr;
        ++c.served;
        if (!answered || closeConnection || state.drop || state.close || stream.Exhausted() || last || Stopping())
            return false;
        // What the client sent behind this request is the next one.
        c.Compact();
        c.started = c.Pending() > 0;
        // If part of the next request is already here, its time runs from now; otherwise the idle
        // time starts.
        c.deadline = Clock::now() + (c.started ? limits_.requestTime : limits_.idleTime);
        // A whole head already in the buffer is served here, since WaitLoop looks for one only
        // when new bytes arrive and would let the connection sit until its deadline.
        if (!c.HeadComplete()) return true;
    }
}

// Reached from httplib's queue and from both destructors; call_once runs it a single time and
// makes a second caller wait until it is done.
void GuardedHttpServer::Connections::Shutdown() {
    std::call_once(shutdown_, [this] {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            readyChanged_.notify_all();
        }
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
        // The mutex is released before joining, because both loops need it to finish. Only after
        // the joins can no thread move a connection between the queues.
        if (waitingRoom_.joinable()) waitingRoom_.join();
        for (auto& worker : workers_)
            if (worker.joinable()) worker.join();
        std::lock_guard lock(mutex_);
        for (auto& c : arriving_) Close(c);
        for (auto& c : ready_) Close(c);
        arriving_.clear();
        ready_.clear();
    });
}

}  // namespace solitaire::devserver
