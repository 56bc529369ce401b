// The game's analytics front end follows the moves played on the table: the move milestones
// "Card_played_1/10/20/50/100", counted across games in the settings store.
#include "analytics/SolitaireAnalytics.h"
#include "analytics/AnalyticsTracker.h"
#include "app/SolitaireApplication.h"
#include "engine/Solitaire.h"
#include "platform/SettingsStore.h"
#include "table/SolitaireSessionScript.h"
#include "table/StackScript.h"
#include "tests/app/HeadlessGame.h"
#include "tests/app/RecordedEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace solitaire {

namespace {

namespace fs = std::filesystem;
using analytics::SolitaireAnalytics;

class MoveMilestonesTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        dataDir = FreshDataDir("solitaire-milestones-");
        Launch(dataDir, 2.0);
        // The game's front end on the program's own scheduler and settings store.
        analytics = RecordAnalytics(*app, names);
        ASSERT_NE(analytics, nullptr);
    }
    void TearDown() override {
        analytics.reset();
        Stop();
        fs::remove_all(dataDir);
    }

    // A tap on the stock's place, as a finger would: turns a card, or the waste over when the
    // stock is empty. Either is one move.
    void TapStock() {
        rt::Vec3 at = app->session->WasteStack()->Owner().Position();
        rt::Vec2 screen = app->Scene().WorldToScreen(rt::Layers::Table, at.XY());
        app->Scene().PointerDown(screen);
        host->Advance(1.0 / 60);
        app->Scene().PointerUp(screen);
        host->Advance(0.3);
    }
    std::vector<std::string> Milestones() const {
        std::vector<std::string> found;
        for (const auto& name : names)
            if (name.rfind("Card_played_", 0) == 0) found.push_back(name);
        return found;
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }

    fs::path dataDir;
    std::vector<std::string> names;
    std::unique_ptr<SolitaireAnalytics> analytics;
};

TEST_F(MoveMilestonesTest, MovesPlayedOnTheTableRecordTheMoveMilestones) {
    for (int tap = 0; tap < 20; ++tap) TapStock();
    ASSERT_EQ(app->session->game()->MoveCount, 20);
    host->Advance(1.2);  // the milestones are recorded one second after the move
    EXPECT_EQ(Milestones(), (std::vector<std::string>{"Card_played_1", "Card_played_10", "Card_played_20"}));
    EXPECT_EQ(Settings::Instance().GetInt(SolitaireAnalytics::TotalMoveCountPrefsKey, 0), 20);
    // Every release on a stock card is a played card too.
    EXPECT_GE(Count("PlayCard"), 20);

    // The count runs on across games.
    app->StartGameRandomDeck();
    host->Advance(2.0);
    Settings::Instance().SetInt(SolitaireAnalytics::TotalMoveCountPrefsKey, 48);
    TapStock();
    TapStock();
    Settings::Instance().SetInt(SolitaireAnalytics::TotalMoveCountPrefsKey, 99);
    TapStock();
    TapStock();
    host->Advance(1.2);
    EXPECT_EQ(Milestones(), (std::vector<std::string>{"Card_played_1", "Card_played_10", "Card_played_20",
                                                      "Card_played_50", "Card_played_100"}));
    EXPECT_EQ(Settings::Instance().GetInt(SolitaireAnalytics::TotalMoveCountPrefsKey, 0), 101);
}

TEST_F(MoveMilestonesTest, ADisabledFrontEndCountsNoMoves) {
    analytics->SetEnabled(false);
    for (int tap = 0; tap < 3; ++tap) TapStock();
    host->Advance(1.2);
    EXPECT_EQ(Settings::Instance().GetInt(SolitaireAnalytics::TotalMoveCountPrefsKey, 0), 0);
    EXPECT_TRUE(Milestones().empty());
}

}  // namespace

}  // namespace solitaire
