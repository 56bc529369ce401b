// A table where nothing moves costs no drawing: every frame still runs (headless runs repeat
// frame for frame), but the picture is drawn again only when it would differ, and the
// application tells the window how long it may sleep.
#include "engine/Solitaire.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Tween.h"
#include "table/CardScript.h"
#include "table/SolitaireSessionScript.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace solitaire {

namespace {

namespace fs = std::filesystem;

class IdleFramesTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override { dataDir = FreshDataDir("solitaire-idle-"); }
    void TearDown() override {
        Stop();
        fs::remove_all(dataDir);
    }
    // Started, dealt, the start-up logo faded, one card turned from the stock (the clock runs
    // from the first move) and landed.
    void LaunchStillTable() {
        Launch(dataDir, 3.0);
        app->session->game()->DealCardsFromWasteStack();
        host->Advance(1.0);
    }
    fs::path dataDir;
};

TEST_F(IdleFramesTest, FiveIdleSecondsDrawOnlyTheClockTextsChanges) {
    LaunchStillTable();
    const uint64_t stepped = host->FrameCount(), drawn = host->DrawnFrameCount();
    const int seconds = app->session->game()->SecondsOfGameTime;
    host->Advance(5.0);
    EXPECT_EQ(host->FrameCount() - stepped, 300u);  // every frame of 1/60 s still runs
    const int ticks = app->session->game()->SecondsOfGameTime - seconds;
    EXPECT_GE(ticks, 4);
    // One drawn frame for each new clock text, nothing else.
    EXPECT_EQ(host->DrawnFrameCount() - drawn, uint64_t(ticks));
    EXPECT_TRUE(ScreenShowsTheSceneAsItIs());
}

TEST_F(IdleFramesTest, EveryFrameThatMovesTheFlyingCardOnScreenIsDrawn) {
    LaunchStillTable();
    Solitaire& game = *app->session->game();
    game.DealCardsFromWasteStack();  // the next card flies and turns
    const rt::SceneObject& card = app->session->GetCardObject(game.Waste->FaceUp.back())->Owner();
    int moved = 0;
    for (int frame = 0; rt::Tweener::Instance().ActiveCount() > 0 && frame < 120; ++frame) {
        const rt::Affine2 before = card.WorldMatrix();
        const uint64_t drawn = host->DrawnFrameCount();
        host->Frame(HostLoop::FrameSeconds);
        const rt::Affine2 after = card.WorldMatrix();
        if (std::memcmp(&before, &after, sizeof before) == 0) continue;
        // A move of less than a pixel leaves the picture as it was: such a frame may go undrawn,
        // but the screen must then still show the scene as it is.
        if (host->DrawnFrameCount() == drawn + 1) ++moved;
        else EXPECT_TRUE(ScreenShowsTheSceneAsItIs()) << "frame " << frame << " of the flight was not drawn";
    }
    EXPECT_GE(moved, 5);
}

TEST_F(IdleFramesTest, TheApplicationSaysWhenItNeedsTheNextFrame) {
    Launch(dataDir, 0.5);
    EXPECT_EQ(app->SecondsUntilWake(), 0.0) << "the deal animation needs every frame";
    host->Advance(2.5);
    app->session->game()->DealCardsFromWasteStack();
    host->Advance(1.0);
    // Still: no later than the next tick of the running clock, a few frames after it is due.
    double wake = app->SecondsUntilWake();
    EXPECT_GT(wake, 0.0);
    EXPECT_LE(wake, 1.0 + 5 * HostLoop::FrameSeconds);
    // Sleeping that long and running the frames it slept through ticks the clock.
    const int seconds = app->session->game()->SecondsOfGameTime;
    host->Advance(wake);
    EXPECT_EQ(app->session->game()->SecondsOfGameTime, seconds + 1);
}

TEST_F(IdleFramesTest, AfterAResizeEveryFrameRunsUntilTheCardsOfTheNewSizeAreShown) {
    LaunchStillTable();
    host->Resize(960, 540);
    host->Frame(HostLoop::FrameSeconds);
    int frames = 0;
    bool swapDrawn = false;
    while (app->SecondsUntilWake() == 0.0 && frames < 600) {
        const uint64_t drawn = host->DrawnFrameCount();
        host->Frame(HostLoop::FrameSeconds);
        if (app->CardImages().JustSwapped()) swapDrawn = host->DrawnFrameCount() == drawn + 1;
        ++frames;
    }
    EXPECT_GT(frames, 1) << "the new card images take a few frames to draw";
    EXPECT_LT(frames, 600);
    EXPECT_FALSE(app->CardImages().Pending());
    // The frame that swapped the new images in is drawn, although no quad moved.
    EXPECT_TRUE(swapDrawn);
}

}  // namespace

}  // namespace solitaire
