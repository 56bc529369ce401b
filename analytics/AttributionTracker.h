#pragma once
#include "analytics/AnalyticsTracker.h"
#include "analytics/StandInSdks.h"
#include "platform/runtime/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace solitaire::gameserver {
class GameServerConnection;
}

namespace solitaire::analytics {

class ZendroAnalyticsTracker;

// Forwards events (names only) to the attribution SDK and gives it the user identifier.
class AttributionTracker : public AnalyticsTracker {
public:
    static constexpr const char* BannerImpressionEvent = "Ad_Impression_Banner";

    struct Options {
        std::shared_ptr<AttributionSdk> sdk;  // required
        std::string AttributionAppId;         // the store identifier of the application
        std::string AttributionDevKey;        // the SDK key (configuration, never logged)
        bool IsDebugConfiguration = false;
        rt::Scheduler* scheduler = nullptr;   // nullptr: the frame loop's scheduler
        std::function<double()> secondsSinceStart;  // default: the scheduler's real time
        std::function<gameserver::GameServerConnection*()> gameServer;  // default: the process-wide one
        std::function<ZendroAnalyticsTracker*()> ownTracker;            // default: its Instance
    };

    explicit AttributionTracker(Options options);

    void Initialize() override;
    std::string AdaptEventName(const std::string& eventName) override;
    void LogEventImplementation(const Event& e, std::optional<TimePoint> customTimestamp) override;

    AttributionSdk& Sdk() { return *options_.sdk; }

private:
    bool GameServerInUse() const;

    Options options_;
    rt::Scheduler& scheduler_;
    rt::TaskScope tasks_;
};

}
