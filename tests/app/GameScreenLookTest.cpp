// What the game screen shows around the table: the undo button's look, the daily-challenge
// figures and the win screen's celebration effects.
#include "app/SolitaireApplication.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/Preferences.h"
#include "platform/DateTime.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"
#include "screens/DailyStatsPanel.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "screens/ParticleBurst.h"
#include "screens/UIManager.h"
#include "tests/app/HeadlessGame.h"
#include "table/SolitaireSessionScript.h"
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace solitaire {

namespace {

namespace fs = std::filesystem;
using screens::BottomControlPanel;
using screens::UIManager;

// Runs the real game headless on its own data folder and checks what the widgets around the table
// show when a preference, the window size or the state of the game changes. A test makes the
// change through Preferences, the host loop or UIManager, in some cases lets frames run, then
// reads captions, sprites and active flags straight from the scene objects. The portrait and
// landscape bottom panels exist side by side, so checks usually go over the pair from Panels().
// UIManager is a singleton that SetUp confirms once the game is launched, and the other helpers
// rely on that.
class GameScreenLookTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        dataDir = FreshDataDir("solitaire-look-");
        Launch(dataDir, 1.0);
        // Ui() dereferences this pointer unchecked. A fatal failure in SetUp keeps the test body
        // from running, so no test gets as far as a null manager.
        ASSERT_NE(UIManager::Instance(), nullptr);
    }
    void TearDown() override {
        DateTime::SetNowForTesting(std::nullopt);
        // Stop waits for the queued database writes, so the folder may be removed only after it.
        Stop();
        fs::remove_all(dataDir);
    }
    UIManager& Ui() { return *UIManager::Instance(); }
    // The pointers lead to members of the UIManager, so the list is good only while the game runs.
    std::vector<BottomControlPanel*> Panels() { return {&Ui().bottomPanelPortrait, &Ui().bottomPanelLandscape}; }

    fs::path dataDir;
};

struct Look {
    rt::Color caption;
    std::string sprite;
};
Look UndoLook(const BottomControlPanel& panel) {
    auto* icon = panel.undoButton->Owner().Find("Icon")->Get<ui::Image>();
    return {ui::Widgets::Caption(*panel.undoButton)->Renderer().color, icon->Sprite()};
}

TEST_F(GameScreenLookTest, TheUndoButtonLooksSwitchedOffExactlyWhileUndoIsNotAllowed) {
    auto& prefs = Preferences::Instance();
    // The shown panel; the hidden one takes the look when it is shown again.
    auto expectLook = [&](bool allowed) {
        for (BottomControlPanel* panel : Panels()) {
            // With no visible panel the loop would check nothing and still pass, which is why the
            // test asserts after each resize that the expected panel is shown.
            if (!panel->root->ActiveInHierarchy()) continue;
            Look look = UndoLook(*panel);
            EXPECT_EQ(look.sprite, allowed ? UIManager::UndoIconSprite : UIManager::UndoOffIconSprite);
            // Compared exactly: the caption is fully opaque or has an alpha of precisely 0.45f.
            EXPECT_EQ(look.caption.a, allowed ? 1.0f : 0.45f);
            EXPECT_EQ(panel->undoButton->Interactable(), allowed);
        }
    };
    ASSERT_TRUE(prefs.AllowUndo());
    expectLook(true);
    prefs.SetAllowUndo(false);  // from the settings screen, over the table
    host->Advance(0.1);
    expectLook(false);
    // The landscape panel was hidden when undo was switched off, so it has to pick up the dimmed
    // look as it appears. Further down the portrait panel gets the same check the other way round,
    // with undo allowed again while it was hidden.
    host->Resize(960, 540);
    host->Advance(0.1);
    ASSERT_TRUE(Ui().bottomPanelLandscape.root->ActiveInHierarchy());
    expectLook(false);
    prefs.SetAllowUndo(true);
    host->Advance(0.1);
    expectLook(true);
    host->Resize(540, 960);
    host->Advance(0.1);
    ASSERT_TRUE(Ui().bottomPanelPortrait.root->ActiveInHierarchy());
    expectLook(true);
}

TEST_F(GameScreenLookTest, DailyFiguresShowThePlayedChallengeAndRestartABrokenStreak) {
    auto& prefs = Preferences::Instance();
    prefs.SetPlayingDaily("12/23/26");
    prefs.SetDailyCount(7);
    prefs.SetDailyStreak(4);  // yesterday's challenge was never solved: the streak is over
    Ui().ShowDailyStats();
    // Both panels are checked without a resize, so the figures must reach the hidden one too.
    for (BottomControlPanel* panel : Panels()) {
        ASSERT_NE(panel->dailyStats, nullptr);
        EXPECT_TRUE(panel->dailyStats->Owner().ActiveSelf());
        EXPECT_EQ(panel->dailyStats->dateText->Text(), "12/23/26");
        EXPECT_EQ(panel->dailyStats->challengesCountText->Text(), "7");
        EXPECT_EQ(panel->dailyStats->streakCountText->Text(), "0");
    }
    // The broken streak is reset in the stored preference as well, from 4 to 0, not only in the
    // text shown.
    EXPECT_EQ(prefs.DailyStreak(), 0);
    Ui().HideDailyStats();
    // ActiveSelf looks at the figures' own switch. ActiveInHierarchy would also be false just
    // because the panel around them is hidden.
    for (BottomControlPanel* panel : Panels()) EXPECT_FALSE(panel->dailyStats->Owner().ActiveSelf());
}

TEST_F(GameScreenLookTest, AnOrdinaryGameShowsNoDailyFigures) {
    for (BottomControlPanel* panel : Panels()) EXPECT_FALSE(panel->dailyStats->Owner().ActiveSelf());
}

TEST_F(GameScreenLookTest, TheWinScreenThrowsOutParticlesThatFadeAndGo) {
    host->Advance(3.0);  // the first deal is over
    app->session->game()->TriggerGameWon();
    const auto& stack = app->Navigation->Stack();
    screens::WinScript* win = nullptr;
    // Gives the win screen at most 900 frames, 15 seconds, to arrive and stops at the first frame
    // that has it on top, so the particles are looked at while they are still young.
    for (int frame = 0; frame < 60 * 15 && !win; ++frame) {
        host->Advance(1.0 / 60);
        // The cast gives null for any other screen on top, and the loop then goes on waiting.
        if (!stack.empty()) win = dynamic_cast<screens::WinScript*>(stack.back());
    }
    ASSERT_NE(win, nullptr);
    for (rt::SceneObject* effect : {win->fxParticles, win->cardParticles}) {
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->ActiveSelf());
        auto* burst = effect->Get<screens::ParticleBurst>();
        ASSERT_NE(burst, nullptr);
        EXPECT_GT(burst->LiveParticles(), 0u) << effect->Name();
    }
    host->Advance(2.5);
    for (rt::SceneObject* effect : {win->fxParticles, win->cardParticles})
        EXPECT_EQ(effect->Get<screens::ParticleBurst>()->LiveParticles(), 0u) << effect->Name();
    win->OnNewGame();  // the next game puts the table's drawing back to normal
    host->Advance(1.0);
}

}  // namespace

namespace {

TEST_F(GameScreenLookTest, TheSoundSwitchOnTheTopBarTurnsSoundOffAndOnAgain) {
    auto& prefs = Preferences::Instance();
    ASSERT_TRUE(prefs.SoundEnabled());
    ui::Button* sound = Ui().soundButton;
    ASSERT_NE(sound, nullptr);
    // Reads the text anew on each call, so one lambda serves before and after a change.
    auto caption = [&] { return ui::Widgets::Caption(*sound)->Text(); };
    EXPECT_EQ(caption(), "Sound: on");
    // No frame runs between the click and the checks: the preference and the caption must both
    // change within the call.
    sound->OnClick();
    EXPECT_FALSE(prefs.SoundEnabled());
    EXPECT_EQ(caption(), "Sound: off");
    // Switched from elsewhere (the settings screen): the caption follows.
    prefs.SetSoundEnabled(true);
    EXPECT_EQ(caption(), "Sound: on");
}

TEST_F(GameScreenLookTest, TheLostGameNoticeOutlastsTheShortTextAndItsButtonUndoes) {
    int undos = 0;
    // Replaces the real command with a counter, so the click below shows that the button is wired
    // up without undoing anything in the game.
    Ui().commands.undoToWinnable = [&] { ++undos; };
    auto text = [](BottomControlPanel* p) { return p->textNoMoreMoves->Text(); };
    auto shown = [](BottomControlPanel* p) { return p->textNoMoreMoves->Owner().ActiveSelf(); };
    auto offered = [](BottomControlPanel* p) { return p->undoToWinnableButton->Owner().ActiveSelf(); };

    Ui().SetTextNoMoreMovesActive(true);
    for (auto* p : Panels()) EXPECT_EQ(text(p), "No more moves");
    // The argument says whether the undo button is offered with the notice: false shows the text
    // alone, true adds the button.
    Ui().ShowLostNotice(false);
    for (auto* p : Panels()) {
        EXPECT_EQ(text(p), "This game can no longer be won");
        EXPECT_TRUE(shown(p));
        EXPECT_FALSE(offered(p));
    }
    // The short text's timer runs out: the notice stays.
    Ui().SetTextNoMoreMovesActive(false);
    Ui().ShowLostNotice(true);
    for (auto* p : Panels()) {
        EXPECT_TRUE(shown(p));
        EXPECT_TRUE(offered(p));
    }
    Ui().bottomPanelPortrait.undoToWinnableButton->OnClick();
    EXPECT_EQ(undos, 1);

    // Unlike switching the short text off, this takes away the notice and its button together.
    Ui().HideLostNotice();
    for (auto* p : Panels()) {
        EXPECT_FALSE(shown(p));
        EXPECT_FALSE(offered(p));
    }
    Ui().SetTextNoMoreMovesActive(true);
    for (auto* p : Panels()) EXPECT_EQ(text(p), "No more moves") << "the plain text is back";
}

}  // namespace

}  // namespace solitaire
