#pragma once
#include <memory>

#include "platform/ui/AnimatorController.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {

// Ready-made animator controllers for screens. States: "Idle" (shown, looping), "Open"
// (plays, then "Idle"), "Close" (plays, then "Off"), "Off" (hidden, looping); triggers "Open"
// and "Close" from any state. The animator starts in "Idle", so a screen shown without its
// open animation is simply there.
struct ScreenAnimations {
    static constexpr float OpenSeconds = 0.25f;
    static constexpr float CloseSeconds = 0.2f;

    // The element grows from 85 % to full size on opening and shrinks away on closing (popups).
    static std::shared_ptr<AnimatorController> Pop(rt::SceneObject& target);
    // The element slides in from below the screen and back out (full screens). Moves its
    // UIRect's anchored position by the height of its rectangle.
    static std::shared_ptr<AnimatorController> Slide(rt::SceneObject& target);
    // The states and triggers with the given poses (p in 0..1 through the state).
    static std::shared_ptr<AnimatorController> Make(std::function<void(float shown)> pose);
};

}  // namespace solitaire::ui
