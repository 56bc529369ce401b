#pragma once
// The frame shared by the full screens of the settings: an opaque sheet over the whole screen
// that takes every touch, and inside the device's safe area a title bar, a body and an optional
// footer. The sheet slides in from below and back out.
#include "platform/runtime/Math.h"

#include <string>

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {
class Label;
}

namespace solitaire::screens {

struct Sheet {
    rt::SceneObject* sheet = nullptr;   // full screen, slides
    rt::SceneObject* safe = nullptr;    // the safe area
    rt::SceneObject* header = nullptr;  // the title bar along the top
    rt::SceneObject* body = nullptr;    // between the title bar and the footer
    rt::SceneObject* footer = nullptr;  // along the bottom; null when footerHeight is 0
    ui::Label* title = nullptr;
};

struct SheetStyle {
    static constexpr float HeaderHeight = 64;
    static rt::Color Background() { return rt::Color::Rgba8(244, 244, 240); }
    static rt::Color HeaderColor() { return rt::Color::Rgba8(27, 94, 32); }
    static rt::Color RowText() { return rt::Color::Rgba8(33, 33, 33); }
    static rt::Color QuietText() { return rt::Color::Rgba8(117, 117, 117); }
    static rt::Color SecondaryButton() { return rt::Color::Rgba8(97, 97, 97); }
};

// Builds the sheet under `root` (the screen's object) and gives the root its slide animator.
Sheet BuildSheet(rt::SceneObject& root, const std::string& title, float footerHeight = 0);

}  // namespace solitaire::screens
