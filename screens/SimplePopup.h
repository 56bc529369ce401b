#pragma once
#include <functional>

#include "screens/SimplePopupIntent.h"
#include "screens/UIScreen.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {
class Button;
class Label;
}

namespace solitaire::screens {

class UIScreenFactory;

// The confirmation popup: title, message, a yes button and (with HasNoButton) a no button.
// Closing it any other way (the back key) counts as no, or as yes for a one-button popup.
class SimplePopup : public UIScreen<SimplePopupIntent> {
public:
    static constexpr const char* TemplateName = "SimplePopup";

    ui::Label* titleText = nullptr;
    ui::Label* messageText = nullptr;
    ui::Label* yesButtonText = nullptr;
    ui::Label* noButtonText = nullptr;
    ui::Button* yesButton = nullptr;
    ui::Button* noButton = nullptr;
    std::function<void()> closeAction;

    void OnYesButton();
    void OnNoButton();
    void OnClose() override;

    // The popup's view: a dimmed blocker over the whole screen and a panel that pops open.
    static void BuildTemplate(rt::SceneObject& root);
    static void Register(UIScreenFactory& factory);

protected:
    void OnScreenLoading() override;
};

}  // namespace solitaire::screens
