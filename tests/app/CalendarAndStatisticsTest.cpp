// The daily-challenge calendar and the statistics screen in the running game, on a fixed date:
// how they are reached, what they do to the game below, their pictures, and that their texts fit
// the screen in portrait and landscape, also with a cut-out at the top.
#include "analytics/AnalyticsTracker.h"
#include "analytics/SolitaireAnalytics.h"
#include "app/SolitaireApplication.h"
#include "daily/DailyChallenge.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/GameRecords.h"
#include "persistence/Preferences.h"
#include "platform/DateTime.h"
#include "platform/runtime/TextMeasurer.h"
#include "platform/sdl/SceneDump.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/UIRect.h"
#include "screens/BackgroundUIScript.h"
#include "screens/DailyChallengeScreenScript.h"
#include "screens/DailyStatsPanel.h"
#include "screens/DaysPicker.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "screens/StatsScreenScript.h"
#include "screens/UIManager.h"
#include "table/SolitaireSessionScript.h"
#include "table/TableEnvironment.h"
#include "tests/app/GoldenPicture.h"
#include "tests/app/HeadlessGame.h"
#include "tests/app/RecordedEvents.h"
#include "tests/support/FinishedGameRecord.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace solitaire {

namespace {

namespace fs = std::filesystem;
using DateTime::Date;
using screens::DailyChallengeScreenScript;
using screens::StatsScreenScript;
using screens::UIManager;
using analytics::SolitaireAnalytics;

// Starts the game on a fixed date in a folder of its own and collects the names of analytics
// events in the order they come. The helpers open the screens as a player would, or put records
// straight into the database so that no game has to be played for them.
class CalendarAndStatisticsTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        // Noon UTC is the same calendar day in nearly every zone.
        DateTime::SetNowForTesting(DateTime::FromUtc(2025, 3, 15, 12));
        dataDir = FreshDataDir("solitaire-calendar-");
        // The clock is fixed before this, so the start-up already sees the test's date.
        Launch(dataDir, 3.0);  // the start-up logo is gone
        // Recording begins only now, after three seconds of play, so the tests count what they
        // cause themselves.
        analytics = RecordAnalytics(*app, events);
        ASSERT_NE(analytics, nullptr);
    }
    void TearDown() override {
        // The recorder was made from the running app, so it goes before the app stops. The screen
        // size and the clock are shared with other tests and are put back here.
        analytics.reset();
        Stop();
        ui::Screen::BuiltIn().Resize(540, 960);
        DateTime::SetNowForTesting(std::nullopt);
        fs::remove_all(dataDir);
    }

    UIManager& Ui() { return *UIManager::Instance(); }
    // Needs a stack that isn't empty.
    screens::UIScreenWithoutIntent* Top() { return app->Navigation->Stack().back(); }
    // Null if another kind of screen is on top, so the tests use it to check which screen is
    // showing as well as to reach it.
    template <typename S>
    S* TopAs() {
        return dynamic_cast<S*>(Top());
    }
    void Resize(int w, int h) {
        ui::Screen::BuiltIn().Resize(w, h);
        host->Resize(w, h);
        host->Advance(0.5);
    }
    // Several taps follow one another with no frame between them, like a hasty double tap. The
    // portrait panel's button is used in both orientations. Returns null if the calendar didn't
    // come up within a second.
    DailyChallengeScreenScript* OpenCalendarByTab(int taps = 1) {
        for (int i = 0; i < taps; ++i) Ui().bottomPanelPortrait.dailyButton->Click();
        host->Advance(1.0);
        return TopAs<DailyChallengeScreenScript>();
    }
    StatsScreenScript* OpenStatistics() {
        screens::ShowStatistics(*app->Navigation);
        host->Advance(1.0);
        return TopAs<StatsScreenScript>();
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    static void Pick(DailyChallengeScreenScript& calendar, Date day) {
        auto* cell = calendar.daysPicker->CellFor(day);
        ASSERT_NE(cell, nullptr);
        cell->Owner().Get<ui::Button>()->Click();
    }
    // The challenge and its game are two records joined by the game id. Whether the day was won is
    // stored in the game record, so both are needed to mark a day.
    static void StoreChallenge(Date date, int64_t gameId, bool won) {
        DailyChallenge c;
        c.ChallengeDate = date;
        c.GameId = gameId;
        DailyChallenges::Save(c);
        Entities::Game g;
        g.GameId = gameId;
        g.Kind = "Solitaire";
        g.Won = won;
        g.Duration = 300;
        GameRecords::Save(g);
    }
    static void StoreRecord(const char* kind, bool won, int duration, int moves, int score, int undos, int streak) {
        Entities::Game g = testsupport::FinishedGameRecord(kind, won, duration, moves, score, undos, streak);
        GameRecords::Save(g);
    }
    int Count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }
    // Gives events.size() for a name that never came. Check Count() first when comparing
    // positions, since an absent event would seem to come after all the others.
    size_t IndexOf(const std::string& name) const {
        return size_t(std::find(events.begin(), events.end(), name) - events.begin());
    }

    // Every text shown under `root` fits its own box, and every box lies on the screen and below
    // the top of the safe area.
    void ExpectTextsFit(rt::SceneObject& root, float safeTop, int atLeast = 10) {
        const rt::Vec2 screen = app->Scene().ScreenSize();
        const auto* canvas = ui::Canvas::Of(root);
        ASSERT_NE(canvas, nullptr);
        // Positions are in pixels but box sizes are in canvas units, so sizes are multiplied by k
        // before the two are combined. A box 200 units wide at x = 270 with k = 0.5 reaches from
        // 220 to 320.
        const float k = canvas->ScaleFactor();
        int checked = 0;
        for (ui::Label* label : root.GetInChildren<ui::Label>(false)) {
            const auto& text = label->Renderer();
            if (text.text.empty() || text.text == " ") continue;
            const rt::Vec2 box = label->Owner().Get<ui::UIRect>()->Size();
            rt::Vec2 need = rt::TextMeasure::Get().Measure(text.text, text.fontSize);
            if (text.bold) need.x *= 1.1f;  // the measurer knows the regular face only
            const std::string what = label->Owner().Name() + " \"" + text.text + "\"";
            EXPECT_LE(need.x, box.x + 0.5f) << what << " is wider than its box";
            // Only four fifths of the measured line height must fit, as a line includes room above
            // and below its letters: a measured 30 needs a box of about 24.
            EXPECT_LE(need.y * 0.8f, box.y + 0.5f) << what << " is taller than its box";
            // The position is taken as the middle of the box, with y growing downwards.
            const rt::Vec3 at = label->Owner().Position();
            const float left = at.x - box.x * k / 2, right = at.x + box.x * k / 2;
            const float top = at.y - box.y * k / 2, bottom = at.y + box.y * k / 2;
            EXPECT_GE(left, -0.5f) << what;
            EXPECT_LE(right, screen.x + 0.5f) << what;
            EXPECT_GE(top, safeTop - 0.5f) << what << " reaches into the top strip";
            EXPECT_LE(bottom, screen.y + 0.5f) << what;
            ++checked;
        }
        // Without a least number of texts, a screen that failed to build would pass with nothing
        // checked.
        EXPECT_GE(checked, atLeast);
    }

    fs::path dataDir;
    std::vector<std::string> events;
    std::unique_ptr<SolitaireAnalytics> analytics;
};

TEST_F(CalendarAndStatisticsTest, TheDailyTabOpensTheCalendarOverThePausedGameAndTheBackKeyReturns) {
    // Remembered to prove at the end that the same game goes on and not a new deal that merely
    // looks alike.
    SolitaireSessionScript* session = app->session;
    DailyChallengeScreenScript* calendar = OpenCalendarByTab(2);
    ASSERT_NE(calendar, nullptr);
    // The two are the game screen and one calendar.
    EXPECT_EQ(app->Navigation->Stack().size(), 2u) << "a second quick tap opens no second calendar";
    EXPECT_TRUE(app->session->Paused());
    EXPECT_EQ(calendar->monthText->Text(), "March 2025");
    host->Advance(1.2);  // the menu events are recorded a second later
    EXPECT_EQ(Count("Daily_Challenge_Menu"), 1);
    EXPECT_EQ(Count("MenuDailyChallenge"), 1);
    // Both events are known to be present from the counts above, so comparing their positions is
    // meaningful.
    EXPECT_LT(IndexOf("Daily_Challenge_Menu"), IndexOf("MenuDailyChallenge"));

    app->Scene().BackKey();
    host->Advance(1.0);
    EXPECT_NE(TopAs<screens::GameScreen>(), nullptr);
    EXPECT_FALSE(app->session->Paused());
    EXPECT_EQ(app->session, session) << "the game goes on";
}

TEST_F(CalendarAndStatisticsTest, TheNewGameDialogsDailyChoiceOpensTheCalendarAndPlayStartsThePickedDay) {
    app->ShowNewGameOptions();
    host->Advance(0.5);
    auto* dialog = TopAs<screens::GameOptionsScript>();
    ASSERT_NE(dialog, nullptr);
    // The button object exists even when it is hidden, so its being visible is checked before it
    // is clicked.
    ASSERT_TRUE(dialog->dailyButton->Owner().ActiveInHierarchy());
    dialog->dailyButton->Click();
    host->Advance(1.0);
    DailyChallengeScreenScript* calendar = TopAs<DailyChallengeScreenScript>();
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(app->Navigation->Stack().size(), 2u) << "the dialog is gone";

    // A day earlier than the fixed 15 March, so the result can't come from the calendar simply
    // playing today's challenge.
    Pick(*calendar, {2025, 3, 9});
    calendar->playButton->Click();
    host->Advance(3.0);
    // The challenge is read back from the database below, so its scheduled writes must be finished
    // first.
    Connection::Instance().WaitForScheduledWork();
    EXPECT_NE(TopAs<screens::GameScreen>(), nullptr);
    // Stored as month, day and two-digit year: 9 March 2025 becomes 03/09/25.
    EXPECT_EQ(Preferences::Instance().PlayingDaily(), "03/09/25");
    EXPECT_EQ(Ui().statusLabel->Text(), "Solitaire - Daily Challenge");
    auto challenge = DailyChallenges::GetDailyChallengeFromDB({2025, 3, 9});
    ASSERT_NE(challenge, nullptr);
    // The cards on the table must be the deck stored for that day.
    EXPECT_EQ(app->session->game()->Deck->SerializeToString(), challenge->Deck);
    EXPECT_EQ(challenge->GameId, app->session->entity()->Id) << "the challenge is linked to its game";
    EXPECT_TRUE(Ui().bottomPanelPortrait.dailyStats->Owner().ActiveSelf());
    ASSERT_NE(Ui().backgroundUi, nullptr);
    EXPECT_TRUE(Ui().backgroundUi->dailyLogo->ActiveSelf());
    EXPECT_EQ(Ui().backgroundUi->dailyLogoDay->Text(), "9");
    host->Advance(1.2);
    EXPECT_EQ(Count("PlayDailyChallenge"), 1);
    EXPECT_EQ(Count("NewGame_Daily_Winnable_D1"), 1);
    EXPECT_EQ(Count("NewGame_Winnable_D1"), 0) << "no other deal comes before the challenge";

    app->StartGameRandomDeck();
    host->Advance(1.0);
    EXPECT_FALSE(Ui().backgroundUi->dailyLogo->ActiveSelf()) << "an ordinary game has no daily logo";
}

TEST_F(CalendarAndStatisticsTest, TheDailyFiguresUnderTheWinScreenCountTheChallengeJustWon) {
    // With this switched off the win screen is up a second after the win. The tests that leave it
    // alone see the bouncing cards first and wait about ten seconds more.
    app->Solitaire95 = false;
    app->StartChallenge({2025, 3, 15});
    host->Advance(3.0);
    // The same panel is read before and after the win, so the change from 0 to 1 shows that it is
    // refreshed in place.
    auto* panel = Ui().bottomPanelPortrait.dailyStats;
    ASSERT_TRUE(panel->Owner().ActiveSelf());
    EXPECT_EQ(panel->challengesCountText->Text(), "0");
    app->session->game()->DealCardsFromWasteStack();
    // The challenge is for the fixed today and is the first one won, so the count and the streak
    // both become 1.
    app->session->game()->TriggerGameWon();
    host->Advance(1.0);
    ASSERT_NE(TopAs<screens::WinScript>(), nullptr);
    EXPECT_EQ(Preferences::Instance().DailyCount(), 1);
    EXPECT_EQ(panel->challengesCountText->Text(), "1");
    EXPECT_EQ(panel->streakCountText->Text(), "1");
}

TEST_F(CalendarAndStatisticsTest, LeavingTheCalendarAfterAWonGameDealsANewOne) {
    app->Solitaire95 = false;
    app->session->game()->TriggerGameWon();
    host->Advance(1.0);
    Connection::Instance().WaitForScheduledWork();
    // Used only for comparing addresses once a new game has replaced it.
    SolitaireSessionScript* won = app->session;
    Ui().ShowDaily();
    host->Advance(1.0);
    auto* calendar = TopAs<DailyChallengeScreenScript>();
    ASSERT_NE(calendar, nullptr);
    // An unfinished game is resumed on leaving, as the back key test shows; a game already won has
    // nothing to resume, so a new one must be dealt.
    calendar->OnBackClick();
    host->Advance(1.0);
    EXPECT_NE(app->session, won);
    EXPECT_FALSE(app->session->game()->Won);
}

TEST_F(CalendarAndStatisticsTest, StatisticsShowAFinishedGameOfTheTable) {
    app->Solitaire95 = false;
    // Sets the playing time directly: 75 seconds must appear as 01:15. As the only game, it is the
    // shortest, the longest and the average at once.
    app->session->game()->SecondsOfGameTime = 75;
    app->session->game()->TriggerGameWon();
    host->Advance(1.0);
    Connection::Instance().WaitForScheduledWork();
    ASSERT_NE(OpenStatistics(), nullptr);
    std::ostringstream dump;
    // Reads the figures from the scene dump, which has one JSON object per line, and keeps the
    // texts under the statistics screen by object name. A name that isn't there yields an empty
    // string from the map, so its check fails without an exception.
    DumpScene(app->Scene(), dump);
    std::map<std::string, std::string> shown;
    std::istringstream lines(dump.str());
    for (std::string line; std::getline(lines, line);) {
        auto object = nlohmann::json::parse(line);
        if (object.contains("text") && object["path"].get<std::string>().find("StatsScreenScript") != std::string::npos)
            shown[object["name"]] = object["text"];
    }
    EXPECT_EQ(shown["wonValue"], "1");
    EXPECT_EQ(shown["lostValue"], "0");
    EXPECT_EQ(shown["winStreakValue"], "1");
    EXPECT_EQ(shown["maxWinStreakValue"], "1");
    EXPECT_EQ(shown["winWithoutUndoValue"], "1");
    EXPECT_EQ(shown["minDurationValue"], "01:15");
    EXPECT_EQ(shown["maxDurationValue"], "01:15");
    EXPECT_EQ(shown["avgDurationValue"], "01:15");
    // Taken from the session, not written as a number, so the check holds whatever the move count
    // is.
    EXPECT_EQ(shown["leastMovesValue"], std::to_string(app->session->game()->MoveCount));
}

TEST_F(CalendarAndStatisticsTest, CalendarPicture) {
    // Two days won and one lost, so the picture shows both kinds beside days with no record.
    StoreChallenge({2025, 3, 3}, 9001, true);
    StoreChallenge({2025, 3, 5}, 9002, false);
    StoreChallenge({2025, 3, 11}, 9003, true);
    ASSERT_NE(OpenCalendarByTab(), nullptr);
    // Opening the calendar has already run a second of frames, so the picture is taken after the
    // screen has come in.
    golden::Compare(backend->GetRenderer(), "daily_calendar_portrait");
}

TEST_F(CalendarAndStatisticsTest, StatisticsPicture) {
    // The arguments after the result are seconds, moves, score, undos and win streak. The four
    // games mix a loss, wins with and without undo, a streak that breaks and grows to 2, and a
    // time over an hour: 3725 seconds is 1 h 2 min 5 s.
    StoreRecord("Solitaire", true, 251, 112, 720, 0, 1);
    StoreRecord("Solitaire", false, 80, 30, 0, 2, 0);
    StoreRecord("Solitaire", true, 3725, 140, 410, 3, 1);
    StoreRecord("Solitaire", true, 190, 98, 655, 0, 2);
    ASSERT_NE(OpenStatistics(), nullptr);
    golden::Compare(backend->GetRenderer(), "statistics_portrait");
}

TEST_F(CalendarAndStatisticsTest, TextsFitInPortraitAndLandscapeAndKeepOutOfATopCutOut) {
    // The longest month name, and figures as wide as they get.
    DateTime::SetNowForTesting(DateTime::FromUtc(2026, 9, 30, 12));
    // 599999 seconds is 166 h 39 min 59 s, so the hours alone need three digits.
    StoreRecord("Solitaire", true, 599999, 99999, 9999999, 0, 88888);
    struct Shape {
        int w, h;
        float cutOut;  // pixels of the screen's top that are not safe
    };
    for (Shape shape : {Shape{540, 960, 0}, Shape{960, 540, 0}, Shape{540, 960, 60}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h) + " cut-out " +
                     std::to_string(int(shape.cutOut)));
        Resize(shape.w, shape.h);
        // Measured from the bottom up, so shortening the height takes the strip off the top: 960 -
        // 60 leaves 900.
        ui::Screen::BuiltIn().safeArea = {0, 0, float(shape.w), shape.h - shape.cutOut};
        // The tab bar with its daily button beside the others.
        const auto& panel = shape.w < shape.h ? Ui().bottomPanelPortrait : Ui().bottomPanelLandscape;
        // The bar is at the bottom, so no top strip applies, and it holds fewer texts than a full
        // screen.
        ExpectTextsFit(*panel.bottomBar, 0, 5);
        for (int screen = 0; screen < 2; ++screen) {
            screens::UIScreenWithoutIntent* shown = nullptr;
            if (screen == 0) shown = OpenCalendarByTab();
            else shown = OpenStatistics();
            ASSERT_NE(shown, nullptr);
            // Null in the statistics round, so the month is checked only for the calendar.
            if (auto* calendar = dynamic_cast<DailyChallengeScreenScript*>(shown)) {
                EXPECT_EQ(calendar->monthText->Text(), "September 2026");
            }
            host->Advance(0.2);
            ExpectTextsFit(shown->Owner(), shape.cutOut);
            // Closes the screen and lets it go, so that the next one opens over the game alone.
            app->Navigation->Pop(false);
            host->Advance(0.5);
        }
    }
}

}  // namespace

}  // namespace solitaire
