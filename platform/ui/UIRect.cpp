/*
 * Converts between the stored anchor, pivot and size form and corner offsets, and resolves the
 * result against a parent's size. Nothing here updates the laid-out size, so Size() does not
 * follow these setters.
 */
#include "platform/ui/UIRect.h"

namespace solitaire::ui {

rt::Vec2 UIRect::OffsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

rt::Vec2 UIRect::OffsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void UIRect::SetOffsetMin(rt::Vec2 value) {
    rt::Vec2 change = value - OffsetMin();
    sizeDelta = sizeDelta - change;
    // Shifts the pivot by its share of the move, so the upper-right corner stays put while the
    // size changes.
    anchoredPosition = anchoredPosition + rt::Vec2{change.x * (1 - pivot.x), change.y * (1 - pivot.y)};
}

void UIRect::SetOffsetMax(rt::Vec2 value) {
    rt::Vec2 change = value - OffsetMax();
    sizeDelta = sizeDelta + change;
    anchoredPosition = anchoredPosition + rt::Vec2{change.x * pivot.x, change.y * pivot.y};
}

void UIRect::Stretch(rt::Vec2 offsetMin, rt::Vec2 offsetMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {};
    SetOffsetMin(offsetMin);
    SetOffsetMax(offsetMax);
}

void UIRect::Anchor(rt::Vec2 anchorAndPivot, rt::Vec2 size, rt::Vec2 position) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    sizeDelta = size;
    anchoredPosition = position;
}

// For example, Stretch({10, 20}, {-30, -40}) leaves sizeDelta (-40, -60) and position (-10, -10);
// in a 400 by 300 parent that gives x 10, y 20, width 360, height 240.
rt::Rect UIRect::RectIn(rt::Vec2 parentSize) const {
    rt::Vec2 lo{parentSize.x * anchorMin.x, parentSize.y * anchorMin.y};
    rt::Vec2 hi{parentSize.x * anchorMax.x, parentSize.y * anchorMax.y};
    rt::Vec2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
    rt::Vec2 pivotAt{rt::Lerp(lo.x, hi.x, pivot.x) + anchoredPosition.x,
                     rt::Lerp(lo.y, hi.y, pivot.y) + anchoredPosition.y};
    return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

}  // namespace solitaire::ui
