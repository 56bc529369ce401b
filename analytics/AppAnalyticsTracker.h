#pragma once
#include "analytics/AnalyticsTracker.h"
#include "analytics/StandInSdks.h"
#include "platform/runtime/Scheduler.h"

#include <functional>
#include <memory>

namespace solitaire {

class ISettingsStore;

namespace analytics {

// Forwards events and user properties to the mobile analytics SDK, with its name rules and
// the start-up hold.
class AppAnalyticsTracker : public AnalyticsTracker {
public:
    static constexpr size_t EventNameMaxLength = 40;
    static constexpr const char* RunCounterPrefsKey = "ORVAnalytics_AppAnalyticsRunCounter";
    static constexpr int RepairEveryRuns = 3;

    struct Options {
        std::shared_ptr<AppAnalyticsSdk> sdk;            // required
        ISettingsStore* settings = nullptr;              // nullptr: the process-wide store
        rt::Scheduler* scheduler = nullptr;              // nullptr: the frame loop's scheduler
        std::function<double()> secondsSinceStart;       // default: the scheduler's real time
    };

    explicit AppAnalyticsTracker(Options options);

    void Initialize() override;
    std::string AdaptEventName(const std::string& eventName) override;
    void LogEventImplementation(const Event& e, std::optional<TimePoint> customTimestamp) override;
    void SetUserProperty(const std::string& key, const std::string& value) override;

    bool Available() const { return available_; }
    AppAnalyticsSdk& Sdk() { return *options_.sdk; }

private:
    ISettingsStore& Store() const;

    Options options_;
    rt::Scheduler& scheduler_;
    bool available_ = false;
    rt::TaskScope tasks_;
};

}

}  // namespace solitaire
