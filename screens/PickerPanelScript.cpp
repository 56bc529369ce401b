/*
 * Builds two popups that share one panel class, fills the panel with a button per design and
 * reports the tapped one. The template lays out an empty grid and sets the panel's type and
 * content; loading the screen then adds the options from CustomizationManager and marks the
 * current one. A design travels as its catalogue index in text form, from AddOption to the
 * callback. The highlights alone hold the selection.
 */
#include "screens/PickerPanelScript.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScreenAnimations.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/CustomizationManager.h"
#include "screens/SettingsServices.h"
#include "screens/SheetLayout.h"

namespace solitaire::screens {
namespace {

constexpr rt::Vec2 CellSize{136, 176};
constexpr float Spacing = 12;
constexpr int Columns = 3;
constexpr float TitleHeight = 56;
constexpr int Padding = 18;

}  // namespace

const char* ToString(PickerPanelType type) {
    return type == PickerPanelType::TableDesign ? "TableDesign" : "CardDesign";
}

// Without a highlight the option counts as unselected, whatever SetSelected was given.
bool PickerButtonScript::Selected() const { return highlight && highlight->ActiveSelf(); }

void PickerButtonScript::SetSelected(bool selected) {
    if (highlight) highlight->SetActive(selected);
}

// Reads the options from the children of content at each call, in child order, so there is no
// second list to keep in step. Children without the script and destroyed ones are left out.
std::vector<PickerButtonScript*> PickerPanelScript::Options() const {
    std::vector<PickerButtonScript*> options;
    if (!content) return options;
    for (rt::SceneObject* child : content->Children())
        if (auto* option = child->Get<PickerButtonScript>(); option && !child->IsDestroyed()) options.push_back(option);
    return options;
}

// Needs content to be set, since AddOption dereferences it. Ids are compared as text: twelve
// designs run from "0" to "11", and an intent holding "03" marks nothing.
void PickerPanelScript::OnScreenLoading() {
    SettingsServices::Instance().TrackEvent(std::string(ToString(pickerType)) + "_Menu");
    const auto& catalogue = CustomizationManager::Instance();
    int count = pickerType == PickerPanelType::CardDesign ? catalogue.GetCardBackCount() : catalogue.GetTableBackgroundCount();
    for (int i = 0; i < count; ++i) AddOption(i);
    // An itemId that names no option leaves every option unmarked.
    for (PickerButtonScript* option : Options()) option->SetSelected(Intent && option->itemId == Intent->itemId);
}

PickerButtonScript& PickerPanelScript::AddOption(int index) {
    const auto& catalogue = CustomizationManager::Instance();
    const bool cards = pickerType == PickerPanelType::CardDesign;
    // Card backs keep the card's shape, tables the portrait screen's.
    const rt::Vec2 iconSize = cards ? rt::Vec2{100, 140} : rt::Vec2{84, 150};
    auto& button = ui::Widgets::MakeButton(*content, "Option " + std::to_string(index), "", CellSize, rt::Color::Clear());
    if (ui::Label* caption = ui::Widgets::Caption(button)) caption->Owner().SetActive(false);
    // 14 units larger than the icon each way: 114 x 154 for a card back of 100 x 140.
    auto& highlight = ui::Widgets::MakeImage(button.Owner(), "Highlight", iconSize + rt::Vec2{14, 14}, {},
                                               ui::Widgets::AccentColor());
    auto& icon = ui::Widgets::MakeImage(button.Owner(), "Icon", iconSize);
    if (cards) {
        const CardBackground& back = catalogue.GetCardBack(index);
        icon.SetSprite(back.sprite);
        icon.SetColor(back.color);
    } else {
        const TableBackground& table = catalogue.GetTableBackground(index);
        icon.SetSprite(table.previewSprite);
        icon.SetColor(table.color);
    }
    auto& option = button.Owner().Add<PickerButtonScript>();
    option.pickerType = pickerType;
    option.itemId = std::to_string(index);
    option.highlight = &highlight.Owner();
    option.icon = &icon;
    option.button = &button;
    option.SetSelected(false);
    PickerButtonScript* self = &option;
    // The captured option sits on the same object as the button whose click uses it.
    button.OnClick += [this, self] { OnOptionClick(*self); };
    return option;
}

// The first tap sets answered_, which nothing here resets, so one panel answers once.
void PickerPanelScript::OnOptionClick(PickerButtonScript& option) {
    if (answered_) return;
    answered_ = true;
    for (PickerButtonScript* other : Options()) other->SetSelected(other == &option);
    SettingsServices::Instance().TrackEvent(std::string(ToString(pickerType)) + "_Selected");
    std::string chosen;
    // The answer is read back from the marks, so it is empty if the tapped option has no
    // highlight.
    for (PickerButtonScript* candidate : Options())
        if (candidate->Selected()) {
            chosen = candidate->itemId;
            break;
        }
    // Copied before Close(), so the call below no longer depends on Intent.
    auto callback = Intent ? Intent->callback : nullptr;
    Close();
    if (callback) callback(chosen);
}

namespace {

// Popup is one of the PickerPanelScript subclasses. No options are made here: their number depends
// on the catalogue, so they come in OnScreenLoading.
template <typename Popup>
void BuildPicker(rt::SceneObject& root, PickerPanelType type, const std::string& title) {
    using ui::Widgets;
    root.Add<ui::UIRect>().Stretch();
    ui::InputBlocker::Create(root, "Dim", rt::Color::Rgba8(0, 0, 0, 140));
    // 3 x 136 + 2 x 12 + 2 x 18 = 468 wide; 56 + 2 x 176 + 12 + 2 x 18 = 456 high, which is room
    // for two rows.
    const float width = Columns * CellSize.x + (Columns - 1) * Spacing + 2 * Padding;
    const float height = TitleHeight + 2 * CellSize.y + Spacing + 2 * Padding;
    rt::SceneObject& panel = Widgets::MakeImage(root, "Panel", {width, height}, {}, Widgets::PanelColor()).Owner();
    auto& heading = Widgets::MakeText(panel, "Title", title, {width - 2 * Padding, TitleHeight}, 26, SheetStyle::RowText());
    heading.Renderer().bold = true;
    heading.Owner().Get<ui::UIRect>()->Anchor({0.5f, 1}, {width - 2 * Padding, TitleHeight}, {0, -float(Padding) / 2});
    rt::SceneObject& grid = Widgets::Panel(panel, "Options", {width, height - TitleHeight});
    // Padding / 2 is the title's offset from the top edge: 9 + 56 + 391 = 456, so title and grid
    // together fill the panel's height.
    grid.Get<ui::UIRect>()->Anchor({0.5f, 0}, {width, height - TitleHeight - Padding / 2});
    auto& layout = grid.Add<ui::GridLayout>();
    layout.cellSize = CellSize;
    layout.spacing = {Spacing, Spacing};
    layout.columns = Columns;
    layout.padding = {Padding, Padding, 0, Padding};

    auto& popup = root.Add<Popup>();
    popup.Transparent = true;  // the settings stay in view behind the dimming
    popup.pickerType = type;
    popup.content = &grid;
    root.Add<ui::Animator>().SetController(ui::ScreenAnimations::Pop(panel));
}

}  // namespace

void RegisterPickerPopups(screens::UIScreenFactory& factory) {
    factory.Add<CardDesignPickerPopup>("CardDesignPickerPopup", [](rt::SceneObject& root) {
        BuildPicker<CardDesignPickerPopup>(root, PickerPanelType::CardDesign, "Card back");
    });
    factory.Add<TableDesignPickerPopup>("TableDesignPickerPopup", [](rt::SceneObject& root) {
        BuildPicker<TableDesignPickerPopup>(root, PickerPanelType::TableDesign, "Table");
    });
}

}  // namespace solitaire::screens
