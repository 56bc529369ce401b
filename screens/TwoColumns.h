#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/ui/UIRect.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::screens {

// Places two column elements (vertical LayoutGroups) of its element from its top: side by side,
// each half the width, when the frame is wider than high (landscape); otherwise the first above
// the second. Each column is as tall as its rows, and the element asks (LayoutElement) for the
// height they take, so that a scroll view holding it scrolls as far as they reach. Decided at
// every layout, so a turn of the device rearranges an open screen.
class TwoColumns : public rt::Component, public ui::IRectListener {
public:
    rt::SceneObject* first = nullptr;
    rt::SceneObject* second = nullptr;
    // Whose shape decides the arrangement; null: the element's own.
    rt::SceneObject* frame = nullptr;
    float gap = 12;

    // A scroll view filling `body` whose content is the element of the two columns (to be made
    // under Owner()); its frame is the scroll view.
    static TwoColumns& InScrollView(rt::SceneObject& body);

    bool SideBySide() const { return sideBySide_; }
    void OnRectLayout(rt::Vec2 size) override;

private:
    bool sideBySide_ = false;
};

}  // namespace solitaire::screens
