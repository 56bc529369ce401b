/*
 * Connects a state machine to a scene object by passing it triggers and frame time; without a
 * controller there is no machine, and calls do nothing or return empty values. FinishAnimations
 * settles a whole subtree, first its animators and then its tweens.
 */
#include "platform/ui/Animator.h"

#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Tween.h"

namespace solitaire::ui {

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // A new machine starts in its initial state and poses at once; the old one's state and pending
    // triggers are dropped.
    machine_ = controller ? std::make_unique<AnimatorStateMachine>(std::move(controller)) : nullptr;
}

void Animator::SetTrigger(const std::string& trigger) {
    if (machine_) machine_->SetTrigger(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) {
    if (machine_) machine_->ResetTrigger(trigger);
}

const std::string& Animator::CurrentStateName() const { return machine_ ? machine_->CurrentStateName() : empty_; }

float Animator::NormalizedTime() const { return machine_ ? machine_->NormalizedTime() : 0; }

void Animator::Advance(float seconds) {
    if (machine_) machine_->Update(seconds);
}

void Animator::FinishCurrentState() {
    if (!machine_ || machine_->CurrentStateLoops()) return;
    float normalized = machine_->NormalizedTime();
    if (normalized >= 1) return;
    // A state of 2 seconds at 0.25 gets the missing 1.5 seconds. This goes through the normal
    // update, so a following state is entered as well.
    machine_->Update(machine_->CurrentStateLength() * (1 - normalized));
}

void Animator::Update(double dt) {
    if (!machine_) return;
    Advance(float(useRealTime ? GetScene().Time().unscaledDeltaTime : dt));
}

namespace {
void CompleteTweens(rt::SceneObject& object, rt::Tweener& tweens) {
    tweens.CompleteAll(object);
    for (rt::SceneObject* child : object.Children()) CompleteTweens(*child, tweens);
}
}  // namespace

void FinishAnimations(rt::SceneObject& root, rt::Tweener* tweens) {
    for (Animator* animator : root.GetInChildren<Animator>(true)) animator->FinishCurrentState();
    CompleteTweens(root, tweens ? *tweens : rt::Tweener::Instance());
}

}  // namespace solitaire::ui
