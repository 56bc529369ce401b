#include "tools/devserver/DevServer.h"

#include "platform/JsonInput.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace solitaire::devserver {

namespace {
void SendError(httplib::Response& res, int status, long long code, const std::string& message) {
    SendJson(res, status, {{"code", code}, {"message", message}});
}

// A body this large is parsed while no other is: its parsed form takes many times its bytes.
constexpr size_t LargeBody = 1024 * 1024;
std::mutex largeBodies;

// Every element of a posted array becomes a row: a post may bring at most this many.
bool RefuseLongArray(const nlohmann::json& array, const char* what, httplib::Response& res) {
    if (array.size() <= DevServer::MaxPostedRecords) return false;
    SendError(res, 413, 1, fmt::format("at most {} {} in one post", DevServer::MaxPostedRecords, what));
    return true;
}
}

void SendJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

DevServer::DevServer(const std::string& databasePath, nlohmann::json remoteConfig, GuardedHttpServer::Limits limits)
    : server_(limits), store_(databasePath), remoteConfig_(std::move(remoteConfig)) {
    server_.set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) { return Screen(req, res); });
    Api("POST", "/api/sessions.json", [this](const nlohmann::json& body, httplib::Response& res) {
        auto session = body.find("session");
        if (session == body.end() || !session->is_object()) return SendError(res, 400, 1, "session missing");
        SendJson(res, 200, {{"orv_user_id", store_.AddSession(*session)}});
    });
    Api("POST", "/api/stats.json", [this](const nlohmann::json& body, httplib::Response& res) {
        auto stats = body.find("stats");
        if (stats == body.end() || !stats->is_array()) return SendError(res, 400, 1, "stats missing");
        if (RefuseLongArray(*stats, "stats", res)) return;
        store_.AddStats("analytics", *stats);
        SendJson(res, 200, nlohmann::json::object());
    });
    Api("GET", "/api/remote_config", [this](const nlohmann::json&, httplib::Response& res) {
        SendJson(res, 200, {{"config", RemoteConfig()}});
    });
    Api("POST", "/api/v1/install", [this](const nlohmann::json& body, httplib::Response& res) {
        for (const char* key : {"app_id", "install_id"}) {
            auto it = body.find(key);
            if (it == body.end() || !it->is_string() || it->get<std::string>().empty())
                return SendError(res, 422, 1001, std::string(key) + " missing");
        }
        SendJson(res, 200, {{"token", store_.Install(body)}});
    });
    Api("POST", "/api/v1/init", [this](const nlohmann::json& body, httplib::Response& res) {
        if (!CheckToken(body, res)) return;
        store_.AddInit(body);
        auto externalId = store_.ExternalIdForToken(body.at("token").get<std::string>()).value_or("");
        SendJson(res, 200,
                 {{"user", {{"external_id", externalId}}},
                  {"settings", RemoteConfig()},
                  {"data_regulations", {{"gdpr", false}}},
                  {"debug", {{"enabled", false}}}});
    });
    Api("POST", "/api/v1/events/log", [this](const nlohmann::json& body, httplib::Response& res) {
        if (!CheckToken(body, res)) return;
        auto events = body.find("events");
        if (events == body.end() || !events->is_array()) return SendError(res, 400, 1, "events missing");
        if (RefuseLongArray(*events, "events", res)) return;
        store_.AddStats("gameserver", *events);
        SendJson(res, 200, nlohmann::json::object());
    });
    Control();
}

// Returns a copy, so the caller can serialise it without holding the lock.
nlohmann::json DevServer::RemoteConfig() {
    std::lock_guard lock(configMutex_);
    return remoteConfig_;
}

// Sends the 422 itself when it returns false, so the handler must then return and leave the answer
// alone. A missing token, one that is not a string and an invalidated one get the same answer.
bool DevServer::CheckToken(const nlohmann::json& body, httplib::Response& res) {
    auto token = body.find("token");
    if (token != body.end() && token->is_string() && store_.TokenValid(token->get<std::string>())) return true;
    SendError(res, 422, 2000, "token not valid");
    return false;
}

void DevServer::Api(const std::string& method, const std::string& path, Handler handler) {
    apiPaths_.insert(path);
    if (method == "GET") {
        server_.Get(path, [this, method, path, handler](const httplib::Request& req, httplib::Response& res) {
            Serve(req, method, path, handler, std::string(), res);
        });
        return;
    }
    server_.Post(path, [this, method, path, handler](const httplib::Request& req, httplib::Response& res,
                                                     const httplib::ContentReader& reader) {
        std::string body;
        GuardedHttpServer::BodyShare share(server_);
        // A body over the limit is not kept: the log shows the call and its 413 only.
        if (!server_.ReadBody(req, reader, res, body, share))
            return store_.RecordRequest(method, path, res.status, "", req.remote_port);
        Serve(req, method, path, handler, body, res);
    });
}

void DevServer::Serve(const httplib::Request& req, const std::string& method, const std::string& path,
                      const Handler& handler, const std::string& raw, httplib::Response& res) {
    auto effect = rules_.Take(path);
    if (effect.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(effect.delayMs));
    if (effect.replace && effect.replace->kind == Misbehaviour::Kind::Drop) {
        if (effect.replace->afterHeaders) {
            // Headers go out, then the connection closes before the promised body.
            res.status = 200;
            res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
        } else {
            GuardedHttpServer::DropConnection();
        }
        store_.RecordRequest(method, path, 0, raw, req.remote_port);
        return;
    }
    if (effect.replace) {
        const auto& m = *effect.replace;
        if (m.code) SendError(res, m.status, *m.code, m.message);
        else {
            res.status = m.status;
            res.set_content(m.body, "application/json");
        }
    } else {
        std::unique_lock large(largeBodies, std::defer_lock);
        if (raw.size() > LargeBody) large.lock();
        std::optional<nlohmann::json> body = nlohmann::json::object();
        if (method != "GET" && !raw.empty()) body = JsonInput::TryParse(raw);
        if (!body || !body->is_object()) {
            SendError(res, 400, 1, "body is not a JSON object nested at most 64 levels deep");
        } else {
            try {
                handler(*body, res);
            } catch (const std::exception& e) {
                SendError(res, 400, 1, e.what());
            }
        }
    }
    store_.RecordRequest(method, path, res.status, raw, req.remote_port);
}

httplib::Server::HandlerResponse DevServer::Screen(const httplib::Request& req, httplib::Response& res) {
    if (req.path.rfind("/control/", 0) == 0 && !FromLoopbackHost(req)) {
        // A page of another site that a rebound name brought to this port.
        SendError(res, 403, 1, "control requests are taken only for a loopback host name");
        GuardedHttpServer::CloseAfterAnswer(res);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (req.path.rfind("/control/", 0) == 0 && !FromLoopbackOrigin(req)) {
        SendError(res, 403, 1, "control requests are taken only from the loopback origin");
        GuardedHttpServer::CloseAfterAnswer(res);  // its body stays unread
        return httplib::Server::HandlerResponse::Handled;
    }
    if (server_.RefuseDeclaredOversize(req, res)) {
        if (apiPaths_.count(req.path)) store_.RecordRequest(req.method, req.path, res.status, "", req.remote_port);
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

void DevServer::ControlWithBody(const std::string& method, const std::string& path, ControlHandler handler) {
    auto serve = [this, handler](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        std::string body;
        GuardedHttpServer::BodyShare share(server_);
        if (!server_.ReadBody(req, reader, res, body, share)) return;
        try {
            handler(body, res);
        } catch (const std::exception& e) {
            SendError(res, 400, 1, e.what());
        }
    };
    if (method == "PUT") server_.Put(path, serve);
    else server_.Post(path, serve);
}

void DevServer::Control() {
    auto addRule = [this](Misbehaviour::Kind kind) {
        return [this, kind](const std::string& body, httplib::Response& res) {
            auto j = body.empty() ? std::optional(nlohmann::json::object()) : JsonInput::TryParse(body);
            if (!j) return SendError(res, 400, 1, "a control request is a JSON object");
            rules_.Add(Misbehaviour::FromJson(kind, *j));
            SendJson(res, 200, rules_.ToJson());
        };
    };
    ControlWithBody("POST", "/control/status", addRule(Misbehaviour::Kind::Status));
    ControlWithBody("POST", "/control/delay", addRule(Misbehaviour::Kind::Delay));
    ControlWithBody("POST", "/control/drop", addRule(Misbehaviour::Kind::Drop));
    server_.Post("/control/reset", [this](const httplib::Request&, httplib::Response& res) {
        rules_.Clear();
        SendJson(res, 200, rules_.ToJson());
    });
    server_.Get("/control/rules", [this](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, rules_.ToJson());
    });
    server_.Get(R"(/control/received/([a-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string table = req.matches[1];
        if (!DevStore::HasTable(table)) return SendError(res, 404, 1, "no table named " + table);
        // Streamed a page of rows at a time: the answer is never built whole in memory.
        res.status = 200;
        res.set_chunked_content_provider("application/json", [this, table](size_t, httplib::DataSink& sink) {
            std::string separator = "[";
            bool open = store_.ForEachRow(table, [&](const nlohmann::json& row) {
                std::string text = separator + row.dump();
                separator = ",";
                return sink.write(text.data(), text.size());
            });
            if (!open) return false;
            std::string end = separator == "[" ? "[]" : "]";
            if (!sink.write(end.data(), end.size())) return false;
            sink.done();
            return true;
        });
    });
    server_.Post("/control/clear", [this](const httplib::Request&, httplib::Response& res) {
        store_.Clear();
        SendJson(res, 200, nlohmann::json::object());
    });
    server_.Post("/control/invalidate-tokens", [this](const httplib::Request&, httplib::Response& res) {
        store_.InvalidateTokens();
        SendJson(res, 200, nlohmann::json::object());
    });
    ControlWithBody("PUT", "/control/remote-config", [this](const std::string& body, httplib::Response& res) {
        auto j = JsonInput::TryParse(body);
        if (!j || !j->is_object())
            return SendError(res, 400, 1, "remote configuration must be a JSON object nested at most 64 levels deep");
        std::lock_guard lock(configMutex_);
        remoteConfig_ = std::move(*j);
        SendJson(res, 200, remoteConfig_);
    });
    server_.Post("/control/shutdown", [this](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, nlohmann::json::object());
        std::thread([this] { server_.stop(); }).detach();
    });
}

namespace {
// "localhost", "[::1]" or a 127.x.y.z address.
bool LoopbackHostName(const std::string& host) {
    bool loopbackV4 = host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string::npos;
    return host == "localhost" || host == "[::1]" || loopbackV4;
}

// The host part of "name:port"; false when the port is not a number.
bool WithoutPort(std::string& host) {
    size_t portStart = host.rfind(':');
    if (portStart == std::string::npos || host.find(']', portStart) != std::string::npos) return true;
    std::string port = host.substr(portStart + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    host.resize(portStart);
    return true;
}
}  // namespace

bool FromLoopbackHost(const httplib::Request& req) {
    auto [first, last] = req.headers.equal_range("Host");
    for (auto it = first; it != last; ++it) {
        std::string host = it->second;
        std::transform(host.begin(), host.end(), host.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        if (!WithoutPort(host) || !LoopbackHostName(host)) return false;
    }
    return true;
}

bool FromLoopbackOrigin(const httplib::Request& req) {
    auto [first, last] = req.headers.equal_range("Origin");
    for (auto it = first; it != last; ++it) {
        const std::string& origin = it->second;
        size_t scheme = origin.find("://");
        if (scheme == std::string::npos) return false;  // "null" and other opaque origins
        std::string name = origin.substr(0, scheme);
        if (name != "http" && name != "https") return false;
        std::string host = origin.substr(scheme + 3);
        if (!WithoutPort(host) || !LoopbackHostName(host)) return false;
    }
    return true;
}

int DevServer::Bind(int port) {
    int bound = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound > 0) server_.WidenBacklog();
    return bound;
}

bool DevServer::Listen() { return server_.listen_after_bind(); }

void DevServer::Stop() { server_.stop(); }

}
