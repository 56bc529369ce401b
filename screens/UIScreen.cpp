/*
 * Default behaviour shared by screens: lifecycle logging, open and close animations, and closing
 * through the navigation stack. The open animation looks up the animator and stores it; the close
 * animation reuses that pointer and ends at once when it is null. Both are coroutines that set a
 * trigger, then poll the animator's state name until it reaches an end state.
 */
#include "screens/UIScreen.h"

#include "platform/ui/Animator.h"
#include "screens/INavigation.h"

namespace solitaire::screens {

void UIScreenWithoutIntent::OnClose() { Logger::Info(LogGroups::UI, TypeName() + " closed."); }

void UIScreenWithoutIntent::OnResume() {
    IsSuspended = false;
    Logger::Info(LogGroups::UI, TypeName() + " resumed.");
}

void UIScreenWithoutIntent::OnSuspend() {
    IsSuspended = true;
    Logger::Info(LogGroups::UI, TypeName() + " suspended.");
}

ui::Animator* UIScreenWithoutIntent::FindAnimator() const {
    if (auto* own = Owner().Get<ui::Animator>()) return own;
    auto below = Owner().GetInChildren<ui::Animator>(true);
    return below.empty() ? nullptr : below.front();
}

rt::Task<void> UIScreenWithoutIntent::StartOpenAnimation() {
    animator = FindAnimator();
    if (!animator || !animator->HasController()) co_return;
    animator->SetTrigger(OpenTrigger);
    rt::ObjectRef object = animator->Owner().Ref();
    for (;;) {
        // The object may be destroyed during a wait, so the reference is tested before the raw
        // animator pointer is used.
        if (!object || animator->IsRemoved()) co_return;
        const std::string& state = animator->CurrentStateName();
        // A close begun while opening may skip "Idle", so "Close" ends this wait too.
        if (state == IdleState || state == CloseState) co_return;
        co_await rt::WaitSeconds(AnimationPollSeconds);
    }
}

rt::Task<void> UIScreenWithoutIntent::StartCloseAnimation() {
    if (!animator || !animator->HasController()) co_return;
    animator->SetTrigger(CloseTrigger);
    rt::ObjectRef object = animator->Owner().Ref();
    for (;;) {
        // An animator that is gone or switched off can never reach "Off": stop waiting for it.
        if (!object || animator->IsRemoved() || !animator->IsActiveAndEnabled()) co_return;
        if (animator->CurrentStateName() == OffState) co_return;
        co_await rt::WaitSeconds(AnimationPollSeconds);
    }
}

void UIScreenWithoutIntent::Close() {
    if (!Navigation) return;
    const auto& stack = Navigation->Stack();
    // Pop is not told which screen to remove, so a covered screen calling it would close the one
    // above.
    if (stack.empty() || stack.back() != this) {
        Logger::Warning(LogGroups::UI, TypeName() + " asked to close while it is not the top screen.");
        return;
    }
    (void)Navigation->Pop(true);
}

void UIScreenWithoutIntent::OnAndroidBackPressed() {
    if (AndroidBackClosesScreen) Close();
}

}  // namespace solitaire::screens
