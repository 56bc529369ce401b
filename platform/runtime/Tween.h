#pragma once
// The tweening facility: animates a value from what it is when the tween starts (after its delay)
// to a target over a duration.
//
//   rt::Tweener& tweens = rt::Tweener::Instance();       // the frame loop updates this one
//   tweens.LocalMove(card, {0, 0, 0}, 0.2).SetDelay(0.15).SetEase(rt::Ease::InQuad)
//         .OnComplete([ref = card.Ref()] { if (ref) ref->SetLocalPosition({}); });
//   tweens.LocalYaw(card, 180, 0.3).SetEase(rt::Ease::InOutQuad);
//   tweens.Value(-d, 3.5f, 3.5 + d, [&](float v) { ... });   // a plain value
//   tweens.Timer(0.25).OnComplete(next);                      // a wait with a completion step
//   co_await tween.WhenFinished();                            // inside a Task
//
// Timing. Every Update adds the frame's time (scaled frame time, or real frame time for tweens
// with SetRealTime()) multiplied by the facility's own TimeScale() to the tween's clock. When the
// clock passes the delay the tween starts: it reads the start value, runs its start step, and
// applies progress (clock − delay) / duration in the same update; when progress reaches 1 it
// applies the exact end value, then runs its completion step. A zero duration completes on the
// first update after the delay. Tweens are updated in creation order; one created during an
// update is first updated by the next Update. Angles interpolate as plain numbers (0 to 180 is a
// half turn, 0 to 360 a full one).
//
// Ease: the default is DefaultEase() (OutQuad unless changed); SetEase(curve) uses an authored
// AnimationCurve evaluated at the linear progress instead (the end value is the curve's value at 1,
// so a curve ending at 0 returns the object to its start).
// CompleteNow(): jumps to the end at once (starting the tween first if its delay was still
// running, so its start step runs too), then runs the completion step. Kill(): stops without the
// completion step (Kill(true) is CompleteNow()). Tweens on a scene object die silently with it.
// A step that throws is logged and kills its tween.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/Completion.h"
#include "platform/runtime/Ease.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/SceneObject.h"

namespace solitaire::rt {

class Tweener;

// Restart: every cycle runs from the start value to the target. Yoyo: every second cycle runs
// back from the target to the start value.
enum class LoopType { Restart, Yoyo };

namespace detail {
struct TweenState {
    double duration = 0, delay = 0, clock = 0;
    bool realTime = false, started = false, finished = false, killed = false;
    int loops = 1;  // cycles in all; -1: endless
    int cycle = 0;  // the cycle running now, from 0
    LoopType loopType = LoopType::Restart;
    std::optional<Ease> ease;  // none: the facility's default
    std::optional<AnimationCurve> curve;
    bool hasTarget = false;
    ObjectRef target;
    std::function<void()> capture;         // reads the start value
    std::function<void(float)> apply;      // eased progress, may leave [0, 1] with curves
    std::function<void()> onStart, onComplete;
    std::function<void(float)> onUpdate;   // linear progress after each apply
    Signal finishedSignal;
};
}  // namespace detail

// A handle on one tween; cheap to copy. Setters on a finished tween do nothing; SetDelay only
// works until the tween has started.
class Tween {
public:
    Tween() = default;
    Tween& SetDelay(double seconds);
    Tween& SetEase(Ease ease);
    Tween& SetEase(AnimationCurve curve);
    Tween& SetRealTime(bool realTime = true);
    // Plays `cycles` times (-1: until killed or completed); the completion step runs once, at
    // the end of the last cycle. CompleteNow() on an endless tween ends its current cycle.
    Tween& SetLoops(int cycles, LoopType type = LoopType::Restart);
    Tween& OnStart(std::function<void()> step);
    Tween& OnComplete(std::function<void()> step);
    Tween& OnUpdate(std::function<void(float progress)> step);
    // Ties the tween to an object (the object tweens do this themselves): it dies with it.
    Tween& SetTarget(SceneObject& object);

    void CompleteNow();
    void Kill(bool complete = false);
    bool IsActive() const { return state_ && !state_->finished; }
    bool IsStarted() const { return state_ && state_->started; }
    bool WasKilled() const { return state_ && state_->killed; }
    double Duration() const { return state_ ? state_->duration : 0; }
    double Delay() const { return state_ ? state_->delay : 0; }
    // Finishes when the tween completes or is killed; std::logic_error for an empty handle.
    Signal WhenFinished() const;

private:
    friend class Tweener;
    Tween(std::shared_ptr<detail::TweenState> s, Tweener* owner) : state_(std::move(s)), owner_(owner) {}
    std::shared_ptr<detail::TweenState> state_;
    Tweener* owner_ = nullptr;
};

class Tweener {
public:
    Tweener() = default;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    static Tweener& Instance();

    void Update(double scaledDelta, double realDelta);

    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    Ease DefaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

    // Scene-object tweens (the object's world or local placement).
    Tween Move(SceneObject& object, Vec3 worldTarget, double duration);
    Tween MoveX(SceneObject& object, float worldX, double duration);
    Tween MoveY(SceneObject& object, float worldY, double duration);
    Tween MoveZ(SceneObject& object, float worldZ, double duration);
    Tween LocalMove(SceneObject& object, Vec3 target, double duration);
    Tween LocalMoveX(SceneObject& object, float x, double duration);
    Tween LocalMoveY(SceneObject& object, float y, double duration);
    Tween LocalMoveZ(SceneObject& object, float z, double duration);
    Tween Rotate(SceneObject& object, float worldDegrees, double duration);  // in-plane
    Tween LocalRotate(SceneObject& object, float degrees, double duration);
    Tween LocalYaw(SceneObject& object, float degrees, double duration);     // about the vertical axis
    Tween Scale(SceneObject& object, Vec3 localScale, double duration);

    // Plain values.
    Tween Value(float from, float to, double duration, std::function<void(float)> setter);
    Tween Value(std::function<float()> getter, std::function<void(float)> setter, float to, double duration);
    Tween Value3(Vec3 from, Vec3 to, double duration, std::function<void(Vec3)> setter);
    Tween Timer(double duration);
    // Any value: `capture` reads the start, `apply` receives the eased progress.
    Tween Custom(std::function<void()> capture, std::function<void(float)> apply, double duration);

    // Of the tweens on `object` (not its children).
    size_t KillAll(SceneObject& object, bool complete = false);
    size_t CompleteAll(SceneObject& object) { return KillAll(object, true); }
    void KillEverything();
    size_t ActiveCount() const;

private:
    friend class Tween;
    Tween Add(double duration, std::function<void()> capture, std::function<void(float)> apply, SceneObject* target);
    void Start(detail::TweenState& s);
    void Finish(detail::TweenState& s, bool complete);
    float Progress(const detail::TweenState& s, float linear) const;
    bool RunStep(detail::TweenState& s, const std::function<void()>& step, const char* what);

    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    double timeScale_ = 1;
    Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace solitaire::rt
