/*
 * Turns touch events into the look and actions of a control. Awake subscribes to the touch area;
 * its handlers update the pressed flag and tint first, then call the virtual hooks, most of them
 * only while the control is interactable. Button builds clicks and long presses on those hooks,
 * with Update watching the clock during a hold.
 */
#include "platform/ui/Button.h"

#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"

#include <algorithm>
#include "platform/ui/Graphic.h"

namespace solitaire::ui {

namespace {
rt::Color Multiply(rt::Color a, rt::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void Selectable::Awake() {
    touch_ = Owner().Get<rt::TouchArea>();
    if (!touch_) touch_ = &Owner().Add<rt::TouchArea>();
    if (auto* rect = Owner().Get<UIRect>()) touch_->size = rect->Size();
    press_ = {touch_->OnPress, [this](const rt::TouchEvent& e) {
                  pressed_ = true;
                  ApplyLook();
                  if (interactable_) OnPressed(e);
              }};
    drag_ = {touch_->OnDrag, [this](const rt::TouchEvent& e) {
                 if (interactable_) OnDragged(e);
             }};
    release_ = {touch_->OnRelease, [this](const rt::TouchEvent& e) {
                    pressed_ = false;
                    ApplyLook();
                    if (interactable_) OnReleased(e);
                }};
    tap_ = {touch_->OnTap, [this](const rt::TouchEvent& e) {
                if (interactable_) OnTapped(e);
            }};
    // Cancellation reaches the hook even when the control is not interactable, so state begun by
    // an earlier press can still be dropped.
    cancel_ = {touch_->OnCancel, [this](const rt::TouchEvent&) {
                   pressed_ = false;
                   ApplyLook();
                   OnCancelled();
               }};
    if (!targetGraphic) targetGraphic = Owner().Get<Image>();
}

bool Selectable::IsPressed() const { return pressed_; }

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyLook();
}

void Selectable::OnDestroy() {
    press_.Reset();
    drag_.Reset();
    release_.Reset();
    tap_.Reset();
    cancel_.Reset();
}

void Selectable::SetBaseColor(rt::Color color) {
    baseColor_ = color;
    baseKnown_ = true;
    ApplyLook();
}

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    ApplyLook();
}

void Selectable::OnRectLayout(rt::Vec2 size) { touch_->size = size; }

void Selectable::ApplyLook() {
    if (!targetGraphic) return;
    // The image's own colour is read once, before any tint is written to it. Reading it again
    // later would compound the tints: a pressed grey of 200/255 (0.78) applied twice gives about
    // 0.62.
    if (!baseKnown_) {
        baseColor_ = targetGraphic->Color();
        baseKnown_ = true;
    }
    const rt::Color& tint = !interactable_ ? colors.disabled : IsPressed() ? colors.pressed : colors.normal;
    targetGraphic->SetColor(Multiply(baseColor_, tint));
}

void Button::Click() {
    if (Interactable()) OnClick.Raise();
}

void Button::OnPressed(const rt::TouchEvent&) {
    pressedAt_ = GetScene().Time().realTime;
    longPressed_ = false;
}

void Button::OnTapped(const rt::TouchEvent&) {
    if (!longPressed_) OnClick.Raise();
}

bool Button::LongPressPending() const {
    return !longPressed_ && !OnLongPress.Empty() && IsPressed() && Interactable();
}

void Button::Update(double) {
    if (!LongPressPending() || GetScene().Time().realTime - pressedAt_ < longPressSeconds) return;
    // Set before raising, so the handler runs once per press and the tap that may follow the
    // release does not click.
    longPressed_ = true;
    OnLongPress.Raise();
}

double Button::SecondsUntilWake() const {
    if (!LongPressPending()) return rt::Never;
    // With a press at 10.0 and a limit of 0.5, a call at 10.2 returns 0.3; an overdue press
    // returns 0.
    return std::max(0.0, pressedAt_ + longPressSeconds - GetScene().Time().realTime);
}

}  // namespace solitaire::ui
