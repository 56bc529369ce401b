#pragma once
#include "platform/DateTime.h"
#include "analytics/Stat.h"

#include <set>

namespace solitaire {

class ISettingsStore;

namespace analytics {

class Analytics;

// Counts application sessions: a heartbeat marks when the game was last seen running, and a
// return after more than five minutes ends the old session and starts a new one.
class AnalyticsSessionHelper {
public:
    static constexpr const char* SessionNumberPrefsKey = "SessionNumber";
    static constexpr const char* SessionStartTimePrefsKey = "SessionStartTime";
    static constexpr const char* SessionEndTimePrefsKey = "SessionEndTime";
    static constexpr int64_t SessionTimeout = 300000;  // milliseconds
    static constexpr double HeartbeatSeconds = 5;
    static inline const std::set<int> SessionStartReportIndexes = {1, 2, 3, 4};

    AnalyticsSessionHelper(Analytics& analytics, ISettingsStore* settings);

    // Every frame: counts down to the next heartbeat.
    void Update(double deltaSeconds);
    // At start-up and on every return from the background.
    void CheckForSessionRestart();

    // The number of the current application session (0 before the first).
    static int SessionNumber(ISettingsStore& settings);
    const Payload& StartupEventAnalyticsParameters() const { return startupEventAnalyticsParameters_; }

private:
    ISettingsStore& Store() const;
    void StartSession();
    std::optional<TimePoint> ReadTime(const char* key) const;

    Analytics& analytics_;
    ISettingsStore* settings_;
    double sessionDelta_ = 0;
    Payload startupEventAnalyticsParameters_;
};

}

}  // namespace solitaire
