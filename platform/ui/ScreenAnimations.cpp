/*
 * Builds animator controllers that open and close a screen by driving one number, shown, from 0
 * (away) to 1 (in place). Make supplies the states and timing, while Pop and Slide supply the pose
 * that turns the number into a scale or an offset.
 */
#include "platform/ui/ScreenAnimations.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace solitaire::ui {

namespace {
// Fast at first, then slowing: half the time gives 0.75 of the way.
float EaseOut(float t) { return 1 - (1 - t) * (1 - t); }
}  // namespace

std::shared_ptr<AnimatorController> ScreenAnimations::Make(std::function<void(float shown)> pose) {
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Idle";
    controller->states = {
        {"Idle", 1, true, "", [pose](float) { pose(1); }},
        {"Open", OpenSeconds, false, "Idle", [pose](float t) { pose(EaseOut(t)); }},
        {"Close", CloseSeconds, false, "Off", [pose](float t) { pose(1 - EaseOut(t)); }},
        {"Off", 1, true, "", [pose](float) { pose(0); }},
    };
    controller->transitions = {{"Open", "", "Open"}, {"Close", "", "Close"}};
    return controller;
}

std::shared_ptr<AnimatorController> ScreenAnimations::Pop(rt::SceneObject& target) {
    // The controller may outlive its target, so the pose holds a reference and does nothing once
    // the object is gone.
    rt::ObjectRef ref = target.Ref();
    return Make([ref](float shown) {
        if (rt::SceneObject* o = ref.Get()) {
            float s = 0.85f + 0.15f * shown;
            o->SetLocalScale({s, s, 1});
        }
    });
}

std::shared_ptr<AnimatorController> ScreenAnimations::Slide(rt::SceneObject& target) {
    rt::ObjectRef ref = target.Ref();
    return Make([ref](float shown) {
        // Shown 0 puts the element one full height below its place, 0.5 half a height; an element
        // with no size yet moves by at least 1.
        if (rt::SceneObject* o = ref.Get())
            if (auto* rect = o->Get<UIRect>()) rect->anchoredPosition.y = -(1 - shown) * std::max(rect->Size().y, 1.0f);
    });
}

}  // namespace solitaire::ui
