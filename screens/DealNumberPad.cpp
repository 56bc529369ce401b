/*
 * Lets the player enter a deal number by touch or keyboard and hands it to the intent's receiver.
 * Buttons and scene key events end in the same methods, which edit entry_ and redraw it through
 * ShowEntry. Confirm parses the entry and either shows the range message or keeps the number in
 * chosen_ and closes; OnClose then delivers it. Update watches the canvas shape and has Arrange
 * place the parts again when it turns.
 */
#include "screens/DealNumberPad.h"

#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/ScreenAnimations.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/DealNumber.h"
#include "screens/INavigation.h"
#include "screens/ScreenFrame.h"
#include "screens/UIScreenFactory.h"

namespace solitaire::screens {
namespace {

using ui::Widgets;

constexpr rt::Vec2 KeySize{104, 72};
constexpr float KeyGap = 12;
constexpr float Padding = 24;
constexpr float ColumnWidth = 3 * KeySize.x + 2 * KeyGap;  // 336: the keys, and the entry above them
constexpr float TitleHeight = 44;
constexpr float EntryHeight = 64;
constexpr float MessageHeight = 52;  // two lines of the range message where one does not fit
constexpr float CancelHeight = 60;
constexpr float GridHeight = 4 * KeySize.y + 3 * KeyGap;

// Keys in their places on the pad, row by row from the top.
constexpr const char* KeyNames[4][3] = {
    {"Key1", "Key2", "Key3"}, {"Key4", "Key5", "Key6"}, {"Key7", "Key8", "Key9"}, {"Delete", "Key0", "OK"}};

rt::Color DigitKey() { return rt::Color::Rgba8(232, 232, 232); }
rt::Color Placeholder() { return rt::Color::Rgba8(150, 150, 150); }

// The key grid with its top middle at `top`.
void PlaceGrid(rt::SceneObject& panel, rt::Vec2 top) {
    // The middle column sits on top.x and its neighbours 116 to either side; rows go down in steps
    // of 84, the first centred 36 below the top.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            if (rt::SceneObject* key = panel.Find(KeyNames[row][column]))
                PlaceAt(*key,
                        {top.x + (column - 1) * (KeySize.x + KeyGap), top.y - KeySize.y / 2 - row * (KeySize.y + KeyGap)},
                        KeySize);
}

}  // namespace

void DealNumberPad::Type(char digit) {
    // The limit counts leading zeros too. Ten digits let 2147483648 be typed, so that OK can
    // answer it with the range message.
    if (digit < '0' || digit > '9' || entry_.size() >= MaxDigits) return;
    entry_ += digit;
    rangeMessage_ = false;
    ShowEntry();
}

void DealNumberPad::DeleteDigit() {
    if (!entry_.empty()) entry_.pop_back();
    rangeMessage_ = false;
    ShowEntry();
}

void DealNumberPad::Confirm() {
    if (closing_) return;
    chosen_ = ParseDealNumber(entry_);
    if (!chosen_) {
        // The refused entry stays as typed, so the player can correct it; the next digit taken or
        // a delete clears the message.
        rangeMessage_ = true;
        ShowEntry();
        return;
    }
    // Set before Close, so that a second OK, a cancel or a keyboard key is ignored while the pad
    // goes away.
    closing_ = true;
    Close();
}

void DealNumberPad::OnCancelClick() {
    if (closing_) return;
    closing_ = true;
    chosen_.reset();
    Close();
}

void DealNumberPad::OnClose() {
    UIScreen::OnClose();
    // Off the navigation already: the screen below (the new-game dialog) can answer and close.
    auto number = std::exchange(chosen_, std::nullopt);
    // The number was moved out of chosen_ first, so it is handed over once at most; after a cancel
    // there is none.
    if (number && Intent && Intent->onNumber) Intent->onNumber(*number);
}

void DealNumberPad::ShowEntry() {
    if (entryText) {
        // Empty, the entry tells the range it takes.
        entryText->SetText(entry_.empty() ? "1 to 2147483647" : entry_);
        entryText->Renderer().color = entry_.empty() ? Placeholder() : Widgets::TextColor();
        entryText->Renderer().fontSize = entry_.empty() ? 24 : 34;
    }
    if (messageText) messageText->SetText(rangeMessage_ ? DealNumberRangeMessage : "");
}

bool DealNumberPad::OnTop() const {
    if (!Navigation || closing_) return false;
    // The key event belongs to the scene, not to this screen, so the pad must check that no other
    // screen lies above it.
    const auto& stack = Navigation->Stack();
    return !stack.empty() && stack.back() == this;
}

void DealNumberPad::TypedKey(char key) {
    if (!OnTop()) return;
    if (key >= '0' && key <= '9') Type(key);
    else if (key == '\b') DeleteDigit();
    else if (key == '\n') Confirm();
}

void DealNumberPad::Start() {
    // The handler captures this, so OnDestroy has to reset the subscription.
    keys_ = Subscription<char>(GetScene().OnTypedKey, [this](char key) { TypedKey(key); });
    ShowEntry();
    Update(0);
}

void DealNumberPad::Update(double) {
    auto* canvas = ui::Canvas::Of(Owner());
    if (!canvas) return;
    const rt::Vec2 size = canvas->Size();
    const bool landscape = size.x > size.y;
    // landscape_ starts empty and so differs from either value: the first call that finds a canvas
    // arranges the panel, later ones do so just after a turn. A square canvas counts as portrait.
    if (landscape_ == landscape) return;
    landscape_ = landscape;
    Arrange(landscape);
}

void DealNumberPad::OnDestroy() { keys_.Reset(); }

void DealNumberPad::Arrange(bool landscape) {
    if (!panel) return;
    // Portrait: one column, the keys under the entry. Landscape (a short screen): the title,
    // the entry and cancel on the left, the keys on the right.
    rt::SceneObject* title = panel->Find("Title");
    rt::SceneObject* entry = panel->Find("Entry");
    rt::SceneObject* message = panel->Find("Message");
    rt::SceneObject* cancel = panel->Find("Cancel");
    if (!title || !entry || !message || !cancel) return;
    // About the size of the new-game dialog below, which it covers.
    rt::Vec2 size;
    float left = 0, right = 0, top = 0, padding = Padding;
    if (landscape) {
        padding = 32;
        // The panel becomes 790 by 388: two columns of 336 with 70 between them, centred at -203
        // and 203, and a height set by the 324 of the key grid.
        size = {2 * Padding + 2 * ColumnWidth + 70, 2 * padding + GridHeight};
        left = -size.x / 2 + Padding + ColumnWidth / 2;
        right = size.x / 2 - Padding - ColumnWidth / 2;
    } else {
        // This gives 440 by 632. The height adds up the parts and gaps from top to bottom, so a
        // gap changed here must change in the y steps below as well.
        size = {2 * Padding + ColumnWidth + 56,
                2 * Padding + TitleHeight + 12 + EntryHeight + 4 + MessageHeight + 8 + GridHeight + 16 + CancelHeight};
    }
    top = size.y / 2 - padding;
    if (auto* rect = panel->Get<ui::UIRect>()) rect->sizeDelta = size;
    float y = top - TitleHeight / 2;
    PlaceAt(*title, {left, y}, {ColumnWidth, TitleHeight});
    y -= TitleHeight / 2 + 12 + EntryHeight / 2;
    PlaceAt(*entry, {left, y}, {ColumnWidth, EntryHeight});
    y -= EntryHeight / 2 + 4 + MessageHeight / 2;
    PlaceAt(*message, {left, y}, {ColumnWidth, MessageHeight});
    if (landscape) {
        PlaceGrid(*panel, {right, top});
        PlaceAt(*cancel, {left, -size.y / 2 + padding + CancelHeight / 2}, {ColumnWidth, CancelHeight});
    } else {
        y -= MessageHeight / 2 + 8;
        PlaceGrid(*panel, {0, y});
        // The portrait grid runs from y 108 down to -216, which centres Cancel at -262 and leaves
        // the padding of 24 under it.
        PlaceAt(*cancel, {0, y - GridHeight - 16 - CancelHeight / 2}, {ColumnWidth, CancelHeight});
    }
}

void DealNumberPad::BuildTemplate(rt::SceneObject& root) {
    root.Add<ui::UIRect>().Stretch();
    ui::InputBlocker::Create(root, "Dim", rt::Color::Rgba8(0, 0, 0, 140));
    rt::SceneObject& panel = Widgets::MakeImage(root, "Panel", {400, 600}, {}, Widgets::PanelColor()).Owner();
    auto& pad = root.Add<DealNumberPad>();
    pad.Transparent = true;  // the dialog below stays in view, dimmed
    pad.panel = &panel;

    ui::Label& title = Widgets::MakeText(panel, "Title", "Deal number", {ColumnWidth, TitleHeight}, 30);
    title.Renderer().bold = true;
    rt::SceneObject& entry = Widgets::MakeImage(panel, "Entry", {ColumnWidth, EntryHeight}, {}, DigitKey()).Owner();
    ui::Label& digits = Widgets::MakeText(entry, "Text", "", {ColumnWidth, EntryHeight}, 34);
    digits.Owner().Get<ui::UIRect>()->Stretch();
    pad.entryText = &digits;
    ui::Label& message =
        Widgets::MakeText(panel, "Message", "", {ColumnWidth, MessageHeight}, 20, ScreenStyle::Danger());
    message.Renderer().wrap = true;
    pad.messageText = &message;

    DealNumberPad* self = &pad;
    for (char digit = '0'; digit <= '9'; ++digit) {
        // PlaceGrid finds the keys by name, so these names must match KeyNames.
        ui::Button& key = Widgets::MakeButton(panel, std::string("Key") + digit, std::string(1, digit), KeySize, DigitKey());
        if (ui::Label* caption = Widgets::Caption(key)) {
            caption->Renderer().color = Widgets::TextColor();
            caption->Renderer().fontSize = 32;
        }
        // The digit is captured by value, so each key keeps its own character.
        key.OnClick += [self, digit] { self->Type(digit); };
    }
    ui::Button& erase = Widgets::MakeButton(panel, "Delete", "Delete", KeySize, ScreenStyle::Muted());
    erase.OnClick += [self] { self->DeleteDigit(); };
    ui::Button& ok = Widgets::MakeButton(panel, "OK", "OK", KeySize);
    ok.OnClick += [self] { self->Confirm(); };
    ui::Button& cancel =
        Widgets::MakeButton(panel, "Cancel", "Cancel", {ColumnWidth, CancelHeight}, rt::Color::Rgba8(120, 120, 120));
    cancel.OnClick += [self] { self->OnCancelClick(); };
    // Has to follow the building of the title, entry, message and cancel, as Arrange gives up when
    // one is missing. It leaves landscape_ empty, so the first Update still goes by the real
    // canvas.
    pad.Arrange(false);

    root.Add<ui::Animator>().SetController(ui::ScreenAnimations::Pop(panel));
}

void DealNumberPad::Register(screens::UIScreenFactory& factory) {
    factory.Add<DealNumberPad>(TemplateName, BuildTemplate);
}

}  // namespace solitaire::screens
