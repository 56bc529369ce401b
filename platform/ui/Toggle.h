#pragma once
#include "platform/Event.h"
#include "platform/ui/Button.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {

// An on/off control: a tap flips it; `graphic` (the check mark) is shown exactly while it is on.
class Toggle : public Selectable {
public:
    rt::SceneObject* graphic = nullptr;
    Event<bool> OnValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);                // raises OnValueChanged when it changes
    void SetIsOnWithoutNotify(bool on);
    void Activate() override {
        if (Interactable()) SetIsOn(!isOn_);
    }

protected:
    void Awake() override;
    void OnTapped(const rt::TouchEvent&) override { SetIsOn(!isOn_); }

private:
    void Show();
    bool isOn_ = false;
};

// A two-position slider shown as a switch (value 0 or 1). Pressing on the track moves the knob
// to the pressed side and dragging makes it follow the pointer, as a slider does; on top of
// that a tap flips it:
//   value changed: remember this switch and the time, clear the flip mark;
//   press: unless this switch's value changed less than 0.1 s ago (the press itself moved it),
//          set the flip mark;
//   release: when the flip mark is set and the switch is interactable, value := 1 - value;
//          clear the flip mark.
// So a tap always flips the switch once, and a drag to the other end sets it without a second
// flip on release.
class SwitchSlider : public Selectable {
public:
    static constexpr double PressAfterChangeWindow = 0.1;  // seconds

    rt::SceneObject* knob = nullptr;   // moved between the ends of the track
    rt::SceneObject* fill = nullptr;   // shown while on
    float knobTravel = 0;              // distance between the knob's two positions; 0: from the rectangle
    Event<float> OnValueChanged;

    float Value() const { return value_; }
    bool IsOn() const { return value_ >= 0.5f; }
    void SetValue(float value);        // rounded to 0 or 1; raises OnValueChanged when it changes
    void SetValueWithoutNotify(float value);

    bool FlipMarked() const { return needChange_; }
    void Activate() override;

protected:
    void Awake() override;
    void OnPressed(const rt::TouchEvent& e) override;
    void OnDragged(const rt::TouchEvent& e) override;
    void OnReleased(const rt::TouchEvent& e) override;
    void OnCancelled() override;

private:
    double Now() const;
    float ValueAt(rt::Vec2 world) const;
    void Show();

    float value_ = 0;
    bool touched_ = false;       // this switch is the one whose value changed or was pressed last
    double timeChanged_ = -1e9;  // real seconds of the last change
    bool needChange_ = false;    // the flip mark
    float valueAtPress_ = 0;
};

}  // namespace solitaire::ui
