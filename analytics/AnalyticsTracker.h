#pragma once
#include "analytics/Stat.h"
#include "platform/DateTime.h"

#include <optional>
#include <string>

namespace solitaire::analytics {

// Every tracker receives the front end's events through this contract.
class IAnalyticsTracker {
public:
    virtual ~IAnalyticsTracker() = default;
    virtual void LogEvent(Event e, std::optional<TimePoint> customTimestamp) = 0;
};

class AnalyticsTracker : public IAnalyticsTracker {
public:
    // Adapts the name to the tracker's rules, then records the event.
    void LogEvent(Event e, std::optional<TimePoint> customTimestamp) override {
        e.Name = AdaptEventName(e.Name);
        LogEventImplementation(e, customTimestamp);
    }
    virtual void Initialize() {}
    virtual std::string AdaptEventName(const std::string& eventName) { return eventName; }
    virtual void LogEventImplementation(const Event& e, std::optional<TimePoint> customTimestamp) = 0;
    virtual void SetUserProperty(const std::string& /*key*/, const std::string& /*value*/) {}
};

}  // namespace solitaire::analytics
