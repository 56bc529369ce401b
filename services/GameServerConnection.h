#pragma once
#include "platform/Event.h"
#include "platform/DateTime.h"
#include "platform/SettingsStore.h"
#include "platform/runtime/Completion.h"
#include "platform/runtime/Scheduler.h"
#include "services/DeviceInfo.h"
#include "services/GameServerMessages.h"
#include "services/HttpServiceClient.h"
#include "services/ServicesConfig.h"

#include <memory>
#include <optional>
#include <string>

namespace solitaire::gameserver {

// The game's client of the game server: the install call registers the installation once and
// yields the token of every later call; the init call announces each start and brings the
// remote configuration values. Concurrent callers share one call of each kind.
class GameServerConnection {
public:
    static constexpr const char* TokenPrefsKey = "ORV_GameServer_Token";
    static constexpr const char* InstallIdPrefsKey = "ORV_GameServer_InstallId";
    static constexpr const char* ExternalIdPrefsKey = "ORV_GameServer_ExternalId";
    static constexpr const char* ForceUpdatePrefsKey = "ORV_GameServer_ForceUpdate";
    static constexpr const char* InstallDatePrefsKey = "ORV_Application_InstallDate";
    static constexpr const char* SessionNumberPrefsKey = "SessionNumber";
    static constexpr int ApiLevel = 1;
    static constexpr double InitCallCooldownInSeconds = 120;
    static constexpr double RetryDelaySeconds = 10;
    static constexpr int MaxInitRejections = 3;

    struct Options {
        services::GameServerConfig config;
        bool useGameServer = false;
        bool enableDebugLogs = false;
        ISettingsStore* settings = nullptr;     // nullptr: the process-wide store
        services::DeviceInfo* device = nullptr;           // nullptr: DeviceInfo::Current()
        rt::Scheduler* scheduler = nullptr;     // nullptr: the frame loop's scheduler
        network::HttpTransport* transport = nullptr;
    };

    explicit GameServerConnection(Options options);
    ~GameServerConnection();
    GameServerConnection(const GameServerConnection&) = delete;
    GameServerConnection& operator=(const GameServerConnection&) = delete;

    // The process-wide connection, or nullptr when none was created.
    static GameServerConnection* Instance();

    bool UseGameServer() const { return useGameServer_; }
    std::optional<std::string> ServerUrl() const { return config_.ServerUrl(); }
    network::HttpServiceClient& ServiceClient();

    rt::Task<std::string> Token();
    rt::Task<bool> InstallCall();
    rt::Task<bool> InitCall();
    void InvalidateToken();

    std::string ExternalId();
    bool ShowForceUpdatePopup() const;
    void SetShowForceUpdatePopup(bool outdated);

    Event<const InitCallResponse&> InitCallCompleted;

    // Lifecycle hooks of the scene object.
    void Start();
    void OnApplicationResumed();

    // For tests and diagnostics.
    bool InitCallSucceeded() const { return initCallTCS_ && initCallTCS_->IsFinished(); }
    bool InitCallInFlight() const { return initCallTCS_ && !initCallTCS_->IsFinished(); }

private:
    ISettingsStore& Store() const;
    // Stores a value that must survive any kill, and writes the settings file at once.
    void StoreForGood(const char* key, const std::string& value);
    InstallCallRequest BuildInstallRequest();
    InitCallRequest BuildInitRequest(const std::string& token, const std::optional<std::string>& idfa);
    void Trace(const std::string& text) const;
    void RaiseInitCallCompleted(const InitCallResponse& answer);

    services::GameServerConfig config_;
    bool useGameServer_;
    bool enableDebugLogs_;
    ISettingsStore* settings_;
    services::DeviceInfo& device_;
    rt::Scheduler& scheduler_;
    network::HttpTransport& transport_;
    std::unique_ptr<network::HttpServiceClient> serviceClient_;
    std::optional<rt::Completion<bool>> installCallTCS_;
    std::optional<rt::Completion<bool>> initCallTCS_;
    TimePoint initCallCompletedTime_{};
    rt::TaskScope tasks_;
};

}  // namespace solitaire::gameserver
