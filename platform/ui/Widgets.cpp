/*
 * Assembles widgets from plain child objects: Panel creates the object and its rectangle, the
 * image and text builders add a drawable to it, and the composite builders nest those and attach
 * the control. Controls receive pointers to their parts only after the parts exist, and a final
 * silent set brings the visuals in line with the starting value without raising an event.
 */
#include "platform/ui/Widgets.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"

namespace solitaire::ui {

rt::SceneObject& Widgets::Panel(rt::SceneObject& parent, const std::string& name, rt::Vec2 size) {
    rt::SceneObject& object = parent.CreateChild(name);
    object.Add<UIRect>().Anchor({0.5f, 0.5f}, size);
    return object;
}

Image& Widgets::MakeImage(rt::SceneObject& parent, const std::string& name, rt::Vec2 size, const std::string& sprite,
                          rt::Color color) {
    Image& image = Panel(parent, name, size).Add<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    return image;
}

Label& Widgets::MakeText(rt::SceneObject& parent, const std::string& name, const std::string& text, rt::Vec2 size,
                         float fontSize, rt::Color color) {
    Label& label = Panel(parent, name, size).Add<Label>();
    label.SetText(text);
    label.Renderer().fontSize = fontSize;
    label.Renderer().color = color;
    return label;
}

Button& Widgets::MakeButton(rt::SceneObject& parent, const std::string& name, const std::string& caption,
                            rt::Vec2 size, rt::Color color) {
    rt::SceneObject& object = Panel(parent, name, size);
    object.Add<Image>().SetColor(color);
    Button& button = object.Add<Button>();
    // The name "Text" is what Caption looks up, so both must change together.
    Label& text = MakeText(object, "Text", caption, size, 26, rt::Color::White());
    // Replaces the fixed size, so the caption follows the button when the caller resizes it.
    text.Owner().Get<UIRect>()->Stretch();
    return button;
}

Toggle& Widgets::MakeToggle(rt::SceneObject& parent, const std::string& name, const std::string& caption,
                            rt::Vec2 size) {
    rt::SceneObject& object = Panel(parent, name, size);
    object.Add<Image>().SetColor(rt::Color::Clear());  // the touchable row
    float box = size.y * 0.7f;
    Image& frame = MakeImage(object, "Background", {box, box}, {}, rt::Color::Rgba8(120, 120, 120));
    // Box sizes follow the row height: 56 gives a box of 39.2, set in 7.84 from the left edge.
    frame.Owner().Get<UIRect>()->Anchor({0, 0.5f}, {box, box}, {box * 0.2f, 0});
    Image& mark = MakeImage(frame.Owner(), "Checkmark", {box * 0.7f, box * 0.7f}, {}, AccentColor());
    Label& text = MakeText(object, "Label", caption, {size.x - box * 1.6f, size.y}, 24);
    text.Renderer().horizontal = rt::HorizontalAlign::Left;
    // Hangs the caption on the right edge. The box and its inset use 1.2 box widths and the
    // caption leaves 1.6 free, so a gap of 0.4 remains between them.
    text.Owner().Get<UIRect>()->Anchor({1, 0.5f}, {size.x - box * 1.6f, size.y});
    Toggle& toggle = object.Add<Toggle>();
    toggle.graphic = &mark.Owner();
    // Needed to hide the mark: SetIsOn(false) would return early because the toggle already starts
    // off. The graphic must be assigned first, or there is nothing to hide.
    toggle.SetIsOnWithoutNotify(false);
    return toggle;
}

SwitchSlider& Widgets::MakeSwitch(rt::SceneObject& parent, const std::string& name, rt::Vec2 size) {
    rt::SceneObject& object = Panel(parent, name, size);
    object.Add<Image>().SetColor(rt::Color::Rgba8(189, 189, 189));
    Image& fill = MakeImage(object, "Fill", size, {}, AccentColor());
    fill.Owner().Get<UIRect>()->Stretch();
    float knobSize = size.y * 0.8f;
    MakeImage(object, "Knob", {knobSize, knobSize}, {}, rt::Color::White());
    SwitchSlider& slider = object.Add<SwitchSlider>();
    slider.targetGraphic = object.Get<Image>();
    slider.fill = &fill.Owner();
    slider.knob = object.Find("Knob");
    // At 96 by 48 the travel is 48 and the knob 38.4 wide, which leaves 4.8 free at either end,
    // the same as above and below it. The value is fixed here, so a caller that resizes the switch
    // must update it or set it to 0 to derive it from the rectangle.
    slider.knobTravel = size.x - size.y;
    slider.SetValueWithoutNotify(0);
    return slider;
}

Label* Widgets::Caption(const Button& button) {
    rt::SceneObject* text = button.Owner().Find("Text");
    // Null also results when the "Text" child carries no Label, so callers must check.
    return text ? text->Get<Label>() : nullptr;
}

}  // namespace solitaire::ui
