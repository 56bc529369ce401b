#pragma once
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/TouchArea.h"
#include "platform/ui/UIRect.h"

namespace solitaire::ui {

class Image;

// Colours of a control's target image in its three looks (multiplied with its own colour).
struct ColorTint {
    rt::Color normal = rt::Color::White();
    rt::Color pressed = rt::Color::Rgba8(200, 200, 200);
    rt::Color disabled = rt::Color::Rgba8(200, 200, 200, 128);
};

// A touchable element: keeps its TouchArea (added on Awake when missing) the size of its
// rectangle and shows the normal, pressed or disabled tint on its target image. A control that
// is not interactable keeps its touches (nothing behind it reacts) but does nothing with them.
class Selectable : public rt::Component, public IRectListener {
public:
    ColorTint colors;
    Image* targetGraphic = nullptr;  // default: the Image on the same object

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool IsPressed() const;
    rt::TouchArea& Touch() const { return *touch_; }
    void OnRectLayout(rt::Vec2 size) override;

protected:
    void Awake() override;
    void OnEnable() override { ApplyLook(); }
    void OnDisable() override;
    void OnDestroy() override;
    virtual void OnPressed(const rt::TouchEvent&) {}
    virtual void OnDragged(const rt::TouchEvent&) {}
    virtual void OnReleased(const rt::TouchEvent&) {}
    virtual void OnTapped(const rt::TouchEvent&) {}
    // A scrolling list above took the touch over: no release, no tap follows.
    virtual void OnCancelled() {}
    void ApplyLook();

public:
    // The target image's own colour, which the looks tint (set it here, not on the image).
    void SetBaseColor(rt::Color color);
    // What a tap does, from the keyboard (Enter or Space on the focused control).
    virtual void Activate() {}

private:
    rt::TouchArea* touch_ = nullptr;
    // The touch area may outlive this component (it can be removed alone).
    Subscription<const rt::TouchEvent&> press_, drag_, release_, tap_, cancel_;
    bool interactable_ = true;
    bool pressed_ = false;
    rt::Color baseColor_ = rt::Color::White();
    bool baseKnown_ = false;
};

// A button: raises OnClick when tapped while interactable. With an OnLongPress handler, a
// press held for longPressSeconds (real time) raises OnLongPress at that moment instead, and
// its release clicks nothing.
class Button : public Selectable {
public:
    Event<> OnClick;
    Event<> OnLongPress;
    float longPressSeconds = 0.5f;
    // As a tap would (tests, keyboard shortcuts); nothing when not interactable.
    void Click();
    void Activate() override { Click(); }

    double SecondsUntilWake() const override;

protected:
    void OnPressed(const rt::TouchEvent&) override;
    void OnTapped(const rt::TouchEvent&) override;
    void Update(double dt) override;

private:
    bool LongPressPending() const;
    double pressedAt_ = 0;
    bool longPressed_ = false;
};

}  // namespace solitaire::ui
