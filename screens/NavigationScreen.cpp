/*
 * Keeps a vector of screens, bottom first, and runs pushes, pops and replacements over it. A push
 * creates the object from a template, suspends the old top, adds the new screen to the vector and
 * only then hands over the intent. The pops go through one coroutine that takes the screen off the
 * vector before any animation, so code running meanwhile already sees the new top. Resuming the
 * screen below is a separate step, which replacing and navigating leave out because another screen
 * follows at once. Typed keys and native popups also pass through here, and one input flag is
 * shared by the closing animation and the key routing.
 */
#include "screens/NavigationScreen.h"

#include <algorithm>
#include <typeinfo>

#include "platform/runtime/Scene.h"
#include "platform/ui/Animator.h"
#include "platform/ui/KeyFocus.h"
#include "platform/ui/NativeDialogs.h"
#include "screens/SimplePopup.h"

namespace solitaire::screens {

// Uses a touch receiver already present on this object or above it and adds one only when there is
// none. DisableInput and EnableInput later switch this same receiver. The container is its own
// Navigation and Parent, as it is for the screens it pushes.
void NavigationScreen::Awake() {
    receiver_ = Owner().GetInParent<rt::TouchReceiver>();
    if (!receiver_) receiver_ = &Owner().Add<rt::TouchReceiver>();
    Navigation = this;
    Parent = this;
    keys_ = Subscription<char>(GetScene().OnTypedKey, [this](char key) { RouteKey(key); });
}

void NavigationScreen::RouteKey(char key) {
    if (!inputEnabled_ || stack_.empty()) return;
    ui::INativeDialogs& dialogs = Dialogs ? *Dialogs : ui::NativeDialogs::Instance();
    if (dialogs.IsShowing()) return;  // the dialog in front takes the keys
    UIScreenWithoutIntent* top = stack_.back();
    // TakesKey is asked before the focus is touched, so a key the screen uses itself never reaches
    // its controls as well. A screen without KeyboardFocus is not asked at all.
    if (!top->KeyboardFocus || top->TakesKey(key) || !top->Owner().ActiveInHierarchy()) return;
    auto* focus = top->Owner().Get<ui::KeyFocus>();
    // The focus component is created on the first key that gets this far, so screens that never
    // receive one carry none.
    if (!focus) focus = &top->Owner().Add<ui::KeyFocus>();
    focus->Key(key);
}

void NavigationScreen::OnDestroy() {
    keys_.Reset();
    // The screens die with the container's objects; nothing may point at them any more.
    stack_.clear();
}

UIScreenFactory& NavigationScreen::TheFactory() const { return Factory ? *Factory : UIScreenFactory::Instance(); }

UIScreenWithoutIntent* NavigationScreen::PushScreen(PushRequest request) {
    UIScreenFactory& factory = TheFactory();
    const ScreenTemplate* entry = factory.Find(request.type);
    // Checked before anything changes: with no template for the type, the old top is neither
    // suspended nor hidden and the caller gets null. An unknown override is milder, since it only
    // logs a warning and falls back to the type's own template.
    if (!entry) return nullptr;
    if (!request.overrideTemplate.empty()) {
        if (const ScreenTemplate* other = factory.FindByName(request.overrideTemplate)) entry = other;
        else Logger::Warning(LogGroups::UI, "Template '" + request.overrideTemplate + "' not found; using '" + entry->name + "'.");
    }

    UIScreenWithoutIntent* top = stack_.empty() ? nullptr : stack_.back();
    if (top) {
        top->OnSuspend();
        screenSuspended_.Raise(top);
    }

    rt::SceneObject* content = Content ? Content : &Owner();
    rt::SceneObject& object = GetScene().Instantiate(entry->build, content, entry->name, content->Layer());
    auto* screen = object.Get<UIScreenWithoutIntent>();
    // An override may name a template that builds a different class. The templates in INavigation
    // static_cast the result to S, so a mismatch must end here. The old top was already suspended,
    // hence the matching OnResume and event before returning null.
    if (!screen || !request.isWanted(*screen)) {
        Logger::Error(LogGroups::UI, "Template '" + entry->name + "' carries no " + request.type.name + ".");
        object.Destroy();
        if (top) {
            top->OnResume();
            screenResumed_.Raise(top);
        }
        return nullptr;
    }
    screen->Navigation = this;
    screen->Parent = this;
    // Listeners run before the screen is in stack_ and before it has its intent, so Stack() still
    // ends with the previous top at this point.
    screenPushed_.Raise(screen);

    // A transparent screen leaves the one below active, because it stays visible. Running
    // animations are finished before the deactivation, while the object is still active.
    if (DisableHiddenScreens && !screen->Transparent && top) {
        if (FinishAnimationsOnDisabledScreens) ui::FinishAnimations(top->Owner());
        top->Owner().SetActive(false);
    }

    if (UseSortingOverrides) {
        // Its own drawing order (nearer by its order) and its own touch receiver.
        screen->SortingOrder = StartingSortingOrder + SortingOrderIncrement * int(stack_.size() + 1);
        rt::Vec3 p = object.LocalPosition();
        object.SetLocalPosition({p.x, p.y, -float(screen->SortingOrder)});
        if (!object.Get<rt::TouchReceiver>()) object.Add<rt::TouchReceiver>();
    }

    stack_.push_back(screen);

    if (request.animated) object.StartTask(screen->StartOpenAnimation(), screen->TypeName() + " open");
    else screen->SkipOpenAnimation();

    // Comes last because it runs the loading sequence: by now the screen is on the stack, has its
    // Navigation and has started or skipped its opening.
    request.setIntent(*screen);
    return screen;
}

// Removes the top screen and closes it without resuming the one below; callers decide that.
// Without animation there is no suspension point, so the whole removal happens in one go.
// Exceptions from OnClose or the animation are logged here and do not reach the awaiting caller.
rt::Task<void> NavigationScreen::PopInternal(bool animated) {
    if (stack_.empty()) co_return;
    UIScreenWithoutIntent* screen = stack_.back();
    stack_.pop_back();
    // The object can be destroyed by others while the animation runs, so it is held by a reference
    // that is asked again before Destroy instead of by a plain pointer.
    rt::ObjectRef object = screen->Owner().Ref();
    bool blocked = false;
    std::string error;
    try {
        screen->OnClose();
        if (animated) {
            DisableInput();
            blocked = true;
            co_await screen->StartCloseAnimation();
            blocked = false;
            EnableInput();
        }
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "\n  at " + ReadableTypeName(typeid(e)) + " thrown while closing " +
                ReadableTypeName(typeid(*screen));
    } catch (...) {
        error = "unknown error\n  while closing " + ReadableTypeName(typeid(*screen));
    }
    if (!error.empty()) {
        // Input blocked for the animation must not stay blocked because the animation failed.
        if (blocked) EnableInput();
        Logger::Error(LogGroups::UI, "NavigationScreen::PopInternal exception: " + error);
        co_return;
    }
    if (rt::SceneObject* o = object.Get()) o->Destroy();
}

void NavigationScreen::ResumeLast() {
    if (stack_.empty()) return;
    UIScreenWithoutIntent* top = stack_.back();
    // Reactivated before OnResume, so the screen handles the call as an active object. This undoes
    // the hiding done in PushScreen and changes nothing for a screen that was never hidden.
    if (DisableHiddenScreens) top->Owner().SetActive(true);
    top->OnResume();
    screenResumed_.Raise(top);
}

rt::Task<void> NavigationScreen::PopAndResume(bool animated, rt::Signal done) {
    co_await PopInternal(animated);
    ResumeLast();
    done.SetResult();
}

rt::Signal NavigationScreen::Pop(bool animated) {
    rt::Signal done;
    Owner().StartTask(PopAndResume(animated, done), "NavigationScreen pop");
    return done;
}

// With a stack of four and an empty `isWanted`, three screens are removed and the bottom one is
// resumed. The last screen is never tested or popped. The signal returned is already finished, so
// awaiting it does not wait for closing animations.
rt::Signal NavigationScreen::PopUntil(std::function<bool(UIScreenWithoutIntent&)> isWanted, bool animated) {
    // Each removal takes its screen off the stack at once, before any animation.
    while (stack_.size() > 1 && !(isWanted && isWanted(*stack_.back())))
        Owner().StartTask(PopInternal(animated), "NavigationScreen pop");
    ResumeLast();
    rt::Signal done;
    done.SetResult();
    return done;
}

rt::Signal NavigationScreen::PopToRoot(bool animated) { return PopUntil({}, animated); }

rt::Task<void> NavigationScreen::PopEverythingTask(bool animated, rt::Signal done) {
    co_await PopToRoot(animated);
    co_await Pop(true);
    done.SetResult();
}

rt::Signal NavigationScreen::PopEverything(bool animated) {
    rt::Signal done;
    Owner().StartTask(PopEverythingTask(animated, done), "NavigationScreen pop everything");
    return done;
}

// The unanimated removal has finished before PushScreen runs, so the push treats the screen below
// the replaced one as the old top and suspends it.
UIScreenWithoutIntent* NavigationScreen::ReplaceScreen(PushRequest request) {
    Owner().StartTask(PopInternal(false), "NavigationScreen replace");
    request.animated = true;
    return PushScreen(std::move(request));
}

rt::Task<void> NavigationScreen::NavigateToTask(PushRequest request, bool popWithCloseAnimation,
                                                rt::Completion<UIScreenWithoutIntent*> done) {
    try {
        co_await PopInternal(popWithCloseAnimation);
        // Copied first because the request is moved into PushScreen, yet the error message still
        // needs the name.
        std::string name = request.type.name;
        UIScreenWithoutIntent* screen = PushScreen(std::move(request));
        // A null from PushScreen becomes an exception, so whoever awaits the completion gets
        // either a real screen or an error.
        if (!screen) throw std::runtime_error("Can't push screen '" + name + "'.");
        done.SetResult(screen);
    } catch (...) {
        done.SetException(std::current_exception());
    }
}

rt::Completion<UIScreenWithoutIntent*> NavigationScreen::NavigateToScreen(PushRequest request,
                                                                          bool popWithCloseAnimation) {
    rt::Completion<UIScreenWithoutIntent*> done;
    Owner().StartTask(NavigateToTask(std::move(request), popWithCloseAnimation, done), "NavigationScreen navigate");
    return done;
}

void NavigationScreen::ShowPopup(const SimplePopupIntent& popupIntent, bool forceNativePopup) {
    if (!UseNativePopups && !forceNativePopup) {
        // The built-in popup view serves when the game has not authored its own.
        if (!TheFactory().Has(ScreenType::Of<SimplePopup>())) SimplePopup::Register(TheFactory());
        Push<SimplePopup>(popupIntent, true);
        return;
    }
    ui::INativeDialogs& dialogs = Dialogs ? *Dialogs : ui::NativeDialogs::Instance();
    // The actions are copied into the handlers because `popupIntent` is only a reference and the
    // answer may come after this call has returned.
    auto yes = popupIntent.YesButtonAction;
    auto no = popupIntent.NoButtonAction;
    if (popupIntent.HasNoButton) {
        dialogs.ShowDialog(popupIntent.Title, popupIntent.Message,
                           {popupIntent.YesButtonText, popupIntent.NoButtonText}, [yes, no](int answer) {
                               // Answers are indexes into the button list: 0 is the yes button,
                               // and anything else counts as no. Either action may be empty.
                               if (answer == 0) {
                                   if (yes) yes();
                               } else if (no) {
                                   no();
                               }
                           });
    } else {
        dialogs.ShowDialog(popupIntent.Title, popupIntent.Message, {popupIntent.YesButtonText}, [yes](int) {
            if (yes) yes();
        });
    }
}

// The flag is set even when DisableInputUponAnimations is off; then typed keys stop while touches
// go on. Calls are not counted, so a single EnableInput ends the block however many times it was
// requested.
void NavigationScreen::DisableInput() {
    inputEnabled_ = false;
    if (!DisableInputUponAnimations) return;
    if (receiver_) receiver_->SetEnabled(false);
    if (UIBlocker) UIBlocker->SetActive(true);
}

void NavigationScreen::EnableInput() {
    inputEnabled_ = true;
    if (!DisableInputUponAnimations) return;
    if (receiver_) receiver_->SetEnabled(true);
    if (UIBlocker) UIBlocker->SetActive(false);
}

}  // namespace solitaire::screens
