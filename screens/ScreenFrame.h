#pragma once
#include <functional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {
class Button;
class Label;
}  // namespace solitaire::ui

namespace solitaire::screens {

// The parts of a full screen built by BuildScreenFrame.
struct ScreenFrame {
    rt::SceneObject* sheet = nullptr;    // the opaque page that slides in and out
    rt::SceneObject* content = nullptr;  // the room below the header, inside the safe area
    ui::Label* title = nullptr;
    ui::Button* backButton = nullptr;
};

// An opaque page over the whole screen that takes every touch, with a header (a back button on
// the left, the title in the middle) and the room below it kept inside the device's safe area.
// Adds the slide-in animator to `root`.
ScreenFrame BuildScreenFrame(rt::SceneObject& root, const std::string& title, const std::string& backCaption);

// Calls `arrange` with the size of the frame's room (interface units) whenever it changes, and
// once at the first chance, so that a screen lays itself out anew for portrait and landscape.
class ShapeFollower : public rt::Component {
public:
    std::function<void(rt::Vec2 room)> arrange;
    // The room's size now: the canvas's safe area less the header.
    rt::Vec2 Room() const;
    // Arranges now when the room has changed since the last call (or was never arranged).
    void Follow();

protected:
    void Update(double) override { Follow(); }

private:
    rt::Vec2 last_{-1, -1};
};

// Scales its element (a dialog's panel, anchored at the middle of the screen) down, never up,
// so that it fits inside the safe area with a margin: a dialog drawn for a phone held upright
// stays whole on a phone on its side.
class FitOnScreen : public rt::Component {
public:
    float margin = 8;  // interface units on each side

protected:
    void LateUpdate(double) override;
};

// Colours and sizes the full screens share.
struct ScreenStyle {
    static constexpr float HeaderHeight = 64;
    static rt::Color Page() { return rt::Color::Rgba8(245, 245, 240); }
    static rt::Color Header() { return rt::Color::Rgba8(27, 94, 32); }
    static rt::Color Muted() { return rt::Color::Rgba8(158, 158, 158); }
    static rt::Color TabIdle() { return rt::Color::Rgba8(200, 230, 201); }  // a tab not shown: pale header green
    static rt::Color Danger() { return rt::Color::Rgba8(198, 40, 40); }
};

// Places an element (anchored at its parent's centre) at `position` from that centre, y up.
void PlaceAt(rt::SceneObject& object, rt::Vec2 position, rt::Vec2 size);

}  // namespace solitaire::screens
