// The view of the settings screen and the registration of the settings' screens.
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/DebugInfoScreen.h"
#include "screens/PickerPanelScript.h"
#include "screens/SettingsRows.h"
#include "screens/SettingsScript.h"
#include "screens/SheetLayout.h"
#include "screens/TutorialScript.h"
#include "screens/TwoColumns.h"

namespace solitaire::screens {
namespace {

// Has to hold the caption and the icon of a DesignCell: 4 + 34 for the caption from the top and 10
// + 107 for the icon from the bottom make 155 of 156, so a taller icon would run into the caption.
constexpr float DesignsHeight = 156;
constexpr float LinkHeight = 52;
constexpr float LinkSpacing = 10;
constexpr float LinkTextSize = 20;
constexpr float HeaderButtonWidth = 112;

// Keeps a grid's cells sharing its width evenly among its columns.
struct EvenCells : rt::Component, ui::IRectListener {
    // Runs when the element is given a size. A width of 412 with two columns, a gap of 12 and no
    // padding leaves 400, so each cell becomes 200 wide. Only the width is changed: FitLinksGrid
    // relies on the cell height staying as the template set it.
    void OnRectLayout(rt::Vec2 size) override {
        auto* grid = Owner().Get<ui::GridLayout>();
        // Leaves before the division when there are no columns to share the width.
        if (!grid || grid->columns <= 0) return;
        float inner = size.x - float(grid->padding.left + grid->padding.right) - grid->spacing.x * float(grid->columns - 1);
        // Never below 1, even when the padding and gaps use up the whole width.
        grid->cellSize.x = std::max(1.0f, inner / float(grid->columns));
    }
};

// `side` is 0 for the left edge and 1 for the right. It serves as the horizontal anchor and also
// picks the sign of the 10 unit inset, so that both buttons move inwards from their edge.
ui::Button& HeaderButton(rt::SceneObject& header, const char* name, const char* caption, float side, rt::Color color) {
    auto& button = ui::Widgets::MakeButton(header, name, caption, {HeaderButtonWidth, 44}, color);
    button.Owner().Get<ui::UIRect>()->Anchor({side, 0.5f}, {HeaderButtonWidth, 44}, {side == 0 ? 10.0f : -10.0f, 0});
    if (ui::Label* text = ui::Widgets::Caption(button)) text->Renderer().fontSize = 21;
    return button;
}

// One of the two design cells: a caption over the chosen design's image; the whole cell taps.
ui::Button& DesignCell(rt::SceneObject& grid, const char* name, const char* caption, rt::Vec2 iconSize,
                         ui::Image*& icon) {
    // The width of 200 is only a starting value; EvenCells on the surrounding grid works out the
    // real cell width.
    auto& cell = ui::Widgets::MakeButton(grid, name, "", {200, DesignsHeight}, rt::Color{0, 0, 0, 0.05f});
    if (ui::Label* text = ui::Widgets::Caption(cell)) {
        text->SetText(caption);
        text->Renderer().fontSize = RowTextSize;
        text->Renderer().color = SheetStyle::RowText();
        text->Owner().Get<ui::UIRect>()->Anchor({0.5f, 1}, {200, 34}, {0, -4});
    }
    auto& image = ui::Widgets::MakeImage(cell.Owner(), "Icon", iconSize);
    image.Owner().Get<ui::UIRect>()->Anchor({0.5f, 0}, iconSize, {0, 10});
    // Handed back to the caller because the picker control needs the image to show a newly chosen
    // design.
    icon = &image;
    return cell;
}

}  // namespace

// Builds the tree of controls and connects it to the screen component. OnScreenLoading uses the
// switches, rows, version label and link buttons without null checks, so each of those pointers
// must be assigned here before the screen is loaded.
void SettingsScript::BuildTemplate(rt::SceneObject& root) {
    using ui::Widgets;
    Sheet sheet = BuildSheet(root, "Settings");
    // Added before the controls, because their handlers capture the component's address.
    auto& screen = root.Add<SettingsScript>();

    auto& cancel = HeaderButton(*sheet.header, "Cancel", "Cancel", 0, rt::Color{1, 1, 1, 0.18f});
    cancel.OnClick += [&screen] { screen.OnCloseClick(); };
    auto& done = HeaderButton(*sheet.header, "Done", "Done", 1, rt::Color::Rgba8(76, 175, 80));
    done.OnClick += [&screen] { screen.OnApplyClick(); };

    // The list scrolls where it is taller than the screen (a phone on its side).
    auto& columns = TwoColumns::InScrollView(*sheet.body);
    rt::SceneObject& switches = MakeColumn(columns.Owner(), "Switches");
    rt::SceneObject& more = MakeColumn(columns.Owner(), "Designs and links");
    more.Get<ui::LayoutGroup>()->spacing = 10;
    columns.first = &switches;
    columns.second = &more;

    SettingsScript* self = &screen;
    screen.dealThreeToggle = &MakeSwitchRow(switches, "DealThree", "Draw three cards");
    // Only the draw, Vegas and cumulative switches have a handler, as they can raise a question or
    // affect another control; the rest are simply read in StoreControls. The handler ignores the
    // value passed in and reads the switch itself.
    screen.dealThreeToggle->OnValueChanged += [self](float) { self->OnDealThreeChanged(); };
    screen.autoplayToggle = &MakeSwitchRow(switches, "Autoplay", "Tap to move cards");
    screen.undoToggle = &MakeSwitchRow(switches, "Undo", "Allow undo");
    screen.solverHintsToggle = &MakeSwitchRow(switches, "SolverHints", "Hints from the solver");
    screen.leftHandModeToggle = &MakeSwitchRow(switches, "LeftHand", "Left-handed layout");
    screen.soundToggle = &MakeSwitchRow(switches, "Sound", "Sound");
    screen.vegasToggle = &MakeSwitchRow(switches, "Vegas", "Vegas scoring");
    screen.vegasToggle->OnValueChanged += [self](float) { self->OnVegasChanged(); };
    screen.cumulativeToggle = &MakeSwitchRow(switches, "Cumulative", "Cumulative Vegas score");
    screen.cumulativeToggle->OnValueChanged += [self](float) { self->OnCumulativeChanged(); };
    // The rows are kept rather than the switches, so that a build variant hides the caption
    // together with its switch.
    screen.dealThreeRow = screen.dealThreeToggle->Owner().Parent();
    screen.vegasRow = screen.vegasToggle->Owner().Parent();
    screen.cumulativeRow = screen.cumulativeToggle->Owner().Parent();

    // The two designs side by side.
    rt::SceneObject& designs = Widgets::Panel(more, "Designs", {10, DesignsHeight});
    designs.Add<ui::LayoutElement>().preferredHeight = DesignsHeight;
    auto& designGrid = designs.Add<ui::GridLayout>();
    designGrid.columns = 2;
    designGrid.cellSize = {200, DesignsHeight};
    designGrid.spacing = {12, 0};
    designs.Add<EvenCells>();
    ui::Image* backIcon = nullptr;
    ui::Image* tableIcon = nullptr;
    auto& backCell = DesignCell(designs, "CardBackground", "Card back", {76, 107}, backIcon);
    auto& tableCell = DesignCell(designs, "TableBackground", "Table", {60, 107}, tableIcon);
    // The control sits on the cell's own object. That lets its OnClick take a reference to Owner()
    // and find the control again when the picker answers.
    auto& cardControl = backCell.Owner().Add<CardPickerControlScript>();
    cardControl.icon = backIcon;
    cardControl.settings = &screen;
    backCell.OnClick += [&cardControl] { cardControl.OnClick(); };
    auto& tableControl = tableCell.Owner().Add<TablePickerControlScript>();
    tableControl.icon = tableIcon;
    tableControl.settings = &screen;
    tableCell.OnClick += [&tableControl] { tableControl.OnClick(); };
    screen.cardBackground = &cardControl;
    screen.tableBackground = &tableControl;

    // The other pages and the links, two to a row; the hidden ones close ranks.
    rt::SceneObject& links = Widgets::Panel(more, "Links", {10, 10});
    // Room for all six buttons in three rows, 3 * 52 + 2 * 10 = 176; FitLinksGrid replaces it on
    // loading with the height of the buttons actually shown.
    links.Add<ui::LayoutElement>().preferredHeight = 3 * LinkHeight + 2 * LinkSpacing;
    auto& linkGrid = links.Add<ui::GridLayout>();
    linkGrid.columns = 2;
    linkGrid.cellSize = {200, LinkHeight};
    linkGrid.spacing = {12, LinkSpacing};
    links.Add<EvenCells>();
    screen.linksGrid = &links;
    // One row of the table below: `handler` is the method a tap calls, and `slot` the screen's
    // member that receives the button. A null `slot` means the screen keeps no pointer and so
    // never hides that button; it also gets the accent colour instead of the secondary one. A new
    // link that may be hidden needs a member here and a SetActive call in OnScreenLoading.
    struct Link {
        const char* name;
        const char* caption;
        void (SettingsScript::*handler)();
        ui::Button* SettingsScript::*slot;
    };
    const Link entries[] = {
        {"HowToPlay", "How to play", &SettingsScript::OnHowToPlayClick, nullptr},
        {"Statistics", "My statistics", &SettingsScript::OnStatisticsClick, &SettingsScript::statisticsButton},
        {"ContactUs", "Contact us", &SettingsScript::OnContactUsClick, &SettingsScript::contactUsButton},
        {"PrivacyPolicy", "Privacy policy", &SettingsScript::OnPrivacyPolicyClick, &SettingsScript::privacyPolicyButton},
        {"Terms", "Terms of use", &SettingsScript::OnTermsClick, &SettingsScript::termsButton},
        {"FAQ", "FAQ", &SettingsScript::OnFaqClick, &SettingsScript::faqButton},
    };
    for (const Link& link : entries) {
        auto& button = Widgets::MakeButton(links, link.name, link.caption, {200, LinkHeight},
                                           link.slot ? SheetStyle::SecondaryButton() : Widgets::AccentColor());
        if (ui::Label* text = Widgets::Caption(button)) text->Renderer().fontSize = LinkTextSize;
        // Copied out of the table, which is local to this function, so that the tap handler does
        // not refer to an entry that is gone by the time it runs.
        auto handler = link.handler;
        button.OnClick += [self, handler] { (self->*handler)(); };
        if (link.slot) screen.*(link.slot) = &button;
    }

    // The version; its tenth tap opens the debug screen.
    auto& version = Widgets::MakeButton(more, "Version", "", {10, 40}, rt::Color::Clear());
    version.Owner().Add<ui::LayoutElement>().preferredHeight = 40;
    screen.versionLabel = Widgets::Caption(version);
    screen.versionLabel->Renderer().fontSize = 18;
    screen.versionLabel->Renderer().color = SheetStyle::QuietText();
    version.OnClick += [self] { self->OnDebugMenu(); };
}

// Registers the settings together with the pickers, the tutorial and the debug screen that it
// pushes; another screen opened from the settings by type belongs in this list too.
void RegisterSettingsScreens(screens::UIScreenFactory& factory) {
    factory.Add<SettingsScript>("SettingsScript", &SettingsScript::BuildTemplate);
    RegisterPickerPopups(factory);
    factory.Add<TutorialScript>("TutorialScript", &TutorialScript::BuildTemplate);
    factory.Add<DebugInfoScreen>("DebugInfoScreen", &DebugInfoScreen::BuildTemplate);
}

}  // namespace solitaire::screens
