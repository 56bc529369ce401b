// The settings and the screens it opens in the running game: reached by touch from the tab bar,
// applied by the back key with live effect on the table, laid out inside the safe area with
// text that fits in portrait and landscape, and drawn as the golden pictures show.
// SOLITAIRE_UPDATE_GOLDEN=1 writes the pictures instead of comparing.
#include "app/SolitaireApplication.h"
#include "cards/Deck.h"
#include "persistence/Preferences.h"
#include "platform/runtime/Drawables.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/Toggle.h"
#include "screens/DebugInfoScreen.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "screens/PickerPanelScript.h"
#include "screens/SettingsScript.h"
#include "screens/SettingsServices.h"
#include "screens/SimplePopup.h"
#include "screens/TutorialScript.h"
#include "screens/UIManager.h"
#include "table/CardScript.h"
#include "table/SolitaireSessionScript.h"
#include "table/TableEnvironment.h"
#include "tests/app/GoldenPicture.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace solitaire {

namespace {

namespace fs = std::filesystem;
using screens::SettingsScript;

// Every test here starts on a running game with the deal of a fixed number, so tables and pictures
// repeat from run to run. The helpers send pointer events through the scene and then advance the
// host's clock, so a screen has had time to open, close or settle before the next check reads the
// top of the navigation stack.
class SettingsScreensTest : public ::testing::Test, protected HeadlessGame {
public:
    void SetUp() override {
        dataDir = FreshDataDir("solitaire-settings-");
        Launch(dataDir);
        app->StartGameWithDeck(Deck::GetRandomDeck(4242), "new_game", nullptr);
        host->Advance(3.0);  // the deal and the start-up logo are over
    }
    // The screen device is shared by the process and some tests turn it to landscape, so the
    // portrait size is put back for the next one. The game stops before its data folder is
    // removed.
    void TearDown() override {
        ui::Screen::BuiltIn().Resize(540, 960);
        Stop();
        fs::remove_all(dataDir);
    }

    screens::NavigationScreen& Nav() { return *app->Navigation; }
    // Reads the last entry of the stack, so at least one screen must be on it.
    screens::UIScreenWithoutIntent* Top() { return Nav().Stack().back(); }
    template <typename S>
    S* TopAs() {
        // Gives null when the top screen is of another type; the tests use that both to check
        // which screen opened and to choose how to close one.
        return dynamic_cast<S*>(Top());
    }
    // Uses the object's own position as the pointer position, which suits screen controls but not
    // objects on the table. Press and release fall on the same point with no frame between them;
    // the half second afterwards lets the screens react.
    void Tap(const rt::SceneObject& object) {
        rt::Vec2 p = object.Position().XY();
        app->Scene().PointerDown(p);
        app->Scene().PointerUp(p);
        host->Advance(0.5);
    }
    // The settings, opened by a tap on the tab bar's button as a player would.
    SettingsScript& OpenSettings() {
        auto& ui = *screens::UIManager::Instance();
        // The tab bar has a separate panel for each orientation, so the button must come from the
        // one in use now.
        auto& panel = ui.Portrait() ? ui.bottomPanelPortrait : ui.bottomPanelLandscape;
        Tap(panel.settingsButton->Owner());
        auto* settings = TopAs<SettingsScript>();
        EXPECT_NE(settings, nullptr) << "the tab bar's settings button opens the settings";
        return *settings;
    }
    // The touched point depends on the state before the tap: with the centre at x = 400, a switch
    // that is on is touched at 430 and one that is off at 370. A second call therefore touches the
    // other side.
    void Flip(const ui::SwitchSlider& s) {
        rt::Vec2 p = s.Owner().Position().XY() + rt::Vec2{s.IsOn() ? 30.0f : -30.0f, 0};
        app->Scene().PointerDown(p);
        app->Scene().PointerUp(p);
        host->Advance(0.5);
    }
    void Compare(const std::string& name) { golden::Compare(backend->GetRenderer(), name); }

    // Every text of the top screen that is drawn: its measured size against its box.
    std::vector<std::string> TextsThatDoNotFit() {
        auto* measurer = dynamic_cast<const SdlTextMeasurer*>(&rt::TextMeasure::Get());
        EXPECT_NE(measurer, nullptr);
        std::vector<std::string> overflowing;
        // The expectation above records a failure but does not leave the function, so the null
        // pointer has to be stopped here.
        if (!measurer) return overflowing;
        // Boxes and font sizes are in canvas units while the text is measured in pixels, so both
        // are multiplied by the canvas scale before they are compared.
        float scale = ui::Canvas::Of(Top()->Owner())->ScaleFactor();
        for (auto* text : Top()->Owner().GetInChildren<rt::TextRenderer>()) {
            // A text without a box width has nothing to be compared with and is passed over, as
            // are disabled and empty ones.
            if (!text->Enabled() || text->text.empty() || text->box.x <= 0) continue;
            float wrap = text->wrap ? text->box.x * scale : 0;
            rt::Vec2 size = measurer->Measure(text->text, text->fontSize * scale, text->bold, wrap);
            // One pixel of rounding is allowed each way. A box of 200 x 40 at scale 1.5 is 300 x
            // 60 pixels: a text 301 wide passes, one 302 wide is reported.
            if (size.x > text->box.x * scale + 1 || size.y > text->box.y * scale + 1)
                overflowing.push_back("\"" + text->text + "\" " + std::to_string(int(size.x)) + "x" +
                                      std::to_string(int(size.y)) + " in " + std::to_string(int(text->box.x * scale)) + "x" +
                                      std::to_string(int(text->box.y * scale)));
        }
        return overflowing;
    }

    fs::path dataDir;
};

TEST_F(SettingsScreensTest, TheBackKeyAppliesTheSettingsAndTheTableFollowsWithoutANewDeal) {
    SolitaireSessionScript* session = app->session;
    // The session pointer and the serialized deck are both kept, so that a replaced session and a
    // changed deck would each be noticed at the end.
    const std::string deck = app->session->game()->Deck->SerializeToString();
    rt::SceneObject* stock = app->Scene().Find("SessionTableRoot/Table/Waste anchor");
    ASSERT_NE(stock, nullptr);
    const float stockX = stock->Position().x;

    SettingsScript& settings = OpenSettings();
    Flip(*settings.leftHandModeToggle);
    Tap(settings.cardBackground->Owner());
    auto* backs = TopAs<screens::CardDesignPickerPopup>();
    ASSERT_NE(backs, nullptr);
    // The index of the option is the number stored later: option 3 here must come back as card
    // background 3 and as the sprite back_3. The tap also closes the picker, since the next one
    // goes to the settings beneath it.
    Tap(backs->Options()[3]->Owner());
    Tap(settings.tableBackground->Owner());
    auto* tables = TopAs<screens::TableDesignPickerPopup>();
    ASSERT_NE(tables, nullptr);
    Tap(tables->Options()[2]->Owner());
    ASSERT_EQ(Top(), &settings);
    EXPECT_TRUE(app->session->Paused()) << "the game is paused while the settings are shown";

    // The back key is the path that stores the choices; OnCloseClick, used in the next test, drops
    // them.
    app->Scene().BackKey();
    host->Advance(1.0);
    EXPECT_NE(TopAs<screens::GameScreen>(), nullptr) << "the back key applies and closes the settings";
    EXPECT_FALSE(app->session->Paused());
    EXPECT_TRUE(Preferences::Instance().LeftHandMode());
    EXPECT_EQ(Preferences::Instance().CardBackground(), 3);
    EXPECT_EQ(Preferences::Instance().TableBackground(), 2);

    EXPECT_EQ(app->session, session) << "no new deal";
    EXPECT_EQ(app->session->game()->Deck->SerializeToString(), deck);
    stock = app->Scene().Find("SessionTableRoot/TableLeftHand/Waste anchor");  // the left-handed layout
    ASSERT_NE(stock, nullptr);
    // The two layouts mirror each other about x = 0, so a stock at 3 must now stand at -3.
    EXPECT_FLOAT_EQ(stock->Position().x, -stockX) << "the stock moves to the other side at once";
    rt::SceneObject* background = app->Scene().Find("Table background");
    EXPECT_EQ(background->Get<rt::SpriteRenderer>()->sprite, "table_2");
    int backs3 = 0, cards = 0;
    // Hidden cards are included, so one that is not on view cannot keep the old back unnoticed.
    for (auto* card : app->Scene().Find("SessionTableRoot")->GetInChildren<CardScript>(true)) {
        ++cards;
        backs3 += card->Back()->sprite == "back_3";
    }
    // Without this check a search that found no cards would pass the next comparison as 0 == 0.
    EXPECT_GT(cards, 0);
    EXPECT_EQ(backs3, cards) << "every card redraws its back";
}

TEST_F(SettingsScreensTest, TheSolversHintsAreOnByDefaultAndTheirSwitchIsStoredOnlyWhenApplied) {
    SettingsScript& settings = OpenSettings();
    EXPECT_TRUE(settings.solverHintsToggle->IsOn());
    Flip(*settings.solverHintsToggle);
    settings.OnCloseClick();
    host->Advance(1.0);
    EXPECT_TRUE(Preferences::Instance().SolverHints()) << "Cancel stored the switch";

    SettingsScript& again = OpenSettings();
    EXPECT_TRUE(again.solverHintsToggle->IsOn());
    Flip(*again.solverHintsToggle);
    app->Scene().BackKey();
    host->Advance(1.0);
    EXPECT_FALSE(Preferences::Instance().SolverHints());
    EXPECT_FALSE(OpenSettings().solverHintsToggle->IsOn()) << "the screen shows the stored switch";
}

// Each screen at its first look in portrait, for the golden pictures and the fit of its texts.
struct ScreenCase {
    // Names the golden picture as well as the case; a name containing "question" gets no picture
    // comparison, only the check of its texts.
    const char* name;
    std::function<void(SettingsScreensTest&, SettingsScript&)> open;  // from the settings on top
};

TEST_F(SettingsScreensTest, EveryScreenMatchesItsGoldenPictureAndItsTextsFitBothWays) {
    // Fixed figures on the debug screen, so that its picture does not depend on the machine.
    screens::SettingsServices::Instance().debugFacts = [] {
        return screens::DebugFacts{"/home/player/.local/share/solitaire", "1.0.0", "Release", 40960, 102440};
    };
    const ScreenCase cases[] = {
        {"settings_portrait", [](SettingsScreensTest&, SettingsScript&) {}},
        {"settings_card_picker", [](SettingsScreensTest& t, SettingsScript& s) { t.Tap(s.cardBackground->Owner()); }},
        {"settings_table_picker", [](SettingsScreensTest& t, SettingsScript& s) { t.Tap(s.tableBackground->Owner()); }},
        {"settings_rules", [](SettingsScreensTest& t, SettingsScript& s) { t.Tap(*s.Owner().FindDeep("HowToPlay")); }},
        {"settings_debug",
         [](SettingsScreensTest& t, SettingsScript& s) {
             // The debug screen opens only after the full number of taps on the version label.
             for (int i = 0; i < SettingsScript::DebugTapsNeeded; ++i) t.Tap(s.versionLabel->Owner());
         }},
        {"settings_new_game_question", [](SettingsScreensTest& t, SettingsScript& s) { t.Flip(*s.dealThreeToggle); }},
        {"settings_cumulative_question",
         [](SettingsScreensTest& t, SettingsScript& s) {
             // The values are set silently and the Vegas handler is called once by hand, so the
             // flip at the end is the only change of the cumulative switch that is notified, and
             // it starts from value 1.
             s.vegasToggle->SetValueWithoutNotify(1);
             s.OnVegasChanged();
             s.cumulativeToggle->SetValueWithoutNotify(1);
             t.Flip(*s.cumulativeToggle);
         }},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended in landscape, and the pictures are compared in portrait.
        host->Resize(540, 960);
        host->Advance(0.5);
        SettingsScript& settings = OpenSettings();
        c.open(*this, settings);
        host->Advance(1.0);
        if (std::string(c.name).find("question") == std::string::npos) Compare(c.name);
        EXPECT_EQ(TextsThatDoNotFit(), std::vector<std::string>{}) << "portrait";
        // The screen stays open while the window turns, so this checks the new layout of a live
        // screen, not of one opened in landscape.
        host->Resize(960, 540);
        host->Advance(1.0);
        EXPECT_EQ(TextsThatDoNotFit(), std::vector<std::string>{}) << "landscape";
        // Back to the game screen for the next case: Cancel does not store.
        while (!TopAs<screens::GameScreen>()) {
            // Screens are closed from the top down, each in its own way. A picker is left by
            // choosing its first option, which does no lasting harm because the settings below are
            // then cancelled.
            if (auto* popup = TopAs<screens::SimplePopup>()) popup->OnNoButton();
            else if (auto* s = TopAs<SettingsScript>()) s->OnCloseClick();
            else if (auto* picker = TopAs<screens::PickerPanelScript>()) picker->OnOptionClick(*picker->Options()[0]);
            else Top()->Close();
            // Gives the closed screen time to leave the stack before the loop looks at the top
            // again.
            host->Advance(0.5);
        }
    }
}

TEST_F(SettingsScreensTest, TheScreensKeepTheirControlsInsideTheSafeArea) {
    // A phone with a notch of 60 pixels at the top and a home strip of 34 at the bottom.
    auto& device = ui::Screen::BuiltIn();
    device.Resize(540, 960);
    // This rectangle counts y from the bottom: it starts at 34 and is 866 high, so it ends at 900,
    // 60 below the top edge. With y down the same area runs from 60 to 926, which is what the
    // checks below use.
    device.safeArea = {0, 34, 540, 960 - 34 - 60};
    SettingsScript& settings = OpenSettings();
    rt::Rect safe{0, 60, 540, 960 - 34 - 60};  // screen pixels, y down
    // Captures the safe rectangle by reference, so the landscape values assigned later apply to
    // the same checks.
    auto inside = [&](const char* screen) {
        for (auto* selectable : Top()->Owner().GetInChildren<ui::Selectable>()) {
            auto* rect = selectable->Owner().Get<ui::UIRect>();
            rt::Vec2 centre = selectable->Owner().Position().XY();
            // The position is the centre of the control, so half its size on either side gives the
            // edges. With half a pixel allowed, a control 60 high centred at y = 90 passes, while
            // at 89 its top edge is 59 and fails.
            rt::Vec2 half = rect->Size() * 0.5f;
            EXPECT_GE(centre.y - half.y, safe.y - 0.5f) << screen << ": " << selectable->Owner().Name();
            EXPECT_LE(centre.y + half.y, safe.y + safe.h + 0.5f) << screen << ": " << selectable->Owner().Name();
            EXPECT_GE(centre.x - half.x, safe.x - 0.5f) << screen << ": " << selectable->Owner().Name();
            EXPECT_LE(centre.x + half.x, safe.x + safe.w + 0.5f) << screen << ": " << selectable->Owner().Name();
        }
    };
    host->Advance(0.5);
    inside("settings");
    Tap(*settings.Owner().FindDeep("HowToPlay"));
    inside("rules");
    // The rules must be closed first, because the version label tapped next belongs to the
    // settings beneath them.
    TopAs<screens::TutorialScript>()->OnOkClick();
    host->Advance(0.5);
    for (int i = 0; i < SettingsScript::DebugTapsNeeded; ++i) Tap(settings.versionLabel->Owner());
    ASSERT_NE(TopAs<screens::DebugInfoScreen>(), nullptr);
    inside("debug");

    // Turned to landscape with the notch on the left: 50 pixels of the width are not safe.
    host->Resize(960, 540);
    device.Resize(960, 540);
    device.safeArea = {50, 0, 960 - 50, 540};
    // There is no inset at the top or bottom now, so the rectangle reads the same whichever way y
    // is counted.
    safe = {50, 0, 960 - 50, 540};
    host->Advance(0.5);
    inside("debug, landscape");
    // The settings have been open underneath since portrait, so closing the debug screen shows
    // whether a covered screen also took on the new safe area.
    TopAs<screens::DebugInfoScreen>()->OnCloseClick();
    host->Advance(0.5);
    inside("settings, landscape");
    Tap(*settings.Owner().FindDeep("HowToPlay"));
    inside("rules, landscape");
}

}  // namespace

}  // namespace solitaire
