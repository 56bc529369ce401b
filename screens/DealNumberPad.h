#pragma once
#include "platform/Event.h"
#include "screens/UIScreen.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace solitaire::ui {
class Button;
class Label;
}  // namespace solitaire::ui

namespace solitaire::screens {
class UIScreenFactory;
}

namespace solitaire::screens {

struct DealNumberPadIntent {
    // Receives the number typed, once the pad has left the navigation; not called on cancel.
    std::function<void(int32_t number)> onNumber;
};

// The keypad on which a player types the number of a winnable deal, to play it again or to
// play one a friend shared: ten digit keys, delete, OK and cancel, each large enough for a
// finger; a keyboard's digits, Backspace and Enter work too. OK with anything but a number from
// 1 to 2147483647 shows "Enter a number from 1 to 2147483647" and keeps the pad open. The back
// key cancels. Lays itself out anew when the screen turns.
class DealNumberPad : public screens::UIScreen<DealNumberPadIntent> {
public:
    static constexpr const char* TemplateName = "DealNumberPad";
    // Enough for every number of the range and for the first one past it.
    static constexpr size_t MaxDigits = 10;

    void Type(char digit);
    void DeleteDigit();
    void Confirm();
    void OnCancelClick();
    void OnAndroidBackPressed() override { OnCancelClick(); }
    void OnClose() override;

    const std::string& Entry() const { return entry_; }
    bool ShowsRangeMessage() const { return rangeMessage_; }

    ui::Label* entryText = nullptr;
    ui::Label* messageText = nullptr;
    rt::SceneObject* panel = nullptr;

    static void BuildTemplate(rt::SceneObject& root);
    static void Register(screens::UIScreenFactory& factory);

protected:
    void Start() override;
    void Update(double dt) override;
    void OnDestroy() override;

private:
    void TypedKey(char key);
    // Digits, Backspace and Enter type into the entry; the other keys move the keyboard focus.
    bool TakesKey(char key) const override { return (key >= '0' && key <= '9') || key == '\b' || key == '\n'; }
    void ShowEntry();
    void Arrange(bool landscape);
    bool OnTop() const;

    std::string entry_;
    bool rangeMessage_ = false;
    std::optional<int32_t> chosen_;
    bool closing_ = false;
    std::optional<bool> landscape_;
    Subscription<char> keys_;
};

}  // namespace solitaire::screens
