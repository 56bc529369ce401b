#pragma once
#include "platform/SettingsStore.h"
#include "platform/runtime/Completion.h"
#include "platform/runtime/Scheduler.h"
#include "services/ServiceMessages.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace solitaire::gameserver {
class GameServerConnection;
struct InitCallResponse;
}

namespace solitaire::services {

class IAnalyticsBackend;

// The named tuning values that can change without a new build. Three layers, later ones
// overriding earlier ones key by key: the built-in defaults, the values fetched last time,
// the values fetched in this run. Every read names its own fallback and never throws.
class RemoteConfig {
public:
    static constexpr const char* SimpleStorageKey = "ORVAnalytics/remote_config";
    static constexpr const char* LastFetchedPrefsKey = "ORV_RemoteConfig_LastFetched";
    static constexpr int fetchCooldownMinutes = 5;
    static constexpr double RetryDelaySeconds = 20;
    static constexpr const char* FetchedEventName = "RemoteConfigFetched";

    struct Request : network::RequestMessage {};  // sent with GET: no body
    struct Response : network::ResponseMessage {
        std::optional<nlohmann::json> Values;  // the `config` object
        void FromJson(const nlohmann::json& body) override;
    };

    struct Environment {
        // The built-in defaults: a JSON object. A missing or damaged resource gives an empty layer.
        std::function<std::optional<std::string>()> loadDefaults;
        // The stored map of the last fetch (simple storage under SimpleStorageKey).
        std::function<std::optional<nlohmann::json>()> loadStored;
        std::function<void(const nlohmann::json&)> saveStored;
        ISettingsStore* settings = nullptr;                        // nullptr: the process-wide store
        rt::Scheduler* scheduler = nullptr;                        // nullptr: the frame loop's
        std::function<gameserver::GameServerConnection*()> gameServer;  // default: the process-wide one
        std::function<IAnalyticsBackend*()> analytics;             // default: the registered tracker
    };

    // The application's sources: the defaults resource "RemoteConfig" read from
    // <configFolder>/RemoteConfig.json, the stored map in SimpleStorage::Instance().
    static Environment StandardEnvironment(const std::filesystem::path& configFolder);

    RemoteConfig();
    explicit RemoteConfig(Environment environment);
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The process-wide values. Configure it before the first read (the application does so
    // at start-up); until then it has no defaults resource and no stored map.
    static RemoteConfig& Instance();
    static void Configure(Environment environment);

    int GetIntWithExplicitDefaultValue(const std::string& key, int defaultValue);
    float GetFloatWithExplicitDefaultValue(const std::string& key, float defaultValue);
    bool GetBoolWithExplicitDefaultValue(const std::string& key, bool defaultValue);
    std::string GetStringWithExplicitDefaultValue(const std::string& key, const std::string& defaultValue);
    // A timing held to [min, max]: a value outside is refused, logged once with its key and the
    // range, and the default is read instead (the caller's default must lie inside).
    float GetFloatInRange(const std::string& key, float defaultValue, float min, float max, const char* unit);
    int GetIntInRange(const std::string& key, int defaultValue, int min, int max, const char* unit);

    void Initialize();
    void FetchRemoteConfig();

    // Lifecycle hooks.
    void Start();
    void OnApplicationResumed();

    void ApplyFetchedValues(const std::optional<nlohmann::json>& map);
    void SaveAndApplyFetchedValues(const std::optional<nlohmann::json>& map);

    const std::map<std::string, nlohmann::json>& Values() const { return values_; }
    bool FetchInProgress() const { return fetchInProgress_; }
    // Finished with true once values have been delivered in this run; none before a fetch began.
    std::optional<rt::Completion<bool>> ConfigFetched() const { return configFetchedTcs_; }

    // The conversion rules of the readers, on one value.
    static std::optional<int> ToInt(const nlohmann::json& value);
    static std::optional<float> ToFloat(const nlohmann::json& value);
    static std::optional<bool> ToBool(const nlohmann::json& value);

private:
    bool GameServerInUse() const;
    gameserver::GameServerConnection* Connection() const;
    IAnalyticsBackend* Analytics() const;
    ISettingsStore& Store() const;
    void SubscribeToGameServer();
    void ApplyInitAnswer(const gameserver::InitCallResponse& answer);
    rt::Task<void> FetchLoop(rt::Completion<bool> fetched);
    const nlohmann::json* Find(const std::string& key);
    void LogRefusedOnce(const std::string& key, double value, double min, double max, double used, const char* unit);

    Environment env_;
    bool initialized_ = false;
    std::map<std::string, nlohmann::json> values_;
    std::map<std::string, double> refusedLogged_;  // key -> the refused value last logged
    bool fetchInProgress_ = false;
    std::optional<rt::Completion<bool>> configFetchedTcs_;
    gameserver::GameServerConnection* subscribedTo_ = nullptr;
    uint64_t subscription_ = 0;
    rt::TaskScope tasks_;
};

}  // namespace solitaire::services
