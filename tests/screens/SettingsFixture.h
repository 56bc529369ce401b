#pragma once
// The settings screens on a navigation of their own, with their real templates, a fresh
// settings store that counts its writes, a catalogue of named test designs and recording
// stand-ins for what the application supplies. Time moves only when a test runs frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "persistence/Preferences.h"
#include "platform/LinkOpener.h"
#include "platform/SettingsStore.h"
#include "platform/runtime/FrameLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "screens/CustomizationManager.h"
#include "screens/GameScreens.h"
#include "screens/NavigationScreen.h"
#include "screens/SettingsScript.h"
#include "screens/SettingsServices.h"
#include "screens/SimplePopup.h"

namespace solitaire::settingstest {

using screens::SettingsScript;

// Counts the values written, so that "stores nothing" can be seen.
struct CountingStore : MemorySettingsStore {
    int writes = 0;
    void SetInt(const std::string& key, int value) override {
        ++writes;
        MemorySettingsStore::SetInt(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        ++writes;
        MemorySettingsStore::SetString(key, value);
    }
};

struct RecordingOpener : platform::ILinkOpener {
    std::vector<std::string> opened;
    platform::LinkResult Open(const std::string& link) override {
        if (!platform::IsOpenableLink(link)) return {false, "refused " + link};
        opened.push_back(link);
        return {true, {}};
    }
};

struct SettingsTest : ::testing::Test {
    rt::ManualClock clock;
    rt::Scene scene;
    rt::FrameLoop loop{clock, scene};
    screens::UIScreenFactory factory;
    screens::NavigationScreen* nav = nullptr;
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    RecordingOpener opener;
    std::vector<std::string> events;  // analytics, banner and pause calls in order
    int newGames = 0;
    Preferences& prefs = Preferences::Instance();

    SettingsTest() {
        Settings::Install(store);
        prefs.SetBuildFlags({});
        prefs.SetDesignCounts({6, 5});
        scene.SetScreenSize({540, 960});
        ui::Screen::BuiltIn().Resize(540, 960);
        rt::SceneObject& panel = scene.CreateObject("UI Panel", nullptr, rt::Layers::UI);
        panel.Add<ui::Canvas>();
        rt::SceneObject& container = panel.CreateChild("Navigation");
        container.Add<ui::UIRect>().Stretch();
        nav = &container.Add<screens::NavigationScreen>();
        nav->Factory = &factory;
        screens::RegisterGameScreens(factory);
        screens::SimplePopup::Register(factory);
        screens::RegisterSettingsScreens(factory);

        auto& catalogue = screens::CustomizationManager::Instance();
        catalogue.CardBacks.clear();
        for (int i = 0; i < 6; ++i) catalogue.CardBacks.push_back({"back_" + std::to_string(i), "back_" + std::to_string(i)});
        catalogue.TableBackgrounds.clear();
        for (int i = 0; i < 5; ++i)
            catalogue.TableBackgrounds.push_back({"table_" + std::to_string(i), "thumb_" + std::to_string(i)});

        auto& services = screens::SettingsServices::Instance();
        services = {};
        services.appVersion = "2.3.4";
        services.trackEvent = [this](const std::string& name) { events.push_back(name); };
        services.startGameRandomDeck = [this] { ++newGames; };
        services.hideBanner = [this] { events.push_back("banner hidden"); };
        services.showBanner = [this] { events.push_back("banner shown"); };
        services.linkOpener = &opener;
        screens::GameScreen::PauseSession() = [this](bool pause) { events.push_back(pause ? "paused" : "resumed"); };

        nav->Push<screens::GameScreen>(false);
        Run(0.1);
    }
    ~SettingsTest() override {
        screens::SettingsServices::Instance() = {};
        screens::GameScreen::PauseSession() = nullptr;
        Settings::Install(nullptr);
    }

    void Run(double seconds) { rt::RunFor(loop, clock, seconds); }
    // Opens the settings as the tab bar does and lets the opening finish.
    SettingsScript& Open() {
        SettingsScript* s = nav->Push<SettingsScript>(true);
        EXPECT_NE(s, nullptr);
        Run(0.5);
        store->writes = 0;
        return *s;
    }
    template <typename S>
    S* Top() const {
        return nav->Stack().empty() ? nullptr : dynamic_cast<S*>(nav->Stack().back());
    }
    std::string TopName() const { return nav->Stack().empty() ? "" : nav->Stack().back()->TypeName(); }

    // Screen points of a switch's two ends (the UI layer's world is screen pixels).
    rt::Vec2 Left(const ui::SwitchSlider& s) const { return s.Owner().Position().XY() + rt::Vec2{-30, 0}; }
    rt::Vec2 Right(const ui::SwitchSlider& s) const { return s.Owner().Position().XY() + rt::Vec2{30, 0}; }
    rt::Vec2 Centre(const rt::SceneObject& o) const { return o.Position().XY(); }
    void Tap(rt::Vec2 at) {
        scene.PointerDown(at);
        scene.PointerUp(at);
    }
    // A tap on the side where the knob is: the release flips the switch.
    void Flip(const ui::SwitchSlider& s) {
        Tap(s.IsOn() ? Right(s) : Left(s));
        Run(0.4);
    }
    void Answer(const std::string& button) {
        auto* popup = Top<screens::SimplePopup>();
        ASSERT_NE(popup, nullptr) << "no popup open; top is " << TopName();
        (button == "Yes" ? popup->yesButton : popup->noButton)->Click();
        Run(0.5);
    }
};

}  // namespace solitaire::settingstest
