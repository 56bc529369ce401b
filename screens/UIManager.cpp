/*
 * Builds and drives the bars around the card table: a status bar at the top and two bottom panels,
 * one per orientation, of which one is active at a time. State goes to both panels, so a turn of
 * the device only has to switch which one is active. Taps go out through the functions in
 * commands, which are looked up at the moment of the tap and skipped when empty, or open screens
 * through navigation. Start subscribes to the preferences and applies their present values; Update
 * then follows layout, orientation and the back key every frame.
 */
#include "screens/UIManager.h"

#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/NativeDialogs.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/BackgroundUIScript.h"
#include "screens/DailyChallengeScreenScript.h"
#include "screens/DailyStatsPanel.h"
#include "screens/DealNumber.h"
#include "screens/DealNumberPad.h"
#include "screens/GameScreens.h"
#include "screens/INavigation.h"
#include "screens/ORVScreen.h"
#include "screens/SettingsScript.h"
#include "screens/SimplePopup.h"
#include "screens/UndoButtonState.h"

namespace solitaire::screens {
namespace {

// The manager created last; set in Create, before Start has run.
UIManager* instance = nullptr;

// How far above the panel's middle the undo to a winnable position sits: just over the notice.
constexpr float UndoToWinnableRise = 92;

// Moves the object relative to its anchors and leaves anchors and size alone; an object without a
// UIRect is skipped.
void Place(rt::SceneObject& object, rt::Vec2 position) {
    if (auto* rect = object.Get<ui::UIRect>()) rect->anchoredPosition = position;
}

// Takes the gaps off first and splits the rest: five tabs share the bar less four gaps. The zero
// case must come first, because count - 1 would wrap around in an unsigned type and the division
// would be by zero.
float TabWidth(size_t count) {
    return count == 0 ? UIManager::TabBarWidth
                      : (UIManager::TabBarWidth - UIManager::TabGap * float(count - 1)) / float(count);
}

// Runs fn on the portrait panel and then the landscape one, whichever is showing, so the hidden
// one is up to date when the device turns.
template <typename Fn>
void ForBoth(UIManager& m, Fn fn) {
    fn(m.bottomPanelPortrait);
    fn(m.bottomPanelLandscape);
}

}  // namespace

UIManager* UIManager::Instance() { return instance; }

// Never below 0.25, so a caller can divide by it even when the density reads as 0.
float UIManager::PixelsPerPoint() const { return std::max(0.25f, ORVScreen::DensityScale()); }

// The part of the screen left between the bars, in screen pixels with y growing downwards from the
// top edge. The canvas reports its safe area in interface units with y growing upwards, so edges
// are scaled and flipped. Example: screen height 2000, scale 2, safe area from 20 to 980, top bar
// 40, panel 120. The top is 2000 - 1960 + 80 = 120, the bottom 2000 - 40 - 240 = 1720, the height
// 1600.
rt::Rect UIManager::TableRoom() const {
    const rt::Vec2 screen = rt::Scene::Instance().ScreenSize();
    const ui::Canvas* canvas = ui::Canvas::Of(Owner());
    // Without a canvas there is no scale or safe area, so a unit counts as a pixel and the whole
    // width is used.
    if (!canvas) return {0, topBarUnits_, screen.x, std::max(0.0f, screen.y - topBarUnits_ - PanelUnits(Portrait()))};
    const float k = canvas->ScaleFactor();
    const rt::Rect safe = canvas->SafeArea();  // interface units, y up
    const float top = screen.y - (safe.y + safe.h) * k + topBarUnits_ * k;
    const float bottom = screen.y - safe.y * k - PanelUnits(Portrait()) * k;
    // The height stops at 0 when the bars together are taller than the safe area.
    return {safe.x * k, top, safe.w * k, std::max(0.0f, bottom - top)};
}

// A supplied isPortrait decides before the screen's shape does. By shape, a square screen counts
// as landscape.
bool UIManager::Portrait() const {
    if (commands.isPortrait) return commands.isPortrait();
    rt::Vec2 s = rt::Scene::Instance().ScreenSize();
    return s.x < s.y;
}

UIManager& UIManager::Create(rt::SceneObject& parent, INavigation* navigation) {
    rt::SceneObject& root = parent.CreateChild("Game UI");
    root.Add<ui::UIRect>().Stretch();
    // The bars keep clear of a notch, rounded corners and a home bar (a banner's inset adds to it).
    root.Add<ui::SafeAreaPanel>().keepOffsets = true;
    auto& manager = root.Add<UIManager>();
    manager.navigation = navigation;
    instance = &manager;

    // The status line and the counters run along the top.
    auto& top = ui::Widgets::MakeImage(root, "Top bar", {10, TopBarHeight}, {}, rt::Color{0, 0, 0, 0.35f});
    auto* topRect = top.Owner().Get<ui::UIRect>();
    // Anchored to both top corners with a width offset of 0, the bar spans its parent; the width
    // of 10 given above is replaced.
    topRect->anchorMin = {0, 1};
    topRect->anchorMax = {1, 1};
    topRect->pivot = {0.5f, 1};
    topRect->sizeDelta = {0, TopBarHeight};
    topRect->anchoredPosition = {0, 0};
    // Over a notch the bar's shade reaches up to the screen's edge.
    auto& cap = ui::Widgets::MakeImage(top.Owner(), "Cap", {10, 200}, {}, rt::Color{0, 0, 0, 0.35f});
    auto* capRect = cap.Owner().Get<ui::UIRect>();
    capRect->anchorMin = {0, 1};
    capRect->anchorMax = {1, 1};
    capRect->pivot = {0.5f, 0};
    capRect->sizeDelta = {0, 200};
    auto& status = ui::Widgets::MakeText(top.Owner(), "Status", "", {300, TopBarHeight}, 18, rt::Color::White());
    auto* statusRect = status.Owner().Get<ui::UIRect>();
    statusRect->anchorMin = statusRect->anchorMax = {0, 0.5f};
    statusRect->pivot = {0, 0.5f};
    statusRect->anchoredPosition = {10, 0};
    status.Renderer().horizontal = rt::HorizontalAlign::Left;
    manager.statusLabel = &status;
    auto& sound = ui::Widgets::MakeButton(top.Owner(), "Sound", "", {120, TopBarHeight - 8}, rt::Color{1, 1, 1, 0.15f});
    auto* soundRect = sound.Owner().Get<ui::UIRect>();
    soundRect->anchorMin = soundRect->anchorMax = {1, 0.5f};
    soundRect->pivot = {1, 0.5f};
    soundRect->anchoredPosition = {-8, 0};
    if (ui::Label* caption = ui::Widgets::Caption(sound)) caption->Renderer().fontSize = 16;
    // The handler reads commands when tapped, so the functions can be filled in after Create
    // returns.
    sound.OnClick += [&manager] {
        if (manager.commands.toggleSound) manager.commands.toggleSound();
    };
    manager.soundButton = &sound;
    // The button was made with an empty caption; this gives it its first text.
    manager.UpdateSoundButton();

    manager.BuildPanel(manager.bottomPanelPortrait, root, true);
    manager.BuildPanel(manager.bottomPanelLandscape, root, false);
    return manager;
}

// Builds one panel and fills its pointers. The offsets count from the panel's middle, so height /
// 2 is its top edge and anything beyond that floats over the table. The two panels differ only in
// height and in where the counters and the tab bar sit.
void UIManager::BuildPanel(BottomControlPanel& panel, rt::SceneObject& parent, bool portrait) {
    const float height = portrait ? PortraitPanelHeight : LandscapePanelHeight;
    auto& background = ui::Widgets::MakeImage(parent, portrait ? "Bottom panel portrait" : "Bottom panel landscape",
                                                {10, height}, {}, rt::Color{0, 0, 0, 0.45f});
    panel.root = &background.Owner();
    auto* rect = panel.root->Get<ui::UIRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    rect->pivot = {0.5f, 0};
    rect->sizeDelta = {0, height};
    rect->anchoredPosition = {0, 0};
    // Touches on the panel never reach the table behind it.
    panel.root->Add<rt::TouchArea>().size = {4000, height};

    // Counters: score, time and moves across the top of the panel.
    const float counterY = portrait ? 48 : 28;
    // Placeholder texts, shown until SetScoreText, SetTimeText and SetMovesText are first called.
    panel.scoreText = &ui::Widgets::MakeText(*panel.root, "Score", "000000", {160, 30}, 20, rt::Color::White());
    Place(panel.scoreText->Owner(), {-170, counterY});
    panel.timeText = &ui::Widgets::MakeText(*panel.root, "Time", "00:00", {160, 30}, 20, rt::Color::White());
    Place(panel.timeText->Owner(), {0, counterY});
    panel.movesText = &ui::Widgets::MakeText(*panel.root, "Moves", "0", {160, 30}, 20, rt::Color::White());
    Place(panel.movesText->Owner(), {170, counterY});
    ui::Widgets::MakeText(*panel.root, "Score caption", "SCORE", {160, 20}, 12, rt::Color{1, 1, 1, 0.7f});
    Place(*panel.root->Find("Score caption"), {-170, counterY + 20});
    ui::Widgets::MakeText(*panel.root, "Time caption", "TIME", {160, 20}, 12, rt::Color{1, 1, 1, 0.7f});
    Place(*panel.root->Find("Time caption"), {0, counterY + 20});
    ui::Widgets::MakeText(*panel.root, "Moves caption", "MOVES", {160, 20}, 12, rt::Color{1, 1, 1, 0.7f});
    Place(*panel.root->Find("Moves caption"), {170, counterY + 20});

    // The tab bar.
    rt::SceneObject& bar = panel.root->CreateChild("Bottom bar");
    bar.Add<ui::UIRect>().Anchor({0.5f, 0.5f}, {TabBarWidth, 70});
    Place(bar, {0, portrait ? -22.0f : -14.0f});
    panel.bottomBar = &bar;
    // One row per tab: slot is the panel field that receives the button, command the member of
    // Commands a tap runs. Daily and Settings have no command, because the click handler picks
    // them out by name.
    struct Tab {
        const char* name;
        const char* caption;
        ui::Button** slot;
        std::function<void()> UIManager::Commands::*command;
    };
    const Tab tabs[] = {{"NewGame", "New", &panel.newGameButton, &Commands::newGame},
                        {"Undo", "Undo", &panel.undoButton, &Commands::undo},
                        {"Hint", "Hint", &panel.hintButton, &Commands::hint},
                        {"Daily", "Daily", &panel.dailyButton, nullptr},
                        {"Settings", "Settings", &panel.settingsButton, nullptr}};
    const float width = TabWidth(std::size(tabs));
    // Five captions share the bar at a smaller size, so that "Settings" keeps inside its button.
    const float captionSize = std::size(tabs) > 4 ? 20 : 26;
    for (const Tab& tab : tabs) {
        auto& button = ui::Widgets::MakeButton(bar, tab.name, tab.caption, {width, 58}, rt::Color::Rgba8(46, 125, 50));
        if (ui::Label* caption = ui::Widgets::Caption(button)) caption->Renderer().fontSize = captionSize;
        *tab.slot = &button;
        // Copied out of the table, because tabs is a local array and is gone by the time the
        // handler runs.
        auto command = tab.command;
        std::string name = tab.name;
        button.OnClick += [this, command, name] {
            if (name == "Daily") ShowDaily();
            if (name == "Settings") ShowSettings();
            // Two tests: the first asks whether this tab has a command at all, the second whether
            // a function has been supplied for it. Without the first, Daily and Settings would go
            // through a null member pointer.
            if (command && commands.*command) (commands.*command)();
            if (commands.trackEvent) {
                if (name == "Hint") commands.trackEvent("Hint_Click");
                if (name == "Undo") commands.trackEvent("Undo_Click");
            }
        };
        // Kept in table order for good; ApplyTabBarOrder works out places from this index.
        panel.tabBarButtons.push_back(&button.Owner());
    }
    // The undo button doubles as redo when held. This has to follow the loop, which sets
    // undoButton.
    panel.undoButton->OnLongPress += [this] {
        if (commands.redo) commands.redo();
    };
    AddUndoLook(*panel.undoButton);
    AddDailyStats(panel, height);

    // Above the panel: the autocomplete button and the no-more-moves text.
    auto& autoButton = ui::Widgets::MakeButton(*panel.root, "Autocomplete", "Finish", {220, 56},
                                                 rt::Color::Rgba8(255, 160, 0));
    // 40 above the panel's top edge, the place the notice text below takes as well.
    Place(autoButton.Owner(), {0, height / 2 + 40});
    autoButton.OnClick += [this] {
        if (commands.autocomplete) commands.autocomplete();
    };
    autoButton.Owner().SetActive(false);
    panel.autocompleteButton = &autoButton;
    // Wide enough for the lost-game notice, the longer of its two texts.
    auto& noMoves = ui::Widgets::MakeText(*panel.root, "No more moves", NoMoreMovesText, {500, 40}, 26,
                                            rt::Color::Rgba8(255, 235, 59));
    Place(noMoves.Owner(), {0, height / 2 + 40});
    noMoves.Owner().SetActive(false);
    panel.textNoMoreMoves = &noMoves;
    // Right above the notice (ShowNotice lifts it over the daily statistics' strip).
    auto& undoToWinnable = ui::Widgets::MakeButton(*panel.root, "Undo to winnable", "Undo to a winnable position",
                                                     {340, 50}, rt::Color::Rgba8(255, 160, 0));
    if (ui::Label* caption = ui::Widgets::Caption(undoToWinnable)) caption->Renderer().fontSize = 22;
    // The notice covers 20 to 60 above the panel's top edge. This button, 50 high and centred 92
    // above it, covers 67 to 117 and so clears the text.
    Place(undoToWinnable.Owner(), {0, height / 2 + UndoToWinnableRise});
    undoToWinnable.OnClick += [this] {
        if (commands.undoToWinnable) commands.undoToWinnable();
    };
    undoToWinnable.Owner().SetActive(false);
    panel.undoToWinnableButton = &undoToWinnable;
    // In the same place, for a deal lost before its first move.
    auto& newDeal = ui::Widgets::MakeButton(*panel.root, "New deal instead", "New deal", {340, 50},
                                              rt::Color::Rgba8(255, 160, 0));
    if (ui::Label* caption = ui::Widgets::Caption(newDeal)) caption->Renderer().fontSize = 22;
    // Can share the place because the notice state never asks for both buttons together.
    Place(newDeal.Owner(), {0, height / 2 + UndoToWinnableRise});
    // Runs the same command as the "New" tab, but without that tab's handler around it.
    newDeal.OnClick += [this] {
        if (commands.newGame) commands.newGame();
    };
    newDeal.Owner().SetActive(false);
    panel.newDealButton = &newDeal;
}

// Example for a button 100 wide: the icon is 24 and centred at -50 + 6 + 12 = -32, so it starts 6
// inside the left edge; the caption moves right by 13 to make room.
void UIManager::AddUndoLook(ui::Button& undo) {
    // A turn-back arrow beside the caption; crossed out while undo is switched off.
    const float width = undo.Owner().Get<ui::UIRect>()->sizeDelta.x;
    // A narrow button takes a smaller arrow, so that the caption beside it stays clear of it.
    const float iconSize = width < 110 ? 24 : 30;
    auto& icon = ui::Widgets::MakeImage(undo.Owner(), "Icon", {iconSize, iconSize}, UndoIconSprite);
    Place(icon.Owner(), {-width / 2 + 6 + iconSize / 2, 0});
    if (ui::Label* caption = ui::Widgets::Caption(undo)) Place(caption->Owner(), {iconSize / 2 + 1, 0});
    auto& look = undo.Owner().Add<UndoButtonState>();
    look.button = &undo;
    look.label = ui::Widgets::Caption(undo);
    look.icon = &icon;
    look.enabledTextColour = rt::Color::White();
    look.enabledSprite = UndoIconSprite;
    look.disabledTextColour = rt::Color{1, 1, 1, 0.45f};
    look.disabledSprite = UndoOffIconSprite;
    // Comes after the fields are set, since the look is made from them.
    look.Apply();
}

// Centred 88 above the panel's top edge and 30 high, the strip covers 73 to 103 there, which is
// why ShowNotice raises its buttons while the strip is on. It starts hidden.
void UIManager::AddDailyStats(BottomControlPanel& panel, float height) {
    // A strip just above the panel: the challenge's date, solved challenges and the streak.
    auto& strip = ui::Widgets::MakeImage(*panel.root, "Daily stats", {480, 30}, {}, rt::Color{0, 0, 0, 0.35f});
    Place(strip.Owner(), {0, height / 2 + 88});
    auto& stats = strip.Owner().Add<DailyStatsPanel>();
    // Makes an empty value label at x and returns it for the panel's fields; the captions beside
    // them are fixed and not kept.
    auto text = [&](const char* name, float x) {
        auto& label = ui::Widgets::MakeText(strip.Owner(), name, "", {160, 30}, 16, rt::Color::White());
        Place(label.Owner(), {x, 0});
        return &label;
    };
    stats.dateText = text("Date", -160);
    ui::Widgets::MakeText(strip.Owner(), "Solved caption", "Solved", {70, 30}, 14, rt::Color{1, 1, 1, 0.7f});
    Place(*strip.Owner().Find("Solved caption"), {-10, 0});
    stats.challengesCountText = text("Solved", 50);
    ui::Widgets::MakeText(strip.Owner(), "Streak caption", "Streak", {70, 30}, 14, rt::Color{1, 1, 1, 0.7f});
    Place(*strip.Owner().Find("Streak caption"), {120, 0});
    stats.streakCountText = text("Streak", 180);
    strip.Owner().SetActive(false);
    panel.dailyStats = &stats;
}

// Subscribes and then applies each preference once by hand, because a change event says nothing
// about the value already stored.
void UIManager::Start() {
    auto& prefs = Preferences::Instance();
    subscriptions_.emplace_back(prefs.AllowUndoChanged, [this] { UpdateUndoButton(); });
    subscriptions_.emplace_back(prefs.TableBackgroundChanged, [this] { UpdateTableBackground(); });
    subscriptions_.emplace_back(prefs.LeftHandModeChanged, [this] { ApplyTabBarOrder(); });
    subscriptions_.emplace_back(prefs.SoundEnabledChanged, [this] { UpdateSoundButton(); });
    UpdateUndoButton();
    UpdateTableBackground();
    UpdateSoundButton();
    // Recorded first, so that the first Update does not see a turn that never happened.
    lastPortrait_ = Portrait();
    OrientationChangedHandler();
    ApplyTabBarOrder();
    LayoutBars();
    started_ = true;
}

// Dropping the subscriptions keeps the preferences from calling handlers that hold a pointer to
// this manager.
void UIManager::OnDestroy() {
    subscriptions_.clear();
    // A newer manager may have taken the place already; its pointer must survive the older one's
    // end.
    if (instance == this) instance = nullptr;
}

// Orientation is polled, and the panels switch only in the frame where it differs from the last
// one seen.
void UIManager::Update(double) {
    LayoutBars();
    if (Portrait() != lastPortrait_) {
        lastPortrait_ = Portrait();
        OrientationChangedHandler();
    }
    if (rt::Scene::Instance().BackKeyPressedThisFrame()) HandleBackKey();
}

// Only switches which panel is active. Texts, button states and tab order need no refresh, as they
// are kept on both.
void UIManager::OrientationChangedHandler() {
    bool portrait = Portrait();
    bottomPanelPortrait.root->SetActive(portrait);
    bottomPanelLandscape.root->SetActive(!portrait);
}

void UIManager::UpdateTableBackground() {
    if (commands.showTableBackground) commands.showTableBackground(Preferences::Instance().TableBackground());
}

// Follows the preference alone; whether there is a move to take back plays no part here.
void UIManager::UpdateUndoButton() {
    bool allowed = Preferences::Instance().AllowUndo();
    ForBoth(*this, [allowed](BottomControlPanel& p) {
        if (p.undoButton) p.undoButton->SetInteractable(allowed);
    });
}

void UIManager::OnStartGame() {
    UpdateUndoButton();
    SetBottomButtonsEnabled(true);
    UpdateStatusLabel();
}

// A notice, when set, replaces the whole line. Otherwise it shows the game's name and the deal
// type, with the number added for winnable deals.
void UIManager::UpdateStatusLabel() {
    if (!statusLabel) return;
    if (!statusNotice_.empty()) {
        statusLabel->SetText(statusNotice_);
        return;
    }
    const GameType type = Preferences::Instance().GameInfo();
    std::string text = gameName + " - " + Preferences::GameTypeName(type);
    // A winnable deal says its number, the one a player types to play it again.
    const std::string deal = CurrentDealCaptionText();
    // rfind with position 0 tests for the prefix. Cutting the five characters of "Deal " keeps the
    // hash, so "Deal #123" adds " #123"; a caption of another form adds nothing.
    if (type == GameType::Winnable && deal.rfind("Deal #", 0) == 0) text += " " + deal.substr(5);
    statusLabel->SetText(text);
}

// An empty text ends the notice and brings the usual line back.
void UIManager::SetStatusNotice(const std::string& text) {
    statusNotice_ = text;
    UpdateStatusLabel();
}

// Reads the preference instead of flipping the caption, so a change made elsewhere shows here too.
void UIManager::UpdateSoundButton() {
    if (!soundButton) return;
    if (ui::Label* caption = ui::Widgets::Caption(*soundButton))
        caption->SetText(Preferences::Instance().SoundEnabled() ? "Sound: on" : "Sound: off");
}

// Reaches only the buttons inside the tab bar; the finish, undo-to-winnable and new-deal buttons
// hang from the panel itself and are left alone.
void UIManager::SetBottomButtonsEnabled(bool enabled) {
    ForBoth(*this, [enabled](BottomControlPanel& p) {
        for (auto* button : p.bottomBar->GetInChildren<ui::Button>(true)) button->SetInteractable(enabled);
    });
    // The loop has just switched undo on with the rest, so the preference has to be applied again
    // after it.
    if (enabled) UpdateUndoButton();
}

void UIManager::SetAutocompleteButtonEnabled(bool enabled) {
    ForBoth(*this, [enabled](BottomControlPanel& p) { p.autocompleteButton->Owner().SetActive(enabled); });
}

// Stores its own flag, apart from the lost notice's, so that ending this text cannot take away a
// notice that the game is lost.
void UIManager::SetTextNoMoreMovesActive(bool active) {
    noMoreMoves_ = active;
    ShowNotice();
}

// For a game lost along the way. Clearing lostDeal_ keeps the new-deal button from appearing
// together with the undo button.
void UIManager::ShowLostNotice(bool undoOffered) {
    lostNotice_ = true;
    undoToWinnableOffered_ = undoOffered;
    lostDeal_ = false;
    ShowNotice();
}

// For a deal with nothing to undo: the new-deal button appears in place of the undo offer.
void UIManager::ShowLostDealNotice() {
    lostNotice_ = true;
    undoToWinnableOffered_ = false;
    lostDeal_ = true;
    ShowNotice();
}

// Leaves noMoreMoves_ alone, so a no-more-moves text that is still on comes back into view.
void UIManager::HideLostNotice() {
    lostNotice_ = false;
    undoToWinnableOffered_ = false;
    lostDeal_ = false;
    ShowNotice();
}

// Works out text and buttons from the four flags alone, so the callers may change them in any
// order.
void UIManager::ShowNotice() {
    // The lost-game notice outlasts the short no-more-moves text shown over it.
    const bool shown = lostNotice_ || noMoreMoves_;
    // A lost notice wins over the no-more-moves text, and lostDeal_ picks between its two
    // wordings. With neither on, a text is still set but stays hidden.
    const char* text = !lostNotice_ ? NoMoreMovesText : lostDeal_ ? LostDealText : LostGameText;
    const bool button = lostNotice_ && undoToWinnableOffered_;
    const bool newDeal = lostNotice_ && lostDeal_;
    ForBoth(*this, [&](BottomControlPanel& p) {
        p.textNoMoreMoves->SetText(text);
        p.textNoMoreMoves->Owner().SetActive(shown);
        if (!p.undoToWinnableButton) return;
        const float height = PanelUnits(&p == &bottomPanelPortrait);
        // ActiveSelf ignores the panel around the strip, so the panel now hidden also gets the
        // right height for after a turn.
        const bool daily = p.dailyStats && p.dailyStats->Owner().ActiveSelf();
        // The strip reaches 103 above the panel's edge, and a button centred at 92 would start at
        // 67. Raised by 44 to 136 it starts at 111, clear of the strip.
        const float rise = height / 2 + UndoToWinnableRise + (daily ? 44.0f : 0.0f);
        Place(p.undoToWinnableButton->Owner(), {0, rise});
        p.undoToWinnableButton->Owner().SetActive(button);
        if (!p.newDealButton) return;
        Place(p.newDealButton->Owner(), {0, rise});
        p.newDealButton->Owner().SetActive(newDeal);
    });
}

void UIManager::SetScoreText(const std::string& text) {
    ForBoth(*this, [&](BottomControlPanel& p) { p.scoreText->SetText(text); });
}
void UIManager::SetTimeText(const std::string& text) {
    ForBoth(*this, [&](BottomControlPanel& p) { p.timeText->SetText(text); });
}
void UIManager::SetMovesText(const std::string& text) {
    ForBoth(*this, [&](BottomControlPanel& p) { p.movesText->SetText(text); });
}

void UIManager::ShowDailyStats() {
    ForBoth(*this, [](BottomControlPanel& p) {
        if (p.dailyStats) p.dailyStats->Show();
    });
    if (backgroundUi) backgroundUi->ShowDailyLogo(Preferences::Instance().PlayingDaily());
}

// Hides the strips on both panels and the logo behind the table; ShowDailyStats is the way back.
void UIManager::HideDailyStats() {
    ForBoth(*this, [](BottomControlPanel& p) {
        if (p.dailyStats) p.dailyStats->Owner().SetActive(false);
    });
    if (backgroundUi) backgroundUi->HideDailyLogo();
}

void UIManager::AttractAttentionToHint() {
    // Counts every request, including one that finds no button to animate.
    ++attracted_;
    ForBoth(*this, [](BottomControlPanel& p) {
        // The button on the hidden panel is passed over, as nobody would see it move.
        if (!p.root->ActiveInHierarchy() || !p.hintButton) return;
        // The hint button's "Attracted" animation: a short swell and back.
        rt::SceneObject& b = p.hintButton->Owner();
        auto& tweens = rt::Tweener::Instance();
        // 0.15 seconds up and 0.15 back. The second half holds a reference, because the button may
        // be destroyed before the first half ends. It returns to exactly 1, so repeated calls
        // cannot leave the button enlarged.
        tweens.Scale(b, {1.15f, 1.15f, 1}, 0.15).OnComplete([ref = b.Ref()] {
            if (auto* o = ref.Get()) rt::Tweener::Instance().Scale(*o, {1, 1, 1}, 0.15);
        });
    });
}

void UIManager::ShowWinScreen(std::shared_ptr<Entities::Game> game) {
    // A won daily challenge has counted: the figures under the win screen say so. Not the
    // streak rule of Show(): the win may not be written yet.
    ForBoth(*this, [](BottomControlPanel& p) {
        // Only a strip already on is refreshed; a win in an ordinary game does not bring it up.
        if (p.dailyStats && p.dailyStats->Owner().ActiveSelf()) p.dailyStats->ShowFigures();
    });
    if (!navigation) return;
    navigation->Push<WinScript>(WinScriptIntent{std::move(game)}, true);
}

void UIManager::ShowNewGameScreen(std::function<void(int)> callback, std::function<void(int32_t)> playDeal) {
    if (!navigation) return;
    navigation->Push<GameOptionsScript>(GameOptionsScriptIntent{std::move(callback), std::move(playDeal)}, true);
}

// Opens the calendar, pauses the running session and reports both events, in that order; when the
// calendar is already on top none of this happens again.
void UIManager::ShowDaily() {
    if (!navigation) return;
    // A second tap before the calendar covers the tab bar opens no second calendar.
    const auto& stack = navigation->Stack();
    if (!stack.empty() && dynamic_cast<screens::DailyChallengeScreenScript*>(stack.back())) return;
    navigation->Push<screens::DailyChallengeScreenScript>(true);
    // PauseSession hands back a function that may be empty, so it is tested before the call.
    if (GameScreen::PauseSession()) GameScreen::PauseSession()(true);
    if (commands.trackEvent) {
        commands.trackEvent("Daily_Challenge_Menu");
        commands.trackEvent("MenuDailyChallenge");
    }
}

void UIManager::ShowSettings() {
    if (navigation) navigation->Push<screens::SettingsScript>(true);
}

// Places the tabs around the bar's middle, in reverse for left-handed play. Example with five tabs
// 90 wide and a gap of 10: the centres are -200, -100, 0, 100 and 200, and "New", index 0, moves
// from -200 to 200. The list itself is not reordered, so calling this again gives the same result.
void UIManager::ApplyTabBarOrder() {
    bool left = Preferences::Instance().LeftHandMode();
    ForBoth(*this, [left](BottomControlPanel& p) {
        const int count = static_cast<int>(p.tabBarButtons.size());
        // A negative gap means the panel has none of its own yet and takes the default.
        if (p.tabGap < 0) p.tabGap = TabGap;
        for (int i = 0; i < count; ++i) {
            int slot = left ? count - 1 - i : i;
            if (auto* rect = p.tabBarButtons[i]->Get<ui::UIRect>())
                rect->anchoredPosition = {(slot - (count - 1) / 2.0f) * (rect->sizeDelta.x + p.tabGap), 0};
            // Keeps the order of the children equal to the order on screen.
            p.tabBarButtons[i]->SetSiblingIndex(static_cast<size_t>(slot));
        }
    });
}

// Gives the key to the first taker: a native dialog it has just closed, then the backKeyTaken
// hook, then the screen on top of the stack. One press therefore never closes two things.
void UIManager::HandleBackKey() {
    if (!navigation) return;
    if (ui::NativeDialogs::Instance().ConsumedBackKey()) return;  // the key closed a dialog
    // Asked before the stack is looked at, so the hook can keep the key whatever screen is on top.
    if (commands.backKeyTaken && commands.backKeyTaken()) return;
    const auto& stack = navigation->Stack();
    // The code below takes the last element, which an empty stack does not have.
    if (stack.empty()) {
        Logger::Error(LogGroups::UI, "Navigation.Stack is empty");
        return;
    }
    UIScreenWithoutIntent* top = stack.back();
    if (auto* daily = dynamic_cast<screens::DailyChallengeScreenScript*>(top)) {
        daily->OnBackClick();
    } else if (auto* settings = dynamic_cast<screens::SettingsScript*>(top)) {
        // Back on the settings counts as applying them, not as cancelling.
        settings->OnApplyClick();
    } else if (auto* options = dynamic_cast<GameOptionsScript*>(top)) {
        options->OnCancelClick();
    } else if (auto* pad = dynamic_cast<screens::DealNumberPad*>(top)) {
        pad->OnCancelClick();  // back to the new-game dialog
    } else if (dynamic_cast<GameScreen*>(top)) {
        // On the game itself the key asks first. Yes runs sendToBackground and does not close the
        // game screen here; no has no action of its own.
        SimplePopupIntent intent;
        intent.HasNoButton = true;
        intent.Title = "Leave the game";
        intent.Message = "Are you sure you want to leave the game?";
        intent.YesButtonText = "Yes";
        intent.NoButtonText = "No";
        intent.YesButtonAction = [this] {
            if (commands.sendToBackground) commands.sendToBackground();
        };
        navigation->ShowPopup(intent);
    } else {
        // Every other screen and popup closes, one at a time (a popup as its "No" would); the win
        // screen keeps the key to itself.
        top->OnAndroidBackPressed();
    }
}

}  // namespace solitaire::screens
