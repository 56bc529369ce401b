#pragma once
// The design pickers: a popup with one option per card back or table design. Tapping an option
// marks it, closes the popup and hands the option's itemId to the caller; nothing is stored.
#include "platform/runtime/Component.h"
#include "screens/UIScreen.h"
#include "screens/UIScreenFactory.h"

#include <functional>
#include <string>
#include <vector>

namespace solitaire::ui {
class Button;
class Image;
}  // namespace solitaire::ui

namespace solitaire::screens {

enum class PickerPanelType { CardDesign = 0, TableDesign = 1 };
// "CardDesign", "TableDesign": the first part of the picker's analytics events.
const char* ToString(PickerPanelType type);

struct PickerPanelScriptIntent {
    std::string itemId;                                 // the option selected when the popup opens
    std::function<void(const std::string&)> callback;  // receives the chosen option's itemId
};

// One option: the design's image and the selection mark around it.
class PickerButtonScript : public rt::Component {
public:
    PickerPanelType pickerType = PickerPanelType::CardDesign;
    std::string itemId;                  // the design's index as text
    rt::SceneObject* highlight = nullptr;  // shown exactly while the option is selected
    ui::Image* icon = nullptr;
    ui::Button* button = nullptr;

    bool Selected() const;
    void SetSelected(bool selected);
};

class PickerPanelScript : public screens::UIScreen<PickerPanelScriptIntent> {
public:
    PickerPanelType pickerType = PickerPanelType::CardDesign;
    rt::SceneObject* content = nullptr;  // where the options are placed

    std::vector<PickerButtonScript*> Options() const;
    // Selects the option, reports "{type}_Selected", closes the popup and answers the callback
    // with the first selected option's itemId. Later taps while it closes do nothing.
    void OnOptionClick(PickerButtonScript& option);
    // The back key closes the picker without a choice: the design stays as it was.

protected:
    void OnScreenLoading() override;

private:
    PickerButtonScript& AddOption(int index);
    bool answered_ = false;
};

class CardDesignPickerPopup : public PickerPanelScript {};
class TableDesignPickerPopup : public PickerPanelScript {};

// The templates of both pickers.
void RegisterPickerPopups(screens::UIScreenFactory& factory);

}  // namespace solitaire::screens
