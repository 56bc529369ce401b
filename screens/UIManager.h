#pragma once
#include "engine/FinishedGame.h"
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/SceneObject.h"
#include "sprites/SpriteNames.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace solitaire::ui {
class Button;
class Label;
class Image;
}  // namespace solitaire::ui

namespace solitaire::screens {
class BackgroundUIScript;
}

namespace solitaire::screens {

class INavigation;
class DailyStatsPanel;

// One bottom control panel (one per orientation): the tab bar's buttons, the counters, the
// no-more-moves text and the autocomplete button.
struct BottomControlPanel {
    rt::SceneObject* root = nullptr;
    ui::Button* undoButton = nullptr;
    ui::Button* hintButton = nullptr;
    ui::Button* newGameButton = nullptr;
    ui::Button* settingsButton = nullptr;
    ui::Button* dailyButton = nullptr;
    ui::Button* autocompleteButton = nullptr;
    ui::Label* textNoMoreMoves = nullptr;
    ui::Button* undoToWinnableButton = nullptr;  // offered with the lost-game notice
    ui::Button* newDealButton = nullptr;         // offered with the lost-deal notice
    rt::SceneObject* bottomBar = nullptr;
    std::vector<rt::SceneObject*> tabBarButtons;  // in build order
    float tabGap = -1;                            // between two of them; below 0: TabGap
    ui::Label* timeText = nullptr;
    ui::Label* scoreText = nullptr;
    ui::Label* movesText = nullptr;
    DailyStatsPanel* dailyStats = nullptr;
};

// The controller of the game screen: both bottom panels and their counters, the status line,
// the table background, the back key and the pushing of the win and new-game screens.
class UIManager : public rt::Component {
public:
    static constexpr const char* AnimatorTriggerAttracted = "Attracted";
    // The undo button's icon with undo allowed and switched off (marks of the table's atlas).
    static constexpr const char* UndoIconSprite = SpriteNames::UndoIcon;
    static constexpr const char* UndoOffIconSprite = SpriteNames::UndoOffIcon;
    static UIManager* Instance();

    // Commands of the tab bar, wired by the application.
    struct Commands {
        std::function<void()> newGame, undo, hint, autocomplete;
        std::function<void()> redo;            // a long press on Undo
        std::function<void()> undoToWinnable;  // the lost-game notice's button
        std::function<void()> toggleSound;  // the top bar's sound switch
        std::function<void(const std::string&)> trackEvent;
        std::function<void()> sendToBackground;        // "Yes" on the leave popup
        std::function<bool()> isPortrait;               // default: the scene's screen shape
        std::function<void(int)> showTableBackground;   // the table design to show
        // True while something in front of every screen (a full-screen advertisement) takes the back key.
        std::function<bool()> backKeyTaken;
    } commands;

    BottomControlPanel bottomPanelPortrait, bottomPanelLandscape;
    screens::BackgroundUIScript* backgroundUi = nullptr;  // its daily-challenge logo
    ui::Label* statusLabel = nullptr;
    ui::Button* soundButton = nullptr;  // its caption tells whether sound is on
    std::string gameName = "Solitaire";
    INavigation* navigation = nullptr;

    // Builds the panels under `parent` (a canvas child) and returns the manager.
    static UIManager& Create(rt::SceneObject& parent, INavigation* navigation);

    void OrientationChangedHandler();
    void UpdateTableBackground();
    void UpdateUndoButton();
    void OnStartGame();
    void UpdateStatusLabel();
    // A notice that takes the status line's place until it is cleared with the empty text
    // (for example that the settings cannot be saved).
    void SetStatusNotice(const std::string& text);
    void UpdateSoundButton();
    void SetBottomButtonsEnabled(bool enabled);
    void SetAutocompleteButtonEnabled(bool enabled);
    void SetTextNoMoreMovesActive(bool active);
    // The notice of a game that can no longer be won takes the no-more-moves text's place until
    // hidden, with the button that undoes back to a winnable position when `undoOffered`.
    static constexpr const char* NoMoreMovesText = "No more moves";
    static constexpr const char* LostGameText = "This game can no longer be won";
    // Before the first move the deal itself is lost: its own text, and a new deal offered.
    static constexpr const char* LostDealText = "This deal cannot be won";
    void ShowLostNotice(bool undoOffered);
    void ShowLostDealNotice();
    void HideLostNotice();
    void SetScoreText(const std::string& text);
    void SetTimeText(const std::string& text);
    void SetMovesText(const std::string& text);
    void ShowDailyStats();
    void HideDailyStats();
    void AttractAttentionToHint();
    void ShowWinScreen(std::shared_ptr<Entities::Game> game);
    // `playDeal` plays the winnable deal of a number typed in the dialog (none: no such button).
    void ShowNewGameScreen(std::function<void(int)> callback, std::function<void(int32_t)> playDeal = {});
    // The daily-challenge calendar over the paused game.
    void ShowDaily();
    void ShowSettings();
    void ApplyTabBarOrder();
    void HandleBackKey();

    // Heights of the panels in interface pixels, for fitting the table above them.
    static constexpr float PortraitPanelHeight = 150;
    static constexpr float LandscapePanelHeight = 96;
    static constexpr float TopBarHeight = 44;
    // The tab bar's width, shared evenly by its buttons.
    static constexpr float TabBarWidth = 520;
    static constexpr float TabGap = 14;
    bool Portrait() const;
    int AttractCount() const { return attracted_; }
    // Screen pixels per interface point (a CSS pixel in the browser, a pixel on a desktop).
    float PixelsPerPoint() const;
    // The screen's rectangle left to the table, in pixels with y down: inside the safe area,
    // between the top bar and the bottom panel.
    rt::Rect TableRoom() const;
    // Sizes the bars for the screen, in points (BarsLayout.cpp): every button a finger's size
    // and inside the safe area, every caption fitting its button. Runs when the screen changes.
    void LayoutBars();
    float TopBarUnits() const { return topBarUnits_; }
    float PanelUnits(bool portrait) const { return portrait ? portraitPanelUnits_ : landscapePanelUnits_; }

protected:
    void Start() override;
    void Update(double dt) override;
    void OnDestroy() override;

private:
    void BuildPanel(BottomControlPanel& panel, rt::SceneObject& parent, bool portrait);
    void AddUndoLook(ui::Button& undo);
    void AddDailyStats(BottomControlPanel& panel, float height);
    void ShowNotice();
    void LayoutPanel(BottomControlPanel& panel, bool portrait, float unitsPerPoint, float width);
    float topBarUnits_ = TopBarHeight;
    float portraitPanelUnits_ = PortraitPanelHeight, landscapePanelUnits_ = LandscapePanelHeight;
    rt::Vec2 laidOutFor_{};  // the canvas size (units) and scale the bars were laid out for
    float laidOutScale_ = 0;
    std::vector<Subscription<>> subscriptions_;
    std::string statusNotice_;
    bool lastPortrait_ = true;
    bool started_ = false;
    int attracted_ = 0;
    bool noMoreMoves_ = false, lostNotice_ = false, undoToWinnableOffered_ = false, lostDeal_ = false;
};

}  // namespace solitaire::screens
