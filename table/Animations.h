#pragma once
#include "platform/runtime/Ease.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Tween.h"

#include <functional>
#include <optional>

// The table's animations, on the runtime's tweening facility: a value of a scene object runs
// from its value when the animation starts to a target over a duration, after a delay, shaped
// by an ease or an authored curve, with optional steps at the start and at the end. Tweens on
// an object die with it, and the facility's time scale speeds all of them alike.
namespace solitaire::TableAnim {

struct Options {
    float duration = 0;
    float delay = 0;
    std::optional<rt::Ease> ease;  // none: the facility's default
    const rt::AnimationCurve* curve = nullptr;  // replaces the ease when set (copied at the call)
    std::function<void()> onStart;
    std::function<void()> onComplete;
};

rt::Tween MoveLocal(rt::SceneObject& object, rt::Vec3 target, Options options);
rt::Tween Move(rt::SceneObject& object, rt::Vec3 worldTarget, Options options);
rt::Tween MoveLocalY(rt::SceneObject& object, float y, Options options);
rt::Tween YawTo(rt::SceneObject& object, float degrees, Options options);
// A free value handed to `step` on every update; tied to `owner` so it dies with it.
rt::Tween Value(rt::SceneObject& owner, float from, float to, std::function<void(float)> step, Options options);
rt::Tween Timer(rt::SceneObject& owner, float seconds, std::function<void()> onComplete);

void SetTimeScale(double scale);

}  // namespace solitaire::TableAnim
