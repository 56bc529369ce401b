#pragma once
#include <string>

#include "platform/runtime/Math.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {

class Button;
class Image;
class Label;
class SwitchSlider;
class Toggle;
class UIRect;

// Builders of the common widgets, each a child object of `parent` with a UIRect (anchored at
// the parent's centre with the given size until the caller re-anchors it).
struct Widgets {
    static rt::Color TextColor() { return rt::Color::Rgba8(33, 33, 33); }
    static rt::Color AccentColor() { return rt::Color::Rgba8(46, 125, 50); }
    static rt::Color PanelColor() { return rt::Color::Rgba8(250, 250, 250); }

    // An empty element.
    static rt::SceneObject& Panel(rt::SceneObject& parent, const std::string& name, rt::Vec2 size = {100, 100});
    // A solid or sprite image.
    static Image& MakeImage(rt::SceneObject& parent, const std::string& name, rt::Vec2 size,
                            const std::string& sprite = {}, rt::Color color = rt::Color::White());
    static Label& MakeText(rt::SceneObject& parent, const std::string& name, const std::string& text,
                           rt::Vec2 size, float fontSize = 24, rt::Color color = TextColor());
    // A coloured button with a caption (child object "Text").
    static Button& MakeButton(rt::SceneObject& parent, const std::string& name, const std::string& caption,
                              rt::Vec2 size = {200, 64}, rt::Color color = AccentColor());
    // A box with a check mark (child object "Checkmark") and a caption to its right.
    static Toggle& MakeToggle(rt::SceneObject& parent, const std::string& name, const std::string& caption,
                              rt::Vec2 size = {300, 56});
    // A switch: track, fill (shown while on) and knob.
    static SwitchSlider& MakeSwitch(rt::SceneObject& parent, const std::string& name, rt::Vec2 size = {96, 48});

    // The caption of a button made by MakeButton (null for other buttons).
    static Label* Caption(const Button& button);
};

}  // namespace solitaire::ui
