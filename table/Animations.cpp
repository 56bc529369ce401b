/*
 * Starts tweens on scene objects by asking the shared tweener for the right kind and passing the
 * result through one helper that applies the caller's options. Timer is the exception: it takes no
 * options and attaches its callback directly.
 */
#include "table/Animations.h"

namespace solitaire::TableAnim {
namespace {

// Takes the options by reference and moves the callbacks out of them, so each set configures one
// tween. The callers pass their own by-value copy, which leaves the original options intact.
rt::Tween Configure(rt::Tween tween, Options& o) {
    if (o.delay > 0) tween.SetDelay(o.delay);
    if (o.curve)
        tween.SetEase(*o.curve);
    else if (o.ease)
        tween.SetEase(*o.ease);
    if (o.onStart) tween.OnStart(std::move(o.onStart));
    if (o.onComplete) tween.OnComplete(std::move(o.onComplete));
    return tween;
}

rt::Tweener& Tweens() { return rt::Tweener::Instance(); }

}  // namespace

rt::Tween MoveLocal(rt::SceneObject& object, rt::Vec3 target, Options o) {
    return Configure(Tweens().LocalMove(object, target, o.duration), o);
}

rt::Tween Move(rt::SceneObject& object, rt::Vec3 target, Options o) {
    return Configure(Tweens().Move(object, target, o.duration), o);
}

rt::Tween MoveLocalY(rt::SceneObject& object, float y, Options o) {
    return Configure(Tweens().LocalMoveY(object, y, o.duration), o);
}

rt::Tween YawTo(rt::SceneObject& object, float degrees, Options o) {
    return Configure(Tweens().LocalYaw(object, degrees, o.duration), o);
}

rt::Tween Value(rt::SceneObject& owner, float from, float to, std::function<void(float)> step, Options o) {
    // The tweener's Value call receives no scene object, so the owner has to be attached
    // separately.
    return Configure(Tweens().Value(from, to, o.duration, std::move(step)).SetTarget(owner), o);
}

rt::Tween Timer(rt::SceneObject& owner, float seconds, std::function<void()> onComplete) {
    return Tweens().Timer(seconds).SetTarget(owner).OnComplete(std::move(onComplete));
}

void SetTimeScale(double scale) { Tweens().SetTimeScale(scale); }

}  // namespace solitaire::TableAnim
