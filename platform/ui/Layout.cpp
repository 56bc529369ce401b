/*
 * Computes rectangles for the children of rows, columns and grids. The Arrange methods only write
 * anchors, pivot, size and offset into each child's UIRect; the canvas turns those into positions
 * afterwards. The content measures use the same members and lengths as Arrange, so an element
 * fitted to its content matches what is placed in it. A change to the spacing or padding
 * arithmetic must be made on both sides.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace solitaire::ui {

namespace {

// Arranging and measuring share this filter. A child that passes it has a UIRect, which is why the
// Arrange methods dereference it unchecked.
bool TakesPart(const rt::SceneObject& child) {
    if (!child.ActiveSelf() || child.IsDestroyed() || !child.Get<UIRect>()) return false;
    auto* element = child.Get<LayoutElement>();
    return !(element && element->ignoreLayout);
}

std::vector<rt::SceneObject*> Members(const rt::SceneObject& element) {
    std::vector<rt::SceneObject*> out;
    for (rt::SceneObject* child : element.Children())
        if (TakesPart(*child)) out.push_back(child);
    return out;
}

}  // namespace

float PreferredLength(const rt::SceneObject& element, bool vertical) {
    const UIRect* rect = element.Get<UIRect>();
    float own = rect ? (vertical ? rect->sizeDelta.y : rect->sizeDelta.x) : 0;
    if (const auto* layout = element.Get<LayoutElement>()) {
        float preferred = vertical ? layout->preferredHeight : layout->preferredWidth;
        float minimum = vertical ? layout->minHeight : layout->minWidth;
        // A preferred length of 0 counts as set; only negative values fall back to the element's
        // own size. The minimum then applies to either: own size 40 with minimum 60 gives 60.
        float length = preferred >= 0 ? preferred : own;
        return std::max(length, minimum);
    }
    return own;
}

void LayoutGroup::Arrange(rt::SceneObject& element, rt::Vec2 size) const {
    bool vertical = direction == Direction::Vertical;
    float innerWidth = size.x - float(padding.left + padding.right);
    float innerHeight = size.y - float(padding.top + padding.bottom);
    float cursor = 0;
    for (rt::SceneObject* child : Members(element)) {
        UIRect& rect = *child->Get<UIRect>();
        float length = PreferredLength(*child, vertical);
        // Anchored to the parent's top left corner with a centred pivot, so offsets point at the
        // child's centre and y runs negative going down.
        rect.anchorMin = rect.anchorMax = {0, 1};
        rect.pivot = {0.5f, 0.5f};
        if (vertical) {
            float width = stretchAcross ? innerWidth : rect.sizeDelta.x;
            // Writing the length back is stable: without a preferred value, the next pass reads it
            // as the child's own size and gets the same result.
            rect.sizeDelta = {width, length};
            // With top padding 24, spacing 12 and children 44 and 64 long, the centres lie at -(24
            // + 22) = -46 and -(24 + 56 + 32) = -112.
            rect.anchoredPosition = {float(padding.left) + innerWidth / 2, -(float(padding.top) + cursor + length / 2)};
        } else {
            float height = stretchAcross ? innerHeight : rect.sizeDelta.y;
            rect.sizeDelta = {length, height};
            rect.anchoredPosition = {float(padding.left) + cursor + length / 2, -(float(padding.top) + innerHeight / 2)};
        }
        cursor += length + spacing;
    }
}

float LayoutGroup::ContentLength(const rt::SceneObject& element) const {
    bool vertical = direction == Direction::Vertical;
    auto members = Members(element);
    float length = vertical ? float(padding.top + padding.bottom) : float(padding.left + padding.right);
    for (rt::SceneObject* child : members) length += PreferredLength(*child, vertical);
    // Spacing lies only between members, so one member or none adds nothing; the cursor's trailing
    // spacing in Arrange is not part of the content.
    if (members.size() > 1) length += spacing * float(members.size() - 1);
    return length;
}

int GridLayout::ColumnsFor(float width) const {
    if (columns > 0) return columns;
    float inner = width - float(padding.left + padding.right);
    // n cells need only n - 1 gaps, so one gap is added to the width before dividing: 340 inside,
    // cells of 100 and gaps of 10 give 350 / 110, hence 3 columns.
    int fit = int(std::floor((inner + spacing.x) / (cellSize.x + spacing.x)));
    // At least one column even when no cell fits, since callers divide by the result.
    return std::max(1, fit);
}

void GridLayout::Arrange(rt::SceneObject& element, rt::Vec2 size) const {
    int cols = ColumnsFor(size.x);
    int index = 0;
    for (rt::SceneObject* child : Members(element)) {
        UIRect& rect = *child->Get<UIRect>();
        int row = index / cols, col = index % cols;
        rect.anchorMin = rect.anchorMax = {0, 1};
        rect.pivot = {0.5f, 0.5f};
        rect.sizeDelta = cellSize;
        rect.anchoredPosition = {float(padding.left) + float(col) * (cellSize.x + spacing.x) + cellSize.x / 2,
                                 -(float(padding.top) + float(row) * (cellSize.y + spacing.y) + cellSize.y / 2)};
        ++index;
    }
}

float GridLayout::ContentHeight(const rt::SceneObject& element, float width) const {
    int count = int(Members(element).size());
    // Division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows. No children give 0
    // rows, leaving only the padding.
    int rows = (count + ColumnsFor(width) - 1) / ColumnsFor(width);
    float height = float(padding.top + padding.bottom);
    if (rows > 0) height += float(rows) * cellSize.y + float(rows - 1) * spacing.y;
    return height;
}

}  // namespace solitaire::ui
