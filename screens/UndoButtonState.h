#pragma once
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

#include <string>

namespace solitaire::ui {
class Button;
class Label;
class Image;
}  // namespace solitaire::ui

namespace solitaire::screens {

// The look of the undo button: its caption colour and icon follow the preference that allows
// undo. Whether the button reacts to taps is the game screen controller's business.
class UndoButtonState : public rt::Component {
public:
    ui::Button* button = nullptr;
    ui::Label* label = nullptr;
    ui::Image* icon = nullptr;
    rt::Color enabledTextColour = rt::Color{0, 0, 0, 1};
    std::string enabledSprite;
    rt::Color disabledTextColour = rt::Color{0.5f, 0.5f, 0.5f, 1};
    std::string disabledSprite;

    // Applies the preference to the caption and the icon.
    void Apply();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Subscription<> allowUndoChanged_;
};

}  // namespace solitaire::screens
