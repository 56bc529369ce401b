/*
 * Advances values over time and runs callbacks as they start, change and end. Add puts a shared
 * state into tweens_ and returns a handle whose chained setters edit that same state. Update moves
 * each state's clock, runs its capture step once the delay has passed, then feeds eased progress
 * to its apply step. Completion and kills go through Finish, a throwing step ends its tween in
 * RunStep, and both set finishedSignal so that awaiters are released.
 */
#include "platform/runtime/Tween.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Log.h"

namespace solitaire::rt {

namespace {
// Frame times summed in floating point (1/60 + 1/60 ...) must reach durations written in decimals.
constexpr double kEpsilon = 1e-9;
}

// ---- Tween handle ----

Tween& Tween::SetDelay(double seconds) {
    // The delay is fixed once the tween has started, because Update keeps subtracting it from the
    // clock to get the running time.
    if (IsActive() && !state_->started) state_->delay = std::max(0.0, seconds);
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (IsActive()) {
        state_->ease = ease;
        // Progress prefers a curve over an ease, so an earlier curve must go for this ease to take
        // effect.
        state_->curve.reset();
    }
    return *this;
}
Tween& Tween::SetEase(AnimationCurve curve) {
    if (IsActive()) state_->curve = std::move(curve);
    return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
    if (IsActive()) state_->realTime = realTime;
    return *this;
}
Tween& Tween::SetLoops(int cycles, LoopType type) {
    if (IsActive()) {
        // Any negative count is stored as -1 and repeats without end; 0 becomes 1, a single cycle.
        state_->loops = cycles < 0 ? -1 : std::max(1, cycles);
        state_->loopType = type;
    }
    return *this;
}
Tween& Tween::OnStart(std::function<void()> step) {
    if (IsActive()) state_->onStart = std::move(step);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> step) {
    if (IsActive()) state_->onComplete = std::move(step);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void(float)> step) {
    if (IsActive()) state_->onUpdate = std::move(step);
    return *this;
}
Tween& Tween::SetTarget(SceneObject& object) {
    if (IsActive()) {
        state_->hasTarget = true;
        state_->target = object.Ref();
    }
    return *this;
}

void Tween::CompleteNow() {
    // Works during the delay too: Finish then starts the tween first, so the start value is
    // captured before the end value is applied.
    if (IsActive()) owner_->Finish(*state_, true);
}

void Tween::Kill(bool complete) {
    if (IsActive()) owner_->Finish(*state_, complete);
}

Signal Tween::WhenFinished() const {
    // Unlike the setters this also serves a tween that has already ended. The signal is set on
    // completion, kill and a failed step alike, so it does not tell which one happened.
    if (!state_) throw std::logic_error("WhenFinished on an empty tween");
    return state_->finishedSignal;
}

// ---- Tweener ----

Tweener& Tweener::Instance() {
    static Tweener instance;
    return instance;
}

// Runs one callback and returns false only if it threw. The exception stops here, so one bad step
// cannot break the update of the other tweens; its own tween ends as killed, without the
// completion step. An empty callback counts as success.
bool Tweener::RunStep(detail::TweenState& s, const std::function<void()>& step, const char* what) {
    if (!step) return true;
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("Tween ") + what + " step threw: " + e.what());
    } catch (...) {
        Logger::Error(LogGroups::System, std::string("Tween ") + what + " step threw");
    }
    // A throwing completion step arrives here with finished already set; Finish then sets the
    // signal itself.
    if (!s.finished) {
        s.finished = s.killed = true;
        if (!s.finishedSignal.IsFinished()) s.finishedSignal.SetResult();
    }
    return false;
}

float Tweener::Progress(const detail::TweenState& s, float linear) const {
    // Odd cycles run backwards: in cycle 1, a linear progress of 0.25 becomes 0.75 before easing.
    if (s.loopType == LoopType::Yoyo && s.cycle % 2 == 1) linear = 1.f - linear;
    if (s.curve) return s.curve->Evaluate(std::clamp(linear, 0.f, 1.f));
    // A tween without an ease of its own looks up the default on each call, so changing the
    // default affects tweens already running.
    return EaseValue(s.ease.value_or(defaultEase_), linear);
}

void Tweener::Start(detail::TweenState& s) {
    s.started = true;
    // The start value is read before the start step runs, so changes made by that step do not
    // alter it.
    if (!RunStep(s, s.capture, "start-value")) return;
    RunStep(s, s.onStart, "start");
}

void Tweener::Finish(detail::TweenState& s, bool complete) {
    // Makes ending a tween idempotent, including a Kill called from its own completion step.
    if (s.finished) return;
    if (complete) {
        if (s.hasTarget && !s.target) {
            complete = false;  // its object is gone: nothing to move, no step to run
        } else {
            if (!s.started) {
                Start(s);
                // The start steps may have thrown or killed the tween, and then no end value must
                // be applied.
                if (s.finished) return;
            }
            // The last cycle decides where the tween rests: a Yoyo with 2 loops ends in cycle 1,
            // whose progress 1 turns into 0, back at the start value. An endless tween ends in its
            // current cycle.
            if (s.loops > 0) s.cycle = s.loops - 1;  // the end of the last cycle
            const float end = Progress(s, 1.f);
            if (!RunStep(s, [&] { if (s.apply) s.apply(end); }, "update")) return;
            if (s.onUpdate && !RunStep(s, [&] { s.onUpdate(1.f); }, "update")) return;
        }
    }
    // Set before the completion step, so that the step sees an ended tween. The signal follows
    // after the step.
    s.finished = true;
    s.killed = !complete;
    if (complete) RunStep(s, s.onComplete, "completion");
    if (!s.finishedSignal.IsFinished()) s.finishedSignal.SetResult();
}

void Tweener::Update(double scaledDelta, double realDelta) {
    // Steps may add or clear tweens, so the loop walks a copy, which also keeps the states alive.
    // A tween added during this pass first advances in the next one.
    auto snapshot = tweens_;
    for (auto& ptr : snapshot) {
        detail::TweenState& s = *ptr;
        if (s.finished) continue;
        if (s.hasTarget && !s.target) {
            Finish(s, false);
            continue;
        }
        // The clock includes the delay. Negative deltas count as 0, and timeScale_ applies to
        // real-time tweens as well.
        s.clock += std::max(0.0, s.realTime ? realDelta : scaledDelta) * timeScale_;
        if (!s.started) {
            if (s.clock + kEpsilon < s.delay) continue;
            Start(s);
            if (s.finished) continue;
        }
        double run = s.clock - s.delay;
        // Carries surplus time over, possibly through several cycles: with duration 1, 3 loops and
        // 2.5 seconds run, cycle becomes 2 and run 0.5. The last cycle is left to Finish, and a
        // zero duration is kept out because it would never use up any time.
        while (s.duration > 0 && run + kEpsilon >= s.duration && (s.loops < 0 || s.cycle + 1 < s.loops)) {
            ++s.cycle;  // into the next cycle, keeping the time beyond the end
            s.clock -= s.duration;
            run -= s.duration;
            if (run < 0) {  // within epsilon of the end
                run = 0;
                s.clock = s.delay;
            }
        }
        // A zero duration finishes here as soon as the delay is over, which also keeps the
        // division below from dividing by zero.
        if (s.duration <= 0 || run + kEpsilon >= s.duration) {
            Finish(s, true);
            continue;
        }
        const float linear = float(run / s.duration);
        const float eased = Progress(s, linear);
        if (!RunStep(s, [&] { if (s.apply) s.apply(eased); }, "update")) continue;
        if (s.onUpdate) RunStep(s, [&] { s.onUpdate(linear); }, "update");
    }
    // Ended tweens are removed only after the pass, so tweens_ can hold finished states between
    // updates.
    std::erase_if(tweens_, [](const auto& t) { return t->finished; });
}

Tween Tweener::Add(double duration, std::function<void()> capture, std::function<void(float)> apply,
                   SceneObject* target) {
    auto s = std::make_shared<detail::TweenState>();
    s->duration = std::max(0.0, duration);
    s->capture = std::move(capture);
    s->apply = std::move(apply);
    if (target) {
        s->hasTarget = true;
        s->target = target->Ref();
    }
    tweens_.push_back(s);
    return Tween(s, this);
}

namespace {
// Builds an object tween: `read` gets the start value, `write` sets an interpolated one.
template <typename V, typename Read, typename Write>
auto ObjectTween(SceneObject& object, V target, Read read, Write write) {
    // Both steps look the object up on each call and do nothing once it is gone. The start value
    // is shared because the steps are separate closures: capture writes what apply reads.
    auto ref = object.Ref();
    auto from = std::make_shared<V>();
    auto capture = [ref, from, read] {
        if (auto* o = ref.Get()) *from = read(*o);
    };
    auto apply = [ref, from, target, write](float e) {
        if (auto* o = ref.Get()) write(*o, *from + (target - *from) * e);
    };
    return std::make_pair(std::function<void()>(capture), std::function<void(float)>(apply));
}
}  // namespace

// Uses the caller's parameters object and duration by name and returns from the calling function.
// The expressions see the object as o and the new value as v.
#define RT_OBJECT_TWEEN(V, target, readExpr, writeExpr)                                                       \
    do {                                                                                                      \
        auto fns = ObjectTween<V>(                                                                            \
            object, target, [](SceneObject & o) -> V { return readExpr; },                                    \
            [](SceneObject & o, V v) { writeExpr; });                                                         \
        return Add(duration, std::move(fns.first), std::move(fns.second), &object);                           \
    } while (0)

Tween Tweener::Move(SceneObject& object, Vec3 to, double duration) {
    RT_OBJECT_TWEEN(Vec3, to, o.Position(), o.SetPosition(v));
}
Tween Tweener::MoveX(SceneObject& object, float x, double duration) {
    // Rereads the position on each write and replaces one axis, so tweens on different axes of one
    // object can run together.
    RT_OBJECT_TWEEN(float, x, o.Position().x, { Vec3 p = o.Position(); p.x = v; o.SetPosition(p); });
}
Tween Tweener::MoveY(SceneObject& object, float y, double duration) {
    RT_OBJECT_TWEEN(float, y, o.Position().y, { Vec3 p = o.Position(); p.y = v; o.SetPosition(p); });
}
Tween Tweener::MoveZ(SceneObject& object, float z, double duration) {
    RT_OBJECT_TWEEN(float, z, o.Position().z, { Vec3 p = o.Position(); p.z = v; o.SetPosition(p); });
}
Tween Tweener::LocalMove(SceneObject& object, Vec3 to, double duration) {
    RT_OBJECT_TWEEN(Vec3, to, o.LocalPosition(), o.SetLocalPosition(v));
}
Tween Tweener::LocalMoveX(SceneObject& object, float x, double duration) {
    RT_OBJECT_TWEEN(float, x, o.LocalPosition().x, { Vec3 p = o.LocalPosition(); p.x = v; o.SetLocalPosition(p); });
}
Tween Tweener::LocalMoveY(SceneObject& object, float y, double duration) {
    RT_OBJECT_TWEEN(float, y, o.LocalPosition().y, { Vec3 p = o.LocalPosition(); p.y = v; o.SetLocalPosition(p); });
}
Tween Tweener::LocalMoveZ(SceneObject& object, float z, double duration) {
    RT_OBJECT_TWEEN(float, z, o.LocalPosition().z, { Vec3 p = o.LocalPosition(); p.z = v; o.SetLocalPosition(p); });
}
Tween Tweener::Rotate(SceneObject& object, float degrees, double duration) {
    // Interpolates the plain number and does not seek the shorter way round: from 350 to 10, the
    // halfway point is 180.
    RT_OBJECT_TWEEN(float, degrees, o.Rotation(), o.SetRotation(v));
}
Tween Tweener::LocalRotate(SceneObject& object, float degrees, double duration) {
    RT_OBJECT_TWEEN(float, degrees, o.LocalRotation(), o.SetLocalRotation(v));
}
Tween Tweener::LocalYaw(SceneObject& object, float degrees, double duration) {
    RT_OBJECT_TWEEN(float, degrees, o.LocalYaw(), o.SetLocalYaw(v));
}
Tween Tweener::Scale(SceneObject& object, Vec3 to, double duration) {
    RT_OBJECT_TWEEN(Vec3, to, o.LocalScale(), o.SetLocalScale(v));
}

#undef RT_OBJECT_TWEEN

// The start is fixed at the call, so no capture is needed. No target is set: KillAll finds this
// tween only after SetTarget.
Tween Tweener::Value(float from, float to, double duration, std::function<void(float)> setter) {
    auto apply = [from, to, setter = std::move(setter)](float e) {
        if (setter) setter(from + (to - from) * e);
    };
    return Add(duration, nullptr, apply, nullptr);
}

Tween Tweener::Value(std::function<float()> getter, std::function<void(float)> setter, float to, double duration) {
    auto from = std::make_shared<float>(0.f);
    // The getter runs when the tween starts, after any delay; without one the start value is 0.
    auto capture = [from, getter = std::move(getter)] { *from = getter ? getter() : 0.f; };
    auto apply = [from, to, setter = std::move(setter)](float e) {
        if (setter) setter(*from + (to - *from) * e);
    };
    return Add(duration, capture, apply, nullptr);
}

Tween Tweener::Value3(Vec3 from, Vec3 to, double duration, std::function<void(Vec3)> setter) {
    auto apply = [from, to, setter = std::move(setter)](float e) {
        if (setter) setter(from + (to - from) * e);
    };
    return Add(duration, nullptr, apply, nullptr);
}

// Changes no value; it only lets time pass until the completion step and the signal.
Tween Tweener::Timer(double duration) { return Add(duration, nullptr, nullptr, nullptr); }

Tween Tweener::Custom(std::function<void()> capture, std::function<void(float)> apply, double duration) {
    return Add(duration, std::move(capture), std::move(apply), nullptr);
}

size_t Tweener::KillAll(SceneObject& object, bool complete) {
    size_t n = 0;
    auto snapshot = tweens_;
    for (auto& s : snapshot) {
        // Tweens without a target are left alone, and the count covers only those still
        // unfinished.
        if (s->finished || !s->hasTarget || s->target.Get() != &object) continue;
        Finish(*s, complete);
        ++n;
    }
    return n;
}

void Tweener::KillEverything() {
    auto snapshot = tweens_;
    // Applies no end values and runs no completion steps, but still sets the signals.
    for (auto& s : snapshot) Finish(*s, false);
    tweens_.clear();
}

size_t Tweener::ActiveCount() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished; }));
}

}  // namespace solitaire::rt
