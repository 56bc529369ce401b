#pragma once
#include "tools/devserver/DevStore.h"
#include "tools/devserver/Misbehaviour.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <string>

namespace devserver {

// The local back end: the analytics server's and the game server's endpoints, plus control
// endpoints under /control/ through which tests inspect what arrived and make the server
// misbehave. Listens on 127.0.0.1 only.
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
//   POST /control/drop    {"path","count"}                                    close the connection mid-answer
//   POST /control/reset                      forget every rule
//   GET  /control/rules                      the rules in force
//   GET  /control/received/<table>           requests, sessions, stats, installs, inits
//   POST /control/clear                      forget everything received
//   POST /control/invalidate-tokens          every token issued so far becomes invalid
//   PUT  /control/remote-config  {...}        the configuration served from now on
//   POST /control/shutdown
// "path" is an endpoint path such as "/api/stats.json", or "*" for all; "count" -1 is "always".
class DevServer {
public:
    DevServer(const std::string& databasePath, nlohmann::json remoteConfig);

    // Binds 127.0.0.1:port (0: a free port chosen by the system); returns the port, or -1.
    int Bind(int port);
    // Serves until Stop().
    bool Listen();
    void Stop();

private:
    using Handler = std::function<void(const nlohmann::json& body, httplib::Response&)>;
    void Api(const std::string& method, const std::string& path, Handler handler);
    void Control();
    bool CheckToken(const nlohmann::json& body, httplib::Response& res);
    nlohmann::json RemoteConfig();

    httplib::Server server_;
    DevStore store_;
    MisbehaviourRules rules_;
    std::mutex configMutex_;
    nlohmann::json remoteConfig_;
};

void SendJson(httplib::Response& res, int status, const nlohmann::json& body);

}
