/*
 * Builds the rows of the settings lists as scene objects: a column with a layout group, and in it
 * rows that tell the layout their height. The switch row and the text row start from the same
 * plain row and return the widget inside it, so that the caller can wire it or fill in its text.
 */
#include "screens/SettingsRows.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/SheetLayout.h"

namespace solitaire::screens {
namespace {

constexpr float SwitchWidth = 84;
constexpr float SwitchHeight = 42;

rt::SceneObject& MakeRow(rt::SceneObject& column, const std::string& name, float height) {
    rt::SceneObject& row = ui::Widgets::Panel(column, name, {10, height});
    // The layout group takes a row's height from here, so it must match the panel's own height.
    row.Add<ui::LayoutElement>().preferredHeight = height;
    return row;
}

}  // namespace

rt::SceneObject& MakeColumn(rt::SceneObject& parent, const std::string& name) {
    rt::SceneObject& column = ui::Widgets::Panel(parent, name, {10, 10});
    auto& group = column.Add<ui::LayoutGroup>();
    group.padding = {20, 20, 8, 8};
    return column;
}

ui::SwitchSlider& MakeSwitchRow(rt::SceneObject& column, const std::string& name, const std::string& caption) {
    rt::SceneObject& row = MakeRow(column, name, RowHeight);
    // A thin rule under each row.
    auto& rule = ui::Widgets::MakeImage(row, "Rule", {10, 1}, {}, rt::Color{0, 0, 0, 0.08f});
    auto* ruleRect = rule.Owner().Get<ui::UIRect>();
    // Anchored to both bottom corners with no extra width, the rule follows the row's width and
    // stays 1 high; the 10 above is only a starting size.
    ruleRect->anchorMin = {0, 0};
    ruleRect->anchorMax = {1, 0};
    ruleRect->pivot = {0.5f, 0};
    ruleRect->sizeDelta = {0, 1};
    ui::Label& text = ui::Widgets::MakeText(row, "Caption", caption, {10, RowHeight}, RowTextSize,
                                                SheetStyle::RowText());
    // Keeps the caption clear of the switch: 84 for the switch and 12 for the gap end the text 96
    // before the row's right edge.
    text.Owner().Get<ui::UIRect>()->Stretch({0, 0}, {-SwitchWidth - 12, 0});
    text.Renderer().horizontal = rt::HorizontalAlign::Left;
    ui::SwitchSlider& slider = ui::Widgets::MakeSwitch(row, "Switch", {SwitchWidth, SwitchHeight});
    slider.Owner().Get<ui::UIRect>()->Anchor({1, 0.5f}, {SwitchWidth, SwitchHeight});
    return slider;
}

ui::Label& MakeTextRow(rt::SceneObject& column, const std::string& name, float height, float fontSize, bool wrap) {
    rt::SceneObject& row = MakeRow(column, name, height);
    // The text starts empty for the caller to fill in. The row keeps the given height, so a
    // wrapped text needs a height that fits all its lines.
    ui::Label& text = ui::Widgets::MakeText(row, "Text", "", {10, height}, fontSize, SheetStyle::RowText());
    text.Owner().Get<ui::UIRect>()->Stretch();
    text.Renderer().horizontal = rt::HorizontalAlign::Left;
    text.Renderer().wrap = wrap;
    return text;
}

}  // namespace solitaire::screens
