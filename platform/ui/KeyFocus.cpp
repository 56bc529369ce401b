/*
 * Moves a keyboard focus among the usable controls below its object and draws a frame on the
 * focused one. Key collects the controls afresh in reading order, then steps through them,
 * searches in a direction, scrolls or activates. Every change goes through Focus, which stores a
 * reference, reveals the control in its scroll view and rebuilds the frame. Focused checks that
 * reference on each call, so a control that can no longer be used counts as no focus.
 */
#include "platform/ui/KeyFocus.h"

#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UIRect.h"

#include <algorithm>
#include <cmath>

namespace solitaire::ui {
namespace {

struct Place {
    Selectable* control;
    rt::Vec2 centre;  // world, y down
    float height;
};

Place PlaceOf(Selectable* control) {
    rt::Vec3 p = control->Owner().Position();
    float height = 0;
    if (auto* rect = control->Owner().Get<UIRect>()) height = rect->Size().y;
    // Positions are in world space but rectangle sizes are in interface units, so the height is
    // scaled before Controls compares the two.
    if (auto* canvas = Canvas::Of(control->Owner())) height *= canvas->ScaleFactor();
    return {control, {p.x, p.y}, height};
}

bool CanFocus(const Selectable& control) {
    if (!control.IsActiveAndEnabled() || !control.Interactable()) return false;
    auto* rect = control.Owner().Get<UIRect>();
    return rect && rect->Size().x > 0 && rect->Size().y > 0;
}

}  // namespace

std::vector<Selectable*> KeyFocus::Controls() const {
    std::vector<Place> places;
    for (Selectable* control : Owner().GetInChildren<Selectable>())
        if (CanFocus(*control)) places.push_back(PlaceOf(control));
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.centre.y < b.centre.y; });
    // Controls whose middles lie within half a control's height of each other share a row.
    std::vector<Selectable*> order;
    // Each row is measured from its topmost control, not from the previous one, so a slanting line
    // of controls cannot chain into a single row. With heights of 40 the limit is 20: middles at
    // 100 and 115 share a row, while 130 starts the next.
    for (size_t start = 0; start < places.size();) {
        size_t end = start + 1;
        while (end < places.size() && places[end].centre.y - places[start].centre.y <
                                          std::min(places[end].height, places[start].height) / 2)
            ++end;
        std::stable_sort(places.begin() + long(start), places.begin() + long(end),
                         [](const Place& a, const Place& b) { return a.centre.x < b.centre.x; });
        for (size_t i = start; i < end; ++i) order.push_back(places[i].control);
        start = end;
    }
    return order;
}

Selectable* KeyFocus::Focused() const {
    rt::SceneObject* owner = focused_.Get();
    if (!owner || owner->IsDestroyed()) return nullptr;
    Selectable* control = owner->Get<Selectable>();
    return control && CanFocus(*control) ? control : nullptr;
}

// Null clears the focus and removes the frame. A control that cannot take the focus gets no frame,
// since ShowFrame asks Focused() again, and LateUpdate then drops it.
void KeyFocus::Focus(Selectable* control) {
    focused_ = control ? control->Owner().Ref() : rt::ObjectRef{};
    if (control)
        if (auto* view = control->Owner().GetInParent<platform::ScrollView>()) view->Reveal(control->Owner());
    ShowFrame();
}

platform::ScrollView* KeyFocus::PageView() const {
    auto views = Owner().GetInChildren<platform::ScrollView>();
    return views.empty() ? nullptr : views.front();
}

Selectable* KeyFocus::Nearest(const std::vector<Selectable*>& controls, rt::Vec2 direction) const {
    Selectable* from = Focused();
    if (!from) return nullptr;
    const rt::Vec2 origin = PlaceOf(from).centre;
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* control : controls) {
        if (control == from) continue;
        const rt::Vec2 d = PlaceOf(control).centre - origin;
        // The dot product is the distance ahead, the cross product the distance to the side. Going
        // right, a control at (100, 0) scores 100 and beats a nearer one at (60, 30), which scores
        // 60 + 2 × 30 = 120.
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Skips controls behind or level with the focused one; the margin of 1 absorbs tiny
        // position differences.
        if (along <= 1) continue;
        // Straight ahead wins over nearer but off to the side.
        const float score = along + 2 * across;
        if (!best || score < bestScore) best = control, bestScore = score;
    }
    return best;
}

bool KeyFocus::Step(const std::vector<Selectable*>& controls, int by) {
    if (controls.empty()) return false;
    const auto at = std::find(controls.begin(), controls.end(), Focused());
    const int count = int(controls.size());
    // Without a focus, forward starts at the first control and backward at the last. Adding count
    // keeps the remainder from going negative: from index 0 of 5, a step of -1 gives 4.
    int index = at == controls.end() ? (by > 0 ? 0 : count - 1) : (int(at - controls.begin()) + by + count) % count;
    Focus(controls[size_t(index)]);
    return true;
}

bool KeyFocus::Key(char key) {
    const std::vector<Selectable*> controls = Controls();
    platform::ScrollView* view = PageView();
    bool viewHasControls = false;
    for (Selectable* control : controls)
        if (view && control->Owner().GetInParent<platform::ScrollView>() == view) viewHasControls = true;
    auto arrow = [&](rt::Vec2 direction) {
        const bool vertical = direction.x == 0;
        // A view without controls, such as plain text, takes the vertical arrows even when buttons
        // outside it could be reached; Tab still walks those.
        if (view && vertical && !viewHasControls) {
            view->ScrollBy(direction.y * platform::ScrollView::KeyStep);
            return true;
        }
        // With nothing focused, an arrow in whichever direction picks the first control in reading
        // order.
        if (!Focused()) return Step(controls, 1);
        if (Selectable* next = Nearest(controls, direction)) {
            Focus(next);
            return true;
        }
        if (view && vertical) {
            view->ScrollBy(direction.y * platform::ScrollView::KeyStep);
            return true;
        }
        return false;
    };
    switch (key) {
        case rt::Keys::Tab: return Step(controls, 1);
        case rt::Keys::BackTab: return Step(controls, -1);
        case rt::Keys::Left: return arrow({-1, 0});
        case rt::Keys::Right: return arrow({1, 0});
        case rt::Keys::Up: return arrow({0, -1});
        case rt::Keys::Down: return arrow({0, 1});
        case rt::Keys::PageUp:
        case rt::Keys::PageDown:
            if (!view) return false;
            // Moving by 0.9 of the viewport keeps some context in sight: a 600-high view scrolls
            // 540 and leaves 60 of the old page.
            view->ScrollBy((key == rt::Keys::PageUp ? -0.9f : 0.9f) * view->ViewportHeight());
            return true;
        case rt::Keys::Home:
        case rt::Keys::End:
            if (!view) return false;
            // ScrollBy takes a distance, so the target is turned into one: at 250 of 900, Home
            // passes -250 and End 650.
            view->ScrollBy(key == rt::Keys::Home ? -view->Scroll() : view->MaxScroll() - view->Scroll());
            return true;
        case '\n':
        case ' ': {
            Selectable* control = Focused();
            // Focusing before activating shows the frame on the control that is about to act.
            if (!control && !controls.empty()) Focus(control = controls.front());
            if (!control) return false;
            control->Activate();
            return true;
        }
        default: return false;
    }
}

void KeyFocus::LateUpdate(double) {
    // The focus leaves a control that went away or was switched off.
    if (focused_.Get() && !Focused()) Focus(nullptr);
}

void KeyFocus::OnDestroy() {
    // The frame hangs below the focused control, not below this component, so it has to be
    // destroyed explicitly.
    if (rt::SceneObject* frame = frame_.Get()) frame->Destroy();
}

void KeyFocus::ShowFrame() {
    if (rt::SceneObject* old = frame_.Get()) old->Destroy();
    frame_ = {};
    Selectable* control = Focused();
    if (!control) return;
    // Four bars just outside the control's edges, on it so that they move and go with it.
    rt::SceneObject& frame = control->Owner().CreateChild("Focus frame");
    // The negative lower and positive upper offsets push the frame out by FrameWidth on each side.
    frame.Add<UIRect>().Stretch({-FrameWidth, -FrameWidth}, {FrameWidth, FrameWidth});
    // Keeps a layout group on the control from arranging the frame as one of its items.
    frame.Add<LayoutElement>().ignoreLayout = true;
    struct Bar {
        rt::Vec2 anchorMin, anchorMax, pivot, size;
    };
    // Each bar spans one edge through its anchors and has its pivot on that edge, so its thickness
    // grows inwards and fills just the strip between the frame's edge and the control's.
    const Bar bars[] = {{{0, 1}, {1, 1}, {0.5f, 1}, {0, FrameWidth}},
                        {{0, 0}, {1, 0}, {0.5f, 0}, {0, FrameWidth}},
                        {{0, 0}, {0, 1}, {0, 0.5f}, {FrameWidth, 0}},
                        {{1, 0}, {1, 1}, {1, 0.5f}, {FrameWidth, 0}}};
    for (const Bar& bar : bars) {
        rt::SceneObject& piece = frame.CreateChild("Bar");
        auto& rect = piece.Add<UIRect>();
        rect.anchorMin = bar.anchorMin;
        rect.anchorMax = bar.anchorMax;
        rect.pivot = bar.pivot;
        rect.sizeDelta = bar.size;
        piece.Add<Image>().SetColor(FrameColor());
    }
    frame_ = frame.Ref();
}

}  // namespace solitaire::ui
