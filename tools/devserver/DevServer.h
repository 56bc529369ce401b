#pragma once
#include "tools/devserver/DevStore.h"
#include "tools/devserver/GuardedHttpServer.h"
#include "tools/devserver/Misbehaviour.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace solitaire::devserver {

// The local back end: the analytics server's and the game server's endpoints, plus control
// endpoints under /control/ through which tests inspect what arrived and make the server
// misbehave. Listens on 127.0.0.1 only. Request bodies are JSON objects of at most 16 MB
// (413 otherwise, and the body is neither read nor logged) nested at most 64 levels deep (400).
// A request must arrive whole within the request time-out (10 s unless told), so that clients
// sending slowly cannot hold the server's threads; idle connections close after 5 s.
//
//   POST /api/sessions.json     {"session": {...}}            -> {"orv_user_id": "..."}
//   POST /api/stats.json        {"stats": [...]}              -> {}
//   GET  /api/remote_config                                   -> {"config": {...}}
//   POST /api/v1/install        {"app_id","install_id",...}   -> {"token": "..."}
//   POST /api/v1/init           {"token", ...}                -> {"user","settings","data_regulations","debug"}
//   POST /api/v1/events/log     {"token","wifi","events"}     -> {}
// A game-server call with an unknown token is answered 422 {"code": 2000}.
//
//   POST /control/status  {"path","count","status","code","message","body"}  answer so the next calls
//   POST /control/delay   {"path","count","ms"}                               wait before answering
//   POST /control/drop    {"path","count","afterHeaders"}                     close the connection without
//                                                      an answer (afterHeaders: after the status line)
//   POST /control/reset                      forget every rule
//   GET  /control/rules                      the rules in force
//   GET  /control/received/<table>           requests, sessions, stats, installs, inits
//   POST /control/clear                      forget everything received
//   POST /control/invalidate-tokens          every token issued so far becomes invalid
//   PUT  /control/remote-config  {...}        the configuration served from now on
//   POST /control/shutdown
// "path" is an endpoint path such as "/api/stats.json", or "*" for all; "count" -1 is "always".
// Control requests are refused (403) when they carry an Origin other than a loopback one, or a
// Host that is not a loopback name, so that no web page a browser shows can reach them (not even
// through a name rebound to 127.0.0.1). The received rows are streamed. Posted arrays bring at
// most MaxPostedRecords elements (413 otherwise); all bodies at once share one memory budget
// (503 past it).
class DevServer {
public:
    static constexpr size_t MaxPostedRecords = 10000;

    DevServer(const std::string& databasePath, nlohmann::json remoteConfig,
              GuardedHttpServer::Limits limits = GuardedHttpServer::Limits{});

    // Binds 127.0.0.1:port (0: a free port chosen by the system); returns the port, or -1.
    int Bind(int port);
    // Serves until Stop().
    bool Listen();
    void Stop();

private:
    using Handler = std::function<void(const nlohmann::json& body, httplib::Response&)>;
    using ControlHandler = std::function<void(const std::string& body, httplib::Response&)>;
    void Api(const std::string& method, const std::string& path, Handler handler);
    void Serve(const httplib::Request& req, const std::string& method, const std::string& path,
               const Handler& handler, const std::string& body, httplib::Response& res);
    void Control();
    // A control endpoint that takes a body, read within the body limit.
    void ControlWithBody(const std::string& method, const std::string& path, ControlHandler handler);
    httplib::Server::HandlerResponse Screen(const httplib::Request& req, httplib::Response& res);
    bool CheckToken(const nlohmann::json& body, httplib::Response& res);
    nlohmann::json RemoteConfig();

    GuardedHttpServer server_;
    std::set<std::string> apiPaths_;
    DevStore store_;
    MisbehaviourRules rules_;
    std::mutex configMutex_;
    nlohmann::json remoteConfig_;
};

void SendJson(httplib::Response& res, int status, const nlohmann::json& body);

// True for a request without an Origin header, or from a page of the loopback host
// ("http://127.0.0.1:8000", "http://localhost", "http://[::1]:3000").
bool FromLoopbackOrigin(const httplib::Request& req);
// True for a request without a Host header, or one naming localhost, [::1] or 127.x.y.z.
bool FromLoopbackHost(const httplib::Request& req);

}
