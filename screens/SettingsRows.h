#pragma once
// Rows of the settings' lists: a caption on the left and a switch on the right, or a line of text.
#include "platform/runtime/Math.h"

#include <string>

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {
class Label;
class SwitchSlider;
}  // namespace solitaire::ui

namespace solitaire::screens {

constexpr float RowHeight = 54;
constexpr float RowTextSize = 23;

// A column element for `parent`: a vertical LayoutGroup with side paddings.
rt::SceneObject& MakeColumn(rt::SceneObject& parent, const std::string& name);
// A row with a caption and a switch; the row is the switch's owner's parent.
ui::SwitchSlider& MakeSwitchRow(rt::SceneObject& column, const std::string& name, const std::string& caption);
// A row of text, left-aligned; wrapped when `wrap`.
ui::Label& MakeTextRow(rt::SceneObject& column, const std::string& name, float height, float fontSize,
                         bool wrap = false);

}  // namespace solitaire::screens
