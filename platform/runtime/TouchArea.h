#pragma once
// Touch input on scene objects.
//
//   auto& area = button.Add<rt::TouchArea>();
//   area.size = {200, 80};
//   area.OnTap += [](const rt::TouchEvent&) { ... };
//
// A press goes to the front-most enabled TouchArea under the pointer (front to back in drawing
// order: higher layers first, then nearer depth, then later in tree order); only that area sees the
// touch, so a full-screen area blocks everything behind it. The pressed area then receives
// OnDrag for every pointer move and OnRelease when the pointer lifts (wherever it is), and
// OnTap after OnRelease when the pointer lifted inside the area without having moved further than
// `tapSlop` screen pixels from the press. When the pressed area is disabled or destroyed while
// pressed, the touch is dropped without release or tap.
// A TouchReceiver that is disabled keeps touches from every area below its object (the screens'
// input blocking).
// An area that `claimsDrags` (a scrolling list) takes over a touch that began on an area below
// it once the pointer has moved mostly up or down further than that area's `tapSlop`: the
// first area gets OnCancel (no release, no tap), the claiming one OnPress and then the drags.
// A mouse wheel turned over an area goes to the nearest area at or above it with OnWheel
// handlers.
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace solitaire::rt {

struct TouchEvent {
    int pointer = 0;
    Vec2 screen{};          // pixels, y down
    Vec2 world{};           // on the area's layer
    Vec2 pressScreen{};     // where the touch began
    int clicks = 1;         // 2 for the second press of a double click, and so on
};

struct WheelEvent {
    Vec2 screen{};          // pixels, y down
    float steps = 0;        // notches turned; positive away from the player (towards the top)
};

class TouchArea : public Component {
public:
    Vec2 size{1, 1};        // local box, centred on `center`
    Vec2 center{};
    float tapSlop = 12;     // screen pixels
    bool claimsDrags = false;

    Event<const TouchEvent&> OnPress, OnDrag, OnRelease, OnTap, OnCancel;
    Event<const WheelEvent&> OnWheel;

    bool IsPressed() const { return pressed_; }
    const TouchEvent& LastEvent() const { return last_; }
    bool ContainsWorld(Vec2 world) const;

protected:
    void OnDisable() override;

private:
    friend class Scene;
    bool pressed_ = false;
    TouchEvent last_{};
};

class TouchReceiver : public Component {};

}  // namespace solitaire::rt
