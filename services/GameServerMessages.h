#pragma once
#include "services/ServiceMessages.h"

#include <cstdint>
#include <optional>
#include <string>

namespace solitaire::gameserver {

using network::RequestMessage;
using network::ResponseMessage;
using network::WireJson;

// The device's screen as the servers see it.
struct ScreenInfo {
    int32_t width = 0;
    int32_t height = 0;
    float dpi = 0;
    WireJson ToJson() const { return {{"width", width}, {"height", height}, {"dpi", dpi}}; }
};

// Base of both game-server answers: the server's error code (0 when absent) and message.
struct GameServerResponse : ResponseMessage {
    int64_t code = 0;
    std::string message;
    void FromJson(const nlohmann::json& body) override;
};

struct InstallCallRequest : RequestMessage {
    std::string app_id;
    std::string install_id;
    std::string external_id;
    std::string installed_at;  // ISO 8601 round-trip text
    WireJson ToJson() const override;
};

struct InstallCallResponse : GameServerResponse {
    std::string token;
    void FromJson(const nlohmann::json& body) override;
};

struct InitCallRequest : RequestMessage {
    std::string token;
    std::string os;
    std::string language_code;
    std::optional<std::string> idfa;  // none when the platform gave no advertising identifier
    std::string idfv;
    std::string device_model;
    std::string app_version;
    ScreenInfo screen;
    std::string utc_offset;  // "-05:00:00", "00:00:00", "05:30:00"
    int32_t session_id = 0;
    WireJson ToJson() const override;
};

struct InitCallResponse : GameServerResponse {
    struct User {
        std::string external_id;
    } user;
    std::optional<nlohmann::json> settings;  // the remote configuration values; none when absent
    struct DataRegulations {
        bool gdpr = false;
    } data_regulations;
    struct Debug {
        bool enabled = false;
    } debug;
    void FromJson(const nlohmann::json& body) override;
};

}  // namespace solitaire::gameserver
