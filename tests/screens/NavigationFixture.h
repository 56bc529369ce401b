/*
 * Builds a small scene with a navigation stack and a set of test screens, and drives it with a
 * hand-moved clock so that animations and loads take exact amounts of time. The constructor wires
 * the factory and the input blocker into NavigationScreen, registers a template for each test
 * screen and steps the loop once. Tests then push and pop screens, advance time with Run or Frame,
 * and read the outcome from the stack, the journal or the captured log lines.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/runtime/FrameLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/NativeDialogs.h"
#include "platform/ui/ScreenAnimations.h"
#include "platform/ui/UIRect.h"
#include "screens/NavigationScreen.h"
#include "screens/ScreenManager.h"
#include "screens/SimplePopup.h"
#include "screens/UIPanel.h"

namespace solitaire::navtest {

using namespace screens;

// What the test screens did, in order ("GameScreen resumed", "Loaded 7", ...).
inline std::vector<std::string>& Journal() {
    // The static inside an inline function is one object for the whole program, so screens and
    // tests see the same journal. The fixture's constructor empties it, as it outlives each test.
    static std::vector<std::string> journal;
    return journal;
}

// The empty screens differ only in their type, which is enough for the tests to tell them apart by
// TypeName on the stack.
struct GameScreen : UIScreen<EmptyIntent> {};
struct SettingsScript : UIScreen<EmptyIntent> {};
struct DebugInfoScreen : UIScreen<EmptyIntent> {};
struct NumberIntent {
    int number = 0;
    bool alternative = false;
};
struct NumberScreen : UIScreen<NumberIntent> {
    // Both templates hold a NumberScreen, so the intent changes the look that is built but not the
    // type that Push returns.
    static std::string TemplateOverride(const NumberIntent& intent) { return intent.alternative ? "NumberScreen Wide" : ""; }
    void OnScreenLoading() override { Journal().push_back("Loading " + std::to_string(Intent->number)); }
    void OnScreenLoaded() override { Journal().push_back("Loaded " + std::to_string(Intent->number)); }
};
struct FailingScreen : UIScreen<EmptyIntent> {
    rt::Task<bool> LoadScreenAsync() override {
        // Waiting one frame makes the load outlast Push, so a test can look at the stack both
        // before and after the failure.
        co_await rt::NextFrame();
        co_return false;
    }
    void OnScreenLoadFailed() override { Journal().push_back("Load failed"); }
    void OnScreenLoaded() override { Journal().push_back("Loaded"); }
};
struct ThrowingScreen : UIScreen<EmptyIntent> {
    // The exception comes out in the middle of a pop, which lets a test see how the navigation
    // recovers.
    void OnClose() override { throw std::runtime_error("boom"); }
};

// A screen with an animator: "Open" takes 0.25 s, "Close" 0.2 s.
template <typename S>
rt::Template Animated() {
    return [](rt::SceneObject& root) {
        root.Add<ui::UIRect>().Stretch();
        root.Add<S>();
        root.Add<ui::Animator>().SetController(ui::ScreenAnimations::Make([](float) {}));
    };
}
template <typename S>
rt::Template Plain() {
    return [](rt::SceneObject& root) {
        root.Add<ui::UIRect>().Stretch();
        root.Add<S>();
    };
}

struct NavigationTest : ::testing::Test {
    // Members are built in the order of declaration, and the loop takes the clock and the scene,
    // so both must stand above it.
    rt::ManualClock clock;
    rt::Scene scene;
    rt::FrameLoop loop{clock, scene};
    UIScreenFactory factory;
    NavigationScreen* nav = nullptr;
    rt::SceneObject* blocker = nullptr;
    std::vector<std::string> logLines;

    NavigationTest() {
        Journal().clear();
        // The sink captures this fixture, so the destructor has to reset it before logLines is
        // gone.
        Logger::SetSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
        rt::SceneObject& panel = scene.CreateObject("UI Panel", nullptr, rt::Layers::UI);
        panel.Add<ui::Canvas>();
        rt::SceneObject& container = panel.CreateChild("Navigation");
        container.Add<ui::UIRect>().Stretch();
        nav = &container.Add<NavigationScreen>();
        nav->Factory = &factory;
        blocker = &panel.CreateChild("Blocker");
        blocker->SetActive(false);
        nav->UIBlocker = blocker;

        factory.Add<GameScreen>("GameScreen", Plain<GameScreen>());
        factory.Add<SettingsScript>("SettingsScript", Animated<SettingsScript>());
        factory.Add<DebugInfoScreen>("DebugInfoScreen", Plain<DebugInfoScreen>());
        factory.Add<NumberScreen>("NumberScreen", Plain<NumberScreen>());
        // Renaming the root after the plain build leaves a mark by which a test can tell which
        // template was used.
        factory.Add<NumberScreen>("NumberScreen Wide", [](rt::SceneObject& root) {
            Plain<NumberScreen>()(root);
            root.SetName("Wide");
        });
        factory.Add<FailingScreen>("FailingScreen", Plain<FailingScreen>());
        factory.Add<ThrowingScreen>("ThrowingScreen", Plain<ThrowingScreen>());
        SimplePopup::Register(factory);
        loop.Step();
    }
    ~NavigationTest() override { Logger::SetSink(nullptr); }

    void Run(double seconds) { rt::RunFor(loop, clock, seconds); }
    void Frame() { rt::RunFrames(loop, clock, 1); }
    bool Logged(const std::string& text) const {
        for (const auto& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> StackNames() const {
        // Names run from the root to the top screen, so the last one is the screen in front.
        std::vector<std::string> names;
        for (auto* s : nav->Stack()) names.push_back(s->TypeName());
        return names;
    }
};

}  // namespace solitaire::navtest
