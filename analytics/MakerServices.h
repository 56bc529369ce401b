#pragma once
#include "analytics/ZendroAnalyticsTracker.h"
#include "services/GameServerConnection.h"
#include "services/RemoteConfig.h"
#include "services/ServicesConfig.h"

#include <filesystem>
#include <memory>

namespace Zendro::Analytics {

// The maker's services of one process, built from the build's configuration (config/services.json):
// the game-server connection, remote configuration and the own analytics tracker. Without
// server addresses nothing goes on the network.
//
// Start-up, on the main thread:
//   auto services = MakerServices::Create(ServicesConfig::Load(config / "services.json"), dataFolder, config);
//   frontEnd.AddTracker(services->Tracker());   // the front end calls Tracker().Initialize()
//   services->Start();                          // init call, then remote configuration
// and services->OnApplicationResumed() on every return from the background.
class MakerServices {
public:
    static std::unique_ptr<MakerServices> Create(const ServicesConfig& config, const std::filesystem::path& dataFolder,
                                                 const std::filesystem::path& configFolder);
    ~MakerServices();

    ZendroAnalyticsTracker& Tracker() { return *tracker_; }
    GameServer::GameServerConnection& GameServerConnection() { return *connection_; }
    RemoteConfig& Config() { return RemoteConfig::Instance(); }

    void Start();
    void OnApplicationResumed();

    // The platform's device identifier on the desktop: a random GUID kept in the settings store.
    static constexpr const char* DeviceIdPrefsKey = "ORV_DeviceId";

private:
    MakerServices() = default;
    std::unique_ptr<GameServer::GameServerConnection> connection_;
    std::unique_ptr<ZendroAnalyticsTracker> tracker_;
};

}  // namespace Zendro::Analytics
