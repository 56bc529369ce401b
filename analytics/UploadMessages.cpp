/*
 * Builds the JSON bodies for opening a session and for uploading records, and posts them to the
 * analytics back end's fixed paths. Records are turned into JSON by the to_json templates of their
 * own types, so the key names of a record are set there and only the envelope is set here.
 */
#include "analytics/UploadMessages.h"

namespace solitaire::analytics {

WireJson Session::ToJson() const {
    WireJson j = WireJson::object();
    j["app_id"] = app_id;
    j["app_version"] = app_version;
    j["device_id"] = device_id;
    j["ad_id"] = network::Wire::Nullable(ad_id);
    j["device"] = device;
    WireJson s = WireJson::object();
    s["width"] = screen.width;
    s["height"] = screen.height;
    s["dpi"] = screen.dpi;
    j["screen"] = s;
    j["operating_system"] = operating_system;
    j["system_language"] = system_language;
    return j;
}

// An empty list still yields the "stats" key with an empty array.
WireJson StatsController::Create::Request::ToJson() const {
    WireJson list = WireJson::array();
    for (const auto& stat : stats) list.push_back(WireJson(stat));
    return {{"stats", std::move(list)}};
}

// Unlike the plain request, the token travels in the body, and the records sit under "events".
WireJson StatsController::Create::GameServerRequest::ToJson() const {
    WireJson list = WireJson::array();
    for (const auto& stat : events) list.push_back(WireJson(stat));
    WireJson j = WireJson::object();
    j["token"] = token;
    j["wifi"] = wifi;
    j["events"] = std::move(list);
    return j;
}

// A null request posts a default Session: empty texts and a zero-sized screen.
rt::Task<SessionsController::Create::Response> SessionsController::CreateAsync(network::HttpServiceClient& client,
                                                                                const Create::Request* request) {
    Create::Request empty;
    return client.SendAsync<Create::Response>("/api/sessions.json", network::HttpMethod::POST, request ? *request : empty);
}

// A null request posts an empty list of records. Game server uploads do not pass through here;
// they have their own request type.
rt::Task<StatsController::Create::Response> StatsController::CreateAsync(network::HttpServiceClient& client,
                                                                          const Create::Request* request) {
    Create::Request empty;
    return client.SendAsync<Create::Response>("/api/stats.json", network::HttpMethod::POST, request ? *request : empty);
}

}  // namespace solitaire::analytics
