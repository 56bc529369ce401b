/*
 * Builds the common frame of a settings-style screen in one call. The root is stretched over its
 * parent, an opaque sheet is laid on it, and a safe-area object inside the sheet carries the title
 * bar, the footer if one is asked for, and the body. The returned Sheet holds plain pointers into
 * that object tree, and callers hang their own content under its body and footer. The animator
 * sits on the root but is given the sheet to move.
 */
#include "screens/SheetLayout.h"

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/ScreenAnimations.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"

namespace solitaire::screens {

Sheet BuildSheet(rt::SceneObject& root, const std::string& title, float footerHeight) {
    using ui::Widgets;
    Sheet s;
    root.Add<ui::UIRect>().Stretch();
    s.sheet = &Widgets::MakeImage(root, "Sheet", {10, 10}, {}, SheetStyle::Background()).Owner();
    s.sheet->Get<ui::UIRect>()->Stretch();
    // The table and the tab bar behind the sheet get no touches while it is shown.
    ui::InputBlocker::Create(*s.sheet, "Blocker");

    // The title bar's colour reaches up under a notch; its contents stay in the safe area.
    rt::SceneObject& safe = s.sheet->CreateChild("Safe area");
    safe.Add<ui::UIRect>().Stretch();
    safe.Add<ui::SafeAreaPanel>();
    s.safe = &safe;

    auto& header = Widgets::MakeImage(safe, "Header", {10, SheetStyle::HeaderHeight}, {}, SheetStyle::HeaderColor());
    auto* headerRect = header.Owner().Get<ui::UIRect>();
    headerRect->anchorMin = {0, 1};
    headerRect->anchorMax = {1, 1};
    headerRect->pivot = {0.5f, 1};
    // The anchors already span the parent's width and sizeDelta is added to that span, so 0 means
    // full width; the 10 passed to MakeImage is just a starting size.
    headerRect->sizeDelta = {0, SheetStyle::HeaderHeight};
    headerRect->anchoredPosition = {};
    // Over a notch the bar grows upwards to the screen's edge.
    auto& cap = Widgets::MakeImage(header.Owner(), "Cap", {10, 200}, {}, SheetStyle::HeaderColor());
    auto* capRect = cap.Owner().Get<ui::UIRect>();
    capRect->anchorMin = {0, 1};
    capRect->anchorMax = {1, 1};
    capRect->pivot = {0.5f, 0};
    capRect->sizeDelta = {0, 200};
    s.header = &header.Owner();
    s.title = &Widgets::MakeText(header.Owner(), "Title", title, {300, SheetStyle::HeaderHeight}, 28, rt::Color::White());
    s.title->Renderer().bold = true;

    // With a height of 0 s.footer stays null, so such a caller must not dereference it.
    if (footerHeight > 0) {
        rt::SceneObject& footer = Widgets::Panel(safe, "Footer", {10, footerHeight});
        auto* rect = footer.Get<ui::UIRect>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 0};
        rect->pivot = {0.5f, 0};
        rect->sizeDelta = {0, footerHeight};
        rect->anchoredPosition = {};
        s.footer = &footer;
    }
    rt::SceneObject& body = Widgets::Panel(safe, "Body", {10, 10});
    // Insets from the safe area's edges: a footer of 84 makes the body start 84 above the bottom
    // and end 64 below the top.
    body.Get<ui::UIRect>()->Stretch({0, footerHeight}, {0, -SheetStyle::HeaderHeight});
    s.body = &body;

    root.Add<ui::Animator>().SetController(ui::ScreenAnimations::Slide(*s.sheet));
    return s;
}

}  // namespace solitaire::screens
