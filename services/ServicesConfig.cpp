/*
 * Reads server addresses and switches from a JSON file into a plain struct. Load deals with file
 * trouble and hands the text to Parse, which throws on a damaged one; Load turns that into a log
 * entry and the defaults, so its callers need not handle a parse failure. Within Parse, Take
 * copies a plain value and Address filters a URL.
 */
#include "services/ServicesConfig.h"

#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "services/AddressText.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace solitaire::services {

// Gives none when the chosen environment has no address; it does not fall back to the other one.
std::optional<std::string> GameServerConfig::ServerUrl() const {
    switch (environment) {
        case ServerEnvironment::Production: return productionUrl;
        case ServerEnvironment::Staging: return stagingUrl;
    }
    return std::nullopt;
}

namespace {
using nlohmann::json;

std::optional<std::string> Address(const json& section, const char* key) {
    auto it = section.find(key);
    if (it == section.end() || it->is_null()) return std::nullopt;
    std::string url = it->get<std::string>();
    if (url.empty()) return std::nullopt;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        Logger::Error(LogGroups::System, "Services configuration: ignoring address that is not http or https: " +
                                             network::MaskedAddress(url));
        return std::nullopt;
    }
    return url;
}

template <typename T>
void Take(const json& section, const char* key, T& member) {
    // An absent or null key keeps the member's default; a value of the wrong kind throws.
    auto it = section.find(key);
    if (it != section.end() && !it->is_null()) member = it->get<T>();
}
}  // namespace

ServicesConfig ServicesConfig::Parse(const std::string& text) {
    ServicesConfig config;
    json root = JsonInput::Parse(text);
    if (!root.is_object()) throw std::runtime_error("the configuration is not a JSON object");
    if (auto a = root.find("analytics"); a != root.end() && a->is_object()) {
        config.analytics.serverUrl = Address(*a, "serverUrl");
        Take(*a, "appId", config.analytics.appId);
        Take(*a, "enableDebugLogs", config.analytics.enableDebugLogs);
        Take(*a, "emulateNoInternet", config.analytics.emulateNoInternet);
    }
    if (auto g = root.find("gameServer"); g != root.end() && g->is_object()) {
        auto& gs = config.gameServer;
        Take(*g, "useGameServer", gs.useGameServer);
        Take(*g, "enableDebugLogs", gs.enableDebugLogs);
        Take(*g, "appId", gs.config.appId);
        Take(*g, "apiLevel", gs.config.apiLevel);
        // A missing key means Production, but names must match exactly: "staging" throws, so a
        // mistyped name cannot silently select a server.
        std::string environment = "Production";
        Take(*g, "environment", environment);
        if (environment == "Production") gs.config.environment = GameServerConfig::ServerEnvironment::Production;
        else if (environment == "Staging") gs.config.environment = GameServerConfig::ServerEnvironment::Staging;
        else throw std::runtime_error("unknown game-server environment \"" + environment + "\"");
        gs.config.productionUrl = Address(*g, "productionUrl");
        gs.config.stagingUrl = Address(*g, "stagingUrl");
    }
    return config;
}

ServicesConfig ServicesConfig::Load(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return {};
    if (!std::filesystem::is_regular_file(path, error)) {
        Logger::Error(LogGroups::System, "Services configuration \"" + path + "\" is not a file, no server is used");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Parse(text.str());
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, "Services configuration \"" + path + "\" is damaged, no server is used: " + e.what());
        // Sections read before the failure are not kept: the result is all defaults.
        return {};
    }
}

}  // namespace solitaire::services
