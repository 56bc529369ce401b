/*
 * Passes events and user properties to an SDK once Initialize has found its dependencies; until
 * then both are silently dropped. The base class adapts each event name first, then
 * LogEventImplementation starts a task that waits out the start-up hold before sending. Runs with
 * missing dependencies are counted in the settings store, so the count survives restarts.
 */
#include "analytics/AppAnalyticsTracker.h"

#include "analytics/SdkHold.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <stdexcept>

namespace solitaire::analytics {

AppAnalyticsTracker::AppAnalyticsTracker(Options options)
    : options_(std::move(options)), scheduler_(options_.scheduler ? *options_.scheduler : rt::Scheduler::Instance()) {
    if (!options_.sdk) throw std::invalid_argument("AppAnalyticsTracker needs its SDK");
    if (!options_.secondsSinceStart) options_.secondsSinceStart = [this] { return scheduler_.RealTime(); };
}

ISettingsStore& AppAnalyticsTracker::Store() const { return options_.settings ? *options_.settings : Settings::Instance(); }

void AppAnalyticsTracker::Initialize() {
    if (options_.sdk->DependenciesAvailable()) {
        options_.sdk->SetAnalyticsCollectionEnabled(true);
        available_ = true;
        return;
    }
    // Every third run without the dependencies asks the SDK to repair them.
    int runs = Store().GetInt(RunCounterPrefsKey, 1);
    // From the default of 1, two failing runs store 2 and then 3; the next reads 3, resets to 1
    // and asks for the repair. A run with dependencies leaves the count alone.
    if (runs < RepairEveryRuns) {
        Store().SetInt(RunCounterPrefsKey, runs + 1);
    } else {
        Store().SetInt(RunCounterPrefsKey, 1);
        options_.sdk->FixDependenciesInBackground();
    }
    Logger::Warning(LogGroups::System, "Mobile analytics SDK dependencies are missing: it receives nothing this run");
}

// "Level-Up [Hard]" becomes "Level_Up__Hard_"; anything past 40 bytes is cut.
std::string AppAnalyticsTracker::AdaptEventName(const std::string& eventName) {
    std::string name = eventName;
    for (char& c : name)
        if (c == ' ' || c == '-' || c == '[' || c == ']') c = '_';
    if (name.size() > EventNameMaxLength) name.resize(EventNameMaxLength);
    return name;
}

void AppAnalyticsTracker::LogEventImplementation(const Event& e, std::optional<TimePoint>) {
    if (!available_) return;
    // Captures nothing and takes its data by value: the coroutine keeps its own copies while
    // suspended, after the caller's event is gone.
    auto send = [](AppAnalyticsTracker& self, std::string name, Payload parameters, double since) -> rt::Task<void> {
        co_await HoldUntilSdkReady(since);
        self.options_.sdk->LogEvent(name, parameters);
    };
    tasks_.Start(send(*this, e.Name, e.Payload.value_or(Payload{}), options_.secondsSinceStart()),
                 "AppAnalyticsTracker.LogEvent", scheduler_);
}

void AppAnalyticsTracker::SetUserProperty(const std::string& key, const std::string& value) {
    if (available_) options_.sdk->SetUserProperty(key, value);
}

}
