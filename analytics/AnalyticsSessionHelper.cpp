#include "analytics/AnalyticsSessionHelper.h"

#include "analytics/Analytics.h"
#include "platform/Saturating.h"
#include "platform/SettingsStore.h"

#include <fmt/format.h>

namespace solitaire::analytics {

AnalyticsSessionHelper::AnalyticsSessionHelper(Analytics& analytics, ISettingsStore* settings)
    : analytics_(analytics), settings_(settings) {}

ISettingsStore& AnalyticsSessionHelper::Store() const { return settings_ ? *settings_ : Settings::Instance(); }

int AnalyticsSessionHelper::SessionNumber(ISettingsStore& settings) { return settings.GetInt(SessionNumberPrefsKey, 0); }

std::optional<TimePoint> AnalyticsSessionHelper::ReadTime(const char* key) const {
    if (!Store().HasKey(key)) return std::nullopt;
    return DateTime::FromRoundTrip(Store().GetString(key));
}

void AnalyticsSessionHelper::Update(double deltaSeconds) {
    sessionDelta_ -= deltaSeconds;
    if (sessionDelta_ > 0) return;
    sessionDelta_ += HeartbeatSeconds;
    Store().SetString(SessionEndTimePrefsKey, DateTime::ToRoundTrip(DateTime::Now()));
}

void AnalyticsSessionHelper::CheckForSessionRestart() {
    const TimePoint now = DateTime::Now();
    if (Store().HasKey(SessionEndTimePrefsKey)) {
        // A stored time that cannot be read counts as long past: the session is over.
        auto lastSeen = ReadTime(SessionEndTimePrefsKey);
        if (lastSeen && now - *lastSeen <= std::chrono::milliseconds(SessionTimeout)) return;

        Payload payload{{"count", std::to_string(SessionNumber(Store()))}};
        if (auto started = ReadTime(SessionStartTimePrefsKey); started && lastSeen) {
            double ms = std::chrono::duration<double, std::milli>(*lastSeen - *started).count();
            payload["time"] = fmt::format("{}", ms);
        }
        analytics_.LogEvent("Session_End", payload, lastSeen);
    }
    Store().SetString(SessionEndTimePrefsKey, DateTime::ToRoundTrip(now));
    StartSession();
}

void AnalyticsSessionHelper::StartSession() {
    int number = Saturating::Increment(SessionNumber(Store()));
    Store().SetInt(SessionNumberPrefsKey, number);
    startupEventAnalyticsParameters_["count"] = std::to_string(number);
    Store().SetString(SessionStartTimePrefsKey, DateTime::ToRoundTrip(DateTime::Now()));
    // The number goes out with every event from now on: it is on disk before the first of them,
    // so that a kill cannot make the next start count the same session again.
    Store().Flush();
    analytics_.LogEvent("Session_Start", startupEventAnalyticsParameters_);
    if (SessionStartReportIndexes.count(number)) analytics_.LogEvent("SessionStart_" + std::to_string(number));
}

}
