#pragma once
// A vertical scroll view: a viewport element whose one content child (a column laid out by a
// LayoutGroup) is moved up and down by dragging anywhere on the viewport. The drawer has no
// clipping, so rows that are not wholly inside the viewport are not drawn: a page made of
// single lines scrolls with at most one line missing at either edge.
//
//   auto& view = platform::ScrollView::Create(parent, "Rules");
//   ui::Widgets::MakeText(view.Content(), "Line", "Klondike is ...", {10, 30});
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/TouchArea.h"
#include "platform/ui/UIRect.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::platform {

class ScrollView : public rt::Component, public ui::IRectListener {
public:
    // A stretched viewport under `parent` with its content column (vertical LayoutGroup that
    // grows with its rows) and a thin scroll bar.
    static ScrollView& Create(rt::SceneObject& parent, const std::string& name);

    rt::SceneObject& Content() const { return *content_; }
    // How far the content is moved up, in interface units: 0 shows its top.
    float Scroll() const { return scroll_; }
    void SetScroll(float scroll);
    float MaxScroll() const;
    float ViewportHeight() const { return viewport_.y; }

    void OnRectLayout(rt::Vec2 size) override;

protected:
    void Awake() override;
    void LateUpdate(double) override;
    void OnDestroy() override;

private:
    void Press(const rt::TouchEvent& e);
    void Drag(const rt::TouchEvent& e);
    void ShowRows();
    float UnitsPerPixel() const;

    rt::SceneObject* content_ = nullptr;
    rt::SceneObject* bar_ = nullptr;
    rt::TouchArea* touch_ = nullptr;
    rt::Vec2 viewport_{};
    float scroll_ = 0;
    float scrollAtPress_ = 0;
    Subscription<const rt::TouchEvent&> press_, drag_;
};

}  // namespace solitaire::platform
