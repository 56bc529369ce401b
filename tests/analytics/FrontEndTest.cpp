/*
 * Drives the front end's general duties: handing events to trackers, user properties, start-up
 * reports, ad tracking status and sessions. Each test calls the front end, moves time where a
 * result is delayed, and reads the recording tracker. Sessions rest on SessionNumber and
 * SessionEndTime in the settings, which outlive a single front end. Tests that loop over several
 * front ends destroy each one before the next starts, since a second refuses to start beside the
 * first.
 */
#include "FrontEndFixture.h"

#include "analytics/AnalyticsSessionHelper.h"

namespace solitaire {

using namespace analytics;

TEST_F(FrontEndTest, EventsReachEveryStartedTrackerWithItsOwnName) {
    auto& a = Make();
    auto second = std::make_unique<RecordingTracker>();
    auto failing = std::make_unique<RecordingTracker>();
    second->prefix = "x_";
    failing->failInitialize = true;
    RecordingTracker* secondTracker = second.get();
    // Placed between two working trackers, so the test also shows that a failure does not stop the
    // ones added after it.
    a.AddTracker(std::move(failing));
    a.AddTracker(std::move(second));
    ASSERT_TRUE(a.Start());
    ASSERT_EQ(a.Trackers().size(), 2u);  // the failing one is left out

    // These are fallbacks. "Full" passes its own game type "gt", which wins over "klondike", while
    // its subgame comes from here because the call has no argument for it.
    a.GameType = "klondike";
    a.Subgame = "sub";
    a.LogEvent("Full", std::string("kind"), std::string("value"), std::string("gt"), std::string("Game"),
               Payload{{"k", "v"}}, now);
    a.LogEvent("Short", Payload{{"a", "b"}});
    a.LogEvent("Args", std::string("t"), std::string("v"), std::nullopt);

    ASSERT_EQ(tracker->Names(), (std::vector<std::string>{"Full", "Short", "Args"}));
    EXPECT_EQ(secondTracker->Names(), (std::vector<std::string>{"x_Full", "x_Short", "x_Args"}));
    const auto& full = tracker->received[0];
    EXPECT_EQ(full.event.ArgumentType, "kind");
    EXPECT_EQ(full.event.ArgumentValue, "value");
    EXPECT_EQ(full.event.GameType, "gt");
    EXPECT_EQ(full.event.ScreenName, "Game");
    EXPECT_EQ(full.event.Subgame, "sub");
    EXPECT_EQ(full.timestamp, now);
    const auto& shortForm = tracker->received[1].event;
    EXPECT_EQ(shortForm.GameType, "klondike");  // the front end's own game type
    // One check covers both optionals: the joined condition is false only when neither is set.
    EXPECT_FALSE(shortForm.ScreenName || shortForm.ArgumentType);
    EXPECT_EQ(shortForm.Payload, (Payload{{"a", "b"}}));
    EXPECT_FALSE(tracker->received[1].timestamp);
    EXPECT_EQ(tracker->received[2].event.ArgumentType, "t");
    EXPECT_FALSE(tracker->received[2].event.Payload);
}

// Only one front end can be active. The refused one must leave the instance pointer alone, whether
// it is read through the base class or the derived one.
TEST_F(FrontEndTest, ASecondFrontEndRefusesToStart) {
    auto& first = Started();
    Analytics::Options options;
    options.settings = &settings;
    options.scheduler = &scheduler;
    SolitaireAnalytics second(options);
    EXPECT_FALSE(second.Start());
    EXPECT_EQ(Analytics::Instance(), &first);
    EXPECT_EQ(SolitaireAnalytics::Instance(), &first);
}

TEST_F(FrontEndTest, UserPropertiesGoToTrackersAndOptionallyIntoEveryPayload) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local);
        auto& a = Started(local);
        a.SetUserProperty("tier", "gold");
        a.LogEvent("Plain");
        // The event brings its own "tier". With local properties on, the user property overwrites
        // it and the result is gold; with them off, "mine" stays.
        a.LogEvent("WithPayload", Payload{{"tier", "mine"}, {"x", "1"}});
        // The tracker receives the property in both modes; the option only decides whether
        // payloads carry it too.
        EXPECT_EQ(tracker->properties, (std::vector<std::pair<std::string, std::string>>{{"tier", "gold"}}));
        if (local) {
            EXPECT_EQ(tracker->received[0].event.Payload, (Payload{{"tier", "gold"}}));
            EXPECT_EQ(tracker->received[1].event.Payload, (Payload{{"tier", "gold"}, {"x", "1"}}));
        } else {
            EXPECT_FALSE(tracker->received[0].event.Payload);
            EXPECT_EQ(tracker->received[1].event.Payload->at("tier"), "mine");
        }
        // Without this the next pass would call Started while the old front end is still active.
        analytics.reset();
    }
}

TEST_F(FrontEndTest, StartUpReports) {
    auto& a = Started();
    // The last argument selects the name with or without "_First". Of the six calls here four
    // report: the first-startup call with false and the update from 1.0 to 1.0 stay silent.
    a.LogAppStartTime(1200, 3400, 0, true);
    a.LogAppStartTime(1, 2, 3, false);
    a.LogIfAppFirstStartup(true);
    a.LogIfAppFirstStartup(false);
    a.LogIfAppUpdated(std::string("1.0"), "1.0");
    a.LogIfAppUpdated(std::string("1.0"), "1.1");
    EXPECT_EQ(tracker->Names(), (std::vector<std::string>{"App_Start_Time_First", "App_Start_Time", "App_First_Open", "App_Update"}));
    EXPECT_EQ(tracker->received[0].event.Payload, (Payload{{"time", "1200"}, {"engine", "3400"}, {"sysctl", "0"}}));
    EXPECT_EQ(tracker->received[3].event.Payload, (Payload{{"from", "1.0"}, {"to", "1.1"}}));
}

TEST_F(FrontEndTest, AdTrackingStatusOnTheFirstStartOnly) {
    struct Case { std::optional<std::string> id; const char* expected; };
    for (const Case& c : {Case{std::nullopt, "LAT"}, Case{"", "LAT"}, Case{"00000000-0000-0000-0000-000000000000", "LAT"},
                          Case{"6d3c1f6e-1111-2222-3333-444455556666", "NOT_LAT"}}) {
        auto& a = Started();
        // The captured id lives in the lambda object, not in the coroutine frame, so the front end
        // has to keep the lambda until the task ends.
        a.advertisingIdentifier = [id = c.id]() -> rt::Task<std::optional<std::string>> {
            // Delays the answer by a frame, so the event cannot appear until the scheduler has
            // ticked.
            co_await rt::NextFrame();
            co_return id;
        };
        // A start that is not the first sends nothing, so the single name expected below comes
        // from the next call.
        a.LogAdTrackingStatus(false);
        a.LogAdTrackingStatus(true);
        Advance(0.2);
        EXPECT_EQ(tracker->Names(), std::vector<std::string>{c.expected});
        analytics.reset();
    }
}

TEST_F(FrontEndTest, SessionsStartEndAndCountAcrossAbsences) {
    auto& a = Started();
    // Nothing is stored yet, so session 1 starts without a Session_End before it.
    a.SessionHelper()->CheckForSessionRestart();
    EXPECT_EQ(tracker->Names(), (std::vector<std::string>{"Session_Start", "SessionStart_1"}));
    EXPECT_EQ(tracker->received[0].event.Payload, (Payload{{"count", "1"}}));
    EXPECT_EQ(settings.GetInt("SessionNumber"), 1);

    // The heartbeat marks the last time seen running, every 5 s.
    a.Update(0.016);
    const TimePoint lastSeen = now + std::chrono::seconds(12);
    Advance(12);
    // Update counts the seconds passed to it, and 5.0 is enough to reach the heartbeat. What it
    // stores is the wall clock, here 10:00:12.
    a.Update(5.0);
    EXPECT_EQ(settings.GetString("SessionEndTime"), DateTime::ToRoundTrip(lastSeen));

    tracker->received.clear();
    // Four minutes away continues the same session, and six minutes after the heartbeat ends it,
    // so the limit lies between the two.
    now += std::chrono::minutes(4);
    DateTime::SetNowForTesting(now);
    a.OnApplicationResumed();
    EXPECT_EQ(tracker->Names(), std::vector<std::string>{});

    now = lastSeen + std::chrono::minutes(6);
    DateTime::SetNowForTesting(now);
    a.OnApplicationResumed();
    ASSERT_EQ(tracker->Names(), (std::vector<std::string>{"Session_End", "Session_Start", "SessionStart_2"}));
    const auto& end = tracker->received[0];
    // The end is dated back to the last heartbeat, not to the moment of return. The absence
    // therefore does not count: 10:00:00 to 10:00:12 gives 12000 ms.
    EXPECT_EQ(end.timestamp, lastSeen);
    EXPECT_EQ(end.event.Payload, (Payload{{"count", "1"}, {"time", "12000"}}));
    EXPECT_EQ(tracker->received[1].event.Payload, (Payload{{"count", "2"}}));

    for (int session = 3; session <= 5; ++session) {
        tracker->received.clear();
        now += std::chrono::minutes(10);
        DateTime::SetNowForTesting(now);
        a.OnApplicationResumed();
        auto names = tracker->Names();
        // Numbered start events stop after session 4. Session 5 gives just Session_End and
        // Session_Start, hence two names instead of three.
        EXPECT_EQ(names.size(), session <= 4 ? 3u : 2u) << session;
        EXPECT_EQ(names.back(), session <= 4 ? "SessionStart_" + std::to_string(session) : "Session_Start");
    }
}

// With no readable end time the old session is closed without a "time" entry, since its length
// cannot be worked out. Session 8 follows, which is beyond the numbered start events.
TEST_F(FrontEndTest, AnUnreadableHeartbeatEndsTheSession) {
    auto& a = Started();
    settings.SetString("SessionEndTime", "garbage");
    settings.SetInt("SessionNumber", 7);
    a.SessionHelper()->CheckForSessionRestart();
    EXPECT_EQ(tracker->Names(), (std::vector<std::string>{"Session_End", "Session_Start"}));
    EXPECT_EQ(tracker->received[0].event.Payload, (Payload{{"count", "7"}}));
}

}  // namespace solitaire
