/*
 * Serves HTTP from a background thread while the test thread sets the responder and looks at the
 * recorded requests. One handler covers GET, POST, PUT and DELETE on every path: it stores the
 * request, asks the current responder and turns its Reply into the response. The mutex guards the
 * request list and the responder, which both threads use.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the service tests: records every request and answers
// with whatever the test's responder returns.
#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace solitaire {

struct RecordedRequest {
    std::string method, path, body;
    httplib::Headers headers;
    bool HasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

struct Reply {
    int status = 200;
    std::string body = "{}";
    bool dropAfterHeaders = false;  // the status line goes out, then the connection closes
};

class TestServer {
public:
    using Responder = std::function<Reply(const RecordedRequest&)>;

    TestServer() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            RecordedRequest r{req.method, req.path, req.body, req.headers};
            Responder responder;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(r);
                // The responder is copied under the lock but called outside it, so it may itself
                // call Requests(), Count() or Respond() without a deadlock.
                responder = responder_;
            }
            // Until a test sets a responder, the answer is the default Reply: status 200 with
            // "{}".
            Reply reply = responder ? responder(r) : Reply{};
            res.status = reply.status;
            if (reply.dropAfterHeaders)
                res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            else if (!reply.body.empty())
                res.set_content(reply.body, "application/json");
        };
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        server_.Put(".*", handler);
        server_.Delete(".*", handler);
        server_.set_keep_alive_max_count(1);  // each connection closes after its answer
        // Binding comes before the thread starts, so port_ is known when the constructor returns;
        // the loop below also waits until the server is running.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~TestServer() {
        // Stopping makes the listening call return; without it the join would wait forever.
        server_.stop();
        thread_.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }
    void Respond(Responder r) {
        std::lock_guard lock(mutex_);
        responder_ = std::move(r);
    }
    std::vector<RecordedRequest> Requests() const {
        // Returns a copy, so the test can walk through it while further requests arrive.
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t Count(const std::string& path) const {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (auto& r : requests_) n += r.path == path;
        return n;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    Responder responder_;
};

}  // namespace solitaire
