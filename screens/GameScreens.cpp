/*
 * Builds the game screen, the new-game dialog and the win screen, and runs what their buttons do.
 * RegisterGameScreens gives the factory a builder for each; a builder makes the widgets, and for
 * the dialog and the win screen leaves pointers to them in the screen, which OnScreenLoaded later
 * fills in and shows or hides. Results leave through the Intent and through static std::function
 * hooks, tested before they are called. The dialog answers once: answered_ shuts out further
 * answers. Dialog and win screen share ShowDealCaption for the deal's name and the challenge
 * button.
 */
#include "screens/GameScreens.h"

#include "persistence/GameRecords.h"
#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/DealNumber.h"
#include "screens/DealNumberPad.h"
#include "screens/INavigation.h"
#include "screens/ParticleBurst.h"
#include "screens/ScreenFrame.h"
#include "sprites/SpriteNames.h"

#include <fmt/format.h>

#include <vector>

namespace solitaire::screens {
namespace {

// Minutes are not carried into hours: 3725 seconds give "62:05".
std::string TimeText(int seconds) { return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60); }

// A dimmed full-screen backdrop with a centred panel; returns the panel.
rt::SceneObject& Dialog(rt::SceneObject& root, rt::Vec2 size) {
    root.Add<ui::UIRect>().Stretch();
    auto& dim = ui::Widgets::MakeImage(root, "Backdrop", {10, 10}, {}, rt::Color{0, 0, 0, 0.55f});
    dim.Owner().Get<ui::UIRect>()->Stretch();
    // The backdrop takes the touches meant for the table behind it.
    dim.Owner().Add<rt::TouchArea>().size = {4000, 4000};
    auto& panel = ui::Widgets::MakeImage(root, "Panel", size, {}, ui::Widgets::PanelColor());
    panel.Owner().Add<FitOnScreen>();
    return panel.Owner();
}

// Does nothing for an object without a UIRect.
void Place(rt::SceneObject& object, rt::Vec2 position) {
    if (auto* rect = object.Get<ui::UIRect>()) rect->anchoredPosition = position;
}

// The new-game dialog's buttons, in their order, and its measures.
constexpr const char* OptionNames[] = {"RandomDeck", "WinningDeck", "PlayDealNumber", "ReplayDeck", "DailyChallenge",
                                       "Cancel"};
constexpr float OptionWidth = 340;
constexpr float OptionHeight = 64;
constexpr float OptionGap = 16;
constexpr float OptionStep = OptionHeight + OptionGap;
constexpr float ColumnGap = 30;
constexpr float OptionsSideMargin = 40;
constexpr float OptionsPadding = 20;
constexpr float OptionsTitleHeight = 60;
constexpr float OptionsTitleGap = 20;
constexpr float CaptionGap = 8;
constexpr float CaptionHeight = 36;
rt::Color CaptionColor() { return rt::Color::Rgba8(110, 110, 110); }
constexpr rt::Vec2 ChallengeSize{200, 36};

// "Challenge a friend", made hidden: it shows beside the deal's caption when the deal can be shared.
ui::Button& MakeChallengeButton(rt::SceneObject& panel) {
    auto& button = ui::Widgets::MakeButton(panel, "ChallengeFriend", "Challenge a friend", ChallengeSize,
                                             rt::Color::Rgba8(25, 118, 210));
    if (ui::Label* text = ui::Widgets::Caption(button)) text->Renderer().fontSize = 18;
    // The hook is looked up at the press, not when the button is built, so the application may set
    // it later than the template runs.
    button.OnClick += [] {
        if (ChallengeFriend()) ChallengeFriend()();
    };
    button.Owner().SetActive(false);
    return button;
}

// The caption of the deal being played, and the challenge button beside it when it can be shared:
// the caption's text and the button side by side, centred together on `centre`, or the caption
// alone there.
void ShowDealCaption(ui::Label* caption, ui::Button* challenge, rt::Vec2 centre) {
    if (!caption) return;
    const std::string text = CurrentDealCaptionText();
    caption->SetText(text);
    // Arrange reads this active flag to decide whether the panel needs room for the caption.
    caption->Owner().SetActive(!text.empty());
    // The application is asked only when there is a caption, so the button never stands alone.
    const bool share = challenge && !text.empty() && CanChallengeFriend() && CanChallengeFriend()();
    if (challenge) challenge->Owner().SetActive(share);
    if (!share) {
        Place(caption->Owner(), centre);
        return;
    }
    // The text lies centred in the caption's box; without a measurer it counts as wide as the button.
    constexpr float Gap = 10;
    const float textWidth = rt::TextMeasure::Installed()
                                ? rt::TextMeasure::Get().Measure(text, caption->Renderer().fontSize).x
                                : ChallengeSize.x;
    // Text, gap and button are centred as one strip. With centre.x 0 and text 100 wide the strip
    // is 310 wide and starts at -155, so the caption's centre is at -105 and the button's at 55.
    const float left = centre.x - (textWidth + Gap + ChallengeSize.x) / 2;
    Place(caption->Owner(), {left + textWidth / 2, centre.y});
    Place(challenge->Owner(), {left + textWidth + Gap + ChallengeSize.x / 2, centre.y});
}

}  // namespace

// ---------------------------------------------------------------- game screen

std::function<void(bool)>& GameScreen::PauseSession() {
    // Static inside the function, so it is ready at the first call, whatever order the program's
    // globals are set up in.
    static std::function<void(bool)> pause;
    return pause;
}

void GameScreen::OnResume() {
    UIScreenWithoutIntent::OnResume();
    if (PauseSession()) PauseSession()(false);
}

// ---------------------------------------------------------------- new-game dialog

std::function<void(const std::string&)>& GameOptionsScript::TrackEvent() {
    static std::function<void(const std::string&)> track;
    return track;
}
std::function<void()>& GameOptionsScript::OnNewGameClick() {
    static std::function<void()> click;
    return click;
}
std::function<bool()>& GameOptionsScript::DailyAvailable() {
    static std::function<bool()> available;
    return available;
}

void GameOptionsScript::OnScreenLoaded() {
    // Vegas scoring takes away both ways to a winnable deal: the button and the typed number.
    const bool winnable = !Preferences::Instance().VegasScoring();
    if (winnableButton) winnableButton->Owner().SetActive(winnable);
    // The number button also needs a taker for the number: without playDeal in the Intent,
    // PlayDeal would have nothing to start.
    if (dealNumberButton) dealNumberButton->Owner().SetActive(winnable && Intent && Intent->playDeal);
    if (dailyButton) dailyButton->Owner().SetActive(DailyAvailable() && DailyAvailable()());
    // Comes before the layout because it switches the caption on or off, and the panel's height
    // depends on that. The position is provisional; Arrange places a shown caption again under the
    // buttons.
    ShowDealCaption(dealCaption, challengeButton, {0, 0});
    // A value neither orientation has, so the Update call below arranges even if the screen has
    // not turned since the last loading; the buttons shown may have changed.
    landscape_ = -1;
    Update(0);
}

// Lays out only when the orientation differs from the one last arranged. A square canvas counts as
// portrait. Without a canvas landscape_ stays as it was, so a later call tries again.
void GameOptionsScript::Update(double) {
    auto* canvas = ui::Canvas::Of(Owner());
    if (!canvas) return;
    const rt::Vec2 size = canvas->Size();
    const int landscape = size.x > size.y ? 1 : 0;
    if (landscape == landscape_) return;
    landscape_ = landscape;
    Arrange(landscape == 1);
}

void GameOptionsScript::Arrange(bool landscape) {
    rt::SceneObject* panel = Owner().Find("Panel");
    if (!panel) return;
    // The shown buttons close ranks from the top: one column, or two side by side on a
    // landscape screen, where one would not fit the height.
    std::vector<rt::SceneObject*> shown;
    // Found by name, so OptionNames must match the names given in the dialog's template; the order
    // comes from this list, not from the order of creation. A name that is not found is passed
    // over silently.
    for (const char* name : OptionNames)
        if (rt::SceneObject* button = panel->Find(name); button && button->ActiveSelf()) shown.push_back(button);
    const int columns = landscape ? 2 : 1;
    // Rounded up: five buttons in two columns need three rows.
    const int rows = (int(shown.size()) + columns - 1) / columns;
    const bool caption = dealCaption && dealCaption->Owner().ActiveSelf();
    // rows * OptionStep counts one gap too many, hence the minus OptionGap. Five buttons and a
    // caption take 20 + 60 + 20 + 400 - 16 + 44 + 20 = 548 in one column, and 388 in two columns
    // of up to three rows.
    const float height = OptionsPadding + OptionsTitleHeight + OptionsTitleGap + rows * OptionStep - OptionGap +
                         (caption ? CaptionGap + CaptionHeight : 0) + OptionsPadding;
    const float width = columns * OptionWidth + (columns - 1) * ColumnGap + 2 * OptionsSideMargin;
    if (auto* rect = panel->Get<ui::UIRect>()) rect->sizeDelta = {width, height};
    // Positions count from the panel's centre with y upwards. For a height of 548, top is 254, the
    // title's centre 224 and the first button's 142.
    const float top = height / 2 - OptionsPadding;
    if (rt::SceneObject* title = panel->Find("Title")) Place(*title, {0, top - OptionsTitleHeight / 2});
    const float first = top - OptionsTitleHeight - OptionsTitleGap - OptionHeight / 2;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Filled downwards, column by column: with five buttons and three rows, index 3 goes to
        // the top of the second column. With no buttons rows is 0, but then the loop does not run.
        const int column = int(i) / rows, row = int(i) % rows;
        // Two columns lie at -185 and 185, half of 340 + 30 to each side.
        const float x = columns == 1 ? 0 : (column - 0.5f) * (OptionWidth + ColumnGap);
        Place(*shown[i], {x, first - row * OptionStep});
    }
    // The caption's centre is the bottom edge plus the padding and half its own height: -236 for a
    // panel 548 high.
    if (caption) ShowDealCaption(dealCaption, challengeButton, {0, -height / 2 + OptionsPadding + CaptionHeight / 2});
}

void GameOptionsScript::OnPlayDealNumberClick() {
    // answered_ is tested but not set here, so a player who cancels the pad returns to a dialog
    // that can still be answered.
    if (answered_ || !Navigation) return;
    screens::DealNumberPadIntent intent;
    // The pad calls back after it has left the navigation, so the dialog is looked up again
    // through a reference and the number is dropped if the dialog is gone; a captured this could
    // dangle.
    intent.onNumber = [dialog = Owner().Ref()](int32_t number) {
        if (rt::SceneObject* owner = dialog.Get())
            if (auto* self = owner->Get<GameOptionsScript>()) self->PlayDeal(number);
    };
    Navigation->Push<screens::DealNumberPad>(std::move(intent), true);
}

void GameOptionsScript::PlayDeal(int32_t dealNumber) {
    if (answered_) return;
    // Set before the hooks run, so that nothing they trigger can answer the dialog a second time.
    answered_ = true;
    // Counted as the winnable deal it is.
    if (TrackEvent()) TrackEvent()("NewGameWinnable");
    if (Intent && Intent->playDeal) Intent->playDeal(dealNumber);
    if (OnNewGameClick()) OnNewGameClick()();
    Close();
}

void GameOptionsScript::CompleteDialog(int result) {
    if (answered_) return;  // a second tap while the dialog closes
    answered_ = true;
    // The callback hears of a cancel as well; the new-game hook does not, since no game starts
    // then.
    if (Intent && Intent->callback) Intent->callback(result);
    if (result != Result::Cancelled && OnNewGameClick()) OnNewGameClick()();
    Close();
}

// ---------------------------------------------------------------- win screen

std::function<void()>& WinScript::StartGameRandomDeck() {
    static std::function<void()> start;
    return start;
}
std::function<void()>& WinScript::OnReplayGameClick() {
    static std::function<void()> replay;
    return replay;
}
std::function<void()>& WinScript::DisableDontClearAnimation() {
    static std::function<void()> disable;
    return disable;
}

void WinScript::OnScreenLoaded() {
    // Without a game the labels, badges and particles stay as the template left them.
    if (!Intent || !Intent->Game) return;
    const Entities::Game& current = *Intent->Game;
    scoreLabel->SetText(fmt::format("{}", current.Score));
    timeLabel->SetText(TimeText(current.Duration));
    movesLabel->SetText(fmt::format("{}", current.Moves));
    Entities::Game best;
    // A failed lookup costs the comparison, not the win screen: it is logged, and a default game
    // takes the place of the best.
    try {
        best = GameRecords::BestAgainst(current);
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::UI, std::string("WinScript::Show: ") + e.what());
        best = Entities::Game{};
    }
    // Id 0 is taken as no earlier best. The values put in are easily beaten, so a first win shows
    // records; a first score of 0 does not, because 0 < 0 is false.
    if (best.Id == 0) {
        best.Score = 0;
        best.Moves = 9999999;
        best.Duration = 9999999;
    }
    bestScoreLabel->SetText(fmt::format("{}", best.Score));
    bestTimeLabel->SetText(TimeText(best.Duration));
    bestMovesLabel->SetText(fmt::format("{}", best.Moves));
    // A higher score is better, but a lower time and fewer moves. The comparisons are strict, so
    // equalling the best is no record: 120 seconds against 120 shows the old best.
    bool scoreRecord = best.Score < current.Score;
    bool timeRecord = current.Duration < best.Duration;
    bool movesRecord = current.Moves < best.Moves;
    // Label and badge share one place, so exactly one of each pair is shown.
    bestScoreLabel->Owner().SetActive(!scoreRecord);
    bestScoreImage->SetActive(scoreRecord);
    bestTimeLabel->Owner().SetActive(!timeRecord);
    bestTimeImage->SetActive(timeRecord);
    bestMovesLabel->Owner().SetActive(!movesRecord);
    bestMovesImage->SetActive(movesRecord);
    ShowDealCaption(dealCaption, challengeButton, {0, -88});
    if (fxParticles) fxParticles->SetActive(true);
    if (cardParticles) cardParticles->SetActive(true);
}

void WinScript::OnNewGame() {
    if (StartGameRandomDeck()) StartGameRandomDeck()();
    Close();
}

void WinScript::OnReplay() {
    if (OnReplayGameClick()) OnReplayGameClick()();
    Close();
}

// The hook is called here and not in the button handlers, so it does not depend on which button
// closed the screen.
void WinScript::OnClose() {
    UIScreenWithoutIntent::OnClose();
    if (DisableDontClearAnimation()) DisableDontClearAnimation()();
}

// ---------------------------------------------------------------- templates

void RegisterGameScreens(UIScreenFactory& factory) {
    factory.Add<GameScreen>("GameScreen", [](rt::SceneObject& root) {
        root.Add<ui::UIRect>().Stretch();
        auto& screen = root.Add<GameScreen>();
        screen.Transparent = true;
        screen.KeyboardFocus = false;  // keyboard play has the keys on the table
    });

    factory.Add<GameOptionsScript>("GameOptionsScript", [](rt::SceneObject& root) {
        // This size and the title's place below are provisional: Arrange sets both from the
        // buttons shown.
        rt::SceneObject& panel = Dialog(root, {420, 520});
        auto& screen = root.Add<GameOptionsScript>();
        screen.Transparent = true;
        Place(ui::Widgets::MakeText(panel, "Title", "New game", {380, OptionsTitleHeight}, 34).Owner(), {0, 200});
        struct Entry {
            const char* name;
            const char* caption;
            const char* event;
            int result;
        };
        // PlayDealNumber has no entry, as it stands for no Result: its press opens the pad and
        // leaves the dialog unanswered.
        const Entry entries[] = {{"RandomDeck", "Random deal", "NewGameRegular", GameOptionsScript::Result::RandomDeck},
                                 {"WinningDeck", "Winnable deal", "NewGameWinnable", GameOptionsScript::Result::WinningDeck},
                                 {"ReplayDeck", "Replay this deal", "ReplayDeck", GameOptionsScript::Result::ReplayDeck},
                                 {"DailyChallenge", "Daily challenge", "", GameOptionsScript::Result::DailyChallenge},
                                 {"Cancel", "Cancel", "", GameOptionsScript::Result::Cancelled}};
        for (const Entry& e : entries) {
            bool cancel = e.result == GameOptionsScript::Result::Cancelled;
            auto& button = ui::Widgets::MakeButton(panel, e.name, e.caption, {OptionWidth, OptionHeight},
                                                     cancel ? rt::Color::Rgba8(120, 120, 120) : ui::Widgets::AccentColor());
            // Copied, because the handler outlives the loop and its entries.
            std::string event = e.event;
            int result = e.result;
            button.OnClick += [&screen, event, result] {
                if (!event.empty() && GameOptionsScript::TrackEvent()) GameOptionsScript::TrackEvent()(event);
                screen.CompleteDialog(result);
            };
            if (result == GameOptionsScript::Result::WinningDeck) screen.winnableButton = &button;
            if (result == GameOptionsScript::Result::DailyChallenge) screen.dailyButton = &button;
        }
        auto& byNumber = ui::Widgets::MakeButton(panel, "PlayDealNumber", "Play deal number\xE2\x80\xA6",
                                                   {OptionWidth, OptionHeight});
        byNumber.OnClick += [&screen] { screen.OnPlayDealNumberClick(); };
        screen.dealNumberButton = &byNumber;
        auto& caption = ui::Widgets::MakeText(panel, "DealCaption", "", {OptionWidth + 60, CaptionHeight}, 20,
                                                CaptionColor());
        caption.Owner().SetActive(false);
        screen.dealCaption = &caption;
        screen.challengeButton = &MakeChallengeButton(panel);
    });

    screens::DealNumberPad::Register(factory);

    factory.Add<WinScript>("WinScript", [](rt::SceneObject& root) {
        rt::SceneObject& panel = Dialog(root, {460, 560});
        auto& screen = root.Add<WinScript>();
        screen.Transparent = true;
        Place(ui::Widgets::MakeText(panel, "Title", "You won!", {420, 70}, 44, ui::Widgets::AccentColor()).Owner(),
              {0, 220});
        Place(ui::Widgets::MakeText(panel, "Best", "Best", {120, 40}, 22, rt::Color::Rgba8(110, 110, 110)).Owner(),
              {140, 150});
        const char* names[] = {"Score", "Time", "Moves"};
        ui::Label** results[] = {&screen.scoreLabel, &screen.timeLabel, &screen.movesLabel};
        ui::Label** bests[] = {&screen.bestScoreLabel, &screen.bestTimeLabel, &screen.bestMovesLabel};
        rt::SceneObject** badges[] = {&screen.bestScoreImage, &screen.bestTimeImage, &screen.bestMovesImage};
        // The arrays run in parallel: index i names a row and points at the screen's fields that
        // receive its widgets. The rows lie at 100, 30 and -40.
        for (int i = 0; i < 3; ++i) {
            float y = 100 - 70.0f * i;
            Place(ui::Widgets::MakeText(panel, names[i], names[i], {140, 50}, 28).Owner(), {-150, y});
            auto& value = ui::Widgets::MakeText(panel, std::string(names[i]) + "Value", "", {140, 50}, 30);
            Place(value.Owner(), {0, y});
            *results[i] = &value;
            auto& best = ui::Widgets::MakeText(panel, std::string("Best") + names[i], "", {140, 50}, 26,
                                                 rt::Color::Rgba8(110, 110, 110));
            Place(best.Owner(), {140, y});
            *bests[i] = &best;
            auto& badge = ui::Widgets::MakeImage(panel, std::string("Record") + names[i], {130, 40}, {},
                                                   rt::Color::Rgba8(255, 193, 7));
            Place(badge.Owner(), {140, y});
            Place(ui::Widgets::MakeText(badge.Owner(), "Text", "New record!", {130, 40}, 20).Owner(), {0, 0});
            badge.Owner().SetActive(false);
            *badges[i] = &badge.Owner();
        }
        // Between the results and the buttons: the deal, so it can be played again or shared.
        auto& caption = ui::Widgets::MakeText(panel, "DealCaption", "", {420, 32}, 20, CaptionColor());
        // The last row ends at -65 and the first button begins at -108, so a caption 32 high fits
        // around -88. OnScreenLoaded passes the same point to ShowDealCaption; move both together.
        Place(caption.Owner(), {0, -88});
        caption.Owner().SetActive(false);
        screen.dealCaption = &caption;
        screen.challengeButton = &MakeChallengeButton(panel);
        // Confetti from behind the title and the four aces thrown out from the panel's middle.
        rt::SceneObject& fx = ui::Widgets::Panel(panel, "FxParticles", {10, 10});
        Place(fx, {0, 220});
        auto& confetti = fx.Add<ParticleBurst>();
        confetti.count = 28;
        confetti.spread = 260;
        confetti.lifetime = 1.6;
        confetti.colours = {rt::Color::Rgba8(255, 193, 7), rt::Color::Rgba8(229, 57, 53), rt::Color::Rgba8(30, 136, 229),
                            rt::Color::Rgba8(67, 160, 71)};
        // Both bursts stay inactive until OnScreenLoaded has filled in the results.
        fx.SetActive(false);
        screen.fxParticles = &fx;
        rt::SceneObject& cards = ui::Widgets::Panel(panel, "CardParticles", {10, 10});
        auto& aces = cards.Add<ParticleBurst>();
        aces.count = 8;
        aces.spread = 300;
        aces.lifetime = 1.8;
        aces.size = {32, 45};
        for (Suit suit : {Suit::Spades, Suit::Hearts, Suit::Diamonds, Suit::Clubs})
            aces.sprites.push_back(SpriteNames::Face(Card(suit, Denomination::Ace)));
        cards.SetActive(false);
        screen.cardParticles = &cards;

        auto& newGame = ui::Widgets::MakeButton(panel, "NewGame", "New game", {360, 64});
        Place(newGame.Owner(), {0, -140});
        newGame.OnClick += [&screen] { screen.OnNewGame(); };
        auto& replay = ui::Widgets::MakeButton(panel, "Replay", "Replay", {360, 64}, rt::Color::Rgba8(25, 118, 210));
        Place(replay.Owner(), {0, -220});
        replay.OnClick += [&screen] { screen.OnReplay(); };
    });
}

}  // namespace solitaire::screens
