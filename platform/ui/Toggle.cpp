/*
 * Implements two on/off controls that keep their state in a field and mirror it to scene objects
 * through Show. Setters that notify return early when nothing changes, so listeners hear real
 * changes only. In the switch, press, drag, release and cancel all go through SetValue, whose time
 * stamp and flip mark decide whether a release still flips.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace solitaire::ui {

void Toggle::Awake() {
    Selectable::Awake();
    Show();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    OnValueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Show();
}

// Runs on Awake and on a set, so a graphic assigned later keeps its own state until the next set.
void Toggle::Show() {
    if (graphic) graphic->SetActive(isOn_);
}

void SwitchSlider::Awake() {
    Selectable::Awake();
    Show();
}

double SwitchSlider::Now() const { return GetScene().Time().realTime; }

void SwitchSlider::SetValue(float value) {
    float v = value >= 0.5f ? 1.0f : 0.0f;
    if (v == value_) return;
    SetValueWithoutNotify(v);
    touched_ = true;
    timeChanged_ = Now();
    needChange_ = false;
    OnValueChanged.Raise(value_);
}

void SwitchSlider::SetValueWithoutNotify(float value) {
    value_ = value >= 0.5f ? 1.0f : 0.0f;
    Show();
}

// Local x counts from the track's centre: on a track 96 wide, x = 24 gives 0.75, which SetValue
// rounds to 1. Without a usable transform or width the current value stands.
float SwitchSlider::ValueAt(rt::Vec2 world) const {
    rt::Vec2 local;
    if (!Owner().InverseTransformPoint(world, local)) return value_;
    float width = Touch().size.x;
    if (width <= 0) return value_;
    return std::clamp(local.x / width + 0.5f, 0.0f, 1.0f);
}

void SwitchSlider::OnPressed(const rt::TouchEvent& e) {
    valueAtPress_ = value_;
    SetValue(ValueAt(e.world));  // a slider jumps to the pressed point
    // A press on the far side has just changed the value, so no mark is set and release leaves it;
    // a press on the near side changed nothing, so release flips it.
    if (touched_ && Now() - timeChanged_ < PressAfterChangeWindow) return;
    needChange_ = true;
    touched_ = true;
}

void SwitchSlider::OnDragged(const rt::TouchEvent& e) { SetValue(ValueAt(e.world)); }

void SwitchSlider::OnReleased(const rt::TouchEvent&) {
    if (touched_ && needChange_ && Interactable()) SetValue(1 - value_);
    needChange_ = false;
}

void SwitchSlider::OnCancelled() {
    // The press was the start of a scroll: the switch goes back to where it was.
    needChange_ = false;
    // Listeners are notified again if the gesture had changed the value, so they follow it back.
    SetValue(valueAtPress_);
}

void SwitchSlider::Activate() {
    if (Interactable()) SetValue(1 - value_);
}

void SwitchSlider::Show() {
    if (fill) fill->SetActive(IsOn());
    if (knob) {
        float travel = knobTravel;
        // With no travel given, a 96 by 48 rectangle yields 48, placing the knob at -24 or +24.
        if (travel <= 0)
            if (auto* rect = Owner().Get<UIRect>()) travel = std::max(0.0f, rect->Size().x - rect->Size().y);
        if (auto* knobRect = knob->Get<UIRect>()) {
            knobRect->anchoredPosition.x = (value_ - 0.5f) * travel;
        } else {
            rt::Vec3 p = knob->LocalPosition();
            knob->SetLocalPosition({(value_ - 0.5f) * travel, p.y, p.z});
        }
    }
}

}  // namespace solitaire::ui
