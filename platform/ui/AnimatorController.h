#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace solitaire::ui {

// One state of an animator: how long it plays, whether it loops, where it goes when it ends,
// and how it poses its object at a normalised time (0 at the start, 1 at the end of one play).
struct AnimatorState {
    std::string name;
    float length = 0;    // seconds of one play; 0 ends at once
    bool loop = false;
    std::string next;    // entered when a non-looping state ends; empty: stays on its last pose
    std::function<void(float normalizedTime)> pose;
};

// A trigger moves the animator from a state (any state when `from` is empty) to another.
struct AnimatorTransition {
    std::string trigger;
    std::string from;
    std::string to;
};

// The authored description of an animator; shared by every animator built from it.
struct AnimatorController {
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string initialState;

    const AnimatorState* Find(const std::string& name) const;
};

// The state machine of one animator: current state, its normalised time, pending triggers.
// Triggers are kept until a transition consumes them, as the screens expect: firing "Close"
// while an "Open" is under way still closes the screen.
class AnimatorStateMachine {
public:
    explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller);

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool HasPendingTrigger(const std::string& trigger) const;

    // Advances by seconds: plays the state, follows its end and any pending trigger, poses.
    void Update(float seconds);
    // Jumps to a state at a normalised time and poses it.
    void Play(const std::string& state, float normalizedTime = 0);

    const std::string& CurrentStateName() const { return current_ ? current_->name : empty_; }
    bool IsInState(const std::string& name) const { return CurrentStateName() == name; }
    // Time in the current state divided by its length (grows past 1 for looping states).
    float NormalizedTime() const;
    float CurrentStateLength() const { return current_ ? current_->length : 0; }
    bool CurrentStateLoops() const { return current_ && current_->loop; }
    // A non-looping state that has played to its end and has no next state to go to.
    bool CurrentStateEnded() const;
    // Whether updates change the pose: a non-looping state is still playing or about to go on to
    // its next state. Looping states hold one pose here (screens' Idle and Off).
    bool IsPlaying() const;

    const AnimatorController& Controller() const { return *controller_; }

private:
    bool ApplyPendingTrigger();
    void Enter(const AnimatorState* state);
    void Pose();

    std::shared_ptr<const AnimatorController> controller_;
    const AnimatorState* current_ = nullptr;
    float time_ = 0;
    std::vector<std::string> pending_;
    std::string empty_;
};

}  // namespace solitaire::ui
