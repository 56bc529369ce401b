#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/ui/UIRect.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::screens {

// Places two column elements (vertical LayoutGroups) of its element: side by side, each half
// the width, when the element is wider than high (landscape); otherwise the first above the
// second, each as tall as its rows (portrait). Decided at every layout, so a turn of the device
// rearranges an open screen.
class TwoColumns : public rt::Component, public ui::IRectListener {
public:
    rt::SceneObject* first = nullptr;
    rt::SceneObject* second = nullptr;
    float gap = 12;

    bool SideBySide() const { return sideBySide_; }
    void OnRectLayout(rt::Vec2 size) override;

private:
    bool sideBySide_ = false;
};

}  // namespace solitaire::screens
