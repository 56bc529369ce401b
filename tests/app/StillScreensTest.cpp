// A screen whose picture stands still costs no drawing and lets the window sleep, as the idle
// table does: the won screen once the bouncing cards have stopped, dialogs and the full screens.
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "platform/SettingsStore.h"
#include "screens/NavigationScreen.h"
#include "screens/StatsScreenScript.h"
#include "screens/UIManager.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace solitaire {

namespace {

namespace fs = std::filesystem;

class StillScreensTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        dataDir = FreshDataDir("solitaire-still-");
        Launch(dataDir, 3.0);  // dealt, the start-up logo gone
        app->session->game()->DealCardsFromWasteStack();
        host->Advance(1.0);
    }
    void TearDown() override {
        Stop();
        fs::remove_all(dataDir);
    }
    // Frames drawn during `seconds` of frames of 1/60 s.
    uint64_t FramesDrawnIn(double seconds) {
        const uint64_t drawn = host->DrawnFrameCount();
        host->Advance(seconds);
        return host->DrawnFrameCount() - drawn;
    }
    fs::path dataDir;
};

TEST_F(StillScreensTest, TheWonScreenDrawsNothingOnceTheCardsHaveStopped) {
    app->session->game()->TriggerGameWon();
    // The bouncing cards draw every frame while they move, into the picture that keeps them.
    EXPECT_GE(FramesDrawnIn(2.0), 100u);
    host->Advance(12.0);  // the animation is over, the won screen shown
    EXPECT_EQ(FramesDrawnIn(5.0), 0u);
    // The won game's records written, the settings saved: what remains due is the game's own.
    Connection::Instance().WaitForScheduledWork();
    Settings::Instance().Flush();
    EXPECT_GT(app->SecondsUntilWake(), 1.5) << "the won game's clock has no second to count: the window sleeps";
    EXPECT_TRUE(ScreenShowsTheSceneAsItIs()) << "the trails are still on the screen";
}

TEST_F(StillScreensTest, DialogsAndScreensDrawNothingWhileNothingMoves) {
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    auto& ui = *screens::UIManager::Instance();
    const Case cases[] = {
        {"new-game dialog", [&] { app->ShowNewGameOptions(); }},
        {"settings", [&] { ui.ShowSettings(); }},
        {"statistics", [&] { screens::ShowStatistics(*app->Navigation); }},
        {"calendar", [&] { ui.ShowDaily(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t depth = app->Navigation->Stack().size();
        c.open();
        host->Advance(2.0);  // opened, its animation over
        ASSERT_GT(app->Navigation->Stack().size(), depth);
        EXPECT_EQ(FramesDrawnIn(5.0), 0u);
        EXPECT_GT(app->SecondsUntilWake(), 0.0) << "the window may sleep";
        EXPECT_TRUE(ScreenShowsTheSceneAsItIs());
        while (app->Navigation->Stack().size() > depth) app->Navigation->Pop(false);
        host->Advance(2.0);
    }
}

}  // namespace

}  // namespace solitaire
