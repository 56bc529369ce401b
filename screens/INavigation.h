#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/runtime/Completion.h"
#include "screens/ScreenType.h"
#include "screens/SimplePopupIntent.h"
#include "screens/UIScreen.h"

namespace solitaire::screens {

// What a push needs to know about the screen class, without knowing the class.
struct PushRequest {
    ScreenType type;
    std::string overrideTemplate;                                   // empty: the type's own template
    std::function<bool(UIScreenWithoutIntent&)> isWanted;           // the created screen is of the type
    std::function<void(UIScreenWithoutIntent&)> setIntent;          // runs the loading sequence
    bool animated = true;
};

// The screen stack, as every caller sees it. Pops and navigations start at once and return a
// completion that finishes when they are done; awaiting it is optional.
class INavigation {
public:
    virtual ~INavigation() = default;

    virtual Event<UIScreenWithoutIntent*>& ScreenSuspended() = 0;
    virtual Event<UIScreenWithoutIntent*>& ScreenResumed() = 0;
    virtual Event<UIScreenWithoutIntent*>& ScreenPushed() = 0;

    // Pushes a new screen of type S with the intent; null when S has no template.
    template <typename S>
    S* Push(typename S::IntentType intent, bool animated = true) {
        return static_cast<S*>(PushScreen(Request<S>(std::optional(std::move(intent)), animated)));
    }
    template <typename S>
    S* Push(bool animated = true) {
        return static_cast<S*>(PushScreen(Request<S>(std::nullopt, animated)));
    }
    // Pops the top screen without animation (the one below is not resumed), then pushes animated.
    template <typename S>
    S* Replace(typename S::IntentType intent) {
        return static_cast<S*>(ReplaceScreen(Request<S>(std::optional(std::move(intent)), true)));
    }
    template <typename S>
    S* Replace() {
        return static_cast<S*>(ReplaceScreen(Request<S>(std::nullopt, true)));
    }
    // Pops the top screen, waits until it is gone, then pushes; finishes with the new screen
    // (or with the error).
    template <typename S>
    rt::Completion<S*> NavigateTo(typename S::IntentType intent, bool pushWithOpenAnimation, bool popWithCloseAnimation) {
        return Typed<S>(NavigateToScreen(Request<S>(std::optional(std::move(intent)), pushWithOpenAnimation),
                                         popWithCloseAnimation));
    }
    template <typename S>
    rt::Completion<S*> NavigateTo(bool pushWithOpenAnimation, bool popWithCloseAnimation) {
        return Typed<S>(NavigateToScreen(Request<S>(std::nullopt, pushWithOpenAnimation), popWithCloseAnimation));
    }

    // Closes the top screen; finishes when it is gone and the screen below has resumed.
    virtual rt::Signal Pop(bool animated) = 0;
    // Pops until the top screen is an S or only one screen is left.
    template <typename S>
    rt::Signal PopTo(bool animated) {
        return PopUntil([](UIScreenWithoutIntent& s) { return dynamic_cast<S*>(&s) != nullptr; }, animated);
    }
    virtual rt::Signal PopToRoot(bool animated) = 0;
    // PopToRoot, then the root as well.
    virtual rt::Signal PopEverything(bool animated) = 0;
    virtual void ShowPopup(const SimplePopupIntent& popupIntent, bool forceNativePopup = false) = 0;
    // Bottom first.
    virtual const std::vector<UIScreenWithoutIntent*>& Stack() const = 0;
    virtual void DisableInput() = 0;
    virtual void EnableInput() = 0;

    // The type-erased forms behind the templates.
    virtual UIScreenWithoutIntent* PushScreen(PushRequest request) = 0;
    virtual UIScreenWithoutIntent* ReplaceScreen(PushRequest request) = 0;
    virtual rt::Completion<UIScreenWithoutIntent*> NavigateToScreen(PushRequest request, bool popWithCloseAnimation) = 0;
    virtual rt::Signal PopUntil(std::function<bool(UIScreenWithoutIntent&)> isWanted, bool animated) = 0;

private:
    template <typename S>
    static PushRequest Request(std::optional<typename S::IntentType> intent, bool animated) {
        PushRequest request{ScreenType::Of<S>(), {}, {}, {}, animated};
        if (intent) request.overrideTemplate = S::TemplateOverride(*intent);
        request.isWanted = [](UIScreenWithoutIntent& s) { return dynamic_cast<S*>(&s) != nullptr; };
        request.setIntent = [intent = std::move(intent)](UIScreenWithoutIntent& s) mutable {
            static_cast<S&>(s).SetIntent(std::move(intent));
        };
        return request;
    }
    template <typename S>
    static rt::Completion<S*> Typed(rt::Completion<UIScreenWithoutIntent*> erased) {
        rt::Completion<S*> typed;
        erased.OnFinished([erased, typed]() mutable {
            try {
                typed.SetResult(static_cast<S*>(erased.Result()));
            } catch (...) {
                typed.SetException(std::current_exception());
            }
        });
        return typed;
    }
};

}  // namespace solitaire::screens
