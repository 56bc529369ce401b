#pragma once
#include <functional>
#include <vector>

#include "platform/runtime/TouchArea.h"
#include "screens/INavigation.h"
#include "screens/UIScreen.h"
#include "screens/UIScreenFactory.h"

namespace solitaire::ui {
class INativeDialogs;
}

namespace solitaire::screens {

// The screen stack: creates screens from their templates under Content, suspends and resumes
// them as they lose and regain the top, animates their opening and closing, blocks input while
// a screen animates its closing, and shows confirmation popups. Itself a screen (the container).
class NavigationScreen : public UIScreenWithoutIntent, public INavigation {
public:
    // Scene configuration.
    rt::SceneObject* Content = nullptr;  // where new screens are created; null: this object
    bool DisableHiddenScreens = false;
    bool FinishAnimationsOnDisabledScreens = false;
    bool UseSortingOverrides = false;
    bool UseNativePopups = false;
    bool DisableInputUponAnimations = true;
    int StartingSortingOrder = 0;
    int SortingOrderIncrement = 100;
    rt::SceneObject* UIBlocker = nullptr;  // shown while input is blocked
    UIScreenFactory* Factory = nullptr;    // null: UIScreenFactory::Instance()
    ui::INativeDialogs* Dialogs = nullptr;  // null: ui::NativeDialogs::Instance()

    bool InputEnabled() const { return inputEnabled_; }
    rt::TouchReceiver* Receiver() const { return receiver_; }

    Event<UIScreenWithoutIntent*>& ScreenSuspended() override { return screenSuspended_; }
    Event<UIScreenWithoutIntent*>& ScreenResumed() override { return screenResumed_; }
    Event<UIScreenWithoutIntent*>& ScreenPushed() override { return screenPushed_; }

    rt::Signal Pop(bool animated) override;
    rt::Signal PopToRoot(bool animated) override;
    rt::Signal PopEverything(bool animated) override;
    void ShowPopup(const SimplePopupIntent& popupIntent, bool forceNativePopup = false) override;
    const std::vector<UIScreenWithoutIntent*>& Stack() const override { return stack_; }
    void DisableInput() override;
    void EnableInput() override;

    UIScreenWithoutIntent* PushScreen(PushRequest request) override;
    UIScreenWithoutIntent* ReplaceScreen(PushRequest request) override;
    rt::Completion<UIScreenWithoutIntent*> NavigateToScreen(PushRequest request, bool popWithCloseAnimation) override;
    rt::Signal PopUntil(std::function<bool(UIScreenWithoutIntent&)> isWanted, bool animated) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The top screen's controls take the keys (the screen's KeyFocus), unless it types them itself.
    void RouteKey(char key);
    rt::Task<void> PopInternal(bool animated);
    rt::Task<void> PopAndResume(bool animated, rt::Signal done);
    rt::Task<void> PopEverythingTask(bool animated, rt::Signal done);
    rt::Task<void> NavigateToTask(PushRequest request, bool popWithCloseAnimation,
                                  rt::Completion<UIScreenWithoutIntent*> done);
    void ResumeLast();
    UIScreenFactory& TheFactory() const;

    std::vector<UIScreenWithoutIntent*> stack_;
    Event<UIScreenWithoutIntent*> screenSuspended_, screenResumed_, screenPushed_;
    rt::TouchReceiver* receiver_ = nullptr;
    bool inputEnabled_ = true;
    Subscription<char> keys_;
};

}  // namespace solitaire::screens
