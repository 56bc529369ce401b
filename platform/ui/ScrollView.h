#pragma once
// A vertical scroll view: a viewport element whose one content child (a column laid out by a
// LayoutGroup) is moved up and down by a finger dragging anywhere on the viewport (also from a
// control in it, once the finger moves mostly up or down), with momentum after the finger
// lifts; by the mouse wheel over it; and by the keys through ScrollBy and Reveal. The drawer
// has no clipping, so elements that are not wholly inside the viewport are not drawn and take
// no touches: a page made of single lines scrolls with at most one line missing at either edge.
//
//   auto& view = platform::ScrollView::Create(parent, "Rules");
//   ui::Widgets::MakeText(view.Content(), "Line", "Klondike is ...", {10, 30});
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/TouchArea.h"
#include "platform/ui/UIRect.h"

#include <vector>

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::platform {

class ScrollView : public rt::Component, public ui::IRectListener {
public:
    // Interface units a wheel notch and an arrow key move the content.
    static constexpr float WheelStep = 90;
    static constexpr float KeyStep = 60;
    // The fling slows by this share of its speed every second.
    static constexpr float Friction = 0.95f;

    // A stretched viewport under `parent` with its content column (vertical LayoutGroup that
    // grows with its rows) and a thin scroll bar.
    static ScrollView& Create(rt::SceneObject& parent, const std::string& name);

    rt::SceneObject& Content() const { return *content_; }
    // How far the content is moved up, in interface units: 0 shows its top.
    float Scroll() const { return scroll_; }
    void SetScroll(float scroll);
    float MaxScroll() const;
    float ViewportHeight() const { return viewport_.y; }
    // Moves the content by `units` (positive: further down the page); stops a fling.
    void ScrollBy(float units);
    // Scrolls just far enough that `element` (below the content) lies wholly in view.
    void Reveal(const rt::SceneObject& element);
    // Interface units per second the content still glides at after a swipe.
    float FlingSpeed() const { return velocity_; }

    void OnRectLayout(rt::Vec2 size) override;
    double SecondsUntilWake() const override { return velocity_ != 0 ? 0 : rt::Never; }

protected:
    void Awake() override;
    void LateUpdate(double dt) override;
    void OnDestroy() override;

private:
    void Press(const rt::TouchEvent& e);
    void Drag(const rt::TouchEvent& e);
    void Release(const rt::TouchEvent& e);
    void Glide(double dt);
    void ShowRows();
    void ShowWithin(rt::SceneObject& element, float top, float bottom, float scale);
    float UnitsPerPixel() const;
    double Now() const;

    rt::SceneObject* content_ = nullptr;
    rt::SceneObject* bar_ = nullptr;
    rt::TouchArea* touch_ = nullptr;
    rt::Vec2 viewport_{};
    float scroll_ = 0;
    float scrollAtPress_ = 0;
    float velocity_ = 0;
    // The last drag positions (seconds, scroll), for the speed at release.
    struct Sample {
        double time;
        float scroll;
    };
    std::vector<Sample> samples_;
    Subscription<const rt::TouchEvent&> press_, drag_, release_;
    Subscription<const rt::WheelEvent&> wheel_;
};

}  // namespace solitaire::platform
