/*
 * Builds a viewport with a content column and a bar, and turns vertical drags into a clamped
 * content offset. Layout delivers the viewport size, presses and drags go through SetScroll, and
 * LateUpdate then decides which rows are drawn and where the bar sits. Layout has to come before
 * LateUpdate in a frame, because rows are tested against the rectangles it produced.
 */
#include "platform/ui/ScrollView.h"

#include "platform/runtime/Drawables.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

#include <algorithm>

namespace solitaire::platform {
namespace {

constexpr float BarWidth = 4;
constexpr float Tolerance = 0.5f;  // a row this far over the edge still counts as inside

// Overwrites the enabled flag of the row's sprites and texts on each pass, so other code cannot
// keep one switched off through that flag.
void ShowDrawables(rt::SceneObject& row, bool shown) {
    for (auto* sprite : row.GetInChildren<rt::SpriteRenderer>(true)) sprite->SetEnabled(shown);
    for (auto* text : row.GetInChildren<rt::TextRenderer>(true)) text->SetEnabled(shown);
}

}  // namespace

ScrollView& ScrollView::Create(rt::SceneObject& parent, const std::string& name) {
    rt::SceneObject& object = parent.CreateChild(name);
    object.Add<ui::UIRect>().Stretch();
    rt::SceneObject& content = object.CreateChild("Content");
    auto& rect = content.Add<ui::UIRect>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    // Makes the column 12 units narrower than the viewport, 6 on each side; the bar, 4 wide and 2
    // from the edge, fills that right margin.
    rect.sizeDelta = {-2 * BarWidth - 4, 0};
    auto& column = content.Add<ui::LayoutGroup>();
    column.fitContent = true;
    rt::SceneObject& bar = object.CreateChild("Scroll bar");
    auto& barRect = bar.Add<ui::UIRect>();
    barRect.Anchor({1, 1}, {BarWidth, 10});
    bar.Add<ui::Image>().SetColor(rt::Color{0, 0, 0, 0.3f});
    auto& view = object.Add<ScrollView>();
    view.content_ = &content;
    view.bar_ = &bar;
    return view;
}

void ScrollView::Awake() {
    touch_ = Owner().Get<rt::TouchArea>();
    if (!touch_) touch_ = &Owner().Add<rt::TouchArea>();
    touch_->tapSlop = 1e9f;
    press_ = {touch_->OnPress, [this](const rt::TouchEvent& e) { Press(e); }};
    drag_ = {touch_->OnDrag, [this](const rt::TouchEvent& e) { Drag(e); }};
}

void ScrollView::OnDestroy() {
    press_.Reset();
    drag_.Reset();
}

void ScrollView::OnRectLayout(rt::Vec2 size) {
    // Must be stored before SetScroll, whose limit depends on the viewport height.
    viewport_ = size;
    touch_->size = size;
    SetScroll(scroll_);  // a turn of the screen can leave less to scroll
}

float ScrollView::MaxScroll() const {
    if (!content_) return 0;
    auto* column = content_->Get<ui::LayoutGroup>();
    float length = column ? column->ContentLength(*content_) : 0;
    return std::max(0.0f, length - viewport_.y);
}

void ScrollView::SetScroll(float scroll) {
    scroll_ = std::clamp(scroll, 0.0f, MaxScroll());
    // Rectangle y grows upwards, so a positive scroll raises the column.
    if (content_)
        if (auto* rect = content_->Get<ui::UIRect>()) rect->anchoredPosition.y = scroll_;
}

float ScrollView::UnitsPerPixel() const {
    auto* canvas = ui::Canvas::Of(Owner());
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0 ? 1.0f / scale : 1.0f;
}

// Drag measures from this start value instead of adding steps, so a finger that overshoots the end
// must come back the same distance before the content moves.
void ScrollView::Press(const rt::TouchEvent&) { scrollAtPress_ = scroll_; }

void ScrollView::Drag(const rt::TouchEvent& e) {
    // The finger moving up (smaller screen y) pulls the content up.
    SetScroll(scrollAtPress_ + (e.pressScreen.y - e.screen.y) * UnitsPerPixel());
}

void ScrollView::LateUpdate(double) { ShowRows(); }

void ScrollView::ShowRows() {
    if (!content_) return;
    // Runs after the canvas laid the rows out this frame: their rectangles are current.
    for (rt::SceneObject* row : content_->Children()) {
        auto* rect = row->Get<ui::UIRect>();
        if (!rect) continue;
        // Treats anchoredPosition as the row's centre, measured from the viewport's top. With a
        // viewport of 300, a 30-high row at -20 spans -5 to -35 and is drawn; at scroll 10 its top
        // is 5, so it is hidden.
        float top = rect->anchoredPosition.y + rect->sizeDelta.y / 2 + scroll_;
        float bottom = rect->anchoredPosition.y - rect->sizeDelta.y / 2 + scroll_;
        ShowDrawables(*row, top <= Tolerance && bottom >= -viewport_.y - Tolerance);
    }
    if (bar_) {
        float max = MaxScroll();
        bar_->SetActive(max > 0);
        if (max > 0 && viewport_.y > 0) {
            float total = max + viewport_.y;
            // A viewport of 300 over content of 1200 gives a bar of 75; the minimum of 24 keeps it
            // visible on long pages.
            float length = std::max(24.0f, viewport_.y * viewport_.y / total);
            auto* barRect = bar_->Get<ui::UIRect>();
            barRect->sizeDelta = {BarWidth, length};
            barRect->anchoredPosition = {-2, -(viewport_.y - length) * (scroll_ / max)};
        }
    }
}

}  // namespace solitaire::platform
