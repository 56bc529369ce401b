#pragma once
#include <optional>
#include <string>

namespace solitaire::services {

// The game server's build configuration.
struct GameServerConfig {
    enum class ServerEnvironment { Production = 0, Staging = 1 };

    std::string appId;
    int apiLevel = 1;
    ServerEnvironment environment = ServerEnvironment::Production;
    std::optional<std::string> productionUrl;
    std::optional<std::string> stagingUrl;

    std::optional<std::string> ServerUrl() const;
};

// Server addresses and switches supplied with the build (config/services.json). Without a
// file, or with a damaged one, no address is set and the game makes no network traffic.
struct ServicesConfig {
    struct Analytics {
        std::optional<std::string> serverUrl;
        std::string appId;
        bool enableDebugLogs = false;
        bool emulateNoInternet = false;
    } analytics;

    struct GameServer {
        bool useGameServer = false;
        bool enableDebugLogs = false;
        GameServerConfig config;
    } gameServer;

    // Reads the file; a missing file gives the defaults, a damaged one (also one nested deeper
    // than the JSON reader takes, or a folder in its place) is logged and gives the defaults.
    // Addresses must be absolute http or https URLs; others are logged and dropped.
    static ServicesConfig Load(const std::string& path);
    static ServicesConfig Parse(const std::string& text);
};

}  // namespace solitaire::services
