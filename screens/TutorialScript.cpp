/*
 * Lays out the game's rules as a scrolling page with an OK button below. The text is wrapped in
 * advance: each block from KlondikeRules goes through WrapText, and each resulting line becomes
 * its own row of fixed height in the scroll view's layout. The wrap width, font size and indent
 * used for a block therefore have to agree with those its rows are drawn with.
 */
#include "screens/TutorialScript.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/RulesText.h"
#include "screens/SheetLayout.h"

namespace solitaire::screens {
namespace {

constexpr float FooterHeight = 84;
constexpr float HeadingSize = 25;
constexpr float TextSize = 21;
constexpr float LineHeight = 29;
// Used twice for an item, to narrow the wrap width and to shift the words, so that both stay in
// step.
constexpr float ItemIndent = 22;

// One line of the page: a row of fixed height with the text from `indent` on.
void AddLine(rt::SceneObject& content, const std::string& text, float fontSize, float height, float indent, bool bold,
             rt::Color color) {
    rt::SceneObject& row = ui::Widgets::Panel(content, "Line", {10, height});
    // The layout group takes the row's height from here, so it repeats the panel's own height.
    row.Add<ui::LayoutElement>().preferredHeight = height;
    ui::Label& label = ui::Widgets::MakeText(row, "Text", text, {10, height}, fontSize, color);
    label.Owner().Get<ui::UIRect>()->Stretch({indent, 0}, {0, 0});
    label.Renderer().horizontal = rt::HorizontalAlign::Left;
    label.Renderer().bold = bold;
}

}  // namespace

void TutorialScript::BuildTemplate(rt::SceneObject& root) {
    // The footer height must stay above 0: BuildSheet makes a footer only then, and the OK button
    // is placed in it below.
    Sheet sheet = BuildSheet(root, "How to play", FooterHeight);
    auto& screen = root.Add<TutorialScript>();

    // A column of reading width, centred, so the lines break the same way in both orientations.
    rt::SceneObject& column = ui::Widgets::Panel(*sheet.body, "Column", {ReadingWidth + 24, 10});
    auto* columnRect = column.Get<ui::UIRect>();
    columnRect->anchorMin = {0.5f, 0};
    columnRect->anchorMax = {0.5f, 1};
    // Both x anchors are at the middle, so x is the real width; the y anchors span the body, so
    // -16 makes the column 16 shorter than it.
    columnRect->sizeDelta = {ReadingWidth + 24, -16};
    auto& view = platform::ScrollView::Create(column, "Page");
    screen.page = &view;
    auto& layout = *view.Content().Get<ui::LayoutGroup>();
    layout.padding = {0, 0, 8, 16};

    const rt::Color text = SheetStyle::RowText();
    for (const RulesBlock& block : KlondikeRules()) {
        switch (block.kind) {
            case RulesBlock::Kind::Heading:
                // An empty row serves as the space above a heading, the first one included.
                ui::Widgets::Panel(view.Content(), "Gap", {10, 10}).Add<ui::LayoutElement>().preferredHeight = 10;
                // Measured in the regular face: the bold one runs about a tenth wider.
                for (const std::string& line : WrapText(block.text, HeadingSize, ReadingWidth * 0.9f))
                    AddLine(view.Content(), line, HeadingSize, 38, 0, true, SheetStyle::HeaderColor());
                break;
            case RulesBlock::Kind::Paragraph:
                for (const std::string& line : WrapText(block.text, TextSize, ReadingWidth))
                    AddLine(view.Content(), line, TextSize, LineHeight, 0, false, text);
                break;
            case RulesBlock::Kind::Item: {
                bool first = true;
                // The words start ItemIndent to the right, so they have that much less room than a
                // paragraph.
                for (const std::string& line : WrapText(block.text, TextSize, ReadingWidth - ItemIndent)) {
                    // An item wrapped to three lines gives three rows, and just the first has a
                    // bullet; the others get an empty label, and their words line up under the
                    // first.
                    AddLine(view.Content(), first ? "\xE2\x80\xA2" : "", TextSize, LineHeight, 4, false, text);
                    // The bullet and the first line share a row: the line goes into the bullet's row.
                    rt::SceneObject* row = view.Content().Children().back();
                    // `row` is the one AddLine has just appended, so nothing may be added to the
                    // content between the two calls.
                    ui::Label& words = ui::Widgets::MakeText(*row, "Item", line, {10, LineHeight}, TextSize, text);
                    words.Owner().Get<ui::UIRect>()->Stretch({ItemIndent, 0}, {0, 0});
                    words.Renderer().horizontal = rt::HorizontalAlign::Left;
                    first = false;
                }
                ui::Widgets::Panel(view.Content(), "Gap", {10, 6}).Add<ui::LayoutElement>().preferredHeight = 6;
                break;
            }
        }
    }

    auto& ok = ui::Widgets::MakeButton(*sheet.footer, "OK", "OK", {220, 60});
    // The handler refers to the screen component on the root, and the button sits below that same
    // root.
    ok.OnClick += [&screen] { screen.OnOkClick(); };
    screen.okButton = &ok;
}

}  // namespace solitaire::screens
