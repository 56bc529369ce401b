#pragma once
#include "analytics/ZendroAnalyticsTracker.h"
#include "services/GameServerConnection.h"
#include "services/RemoteConfig.h"
#include "services/ServicesConfig.h"

#include <filesystem>
#include <memory>

namespace solitaire::analytics {

// The maker's services of one process, built from the build's configuration (config/services.json):
// the game-server connection, remote configuration and the own analytics tracker. Without
// server addresses nothing goes on the network.
//
// Start-up, on the main thread:
//   auto services = MakerServices::Create(ServicesConfig::Load(config / "services.json"), dataFolder, config);
//   frontEnd.AddTracker(services->ReleaseTracker());   // first tracker; Start() initialises it
//   frontEnd.AddTracker(...the two SDK trackers...);
//   frontEnd.Start();
//   services->Start();                                  // init call, then remote configuration
// and services->OnApplicationResumed() on every return from the background.
class MakerServices {
public:
    static std::unique_ptr<MakerServices> Create(const services::ServicesConfig& config, const std::filesystem::path& dataFolder,
                                                 const std::filesystem::path& configFolder);
    ~MakerServices();

    ZendroAnalyticsTracker& Tracker() { return *tracker_; }
    // Hands the tracker to the analytics front end, which owns its trackers; Tracker() stays
    // usable for as long as the front end keeps it.
    std::unique_ptr<AnalyticsTracker> ReleaseTracker();
    gameserver::GameServerConnection& GameServerConnection() { return *connection_; }
    services::RemoteConfig& Config() { return services::RemoteConfig::Instance(); }

    void Start();
    void OnApplicationResumed();

    // The platform's device identifier on the desktop: a random GUID kept in the settings store.
    static constexpr const char* DeviceIdPrefsKey = "ORV_DeviceId";

private:
    MakerServices() = default;
    std::unique_ptr<gameserver::GameServerConnection> connection_;
    std::unique_ptr<ZendroAnalyticsTracker> owned_;
    ZendroAnalyticsTracker* tracker_ = nullptr;
};

}  // namespace solitaire::analytics
