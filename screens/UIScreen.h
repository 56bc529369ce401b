#pragma once
#include <exception>
#include <optional>
#include <string>

#include "platform/Log.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Task.h"
#include "screens/ScreenType.h"
#include "screens/SimplePopupIntent.h"

namespace solitaire::ui {
class Animator;
}

namespace solitaire::screens {

class INavigation;
class NavigationScreen;

// Base of every screen: a component on the root object of the screen's view.
class UIScreenWithoutIntent : public rt::Component {
public:
    static constexpr const char* OpenTrigger = "Open";
    static constexpr const char* CloseTrigger = "Close";
    static constexpr const char* IdleState = "Idle";
    static constexpr const char* CloseState = "Close";
    static constexpr const char* OffState = "Off";
    static constexpr double AnimationPollSeconds = 0.1;

    bool Transparent = false;              // an opaque screen hides the one below (DisableHiddenScreens)
    bool AndroidBackClosesScreen = true;
    bool IsSuspended = false;
    ui::Animator* animator = nullptr;    // remembered by the open animation
    NavigationScreen* Parent = nullptr;    // the container
    INavigation* Navigation = nullptr;
    int SortingOrder = 0;                  // set when the container gives screens their own layers
    bool KeyboardFocus = true;             // its controls take the keys while it is on top

    // A key the screen handles itself (typing), which the keyboard focus leaves alone.
    virtual bool TakesKey(char) const { return false; }

    virtual void OnClose();
    virtual void OnResume();
    virtual void OnSuspend();
    virtual rt::Task<void> StartOpenAnimation();
    virtual rt::Task<void> StartCloseAnimation();
    virtual void SkipOpenAnimation() {}
    virtual void CloseAnimationComplete() {}
    // Pops this screen (animated) when it is the top of its navigation.
    virtual void Close();
    virtual void OnAndroidBackPressed();

    std::string TypeName() const { return ReadableTypeName(typeid(*this)); }
    // The screen's animator: on its object, else the first one below it.
    ui::Animator* FindAnimator() const;
};

// Base of screens that take an intent. Screens without parameters use EmptyIntent and are
// pushed with no intent object (Intent stays empty).
template <typename TIntent>
class UIScreen : public UIScreenWithoutIntent {
public:
    using IntentType = TIntent;
    std::optional<TIntent> Intent;

    // Another template to build the screen from for this intent; empty: the screen's own.
    static std::string TemplateOverride(const TIntent&) { return {}; }

    // Stores the intent and runs the loading sequence (the container calls it when pushing).
    void SetIntent(std::optional<TIntent> intent) {
        Intent = std::move(intent);
        OnScreenLoading();
        Owner().StartTask(LoadSequence(), TypeName() + " loading");
    }

protected:
    // Completes with true when the screen's content is ready (default: at once).
    virtual rt::Task<bool> LoadScreenAsync() { co_return true; }
    virtual void OnScreenLoading() {}
    virtual void OnScreenLoadFailed() {}
    virtual void OnScreenLoaded() {}

private:
    rt::Task<void> LoadSequence() {
        bool loaded = false;
        try {
            loaded = co_await LoadScreenAsync();
        } catch (const std::exception& e) {
            Logger::Error(LogGroups::UI, TypeName() + " loading failed: " + e.what());
        }
        if (loaded) OnScreenLoaded();
        else OnScreenLoadFailed();
    }
};

}  // namespace solitaire::screens
