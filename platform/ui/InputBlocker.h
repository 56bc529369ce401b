#pragma once
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/TouchArea.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {

// A full-screen element that swallows every touch that reaches it (it is the front-most area
// under any point of the screen while it is active), optionally dimming what lies behind.
// OnTouched tells its owner about taps on it (a dialog's outside).
class InputBlocker : public rt::Component {
public:
    Event<> OnTouched;
    rt::TouchArea& Touch() const { return *touch_; }

    // A blocker stretched over `parent` (an interface element or the canvas), drawn with `dim`.
    static InputBlocker& Create(rt::SceneObject& parent, const char* name = "Input Blocker",
                                rt::Color dim = rt::Color::Clear());

protected:
    void Awake() override;

private:
    rt::TouchArea* touch_ = nullptr;
};

}  // namespace solitaire::ui
