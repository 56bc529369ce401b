/*
 * Builds an element whose touch area covers its whole rectangle and reports taps through
 * OnTouched. A helper component passes each layout size on to the touch area, since the blocker
 * itself does not listen to layout.
 */
#include "platform/ui/InputBlocker.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"

namespace solitaire::ui {

namespace {
// Keeps the touch area over the whole element.
struct BlockerArea : rt::Component, IRectListener {
    void OnRectLayout(rt::Vec2 size) override {
        // Looked up on each layout, so an area that has been removed is simply skipped.
        if (auto* touch = Owner().Get<rt::TouchArea>()) touch->size = size;
    }
};
}  // namespace

void InputBlocker::Awake() {
    touch_ = Owner().Get<rt::TouchArea>();
    if (!touch_) touch_ = &Owner().Add<rt::TouchArea>();
    touch_->size = {1e6f, 1e6f};  // until the first layout
    touch_->tapSlop = 1e6f;
    touch_->OnTap += [this](const rt::TouchEvent&) { OnTouched.Raise(); };
    if (!Owner().Get<BlockerArea>()) Owner().Add<BlockerArea>();
}

InputBlocker& InputBlocker::Create(rt::SceneObject& parent, const char* name, rt::Color dim) {
    rt::SceneObject& object = parent.CreateChild(name);
    // The rectangle goes first because Image looks for it in Awake.
    object.Add<UIRect>().Stretch();
    // With a fully transparent colour no image is added, but the touch area still covers the
    // element.
    if (dim.a > 0) object.Add<Image>().SetColor(dim);
    return object.Add<InputBlocker>();
}

}  // namespace solitaire::ui
