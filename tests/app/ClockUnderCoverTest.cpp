// The game clock while something covers the table, and across the change to a new game: the
// headless program on a controlled clock, driven as a player would through its screens.
#include "app/SolitaireApplication.h"
#include "engine/Solitaire.h"
#include "platform/ui/NativeDialogs.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "screens/SimplePopup.h"
#include "screens/UIManager.h"
#include "persistence/Preferences.h"
#include "platform/ui/Graphic.h"
#include "table/SolitaireSessionScript.h"
#include "table/TableEnvironment.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace solitaire {

namespace {

namespace fs = std::filesystem;

// Dialogs that stay open until the test answers them, as a player would take their time.
struct HeldDialogs : ui::INativeDialogs {
    std::vector<std::string> titles;
    std::function<void(int)> pending;
    bool showing = false;
    void ShowDialog(const std::string& title, const std::string&, const std::vector<std::string>&,
                    std::function<void(int)> done) override {
        titles.push_back(title);
        pending = std::move(done);
        showing = true;
    }
    bool IsShowing() const override { return showing; }
    void Answer(int answer) {
        auto done = std::move(pending);
        pending = nullptr;
        showing = false;
        if (done) done(answer);
    }
};

class ClockUnderCoverTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override { dataDir = FreshDataDir("solitaire-clock-"); }
    void TearDown() override {
        Stop();
        ui::NativeDialogs::Install(nullptr);
        fs::remove_all(dataDir);
    }

    // Start-up, the deal, and one move so that the clock counts; then `seconds` of play.
    void LaunchAndPlay(double seconds) {
        Launch(dataDir);
        host->Advance(2.0);
        Game().DealCardsFromWasteStack();
        host->Advance(seconds);
    }
    Solitaire& Game() { return *app->session->game(); }
    std::string TimeText() { return app->Toolbar()->bottomPanelPortrait.timeText->Text(); }
    std::string MovesText() { return app->Toolbar()->bottomPanelPortrait.movesText->Text(); }
    screens::UIScreenWithoutIntent* Top() { return app->Navigation->Stack().back(); }

    fs::path dataDir;
};

TEST_F(ClockUnderCoverTest, ANewGamePickedAfterALongLookAtTheDialogStartsAtZero) {
    LaunchAndPlay(5.5);
    ASSERT_GE(Game().SecondsOfGameTime, 4);
    app->ShowNewGameOptions();
    host->Advance(3.0);  // the player thinks it over
    auto* dialog = dynamic_cast<screens::GameOptionsScript*>(Top());
    ASSERT_NE(dialog, nullptr);
    const SolitaireSessionScript* old = app->session;
    dialog->CompleteDialog(screens::GameOptionsScript::Result::RandomDeck);
    ASSERT_NE(app->session, old);
    // A frame long enough to hold a fixed step, as the frame after a tap on a busy phone.
    host->Frame(0.05);
    EXPECT_EQ(TimeText(), "00:00");
    // Every frame of the first second of the new game shows its own, untouched clock.
    for (int frame = 0; frame < 50; ++frame) {
        host->Advance(1.0 / 60);
        ASSERT_EQ(TimeText(), "00:00") << "frame " << frame;
        ASSERT_EQ(MovesText(), "0") << "frame " << frame;
    }
    EXPECT_EQ(Game().SecondsOfGameTime, 0);
    EXPECT_FALSE(app->session->Paused());
}

TEST_F(ClockUnderCoverTest, TheClockAndItsPenaltyStandUnderTheLeavePopup) {
    LaunchAndPlay(3.5);
    app->Scene().BackKey();
    host->Advance(0.1);
    auto* popup = dynamic_cast<screens::SimplePopup*>(Top());
    ASSERT_NE(popup, nullptr);
    const int seconds = Game().SecondsOfGameTime;
    const int score = Game().Score;
    const std::string shown = TimeText();
    host->Advance(25.0);  // two ten-second penalties' worth
    EXPECT_EQ(Game().SecondsOfGameTime, seconds);
    EXPECT_EQ(Game().Score, score);
    EXPECT_EQ(TimeText(), shown);
    EXPECT_TRUE(app->session->Paused());

    popup->OnNoButton();
    host->Advance(3.5);
    EXPECT_FALSE(app->session->Paused());
    // The end of a pause counts one second, then the clock goes on as before.
    EXPECT_GE(Game().SecondsOfGameTime, seconds + 3);
    EXPECT_LE(Game().SecondsOfGameTime, seconds + 4);
}

TEST_F(ClockUnderCoverTest, TheClockStandsUnderANativeDialogAndGoesOnWhenItIsAnswered) {
    HeldDialogs dialogs;
    ui::NativeDialogs::Install(&dialogs);
    LaunchAndPlay(2.5);
    Preferences::Instance().SetVegasScoring(true);
    app->StartGameWinDeck();  // refused under Vegas scoring, with a message
    ASSERT_EQ(dialogs.titles, std::vector<std::string>{"Vegas scoring"});
    const int seconds = Game().SecondsOfGameTime;
    host->Advance(6.0);
    EXPECT_EQ(Game().SecondsOfGameTime, seconds);
    EXPECT_TRUE(app->session->Paused());

    dialogs.Answer(0);
    host->Advance(2.5);
    EXPECT_FALSE(app->session->Paused());
    EXPECT_GE(Game().SecondsOfGameTime, seconds + 2);
}

TEST_F(ClockUnderCoverTest, TheNewGameDialogStillPausesAndItsCancelResumes) {
    LaunchAndPlay(2.5);
    app->ShowNewGameOptions();
    host->Advance(0.6);
    const int seconds = Game().SecondsOfGameTime;
    host->Advance(4.0);
    EXPECT_EQ(Game().SecondsOfGameTime, seconds);
    dynamic_cast<screens::GameOptionsScript&>(*Top()).OnCancelClick();
    host->Advance(2.5);
    EXPECT_FALSE(app->session->Paused());
    EXPECT_GE(Game().SecondsOfGameTime, seconds + 2);
}

}  // namespace

}  // namespace solitaire
