#include "services/GameServerMessages.h"

namespace solitaire::gameserver {

using network::Wire::Read;

void GameServerResponse::FromJson(const nlohmann::json& body) {
    Read(body, "code", code);
    Read(body, "message", message);
}

WireJson InstallCallRequest::ToJson() const {
    WireJson j = WireJson::object();
    j["app_id"] = app_id;
    j["install_id"] = install_id;
    j["external_id"] = external_id;
    j["installed_at"] = installed_at;
    return j;
}

void InstallCallResponse::FromJson(const nlohmann::json& body) {
    GameServerResponse::FromJson(body);
    Read(body, "token", token);
}

WireJson InitCallRequest::ToJson() const {
    WireJson j = WireJson::object();
    j["token"] = token;
    j["os"] = os;
    j["language_code"] = language_code;
    j["idfa"] = network::Wire::Nullable(idfa);
    j["idfv"] = idfv;
    j["device_model"] = device_model;
    j["app_version"] = app_version;
    j["screen"] = screen.ToJson();
    j["utc_offset"] = utc_offset;
    j["session_id"] = session_id;
    return j;
}

namespace {
const nlohmann::json* Object(const nlohmann::json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return nullptr;
    if (!it->is_object()) throw nlohmann::json::type_error::create(302, std::string(key) + " is not an object", nullptr);
    return &*it;
}
}  // namespace

void InitCallResponse::FromJson(const nlohmann::json& body) {
    GameServerResponse::FromJson(body);
    if (auto* u = Object(body, "user")) Read(*u, "external_id", user.external_id);
    if (auto* s = Object(body, "settings")) settings = *s;
    if (auto* d = Object(body, "data_regulations")) Read(*d, "gdpr", data_regulations.gdpr);
    if (auto* d = Object(body, "debug")) Read(*d, "enabled", debug.enabled);
}

}  // namespace solitaire::gameserver
