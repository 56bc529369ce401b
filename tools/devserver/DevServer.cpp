#include "tools/devserver/DevServer.h"

#include <chrono>
#include <thread>

namespace devserver {

namespace {
void SendError(httplib::Response& res, int status, long long code, const std::string& message) {
    SendJson(res, status, {{"code", code}, {"message", message}});
}
}

void SendJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

DevServer::DevServer(const std::string& databasePath, nlohmann::json remoteConfig)
    : store_(databasePath), remoteConfig_(std::move(remoteConfig)) {
    Api("POST", "/api/sessions.json", [this](const nlohmann::json& body, httplib::Response& res) {
        auto session = body.find("session");
        if (session == body.end() || !session->is_object()) return SendError(res, 400, 1, "session missing");
        SendJson(res, 200, {{"orv_user_id", store_.AddSession(*session)}});
    });
    Api("POST", "/api/stats.json", [this](const nlohmann::json& body, httplib::Response& res) {
        auto stats = body.find("stats");
        if (stats == body.end() || !stats->is_array()) return SendError(res, 400, 1, "stats missing");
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
        store_.AddStats("gameserver", *events);
        SendJson(res, 200, nlohmann::json::object());
    });
    Control();
}

nlohmann::json DevServer::RemoteConfig() {
    std::lock_guard lock(configMutex_);
    return remoteConfig_;
}

bool DevServer::CheckToken(const nlohmann::json& body, httplib::Response& res) {
    auto token = body.find("token");
    if (token != body.end() && token->is_string() && store_.TokenValid(token->get<std::string>())) return true;
    SendError(res, 422, 2000, "token not valid");
    return false;
}

void DevServer::Api(const std::string& method, const std::string& path, Handler handler) {
    auto serve = [this, method, path, handler](const httplib::Request& req, httplib::Response& res) {
        auto effect = rules_.Take(path);
        if (effect.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(effect.delayMs));
        if (effect.replace && effect.replace->kind == Misbehaviour::Kind::Drop) {
            // Headers go out, then the connection closes before the promised body.
            res.status = 200;
            res.set_content_provider(
                64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            store_.RecordRequest(method, path, 0, req.body);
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
            nlohmann::json body = nlohmann::json::object();
            if (method != "GET" && !req.body.empty()) body = nlohmann::json::parse(req.body, nullptr, false);
            if (body.is_discarded() || !body.is_object()) SendError(res, 400, 1, "body is not a JSON object");
            else {
                try {
                    handler(body, res);
                } catch (const std::exception& e) {
                    SendError(res, 400, 1, e.what());
                }
            }
        }
        store_.RecordRequest(method, path, res.status, req.body);
    };
    if (method == "GET") server_.Get(path, serve);
    else server_.Post(path, serve);
}

void DevServer::Control() {
    auto addRule = [this](Misbehaviour::Kind kind) {
        return [this, kind](const httplib::Request& req, httplib::Response& res) {
            try {
                auto j = req.body.empty() ? nlohmann::json::object() : nlohmann::json::parse(req.body);
                rules_.Add(Misbehaviour::FromJson(kind, j));
                SendJson(res, 200, rules_.ToJson());
            } catch (const std::exception& e) {
                SendError(res, 400, 1, e.what());
            }
        };
    };
    server_.Post("/control/status", addRule(Misbehaviour::Kind::Status));
    server_.Post("/control/delay", addRule(Misbehaviour::Kind::Delay));
    server_.Post("/control/drop", addRule(Misbehaviour::Kind::Drop));
    server_.Post("/control/reset", [this](const httplib::Request&, httplib::Response& res) {
        rules_.Clear();
        SendJson(res, 200, rules_.ToJson());
    });
    server_.Get("/control/rules", [this](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, rules_.ToJson());
    });
    server_.Get(R"(/control/received/([a-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
        try {
            SendJson(res, 200, store_.Rows(req.matches[1]));
        } catch (const std::invalid_argument& e) {
            SendError(res, 404, 1, e.what());
        }
    });
    server_.Post("/control/clear", [this](const httplib::Request&, httplib::Response& res) {
        store_.Clear();
        SendJson(res, 200, nlohmann::json::object());
    });
    server_.Post("/control/invalidate-tokens", [this](const httplib::Request&, httplib::Response& res) {
        store_.InvalidateTokens();
        SendJson(res, 200, nlohmann::json::object());
    });
    server_.Put("/control/remote-config", [this](const httplib::Request& req, httplib::Response& res) {
        auto j = nlohmann::json::parse(req.body, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return SendError(res, 400, 1, "remote configuration must be a JSON object");
        std::lock_guard lock(configMutex_);
        remoteConfig_ = j;
        SendJson(res, 200, remoteConfig_);
    });
    server_.Post("/control/shutdown", [this](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, nlohmann::json::object());
        std::thread([this] { server_.stop(); }).detach();
    });
}

int DevServer::Bind(int port) {
    if (port == 0) return server_.bind_to_any_port("127.0.0.1");
    return server_.bind_to_port("127.0.0.1", port) ? port : -1;
}

bool DevServer::Listen() { return server_.listen_after_bind(); }

void DevServer::Stop() { server_.stop(); }

}
