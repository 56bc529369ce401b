#include "analytics/MakerServices.h"

#include "services/SimpleStorage.h"

namespace Zendro::Analytics {

std::unique_ptr<MakerServices> MakerServices::Create(const ServicesConfig& config, const std::filesystem::path& dataFolder,
                                                     const std::filesystem::path& configFolder) {
    std::unique_ptr<MakerServices> services(new MakerServices());
    SimpleStorage::Instance().SetPersistentDataPath(dataFolder);

    DeviceInfo& device = DeviceInfo::Current();
    if (device.deviceId.empty()) {
        ISettingsStore& store = Settings::Instance();
        if (!store.HasKey(DeviceIdPrefsKey)) store.SetString(DeviceIdPrefsKey, NewGuid());
        device.deviceId = store.GetString(DeviceIdPrefsKey);
    }

    GameServer::GameServerConnection::Options gs;
    gs.config = config.gameServer.config;
    gs.useGameServer = config.gameServer.useGameServer;
    gs.enableDebugLogs = config.gameServer.enableDebugLogs;
    services->connection_ = std::make_unique<GameServer::GameServerConnection>(gs);

    // Before the tracker: it reads its batching delay and flush switch from here.
    RemoteConfig::Configure(RemoteConfig::StandardEnvironment(configFolder));

    ZendroAnalyticsTracker::Options options;
    options.ServerUrl = config.analytics.serverUrl;
    options.AppId = config.analytics.appId;
    options.EnableDebugLogs = config.analytics.enableDebugLogs;
    options.EmulateNoInternet = config.analytics.emulateNoInternet;
    options.queue.dataFolder = dataFolder;
    options.queue.loadJsonQueue = [] {
        return SimpleStorage::Instance().Load<std::optional<nlohmann::json>>(AnalyticsQueue::JsonQueueStorageKey, std::nullopt);
    };
    options.queue.deleteJsonQueue = [] { SimpleStorage::Instance().Delete(AnalyticsQueue::JsonQueueStorageKey); };
    services->owned_ = std::make_unique<ZendroAnalyticsTracker>(options);
    services->tracker_ = services->owned_.get();
    return services;
}

MakerServices::~MakerServices() {
    owned_.reset();
    connection_.reset();
}

std::unique_ptr<AnalyticsTracker> MakerServices::ReleaseTracker() { return std::move(owned_); }

void MakerServices::Start() {
    connection_->Start();
    RemoteConfig::Instance().Start();
}

void MakerServices::OnApplicationResumed() {
    connection_->OnApplicationResumed();
    RemoteConfig::Instance().OnApplicationResumed();
}

}  // namespace Zendro::Analytics
