#pragma once
#include "analytics/AnalyticsQueue.h"
#include "analytics/AnalyticsTracker.h"
#include "analytics/UploadMessages.h"
#include "platform/SettingsStore.h"
#include "platform/runtime/Completion.h"
#include "platform/runtime/Scheduler.h"
#include "services/AnalyticsBackend.h"
#include "services/DeviceInfo.h"
#include "services/HttpServiceClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace solitaire::services {
class RemoteConfig;
}
namespace solitaire::gameserver {
class GameServerConnection;
}

namespace solitaire::analytics {

// The maker's own tracker: every event becomes a queued record, kept in the queue file, and
// delivered in batches of at most 50 to the game server (when it is in use) or to the
// analytics server. A record leaves the queue only after a batch holding it got HTTP 200.
class ZendroAnalyticsTracker : public AnalyticsTracker, public services::IAnalyticsBackend {
public:
    static constexpr int DefaultBatchingDelayMs = 15000;
    // Remote configuration may tune the delay only within these bounds.
    static constexpr int MinBatchingDelayMs = 100, MaxBatchingDelayMs = 600000;
    static constexpr size_t MaxBatch = 50;
    static constexpr double SessionRetrySeconds = 10;
    static constexpr double AfterSessionSeconds = 10;
    static constexpr double UploadRetrySeconds = 30;
    static constexpr const char* BannerImpressionEvent = "Ad_Impression_Banner";

    struct Options {
        std::optional<std::string> ServerUrl;
        std::string AppId;
        bool EnableDebugLogs = false;
        bool EmulateNoInternet = false;
        AnalyticsQueue::Environment queue;             // data folder, older queue, clock
        ISettingsStore* settings = nullptr;            // nullptr: the process-wide store
        services::DeviceInfo* device = nullptr;                  // nullptr: DeviceInfo::Current()
        rt::Scheduler* scheduler = nullptr;            // nullptr: the frame loop's scheduler
        network::HttpTransport* transport = nullptr;
        std::function<gameserver::GameServerConnection*()> gameServer;  // default: the process-wide one
        services::RemoteConfig* remoteConfig = nullptr;          // nullptr: the process-wide one
    };

    explicit ZendroAnalyticsTracker(Options options);
    ~ZendroAnalyticsTracker() override;

    // The first tracker created, which other components call directly.
    static ZendroAnalyticsTracker* Instance();

    void Initialize() override;
    void LogEventImplementation(const Event& e, std::optional<TimePoint> customTimestamp) override;
    void SetUserProperty(const std::string& key, const std::string& value) override;

    void EnqueueStat(Stat stat);
    rt::Task<bool> CreateSession() override;
    rt::Task<void> SendLoop();

    // IAnalyticsBackend: remote configuration fetches through this tracker.
    network::HttpServiceClient& AnalyticsClient() override { return ServiceClient(); }
    void RecordEvent(const std::string& name, const std::map<std::string, std::string>& payload) override;

    network::HttpServiceClient& ServiceClient();
    const std::optional<std::string>& UserId() const { return userId_; }
    bool SendLoopIsActive() const { return sendLoopIsActive_; }
    bool NeedToCreateSession() const { return needToCreateSession_; }
    int BatchingDelay() const { return batchingDelay_; }
    AnalyticsQueue& Queue() { return queue_; }

private:
    bool GameServerInUse() const;
    gameserver::GameServerConnection* Connection() const;
    ISettingsStore& Store() const;
    Session BuildSession() const;
    rt::Task<void> DelayedSendLoop();
    rt::Task<bool> SendBatch(size_t n, const std::string& token);
    void Trace(const std::string& text) const;
    void StartTask(rt::Task<void> task, const char* name);
    void StartTask(rt::Task<bool> task, const char* name);

    Options options_;
    services::DeviceInfo& device_;
    rt::Scheduler& scheduler_;
    AnalyticsQueue queue_;
    std::unique_ptr<network::HttpServiceClient> serviceClient_;
    bool needToCreateSession_ = true;
    int batchingDelay_ = DefaultBatchingDelayMs;
    bool sendLoopIsActive_ = false;
    std::optional<std::string> userId_;
    std::optional<rt::Completion<bool>> sessionCreatedTCS_;
    rt::TaskScope tasks_;
};

}  // namespace solitaire::analytics
