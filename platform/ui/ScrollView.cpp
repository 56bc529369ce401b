#include "platform/ui/ScrollView.h"

#include "platform/runtime/Drawables.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace solitaire::platform {
namespace {

constexpr float BarWidth = 4;
constexpr float Tolerance = 0.5f;  // an element this far over the edge still counts as inside
constexpr double SpeedWindow = 0.1;  // seconds of drag that set the speed of a fling
constexpr float SlowestFling = 20;   // units per second below which a fling stops

void ShowOwn(rt::SceneObject& element, bool shown) {
    for (auto* sprite : element.GetAll<rt::SpriteRenderer>()) sprite->SetEnabled(shown);
    for (auto* text : element.GetAll<rt::TextRenderer>()) text->SetEnabled(shown);
    for (auto* touch : element.GetAll<rt::TouchArea>()) touch->SetEnabled(shown);
}

void ShowAll(rt::SceneObject& element, bool shown) {
    ShowOwn(element, shown);
    for (rt::SceneObject* child : element.Children()) ShowAll(*child, shown);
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
    touch_->claimsDrags = true;
    press_ = {touch_->OnPress, [this](const rt::TouchEvent& e) { Press(e); }};
    drag_ = {touch_->OnDrag, [this](const rt::TouchEvent& e) { Drag(e); }};
    release_ = {touch_->OnRelease, [this](const rt::TouchEvent& e) { Release(e); }};
    wheel_ = {touch_->OnWheel, [this](const rt::WheelEvent& e) { ScrollBy(-e.steps * WheelStep); }};
}

void ScrollView::OnDestroy() {
    press_.Reset();
    drag_.Reset();
    release_.Reset();
    wheel_.Reset();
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

void ScrollView::ScrollBy(float units) {
    velocity_ = 0;
    SetScroll(scroll_ + units);
}

void ScrollView::Reveal(const rt::SceneObject& element) {
    auto* rect = element.Get<ui::UIRect>();
    auto* contentRect = content_ ? content_->Get<ui::UIRect>() : nullptr;
    if (!rect || !contentRect) return;
    // Measured from the content's top, so that a scroll since the last layout does not matter
    // (world y grows downwards on the interface layer; an object's place is its middle).
    const float perPixel = UnitsPerPixel();
    const float fromTop = (element.Position().y - content_->Position().y) * perPixel + contentRect->Size().y / 2;
    const float top = fromTop - rect->Size().y / 2, bottom = fromTop + rect->Size().y / 2;
    velocity_ = 0;
    if (top < scroll_) SetScroll(top);
    else if (bottom > scroll_ + viewport_.y) SetScroll(bottom - viewport_.y);
}

float ScrollView::UnitsPerPixel() const {
    auto* canvas = ui::Canvas::Of(Owner());
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0 ? 1.0f / scale : 1.0f;
}

double ScrollView::Now() const { return GetScene().Time().realTime; }

void ScrollView::Press(const rt::TouchEvent&) {
    velocity_ = 0;
    scrollAtPress_ = scroll_;
    samples_.clear();
    samples_.push_back({Now(), scroll_});
}

void ScrollView::Drag(const rt::TouchEvent& e) {
    // The finger moving up (smaller screen y) pulls the content up.
    SetScroll(scrollAtPress_ + (e.pressScreen.y - e.screen.y) * UnitsPerPixel());
    samples_.push_back({Now(), scroll_});
    while (samples_.size() > 2 && samples_.back().time - samples_.front().time > SpeedWindow)
        samples_.erase(samples_.begin());
}

void ScrollView::Release(const rt::TouchEvent&) {
    // The content keeps the speed of the last tenth of a second and slows to a stop.
    velocity_ = 0;
    if (samples_.size() >= 2) {
        const double span = samples_.back().time - samples_.front().time;
        const double sinceLast = Now() - samples_.back().time;
        if (span > 0 && sinceLast < SpeedWindow)
            velocity_ = float((samples_.back().scroll - samples_.front().scroll) / span);
    }
    if (std::fabs(velocity_) < SlowestFling) velocity_ = 0;
    samples_.clear();
}

void ScrollView::Glide(double dt) {
    if (velocity_ == 0 || touch_->IsPressed()) return;
    const float before = scroll_;
    SetScroll(scroll_ + velocity_ * float(dt));
    velocity_ *= float(std::pow(1.0 - Friction, dt));
    if (std::fabs(velocity_) < SlowestFling || scroll_ == before) velocity_ = 0;
}

void ScrollView::LateUpdate(double dt) {
    Glide(dt);
    ShowRows();
}

void ScrollView::ShowRows() {
    if (!content_) return;
    // Runs after the canvas laid the elements out this frame: their places are current.
    const float scale = 1 / UnitsPerPixel();
    const float middle = Owner().Position().y;
    const float top = middle - viewport_.y / 2 * scale, bottom = middle + viewport_.y / 2 * scale;
    for (rt::SceneObject* row : content_->Children()) ShowWithin(*row, top, bottom, scale);
    if (bar_) {
        float max = MaxScroll();
        bar_->SetActive(max > 0);
        if (max > 0 && viewport_.y > 0) {
            float total = max + viewport_.y;
            float length = std::max(24.0f, viewport_.y * viewport_.y / total);
            auto* barRect = bar_->Get<ui::UIRect>();
            barRect->sizeDelta = {BarWidth, length};
            barRect->anchoredPosition = {-2, -(viewport_.y - length) * (scroll_ / max)};
        }
    }
}

void ScrollView::ShowWithin(rt::SceneObject& element, float top, float bottom, float scale) {
    auto* rect = element.Get<ui::UIRect>();
    if (!rect) {
        ShowAll(element, true);
        return;
    }
    const float y = element.Position().y, half = rect->Size().y / 2 * scale;
    const float tolerance = Tolerance * scale;
    if (y - half >= top - tolerance && y + half <= bottom + tolerance) {
        ShowAll(element, true);
        return;
    }
    // Partly in view: a row goes as a whole; a list of rows (or one taller than the view) keeps
    // those of its rows that are in view.
    const bool list = element.Get<ui::LayoutGroup>() || element.Get<ui::GridLayout>() || 2 * half > bottom - top;
    if (y + half <= top || y - half >= bottom || element.Children().empty() || !list) {
        ShowAll(element, false);
    } else {
        ShowOwn(element, false);
        for (rt::SceneObject* child : element.Children()) ShowWithin(*child, top, bottom, scale);
    }
}

}  // namespace solitaire::platform
