/*
 * Shows a question with one or two buttons and runs the matching callback once the popup closes.
 * BuildTemplate makes the view and wires the buttons, and OnScreenLoading copies the intent's
 * texts into it. Control then meets in closeAction: loading presets it, a button press replaces it
 * and calls Close, and OnClose takes it out and runs it. A callback therefore runs after the base
 * class has handled the close, not at the moment of the click.
 */
#include "screens/SimplePopup.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScreenAnimations.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/UIScreenFactory.h"

namespace solitaire::screens {

void SimplePopup::OnScreenLoading() {
    // Intent has to be set before loading, as it is dereferenced here without a check.
    const SimplePopupIntent& intent = *Intent;
    if (titleText) titleText->SetText(intent.Title);
    if (messageText) messageText->SetText(intent.Message);
    if (yesButtonText) yesButtonText->SetText(intent.YesButtonText);
    if (noButtonText) noButtonText->SetText(intent.NoButtonText);
    if (noButton) noButton->Owner().SetActive(intent.HasNoButton);
    // Preset for a close without a button press; OnYesButton and OnNoButton overwrite it.
    closeAction = intent.HasNoButton ? intent.NoButtonAction : intent.YesButtonAction;
}

void SimplePopup::OnYesButton() {
    // Must be chosen before Close, because OnClose runs whatever closeAction holds by then.
    closeAction = Intent ? Intent->YesButtonAction : nullptr;
    Close();
}

void SimplePopup::OnNoButton() {
    closeAction = Intent ? Intent->NoButtonAction : nullptr;
    Close();
}

void SimplePopup::OnClose() {
    UIScreen::OnClose();
    // Taken out first so that an action that closes the popup again cannot run twice.
    auto action = std::move(closeAction);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    closeAction = nullptr;
    if (action) action();
}

void SimplePopup::BuildTemplate(rt::SceneObject& root) {
    using ui::Widgets;
    root.Add<ui::UIRect>().Stretch();
    ui::InputBlocker::Create(root, "Dim", rt::Color::Rgba8(0, 0, 0, 140));

    const float width = 460;
    rt::SceneObject& panel = Widgets::MakeImage(root, "Panel", {width, 300}, {}, Widgets::PanelColor()).Owner();
    auto& column = panel.Add<ui::LayoutGroup>();
    column.padding = {24, 24, 24, 24};
    column.spacing = 16;
    column.fitContent = true;
    ui::Label& title = Widgets::MakeText(panel, "Title", "", {width, 44}, 30);
    title.Renderer().bold = true;
    ui::Label& message = Widgets::MakeText(panel, "Message", "", {width, 120}, 22);
    message.Renderer().wrap = true;

    rt::SceneObject& row = Widgets::Panel(panel, "Buttons", {width, 64});
    auto& buttons = row.Add<ui::LayoutGroup>();
    buttons.direction = ui::LayoutGroup::Direction::Horizontal;
    buttons.spacing = 16;
    // The two buttons and the spacing fill the panel inside its padding: 198 + 16 + 198 = 412 =
    // 460 - 2 * 24. Changing one of these widths means changing the others.
    ui::Button& no = Widgets::MakeButton(row, "No Button", "No", {198, 64}, rt::Color::Rgba8(158, 158, 158));
    ui::Button& yes = Widgets::MakeButton(row, "Yes Button", "Yes", {198, 64});

    auto& popup = root.Add<SimplePopup>();
    popup.Transparent = true;  // the screen below stays in view, dimmed
    popup.titleText = &title;
    popup.messageText = &message;
    popup.yesButton = &yes;
    popup.noButton = &no;
    popup.yesButtonText = Widgets::Caption(yes);
    popup.noButtonText = Widgets::Caption(no);
    // The handlers keep a plain pointer; the buttons sit below the same root that carries the
    // popup component.
    SimplePopup* self = &popup;
    yes.OnClick += [self] { self->OnYesButton(); };
    no.OnClick += [self] { self->OnNoButton(); };

    root.Add<ui::Animator>().SetController(ui::ScreenAnimations::Pop(panel));
}

void SimplePopup::Register(UIScreenFactory& factory) { factory.Add<SimplePopup>(TemplateName, &SimplePopup::BuildTemplate); }

}  // namespace solitaire::screens
