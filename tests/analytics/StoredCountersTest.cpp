// Counters of the front end that live in the settings store: extreme stored values (a damaged
// or edited settings file) step without overflow, and the session number is on disk before the
// first event that carries it.
#include "FrontEndFixture.h"

#include "analytics/AnalyticsSessionHelper.h"

#include <climits>

namespace solitaire {

using namespace analytics;

// The tracker's callback reads the flushed number at the very moment the start event arrives, so
// the last check sees what was on disk then and not what was written by the end of the call.
TEST_F(FrontEndTest, TheSessionNumberIsWrittenBeforeItsStartEventGoesOut) {
    auto& a = Started();
    settings.SetInt("SessionNumber", 4);
    // Stays -1 if no Session_Start arrives, so a missing event fails the test too.
    int flushedAtStart = -1;
    tracker->onEvent = [&](const Event& e) {
        if (e.Name == "Session_Start") flushedAtStart = settings.flushedSessionNumber;
    };
    settings.SetString("SessionEndTime", DateTime::ToRoundTrip(now - std::chrono::minutes(6)));
    a.SessionHelper()->CheckForSessionRestart();
    EXPECT_EQ(settings.GetInt("SessionNumber"), 5);
    EXPECT_EQ(flushedAtStart, 5);
}

TEST_F(FrontEndTest, ExtremeStoredSessionNumbersStepWithoutOverflow) {
    struct Case {
        int stored, next;
    };
    // The top value stays where it is and the others go up by one: INT_MAX - 1 reaches INT_MAX,
    // and -1 becomes 0.
    for (const Case& c : {Case{INT_MAX, INT_MAX}, Case{INT_MAX - 1, INT_MAX}, Case{INT_MIN, INT_MIN + 1}, Case{-1, 0}}) {
        SCOPED_TRACE(c.stored);
        auto& a = Started();
        settings.SetInt("SessionNumber", c.stored);
        // With no stored end time, the check is still expected to start a session.
        settings.DeleteKey("SessionEndTime");
        a.SessionHelper()->CheckForSessionRestart();
        EXPECT_EQ(settings.GetInt("SessionNumber"), c.next);
        ASSERT_NE(tracker->Find("Session_Start"), nullptr);
        EXPECT_EQ(tracker->Find("Session_Start")->event.Payload, (Payload{{"count", std::to_string(c.next)}}));
        analytics.reset();
    }
}

TEST_F(FrontEndTest, ExtremeStoredMilestoneCountersStepWithoutOverflow) {
    struct Case {
        const char* key;
        int stored, next;
    };
    const Case cases[] = {
        {"totalMoveCount", INT_MAX, INT_MAX}, {"newGameClick", INT_MAX, INT_MAX}, {"wonGames", INT_MAX, INT_MAX},
        {"totalMoveCount", INT_MIN, INT_MIN + 1}, {"newGameClick", INT_MIN, INT_MIN + 1}, {"wonGames", INT_MIN, INT_MIN + 1},
        {"newGameClick", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        auto& a = Started();
        Advance(0.1);
        // Drops what start-up sent, so the search below sees just the events of this round's step.
        tracker->received.clear();
        settings.SetInt(c.key, c.stored);
        if (std::string(c.key) == "totalMoveCount") a.OnCardMoved();
        if (std::string(c.key) == "newGameClick") a.OnNewGameClick();
        if (std::string(c.key) == "wonGames") a.OnGameWon(FinishedGame{1, true, "Solitaire", 60, 80, 0, 0});
        EXPECT_EQ(settings.GetInt(c.key), c.next);
        Advance(1.1);
        // True for the row that steps newGameClick from 0 to 1. The extreme rows must not report
        // that milestone, whichever counter they use.
        const bool milestone = c.next == 1;
        EXPECT_EQ(tracker->Find("NewGameClick_1") != nullptr, milestone);
        analytics.reset();
    }
}

}  // namespace solitaire
