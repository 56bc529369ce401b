#pragma once
#include "analytics/Stat.h"
#include "platform/runtime/Task.h"
#include "services/HttpServiceClient.h"
#include "services/ServiceMessages.h"

#include <optional>
#include <string>
#include <vector>

namespace solitaire::analytics {

using network::RequestMessage;
using network::ResponseMessage;
using network::WireJson;

// The device as described when an analytics session is opened.
struct Session {
    std::string app_id;
    std::string app_version;
    std::string device_id;
    std::optional<std::string> ad_id;
    std::string device;
    struct Screen {
        int32_t width = 0;
        int32_t height = 0;
        float dpi = 0;
    } screen;
    std::string operating_system;
    std::string system_language;
    WireJson ToJson() const;
};

// Base of the endpoints of the analytics back end: stateless, one fixed path and method each.
struct Controller {};

struct SessionsController : Controller {
    struct Create {
        struct Request : RequestMessage {
            Session session;
            WireJson ToJson() const override { return {{"session", session.ToJson()}}; }
        };
        struct Response : ResponseMessage {
            std::optional<std::string> orv_user_id;
            void FromJson(const nlohmann::json& body) override { network::Wire::Read(body, "orv_user_id", orv_user_id); }
        };
    };
    static rt::Task<Create::Response> CreateAsync(network::HttpServiceClient& client, const Create::Request* request);
};

struct StatsController : Controller {
    struct Create {
        struct Request : RequestMessage {
            std::vector<Stat> stats;
            WireJson ToJson() const override;
        };
        // The same upload to the game server, authenticated by its token.
        struct GameServerRequest : RequestMessage {
            std::string token;
            bool wifi = true;
            std::vector<GameServerStat> events;
            WireJson ToJson() const override;
        };
        struct Response : ResponseMessage {};
    };
    static rt::Task<Create::Response> CreateAsync(network::HttpServiceClient& client, const Create::Request* request);
};

}  // namespace solitaire::analytics
