/*
 * Plays an animator's states over time. The shared controller holds the states and transitions,
 * while each machine keeps its current state, the seconds spent in it and the triggers still
 * waiting. Triggers and ended states both lead through Enter, which restarts the time, and Pose
 * then passes the normalised time to the state's callback. current_ points into the controller's
 * vector, so the states must not be added to or removed while a machine uses them.
 */
#include "platform/ui/AnimatorController.h"

#include <algorithm>
#include <cmath>

namespace solitaire::ui {

const AnimatorState* AnimatorController::Find(const std::string& name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    // An unknown initial name falls back to the first state; with no states at all current_ stays
    // null, which the other methods check for.
    const AnimatorState* initial = controller_->Find(controller_->initialState);
    if (!initial && !controller_->states.empty()) initial = &controller_->states.front();
    Enter(initial);
    Pose();
}

void AnimatorStateMachine::SetTrigger(const std::string& trigger) {
    if (!HasPendingTrigger(trigger)) pending_.push_back(trigger);
    // A trigger takes effect when it is fired, so that whoever fired it sees the new state.
    if (ApplyPendingTrigger()) Pose();
}

void AnimatorStateMachine::ResetTrigger(const std::string& trigger) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), trigger), pending_.end());
}

bool AnimatorStateMachine::HasPendingTrigger(const std::string& trigger) const {
    return std::find(pending_.begin(), pending_.end(), trigger) != pending_.end();
}

// Tries the oldest trigger first and, for each, the transitions in their listed order. A trigger
// that matches nothing stays queued without blocking later ones. At most one is consumed per call,
// and the return straight after the erase matters because `it` is no longer valid.
bool AnimatorStateMachine::ApplyPendingTrigger() {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        for (const auto& t : controller_->transitions) {
            if (t.trigger != *it) continue;
            if (!t.from.empty() && t.from != CurrentStateName()) continue;
            const AnimatorState* target = controller_->Find(t.to);
            if (!target) continue;
            pending_.erase(it);
            Enter(target);
            return true;
        }
    }
    return false;
}

void AnimatorStateMachine::Enter(const AnimatorState* state) {
    current_ = state;
    time_ = 0;
}

float AnimatorStateMachine::NormalizedTime() const {
    if (!current_) return 0;
    // A state without length counts as finished, which also avoids dividing by zero.
    if (current_->length <= 0) return 1;
    return time_ / current_->length;
}

bool AnimatorStateMachine::CurrentStateEnded() const {
    return current_ && !current_->loop && NormalizedTime() >= 1;
}

bool AnimatorStateMachine::IsPlaying() const {
    if (!current_ || current_->loop) return false;
    return NormalizedTime() < 1 || !current_->next.empty();
}

void AnimatorStateMachine::Update(float seconds) {
    if (!current_) return;
    // A trigger that had no transition when fired may match now that the state has changed.
    ApplyPendingTrigger();
    float remaining = std::max(0.0f, seconds);
    // Several short states may pass within one update; the bound stops a cycle of zero-length
    // states from spinning forever.
    for (int guard = 0; guard < 64; ++guard) {
        if (current_->loop || current_->length <= 0) {
            if (current_->length > 0) time_ += remaining;
            remaining = 0;
        } else {
            // Unused time carries over: with length 0.5, time_ 0.4 and 0.3 seconds to play, 0.1
            // ends this state and 0.2 goes to the next. Play can set time_ past the length, making
            // `left` negative; the max below keeps that from adding time.
            float left = current_->length - time_;
            if (remaining < left) {
                time_ += remaining;
                remaining = 0;
            } else {
                time_ = current_->length;
                remaining -= std::max(0.0f, left);
            }
        }
        if (!current_->loop && NormalizedTime() >= 1 && !current_->next.empty()) {
            const AnimatorState* next = controller_->Find(current_->next);
            // An unknown next state, or one naming itself, is not entered, so the state rests on
            // its last pose.
            if (next && next != current_) {
                Pose();  // the state's last pose before the next one begins
                Enter(next);
                continue;
            }
        }
        if (remaining <= 0) break;
        if (current_->loop || current_->length <= 0) break;
    }
    Pose();
}

void AnimatorStateMachine::Play(const std::string& state, float normalizedTime) {
    const AnimatorState* s = controller_->Find(state);
    if (!s) return;
    Enter(s);
    time_ = std::max(0.0f, normalizedTime) * s->length;
    Pose();
}

void AnimatorStateMachine::Pose() {
    if (!current_ || !current_->pose) return;
    float t = NormalizedTime();
    // A looping state at 2.25 plays is posed at 0.25; a non-looping one is held at 1.
    if (current_->loop && current_->length > 0) t = t - std::floor(t);
    else t = std::min(t, 1.0f);
    current_->pose(t);
}

}  // namespace solitaire::ui
