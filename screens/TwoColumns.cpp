/*
 * Lays out two child columns whenever the element's size is set: in landscape as halves either
 * side of the gap, in portrait as a stack whose second column starts where the measured height of
 * the first ends.
 */
#include "screens/TwoColumns.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Layout.h"

namespace solitaire::screens {
namespace {

// A column without a LayoutGroup counts as 0 high.
float Height(const rt::SceneObject& column) {
    auto* group = column.Get<ui::LayoutGroup>();
    return group ? group->ContentLength(column) : 0;
}

}  // namespace

void TwoColumns::OnRectLayout(rt::Vec2 size) {
    if (!first || !second) return;
    auto* a = first->Get<ui::UIRect>();
    auto* b = second->Get<ui::UIRect>();
    if (!a || !b) return;
    // A square element is stacked.
    sideBySide_ = size.x > size.y;
    if (sideBySide_) {
        a->anchorMin = {0, 0};
        a->anchorMax = {0.5f, 1};
        a->pivot = {0.5f, 0.5f};
        // At 800 wide with a gap of 12, the columns span 0 to 394 and 406 to 800.
        a->anchoredPosition = {-gap / 4, 0};
        a->sizeDelta = {-gap / 2, 0};
        b->anchorMin = {0.5f, 0};
        b->anchorMax = {1, 1};
        b->pivot = {0.5f, 0.5f};
        b->anchoredPosition = {gap / 4, 0};
        b->sizeDelta = {-gap / 2, 0};
        return;
    }
    float heightA = Height(*first);
    for (auto* rect : {a, b}) {
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
    }
    a->anchoredPosition = {0, 0};
    a->sizeDelta = {0, heightA};
    b->anchoredPosition = {0, -heightA};
    b->sizeDelta = {0, Height(*second)};
}

}  // namespace solitaire::screens
