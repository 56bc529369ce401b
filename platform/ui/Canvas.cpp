/*
 * Converts screen pixels into interface units and places every active rectangle below the canvas.
 * Layout positions and scales the root, then LayoutChildren walks down the tree: groups write
 * their children's rectangles, each child's rectangle is resolved against its parent's size,
 * listeners hear the result, and the child's own children follow with that new size.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Scene.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/UIRect.h"

namespace solitaire::ui {

rt::Vec2 Canvas::ScreenSize() const { return GetScene().ScreenSize(); }

// Returns pixels per interface unit. Blending logarithms makes doubling one side and halving the
// other cancel out at match 0.5. For a 540×960 reference, a 1080×960 screen gives logs 1 and 0, so
// match 0.5 yields 2^0.5, about 1.41. Empty sizes give 1, which keeps Size() from dividing by
// zero.
float Canvas::ScaleFactor() const {
    rt::Vec2 screen = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(rt::Lerp(logWidth, logHeight, match));
}

rt::Vec2 Canvas::Size() const {
    rt::Vec2 screen = ScreenSize();
    float s = ScaleFactor();
    return {screen.x / s, screen.y / s};
}

rt::Rect Canvas::SafeArea() const {
    // The device reports the safe area in its own pixels; take it as fractions of its size so
    // that it maps onto the scene's screen even when the two differ.
    auto& device = Screen::Device();
    rt::Vec2 size = Size();
    if (device.Width() <= 0 || device.Height() <= 0) return {0, 0, size.x, size.y};
    PixelRect area = device.SafeArea();
    float x0 = std::clamp(area.MinX() / float(device.Width()), 0.0f, 1.0f);
    // The lower bound x0 keeps the width from going negative when the reported edges are reversed.
    float x1 = std::clamp(area.MaxX() / float(device.Width()), x0, 1.0f);
    float y0 = std::clamp(area.MinY() / float(device.Height()), 0.0f, 1.0f);
    float y1 = std::clamp(area.MaxY() / float(device.Height()), y0, 1.0f);
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return {0, 0, size.x, size.y};  // nothing reported
    return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

Canvas* Canvas::Of(const rt::SceneObject& object) { return object.GetInParent<Canvas>(); }

void Canvas::Layout() {
    rt::SceneObject& root = Owner();
    if (!root.Parent()) {
        // A top-level canvas on a pixel layer: centred on the screen, scaled to units.
        rt::Vec2 screen = ScreenSize();
        float s = ScaleFactor();
        root.SetLocalPosition({screen.x / 2, screen.y / 2, root.LocalPosition().z});
        root.SetLocalScale({s, s, 1});
    }
    LayoutChildren(root, Size());
}

void Canvas::LayoutChildren(rt::SceneObject& object, rt::Vec2 size) {
    // Groups must run before the loop, which reads the child rectangles they set.
    if (auto* group = object.Get<LayoutGroup>()) group->Arrange(object, size);
    if (auto* grid = object.Get<GridLayout>()) grid->Arrange(object, size);
    for (rt::SceneObject* child : object.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        UIRect* rect = child->Get<UIRect>();
        if (!rect) {
            // An object without a rectangle is transparent to layout: its children resolve against
            // the same parent size.
            LayoutChildren(*child, size);
            continue;
        }
        if (auto* panel = child->Get<SafeAreaPanel>()) {
            rt::Rect safe = SafeArea();
            rt::Vec2 full = Size();
            // The anchors are fractions of the whole canvas: a safe area starting 48 units up a
            // 960-unit canvas gives 0.05.
            rect->anchorMin = {safe.x / full.x, safe.y / full.y};
            rect->anchorMax = {(safe.x + safe.w) / full.x, (safe.y + safe.h) / full.y};
            if (!panel->keepOffsets) {
                rect->anchoredPosition = {};
                rect->sizeDelta = {};
            }
        }
        if (auto* group = child->Get<LayoutGroup>(); group && group->fitContent) {
            float length = group->ContentLength(*child);
            // The size delta adds to the share given by the anchors, so that share is subtracted.
            // Content of 1200 in an 800-high parent with anchors 0 to 1 needs a delta of 400.
            if (group->direction == LayoutGroup::Direction::Vertical)
                rect->sizeDelta.y = length - size.y * (rect->anchorMax.y - rect->anchorMin.y);
            else
                rect->sizeDelta.x = length - size.x * (rect->anchorMax.x - rect->anchorMin.x);
        }
        if (auto* grid = child->Get<GridLayout>(); grid && grid->fitContent) {
            // The width is resolved first because the number of rows, and so the height, depends
            // on it.
            float width = rect->RectIn(size).w;
            rect->sizeDelta.y = grid->ContentHeight(*child, width) - size.y * (rect->anchorMax.y - rect->anchorMin.y);
        }
        rt::Rect r = rect->RectIn(size);
        // Offset from the parent's centre: a 100-high strip at y 860 in a 960-high parent has its
        // middle at 910, so 430 above centre, stored as -430.
        rt::Vec2 center{r.x + r.w / 2 - size.x / 2, r.y + r.h / 2 - size.y / 2};
        // Rectangles grow upwards, the interface layer's y downwards.
        child->SetLocalPosition({center.x, -center.y, child->LocalPosition().z});
        rect->size_ = {r.w, r.h};
        for (auto& component : child->Components())
            if (!component->IsRemoved())
                if (auto* listener = dynamic_cast<IRectListener*>(component.get())) listener->OnRectLayout(rect->size_);
        LayoutChildren(*child, rect->size_);
    }
}

}  // namespace solitaire::ui
