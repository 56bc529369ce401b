/*
 * Hands each event to every tracker that initialised, in the order in which they were added. The
 * short LogEvent forms fill in defaults and end in the longest one, which merges in the local user
 * properties and builds a separate event for each tracker. Trackers have to be added before Start,
 * because only Start moves them into the list that receives events. Start also creates the session
 * helper, which Update and OnApplicationResumed drive.
 */
#include "analytics/Analytics.h"

#include "analytics/AnalyticsSessionHelper.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "services/IdfaHelper.h"

#include <fmt/format.h>

namespace solitaire::analytics {

namespace {
// Set by Start, not by the constructor, and not owned; the destructor clears it only if it points
// to the object being destroyed.
Analytics* instance = nullptr;
}

Analytics::Analytics(Options options)
    : options_(options), scheduler_(options.scheduler ? *options.scheduler : rt::Scheduler::Instance()) {
    advertisingIdentifier = [] { return services::IDFAHelper::Get(); };
}

Analytics::~Analytics() {
    // A running tracking-status task holds a reference to this object.
    tasks_.Clear();
    if (instance == this) instance = nullptr;
}

Analytics* Analytics::Instance() { return instance; }

ISettingsStore& Analytics::Store() const { return options_.settings ? *options_.settings : Settings::Instance(); }

void Analytics::AddTracker(std::unique_ptr<AnalyticsTracker> tracker) { components_.push_back(std::move(tracker)); }

bool Analytics::Start() {
    if (started_) return true;
    // Another object is already the shared instance; this one stays unstarted and unchanged.
    if (instance && instance != this) return false;
    instance = this;
    started_ = true;
    sessionHelper_ = std::make_unique<AnalyticsSessionHelper>(*this, options_.settings);
    for (auto& tracker : components_) {
        try {
            tracker->Initialize();
            // Reached only if Initialize did not throw, so a failing tracker gets no events and
            // the others carry on. components_ keeps ownership; this list holds plain pointers.
            trackers_.push_back(tracker.get());
        } catch (const std::exception& e) {
            Logger::Error(LogGroups::System, fmt::format("Analytics tracker failed to initialise: {}", e.what()));
        } catch (...) {
            Logger::Error(LogGroups::System, "Analytics tracker failed to initialise");
        }
    }
    return true;
}

void Analytics::LogEvent(const std::string& eventName, const std::optional<std::string>& argumentType,
                         const std::optional<std::string>& argumentValue, const std::optional<std::string>& gameType,
                         const std::optional<std::string>& screenName, std::optional<Payload> payload,
                         std::optional<TimePoint> customTimestamp) {
    if (options_.useLocalUserProperties && !localUserProperties_.empty()) {
        if (!payload) payload.emplace();
        // Local properties win over payload entries of the same key: a payload with level 3 and a
        // property level 5 sends 5. The payload was passed by value, so the caller's copy is
        // unchanged.
        for (const auto& [key, value] : localUserProperties_) (*payload)[key] = value;
    }
    for (AnalyticsTracker* tracker : trackers_) {
        Event e;
        e.Name = tracker->AdaptEventName(eventName);
        e.GameType = gameType;
        e.ScreenName = screenName;
        e.ArgumentType = argumentType;
        e.ArgumentValue = argumentValue;
        e.Subgame = Subgame;
        e.Payload = payload;
        tracker->LogEventImplementation(e, customTimestamp);
    }
}

void Analytics::LogEvent(const std::string& eventName, std::optional<Payload> payload,
                         std::optional<TimePoint> customTimestamp) {
    // GameType is read at the moment of the call.
    LogEvent(eventName, std::nullopt, std::nullopt, GameType, std::nullopt, std::move(payload), customTimestamp);
}

void Analytics::LogEvent(const std::string& eventName, const std::optional<std::string>& argumentType,
                         const std::optional<std::string>& argumentValue, std::optional<Payload> payload) {
    LogEvent(eventName, argumentType, argumentValue, GameType, std::nullopt, std::move(payload), std::nullopt);
}

void Analytics::SetUserProperty(const std::string& key, const std::string& value) {
    // Stored for merging into later events, and still passed to the trackers below.
    if (options_.useLocalUserProperties) localUserProperties_[key] = value;
    for (AnalyticsTracker* tracker : trackers_) tracker->SetUserProperty(key, value);
}

void Analytics::LogAppStartTime(int64_t inHouseMs, int64_t engineMs, int64_t systemMs, bool firstStartup) {
    LogEvent(firstStartup ? "App_Start_Time_First" : "App_Start_Time",
             Payload{{"time", std::to_string(inHouseMs)},
                     {"engine", std::to_string(engineMs)},
                     {"sysctl", std::to_string(systemMs)}});
}

void Analytics::LogIfAppFirstStartup(bool firstStartup) {
    if (firstStartup) LogEvent("App_First_Open");
}

void Analytics::LogAdTrackingStatus(bool firstStartup) {
    if (!firstStartup || !advertisingIdentifier) return;
    // The object comes in as a parameter because a coroutine keeps its parameters but not the
    // captures of its lambda, and this lambda is gone once the method returns.
    auto report = [](Analytics& self) -> rt::Task<void> {
        std::optional<std::string> id = co_await self.advertisingIdentifier();
        // A missing, empty or placeholder identifier counts as limited; the test for a missing one
        // must come first, as the others read the value.
        bool limited = !id || id->empty() || *id == services::IDFAHelper::LimitedTrackingId;
        self.LogEvent(limited ? "LAT" : "NOT_LAT");
    };
    tasks_.Start(report(*this), "Analytics.LogAdTrackingStatus", scheduler_);
}

void Analytics::LogIfAppUpdated(const std::optional<std::string>& previousVersion, const std::string& currentVersion) {
    // Without a previous version there is nothing to compare. Any difference counts, so going from
    // 2.0 back to 1.9 is logged too.
    if (!previousVersion || *previousVersion == currentVersion) return;
    LogEvent("App_Update", Payload{{"from", *previousVersion}, {"to", currentVersion}});
}

void Analytics::Update(double deltaSeconds) {
    // There is no helper before Start, so earlier frames are ignored.
    if (sessionHelper_) sessionHelper_->Update(deltaSeconds);
}

void Analytics::OnApplicationResumed() {
    if (sessionHelper_) sessionHelper_->CheckForSessionRestart();
}

}
