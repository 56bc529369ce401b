#pragma once
// Keyboard use of the controls below an object (a screen, a dialog): Tab and Shift+Tab walk them
// in reading order, the arrows go to the nearest one that way, Enter or Space press the focused
// one (with nothing focused yet: the first one, the dialog's default). The focused control wears
// a frame. A scroll view below follows the focus; Up and Down scroll it when there is no control
// that way (or when it holds no control at all), Page Up and Page Down by a page, Home and End
// to its ends.
//
//   auto& focus = dialog.Add<ui::KeyFocus>();
//   focus.Key(rt::Keys::Tab);   // the first control is framed
//   focus.Key('\n');            // and pressed
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/SceneObject.h"

#include <vector>

namespace solitaire::platform {
class ScrollView;
}

namespace solitaire::ui {

class Selectable;

class KeyFocus : public rt::Component {
public:
    static rt::Color FrameColor() { return rt::Color::Rgba8(255, 214, 0); }
    static constexpr float FrameWidth = 4;  // interface units, outside the control's edges

    // One typed key (rt::Keys); true when it was used.
    bool Key(char key);
    Selectable* Focused() const;
    void Focus(Selectable* control);
    // The controls that can take the focus now (shown and interactable), in reading order: rows
    // from the top, each from the left.
    std::vector<Selectable*> Controls() const;

protected:
    void LateUpdate(double) override;
    void OnDestroy() override;

private:
    Selectable* Nearest(const std::vector<Selectable*>& controls, rt::Vec2 direction) const;
    platform::ScrollView* PageView() const;
    bool Step(const std::vector<Selectable*>& controls, int by);
    void ShowFrame();

    rt::ObjectRef focused_;
    rt::ObjectRef frame_;
};

}  // namespace solitaire::ui
