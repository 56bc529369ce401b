#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace solitaire::ui {

// The rectangle of an interface element, placed in its parent's rectangle by anchors.
// Rectangle values use y growing upwards (so the "upper-right corner offset" has the larger y);
// the layout turns them into the scene's placement, where the interface layer's y grows
// downwards. The element's object sits at the centre of its rectangle; its children are placed
// relative to that centre.
//
//   anchorMin/anchorMax: corners of the anchor box, as fractions of the parent's rectangle;
//   pivot: the point of the rectangle that anchoredPosition places (0,0 lower left, 1,1 upper right);
//   anchoredPosition: the pivot's offset from the anchor box's matching point;
//   sizeDelta: the size minus the anchor box's size.
// A stretched element (anchors 0..1) with zero offsets fills its parent.
class UIRect : public rt::Component {
public:
    rt::Vec2 anchorMin{0.5f, 0.5f};
    rt::Vec2 anchorMax{0.5f, 0.5f};
    rt::Vec2 pivot{0.5f, 0.5f};
    rt::Vec2 anchoredPosition{};
    rt::Vec2 sizeDelta{100, 100};

    // The lower-left corner's offset from the lower-left anchor, and the upper-right corner's
    // from the upper-right anchor. Setting one moves that corner only.
    rt::Vec2 OffsetMin() const;
    rt::Vec2 OffsetMax() const;
    void SetOffsetMin(rt::Vec2 value);
    void SetOffsetMax(rt::Vec2 value);

    // Anchors at both corners of the parent, offsets as given (lower-left, upper-right).
    void Stretch(rt::Vec2 offsetMin = {}, rt::Vec2 offsetMax = {});
    // One anchor point, a fixed size, the pivot at the anchor (a corner, an edge or the centre).
    void Anchor(rt::Vec2 anchorAndPivot, rt::Vec2 size, rt::Vec2 position = {});

    // The rectangle within the parent's rectangle of size parentSize, with (0,0) at the parent's
    // lower-left corner: x, y of the lower-left corner, w, h.
    rt::Rect RectIn(rt::Vec2 parentSize) const;
    // The size found by the last layout.
    rt::Vec2 Size() const { return size_; }

private:
    friend class Canvas;
    rt::Vec2 size_{100, 100};
};

// Told the size of its element after every layout (widgets keep drawables and touch areas in step).
class IRectListener {
public:
    virtual ~IRectListener() = default;
    virtual void OnRectLayout(rt::Vec2 size) = 0;
};

}  // namespace solitaire::ui
