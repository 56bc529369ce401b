#pragma once
#include "analytics/AnalyticsTracker.h"
#include "analytics/Stat.h"
#include "platform/DateTime.h"
#include "platform/runtime/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

class ISettingsStore;

namespace analytics {

class AnalyticsSessionHelper;

// The analytics front end: hands every event to all trackers that started successfully.
// One per process (Instance); a second one refuses to start.
class Analytics {
public:
    struct Options {
        bool useLocalUserProperties = false;  // merge known user properties into every payload
        ISettingsStore* settings = nullptr;   // nullptr: the process-wide store
        rt::Scheduler* scheduler = nullptr;   // nullptr: the frame loop's scheduler
    };

    explicit Analytics(Options options);
    virtual ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    static Analytics* Instance();

    // Tracker components, in the order they are added; initialised by Start.
    void AddTracker(std::unique_ptr<AnalyticsTracker> tracker);
    // Becomes Instance, adds the session helper and initialises the trackers in order; a
    // tracker whose initialisation throws is left out. Returns false (and does nothing) when
    // another front end is already the instance: the caller then discards this one.
    virtual bool Start();

    // The full form, and the two short forms.
    void LogEvent(const std::string& eventName, const std::optional<std::string>& argumentType,
                  const std::optional<std::string>& argumentValue, const std::optional<std::string>& gameType,
                  const std::optional<std::string>& screenName, std::optional<Payload> payload,
                  std::optional<TimePoint> customTimestamp);
    void LogEvent(const std::string& eventName, std::optional<Payload> payload = std::nullopt,
                  std::optional<TimePoint> customTimestamp = std::nullopt);
    void LogEvent(const std::string& eventName, const std::optional<std::string>& argumentType,
                  const std::optional<std::string>& argumentValue, std::optional<Payload> payload);

    void SetUserProperty(const std::string& key, const std::string& value);

    // Start-up reports of the application shell.
    void LogAppStartTime(int64_t inHouseMs, int64_t engineMs, int64_t systemMs, bool firstStartup);
    void LogIfAppFirstStartup(bool firstStartup);
    // On the first start: "LAT" when the advertising identifier is none, empty or all zeros,
    // else "NOT_LAT". The identifier is awaited (up to ten seconds).
    void LogAdTrackingStatus(bool firstStartup);
    void LogIfAppUpdated(const std::optional<std::string>& previousVersion, const std::string& currentVersion);

    // The engine's hooks: every frame, and on return from the background.
    virtual void Update(double deltaSeconds);
    virtual void OnApplicationResumed();

    const std::vector<AnalyticsTracker*>& Trackers() const { return trackers_; }
    AnalyticsSessionHelper* SessionHelper() const { return sessionHelper_.get(); }
    std::optional<std::string> Subgame;
    std::optional<std::string> GameType;
    const Payload& LocalUserProperties() const { return localUserProperties_; }

    // The advertising identifier source (default: the services' IDFA helper).
    std::function<rt::Task<std::optional<std::string>>()> advertisingIdentifier;

protected:
    ISettingsStore& Store() const;
    rt::Scheduler& Scheduler() const { return scheduler_; }
    rt::TaskScope& Tasks() { return tasks_; }

private:
    Options options_;
    rt::Scheduler& scheduler_;
    std::vector<std::unique_ptr<AnalyticsTracker>> components_;
    std::vector<AnalyticsTracker*> trackers_;
    Payload localUserProperties_;
    std::unique_ptr<AnalyticsSessionHelper> sessionHelper_;
    bool started_ = false;
    rt::TaskScope tasks_;
};

}

}  // namespace solitaire
