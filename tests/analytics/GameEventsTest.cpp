/*
 * Covers events that come from play: new games, clicks, moves, wins, losses and retention. Tracked
 * events wait about a second in the scheduler, while Won and Lost go out at once, so tests tell
 * the two apart by checking before and after Advance. Counters live in the settings, and tests
 * preset them to reach a milestone quickly. A retention check runs one frame after the start,
 * which is why several tests advance 0.1 s before they begin.
 */
#include "FrontEndFixture.h"

namespace solitaire {

using namespace analytics;

TEST_F(FrontEndTest, TrackedEventsArriveOneSecondLater) {
    auto& a = Started();
    Advance(0.1);  // the retention check of the first frame
    tracker->received.clear();
    a.TrackEvent("MenuNewGame");
    Advance(0.9);
    EXPECT_TRUE(tracker->received.empty());
    // Brings the wait to 1.1 s, past the one-second delay; at 0.9 s nothing had been sent.
    Advance(0.2);
    EXPECT_EQ(tracker->Names(), std::vector<std::string>{"MenuNewGame"});
    EXPECT_FALSE(tracker->received[0].event.Payload);
}

TEST_F(FrontEndTest, NewGameEventNames) {
    struct Case { bool winnable, daily, drawThree; const char* name; };
    auto& a = Started();
    // The name is built in a fixed order: Daily if it applies, then Winnable or Random, then D1 or
    // D3. A daily winnable game that draws one card gives NewGame_Daily_Winnable_D1.
    for (const Case& c : {Case{false, false, false, "NewGame_Random_D1"}, Case{true, false, true, "NewGame_Winnable_D3"},
                          Case{true, true, false, "NewGame_Daily_Winnable_D1"}, Case{false, true, true, "NewGame_Daily_Random_D3"}}) {
        tracker->received.clear();
        // The draw mode is not an argument of TrackNewGame; it is looked up here when the name is
        // built.
        settings.SetInt("DealThreeCards", c.drawThree ? 1 : 0);
        a.TrackNewGame(c.winnable, c.daily);
        Advance(1.1);
        EXPECT_EQ(tracker->Names(), (std::vector<std::string>{"NewGame_All", c.name}));
    }
    a.drawThreeCards = [] { return true; };
    tracker->received.clear();
    a.TrackNewGame(false, false);
    Advance(1.1);
    EXPECT_EQ(tracker->Names(), (std::vector<std::string>{"NewGame_All", "NewGame_Random_D3"}));
    tracker->received.clear();
    // A replay counts towards NewGame_All, but "Replay" takes the place of the descriptive name.
    a.TrackReplayGame();
    Advance(1.1);
    EXPECT_EQ(tracker->Names(), (std::vector<std::string>{"NewGame_All", "Replay"}));
}

TEST_F(FrontEndTest, NewGameClicksReportTheFirstTwo) {
    auto& a = Started();
    Advance(0.1);
    for (int i = 0; i < 3; ++i) a.OnNewGameClick();
    Advance(1.1);
    EXPECT_EQ(tracker->Names(), (std::vector<std::string>{"NewGameClick_1", "NewGameClick_2"}));
    // The counter goes on to 3 although the third click sends no event.
    EXPECT_EQ(settings.GetInt("newGameClick"), 3);
}

TEST_F(FrontEndTest, MoveMilestones) {
    auto& a = Started();
    Advance(0.1);
    // 120 moves pass five milestones, the last at 100; the remaining 20 are counted silently.
    for (int i = 0; i < 120; ++i) a.OnCardMoved();
    Advance(1.1);
    EXPECT_EQ(tracker->Names(), (std::vector<std::string>{"Card_played_1", "Card_played_10", "Card_played_20",
                                                          "Card_played_50", "Card_played_100"}));
    // While disabled, a move is neither reported nor added to the stored total.
    a.SetEnabled(false);
    a.OnCardMoved();
    EXPECT_EQ(settings.GetInt("totalMoveCount"), 120);
}

TEST_F(FrontEndTest, WinsRecordWonAtOnceAndMilestonesASecondLater) {
    auto& a = Started();
    Advance(0.1);
    tracker->received.clear();
    // Nine earlier wins make the next one the tenth, which is a milestone; the eleventh, further
    // down, is not.
    settings.SetInt("wonGames", 9);
    // In order: seed, winnable, game scene, time, moves, hints and undos. "DealThreeSolitaire"
    // becomes "3card" in the payload, while plain "Solitaire" becomes "1card".
    FinishedGame game{123456, true, "DealThreeSolitaire", 312, 97, 2, 5};
    a.OnGameWon(game);
    // Checked before time moves, so Won cannot have gone through the delayed path.
    EXPECT_EQ(tracker->Names(), std::vector<std::string>{"Won"});
    EXPECT_EQ(tracker->received[0].event.Payload,
              (Payload{{"deck_seed", "123456"}, {"deck_winnable", "True"}, {"draw", "3card"}, {"status", "won"},
                       {"time", "312"}, {"moves", "97"}, {"hints", "2"}, {"undos", "5"}}));
    Advance(1.1);
    EXPECT_EQ(tracker->Names(), (std::vector<std::string>{"Won", "GameComplete_10"}));

    tracker->received.clear();
    a.OnGameWon(game);  // the eleventh
    Advance(1.1);
    EXPECT_EQ(tracker->Names(), std::vector<std::string>{"Won"});

    tracker->received.clear();
    a.OnGameLost(FinishedGame{7, false, "Solitaire", 10, 3, 0, 0});
    EXPECT_EQ(tracker->Names(), std::vector<std::string>{"Lost"});
    EXPECT_EQ(tracker->received[0].event.Payload->at("status"), "lost");
    EXPECT_EQ(tracker->received[0].event.Payload->at("draw"), "1card");
    EXPECT_EQ(tracker->received[0].event.Payload->at("deck_winnable"), "False");
}

TEST_F(FrontEndTest, RetentionEvents) {
    struct Case { int daysAgo; int lastRetention; std::vector<std::string> expected; };
    // Each case gives days since install, the last day handled, and the events due. Day 30 after
    // 29 brings both events, and day 31 after 29 still brings the over-30 one, but after 30 it has
    // been passed already. Day 4 has no event of its own, and day 7 was handled before.
    const Case cases[] = {
        {31, 29, {"InstallOver30DaysAgo"}},
        {31, 30, {}},
        {30, 29, {"InstallOver30DaysAgo", "D30"}},
        {1, 0, {"D1"}},
        {4, 0, {}},
        {7, 7, {}},
        {120, 90, {"D120"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysAgo);
        // The extra hour puts the install clearly past the full day, so the whole-day count comes
        // out as `daysAgo`.
        settings.SetString("InstallDate", DateTime::ToRoundTrip(now - std::chrono::days(c.daysAgo) - std::chrono::hours(1)));
        settings.SetInt("Retention", c.lastRetention);
        auto& a = Started();
        EXPECT_TRUE(tracker->received.empty());  // the check runs one frame after the start
        Advance(0.1);
        EXPECT_EQ(tracker->Names(), c.expected);
        // The day is stored even when no event was due.
        EXPECT_EQ(settings.GetInt("Retention"), c.daysAgo);
        tracker->received.clear();
        a.OnApplicationResumed();  // the same day again: nothing new
        // A resume may open a session, so names that begin with "Session" are allowed; a repeated
        // retention event would fail here.
        for (const auto& name : tracker->Names()) EXPECT_TRUE(name.rfind("Session", 0) == 0) << name;
        analytics.reset();
    }
}

TEST_F(FrontEndTest, FirstRetentionCheckStoresTheInstallDate) {
    Started();
    Advance(0.1);
    auto stored = ParseInstallDate(settings.GetString("InstallDate"));
    ASSERT_TRUE(stored);
    EXPECT_LE(now - *stored, std::chrono::seconds(1));
    EXPECT_EQ(settings.GetInt("Retention"), 0);
    EXPECT_TRUE(tracker->received.empty());
}

TEST(InstallDate, ReadsTheRoundTripAndGeneralForms) {
    const TimePoint expected = DateTime::FromUtc(2026, 12, 3, 14, 8, 21);
    // One instant in five spellings. With AM or PM the month comes first, so 12/3 is 3 December;
    // on a 24-hour clock the day comes first, so 03/12 is the same date.
    for (const char* text : {"2026-12-03T14:08:21.0000000Z", "2026-12-03 14:08:21", "12/3/2026 2:08:21 PM",
                             "03/12/2026 14:08:21", "03.12.2026 14:08:21"})
        EXPECT_EQ(ParseInstallDate(text), expected) << text;
    // 12 AM is midnight, hour 0, not hour 12.
    EXPECT_EQ(ParseInstallDate("12/3/2026 12:00:00 AM"), DateTime::FromUtc(2026, 12, 3, 0, 0, 0));
    // 13/13 has no valid month in either order, hour 13 contradicts PM, and text after a complete
    // date is refused.
    for (const char* text : {"", "yesterday", "13/13/2026 10:00:00", "12/3/2026 13:00:00 PM", "12/3/2026 2:08:21 PM x"})
        EXPECT_FALSE(ParseInstallDate(text)) << text;
}

}  // namespace solitaire
