#pragma once
#include "engine/FinishedGame.h"
#include "screens/UIScreen.h"
#include "screens/UIScreenFactory.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace solitaire::ui {
class Button;
class Label;
}  // namespace solitaire::ui

namespace solitaire::screens {

// The screen of the navigation stack that shows the table (transparent: the table is drawn
// under the interface). When it is on top again it resumes the session.
class GameScreen : public UIScreen<EmptyIntent> {
public:
    static std::function<void(bool pause)>& PauseSession();
    void OnResume() override;
};

// The answer of the new-game dialog.
struct GameOptionsScript_Result {
    enum Value { Cancelled = 0, RandomDeck = 1, WinningDeck = 2, ReplayDeck = 3, DailyChallenge = 4 };
};

struct GameOptionsScriptIntent {
    std::function<void(int result)> callback;
    // Plays the winnable deal of a number the player typed (instead of an answer to `callback`).
    std::function<void(int32_t dealNumber)> playDeal;
};

// The new-game dialog: random deck, winning deck and a winnable deal by its number (not with
// Vegas scoring), replay, daily challenge (when the daily screen exists), cancel, and under
// the buttons the name of the deal being played. The back key cancels. One column of buttons
// in portrait, two on a landscape screen.
class GameOptionsScript : public UIScreen<GameOptionsScriptIntent> {
public:
    using Result = GameOptionsScript_Result;
    // Analytics events and the new-game click of the game analytics; left empty where none.
    static std::function<void(const std::string&)>& TrackEvent();
    static std::function<void()>& OnNewGameClick();
    static std::function<bool()>& DailyAvailable();

    void CompleteDialog(int result);
    void OnCancelClick() { CompleteDialog(Result::Cancelled); }
    void OnAndroidBackPressed() override { OnCancelClick(); }
    // Opens the keypad; a number typed there plays that winnable deal.
    void OnPlayDealNumberClick();
    void PlayDeal(int32_t dealNumber);

    ui::Button* winnableButton = nullptr;
    ui::Button* dealNumberButton = nullptr;
    ui::Button* dailyButton = nullptr;
    ui::Label* dealCaption = nullptr;
    ui::Button* challengeButton = nullptr;  // beside the caption

protected:
    void OnScreenLoaded() override;
    void Update(double dt) override;

private:
    void Arrange(bool landscape);
    bool answered_ = false;
    int landscape_ = -1;  // the shape last arranged for: -1 none yet
};

struct WinScriptIntent {
    std::shared_ptr<Entities::Game> Game;
};

// The win screen: the game's score, time and moves, the best earlier results or a new-record
// badge for each, and the new-game and replay buttons. The back key does nothing here.
class WinScript : public UIScreen<WinScriptIntent> {
public:
    static constexpr const char* ChallengeFriend = "ChallengeFriend";
    static std::function<void()>& StartGameRandomDeck();
    static std::function<void()>& OnReplayGameClick();
    // Switches the keep-the-drawing surface of the win animation off when the screen closes.
    static std::function<void()>& DisableDontClearAnimation();

    ui::Label *scoreLabel = nullptr, *timeLabel = nullptr, *movesLabel = nullptr;
    ui::Label *bestScoreLabel = nullptr, *bestTimeLabel = nullptr, *bestMovesLabel = nullptr;
    ui::Label* dealCaption = nullptr;  // the deal's number, or the daily challenge's date
    ui::Button* challengeButton = nullptr;  // beside the caption
    rt::SceneObject *bestScoreImage = nullptr, *bestTimeImage = nullptr, *bestMovesImage = nullptr;
    // Celebration effects, switched on when the screen shows its result.
    rt::SceneObject *fxParticles = nullptr, *cardParticles = nullptr;

    void OnNewGame();
    void OnReplay();
    void OnAndroidBackPressed() override {}
    void OnClose() override;

protected:
    void OnScreenLoaded() override;
};

// Registers the templates of the three screens and of the deal-number keypad.
void RegisterGameScreens(UIScreenFactory& factory);

}  // namespace solitaire::screens
