/*
 * Lays out two columns and reports the height they need, so that an enclosing scroll view can
 * follow. InScrollView builds the scroll view and an element carrying the component; the caller
 * then sets the columns, and until both are set a layout pass does nothing.
 */
#include "screens/TwoColumns.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace solitaire::screens {
namespace {

// A column without a LayoutGroup counts as 0 high.
float Height(const rt::SceneObject& column) {
    auto* group = column.Get<ui::LayoutGroup>();
    return group ? group->ContentLength(column) : 0;
}

void PlaceAtTop(ui::UIRect& rect, rt::Vec2 anchorX, float x, float width, float y, float height) {
    rect.anchorMin = {anchorX.x, 1};
    rect.anchorMax = {anchorX.y, 1};
    rect.pivot = {0.5f, 1};
    rect.anchoredPosition = {x, y};
    rect.sizeDelta = {width, height};
}

}  // namespace

TwoColumns& TwoColumns::InScrollView(rt::SceneObject& body) {
    auto& view = platform::ScrollView::Create(body, "Scroll");
    // The columns' side paddings leave room for the scroll bar.
    view.Content().Get<ui::UIRect>()->sizeDelta.x = 0;
    rt::SceneObject& element = ui::Widgets::Panel(view.Content(), "Columns", {10, 10});
    // OnRectLayout reports the needed height through this element.
    element.Add<ui::LayoutElement>();
    auto& columns = element.Add<TwoColumns>();
    columns.frame = &view.Owner();
    return columns;
}

void TwoColumns::OnRectLayout(rt::Vec2 size) {
    if (!first || !second) return;
    auto* a = first->Get<ui::UIRect>();
    auto* b = second->Get<ui::UIRect>();
    if (!a || !b) return;
    rt::Vec2 shape = size;
    if (frame)
        if (auto* rect = frame->Get<ui::UIRect>()) shape = rect->Size();
    sideBySide_ = shape.x > shape.y;
    const float heightA = Height(*first), heightB = Height(*second);
    float needed = 0;
    if (sideBySide_) {
        // With a gap of 12 each column is 6 narrower than its half and moved 3 outwards, which
        // leaves 12 between them and the outer edges flush.
        PlaceAtTop(*a, {0, 0.5f}, -gap / 4, -gap / 2, 0, heightA);
        PlaceAtTop(*b, {0.5f, 1}, gap / 4, -gap / 2, 0, heightB);
        needed = std::max(heightA, heightB);
    } else {
        PlaceAtTop(*a, {0, 1}, 0, 0, 0, heightA);
        // Starts where the first column ends; gap is not used when stacked.
        PlaceAtTop(*b, {0, 1}, 0, 0, -heightA, heightB);
        needed = heightA + heightB;
    }
    if (auto* element = Owner().Get<ui::LayoutElement>()) element->preferredHeight = needed;
}

}  // namespace solitaire::screens
