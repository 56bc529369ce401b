#pragma once
#include <memory>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/ui/AnimatorController.h"

namespace solitaire::rt {
class SceneObject;
class Tweener;
}

namespace solitaire::ui {

// An animator on a scene object: plays its controller's states every frame (scaled frame time,
// or real time with useRealTime) and takes triggers. Screens use the triggers "Open" and "Close"
// and the states "Idle", "Close" and "Off".
class Animator : public rt::Component {
public:
    bool useRealTime = false;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    bool HasController() const { return machine_ != nullptr; }
    AnimatorStateMachine* Machine() const { return machine_.get(); }

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    // The current state of the first layer ("" without a controller).
    const std::string& CurrentStateName() const;
    float NormalizedTime() const;
    void Advance(float seconds);
    // Jumps a running non-looping state to its end (length × (1 − normalised time)).
    void FinishCurrentState();
    // Every frame while a state plays, none while it holds a looping pose.
    double SecondsUntilWake() const override { return machine_ && machine_->IsPlaying() ? 0 : rt::Never; }

protected:
    void Update(double dt) override;

private:
    std::unique_ptr<AnimatorStateMachine> machine_;
    std::string empty_;
};

// Jumps every animator below an object (the object included, inactive ones too) to the end of
// its running non-looping state, and completes the tweens running on those objects (null: the
// process's tweener).
void FinishAnimations(rt::SceneObject& root, rt::Tweener* tweens = nullptr);

}  // namespace solitaire::ui
