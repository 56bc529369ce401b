#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {

class UIRect;

// The root of an interface: turns the screen into a rectangle of interface units (by a reference
// resolution) and lays out every UIRect below it once per frame, after the frame's tweens, so
// that elements follow the screen's size, orientation and safe area.
//
// Scale: units per pixel follow the reference resolution, matching the width (match 0), the
// height (1) or a blend between them on a log scale. The canvas object is placed at the screen's
// centre and scaled by ScaleFactor(); its children are in interface units.
class Canvas : public rt::Component {
public:
    rt::Vec2 referenceResolution{540, 960};
    float matchWidthOrHeight = 0;

    float ScaleFactor() const;
    rt::Vec2 ScreenSize() const;  // pixels
    rt::Vec2 Size() const;        // interface units
    // The device's safe area in interface units, lower-left origin, y up.
    rt::Rect SafeArea() const;

    // Lays out the whole tree now (the frame does it in LateUpdate).
    void Layout();
    // The canvas above an object (the object itself included), or null.
    static Canvas* Of(const rt::SceneObject& object);

protected:
    void Awake() override { Layout(); }
    void LateUpdate(double) override { Layout(); }

private:
    void LayoutChildren(rt::SceneObject& object, rt::Vec2 size);
};

// Keeps its element (a direct child of a full-screen parent) inside the device's safe area.
class SafeAreaPanel : public rt::Component {
public:
    // The element's own offsets (an inset kept for a banner) apply inside the safe area; else
    // the element fills it exactly.
    bool keepOffsets = false;
};

}  // namespace solitaire::ui
