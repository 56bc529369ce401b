/*
 * Assembles the process's services in a fixed order and passes start and resume on to them. Create
 * sets the storage path and device identifier first, then builds the connection, remote
 * configuration and tracker. Start and OnApplicationResumed reach only the connection and remote
 * configuration, in that order; the tracker is left to whoever takes it through ReleaseTracker.
 */
#include "analytics/MakerServices.h"

#include "services/SimpleStorage.h"

namespace solitaire::analytics {

std::unique_ptr<MakerServices> MakerServices::Create(const services::ServicesConfig& config, const std::filesystem::path& dataFolder,
                                                     const std::filesystem::path& configFolder) {
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<MakerServices> services(new MakerServices());
    SimpleStorage::Instance().SetPersistentDataPath(dataFolder);

    services::DeviceInfo& device = services::DeviceInfo::Current();
    // An identifier already present is kept; otherwise the stored one is used, and created if the
    // key is missing.
    if (device.deviceId.empty()) {
        ISettingsStore& store = Settings::Instance();
        if (!store.HasKey(DeviceIdPrefsKey)) store.SetString(DeviceIdPrefsKey, services::NewGuid());
        device.deviceId = store.GetString(DeviceIdPrefsKey);
    }

    gameserver::GameServerConnection::Options gs;
    gs.config = config.gameServer.config;
    gs.useGameServer = config.gameServer.useGameServer;
    gs.enableDebugLogs = config.gameServer.enableDebugLogs;
    services->connection_ = std::make_unique<gameserver::GameServerConnection>(gs);

    // Before the tracker: it reads its batching delay and flush switch from here.
    services::RemoteConfig::Configure(services::RemoteConfig::StandardEnvironment(configFolder));

    ZendroAnalyticsTracker::Options options;
    options.ServerUrl = config.analytics.serverUrl;
    options.AppId = config.analytics.appId;
    options.EnableDebugLogs = config.analytics.enableDebugLogs;
    options.EmulateNoInternet = config.analytics.emulateNoInternet;
    options.queue.dataFolder = dataFolder;
    // Captures nothing and looks the storage up when called, so the callback does not depend on
    // this object's lifetime.
    options.queue.loadJsonQueue = [] {
        return SimpleStorage::Instance().Load<std::optional<nlohmann::json>>(AnalyticsQueue::JsonQueueStorageKey, std::nullopt);
    };
    options.queue.deleteJsonQueue = [] { SimpleStorage::Instance().Delete(AnalyticsQueue::JsonQueueStorageKey); };
    services->owned_ = std::make_unique<ZendroAnalyticsTracker>(options);
    // Keeps Tracker() working after ReleaseTracker has emptied owned_.
    services->tracker_ = services->owned_.get();
    return services;
}

MakerServices::~MakerServices() {
    // The tracker goes before the connection; once released, owned_ is null and this does nothing.
    owned_.reset();
    connection_.reset();
}

// A second call returns null.
std::unique_ptr<AnalyticsTracker> MakerServices::ReleaseTracker() { return std::move(owned_); }

void MakerServices::Start() {
    connection_->Start();
    services::RemoteConfig::Instance().Start();
}

void MakerServices::OnApplicationResumed() {
    connection_->OnApplicationResumed();
    services::RemoteConfig::Instance().OnApplicationResumed();
}

}  // namespace solitaire::analytics
