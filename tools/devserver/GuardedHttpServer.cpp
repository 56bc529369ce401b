/*
 * Connects httplib's server to the Connections object and keeps request bodies within their
 * limits. Accepted sockets go straight to Connections, which calls back into process_request once
 * a worker holds a whole request head. For bodies, ReadBody charges a BodyShare against the atomic
 * counter bodiesInFlight_, shared by all worker threads, and the share's destructor gives the
 * bytes back. A refusal fills in the answer and also marks the connection for closing, since part
 * of the body may still be unread.
 */
#include "tools/devserver/GuardedHttpServer.h"

#include "tools/devserver/WaitingRoom.h"

#include <sys/socket.h>

#include <charconv>

namespace solitaire::devserver {

// Connections keeps a reference to limits_ and calls back through `this`, so limits_ must stay
// declared before connections_ in the class.
GuardedHttpServer::GuardedHttpServer(Limits limits)
    : limits_(limits),
      connections_(std::make_shared<Connections>(
          limits_, [this] { return svr_sock_.load() == INVALID_SOCKET; },
          [this](httplib::Stream& stream, bool last, bool& closeConnection) {
              return process_request(stream, last, closeConnection, nullptr);
          })) {
    // Accepting hands each connection to the waiting room at once (process_and_close_socket
    // returns right away): the connections' own threads live in Connections.
    new_task_queue = [connections = connections_] { return new Connections::Queue(connections); };
    set_payload_max_length(limits_.bodyBytes);
    set_keep_alive_max_count(limits_.requestsPerConnection);
    // Whole seconds are passed on: 5000 ms becomes 5, while 400 ms divides to 0 and is raised to
    // 1.
    set_keep_alive_timeout(std::max<time_t>(1, limits_.idleTime.count() / 1000));
}

// The threads of Connections use this object through the callbacks above, so they are joined
// before its members go.
GuardedHttpServer::~GuardedHttpServer() { connections_->Shutdown(); }

void GuardedHttpServer::WidenBacklog() {
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    connections_->Arrive(sock);
    return true;
}

void GuardedHttpServer::DropConnection() { Connections::DropCurrent(); }

// The flag is what closes the connection, and it also stops further reads of the request; the
// header only tells the client.
void GuardedHttpServer::CloseAfterAnswer(httplib::Response& res) {
    Connections::CloseCurrentAfterAnswer();
    res.set_header("Connection", "close");
}

GuardedHttpServer::BodyShare::~BodyShare() { server_.bodiesInFlight_ -= bytes_; }

// A failed exchange reloads `now`, so the budget is checked again against what other threads have
// taken meanwhile. With 40 MiB of 48 in flight, asking for 10 fails and leaves the counter at 40.
bool GuardedHttpServer::BodyShare::Grow(size_t bytes) {
    const size_t budget = server_.limits_.bodiesInFlightBytes;
    size_t now = server_.bodiesInFlight_.load();
    do {
        if (now + bytes > budget) return false;
    } while (!server_.bodiesInFlight_.compare_exchange_weak(now, now + bytes));
    bytes_ += bytes;
    return true;
}

// With 100 bytes held and 90 used, a piece of 20 grows the share by 10. A body without a declared
// length starts from 0 and grows piece by piece.
bool GuardedHttpServer::BodyShare::Use(size_t bytes) {
    if (used_ + bytes > bytes_ && !Grow(used_ + bytes - bytes_)) return false;
    used_ += bytes;
    return true;
}

void SendTooLarge(httplib::Response& res, size_t limit) {
    res.status = 413;
    res.set_content(R"({"code":1,"message":"the body is larger than )" + std::to_string(limit) + R"( bytes"})",
                    "application/json");
}

bool GuardedHttpServer::RefuseDeclaredOversize(const httplib::Request& req, httplib::Response& res) const {
    if (!req.has_header("Content-Length")) return false;
    std::string declared = req.get_header_value("Content-Length");
    unsigned long long length = 0;
    auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
    // A number too big for the type counts as too large; text that does not start with a number is
    // not refused here.
    bool tooLarge = error == std::errc::result_out_of_range || (error == std::errc() && length > limits_.bodyBytes);
    if (!tooLarge) return false;
    SendTooLarge(res, limits_.bodyBytes);
    CloseAfterAnswer(res);
    return true;
}

bool GuardedHttpServer::ReadBody(const httplib::Request& req, const httplib::ContentReader& reader,
                                 httplib::Response& res, std::string& body, BodyShare& share) const {
    bool tooLarge = false, busy = false;
    const std::string declared = req.get_header_value("Content-Length");
    unsigned long long declaredLength = 0;
    auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), declaredLength);
    // A declared length over the body limit is refused as too large below, once its first bytes come.
    if (error == std::errc() && end == declared.data() + declared.size() && declaredLength <= limits_.bodyBytes)
        busy = !share.Grow(size_t(declaredLength));
    bool read = !busy && reader([&](const char* data, size_t length) {
        if (body.size() + length > limits_.bodyBytes) {
            tooLarge = true;
            return false;
        }
        if (!share.Use(length)) {
            busy = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (read && !tooLarge && !busy) return true;
    // Swapping with an empty string frees the memory at once, where clear() could keep the
    // capacity.
    std::string().swap(body);
    if (tooLarge) {
        SendTooLarge(res, limits_.bodyBytes);
    } else if (busy) {
        // Other large bodies take the server's memory now: this one may come again shortly.
        res.status = 503;
        res.set_header("Retry-After", "1");
        res.set_content(R"({"code":1,"message":"the server is busy with other large bodies"})", "application/json");
    } else {
        res.status = 400;
        res.set_content(R"({"code":1,"message":"the body did not arrive whole"})", "application/json");
    }
    CloseAfterAnswer(res);
    return false;
}

}  // namespace solitaire::devserver
