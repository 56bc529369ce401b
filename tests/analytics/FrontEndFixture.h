/*
 * Lets tests drive the analytics front end with no network and no real waiting. The fixture builds
 * a front end around one recording tracker; a test calls the front end, moves time by hand and
 * reads what the tracker kept. Setting the clock alone imitates an absence, while Advance moves
 * clock and scheduler together. Make or Started has to run before `tracker` or `analytics` is
 * used.
 */
#pragma once
#include "analytics/AnalyticsTracker.h"
#include "analytics/SolitaireAnalytics.h"
#include "platform/DateTime.h"
#include "platform/SettingsStore.h"
#include "platform/runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace solitaire {

// A tracker that keeps what it receives.
class RecordingTracker : public analytics::AnalyticsTracker {
public:
    struct Received {
        analytics::Event event;
        std::optional<TimePoint> timestamp;
    };
    std::vector<Received> received;
    std::vector<std::pair<std::string, std::string>> properties;
    std::string prefix;       // AdaptEventName prepends it
    bool failInitialize = false;
    std::function<void(const analytics::Event&)> onEvent;  // called as each event arrives

    void Initialize() override {
        // An exception is how a tracker says it cannot start; the front end then leaves it out.
        if (failInitialize) throw std::runtime_error("no SDK");
    }
    std::string AdaptEventName(const std::string& name) override { return prefix + name; }
    void LogEventImplementation(const analytics::Event& e, std::optional<TimePoint> t) override {
        // Stored before the callback runs, so the callback already finds the event in `received`.
        received.push_back({e, t});
        if (onEvent) onEvent(e);
    }
    void SetUserProperty(const std::string& key, const std::string& value) override { properties.emplace_back(key, value); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& r : received) names.push_back(r.event.Name);
        return names;
    }
    // Returns the first match or null. The pointer goes stale once `received` grows or is cleared.
    const Received* Find(const std::string& name) const {
        for (const auto& r : received)
            if (r.event.Name == name) return &r;
        return nullptr;
    }
};

// A settings store that remembers what its last flush would have written.
class FlushRecordingSettings : public MemorySettingsStore {
public:
    int flushes = 0;
    int flushedSessionNumber = -1;  // "SessionNumber" at the last flush
    void Flush() override {
        ++flushes;
        // A flush made before a session number exists records -1.
        flushedSessionNumber = GetInt("SessionNumber", -1);
    }
};

// A front end over a scheduler and a wall clock that only the test moves.
class FrontEndTest : public ::testing::Test {
protected:
    rt::Scheduler scheduler;
    FlushRecordingSettings settings;
    TimePoint now = DateTime::FromUtc(2026, 12, 23, 10, 0, 0);
    RecordingTracker* tracker = nullptr;
    std::unique_ptr<analytics::SolitaireAnalytics> analytics;

    void SetUp() override { DateTime::SetNowForTesting(now); }
    void TearDown() override {
        // The front end goes first, while the test clock still holds; then the process-wide clock
        // is released for later tests.
        analytics.reset();
        DateTime::SetNowForTesting(std::nullopt);
    }

    analytics::SolitaireAnalytics& Make(bool useLocalUserProperties = false) {
        analytics::Analytics::Options options;
        options.settings = &settings;
        options.scheduler = &scheduler;
        options.useLocalUserProperties = useLocalUserProperties;
        analytics = std::make_unique<analytics::SolitaireAnalytics>(options);
        auto t = std::make_unique<RecordingTracker>();
        // Borrowed from the front end, so it dangles after `analytics.reset()`.
        tracker = t.get();
        analytics->AddTracker(std::move(t));
        return *analytics;
    }
    analytics::SolitaireAnalytics& Started(bool useLocalUserProperties = false) {
        auto& a = Make(useLocalUserProperties);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(a.Start());
        return a;
    }

    // Moves the wall clock and the scheduler on together, in frames of at most 0.1 s.
    void Advance(double seconds) {
        // Repeated subtraction leaves rounding dust, about 1.4e-16 after ten steps from 1.0; the
        // tolerance keeps it from becoming an extra frame.
        while (seconds > 1e-9) {
            double step = std::min(seconds, 0.1);
            now += std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(step));
            // Set before the tick, so tasks resumed in this frame read the new time.
            DateTime::SetNowForTesting(now);
            scheduler.Tick(step, step);
            seconds -= step;
        }
    }
};

}  // namespace solitaire
