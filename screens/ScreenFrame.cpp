/*
 * Builds the common skeleton of a full page and keeps content fitted to the screen. The sheet
 * fills the whole root, while the header and the content area sit inside a safe-area panel on it.
 * The caller gets pointers to the parts and fills the content itself. Two components then react to
 * size: one reruns a layout callback when the available room changes, the other shrinks an element
 * that is too large.
 */
#include "screens/ScreenFrame.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/TouchArea.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenAnimations.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"

namespace solitaire::screens {

using ui::UIRect;
using ui::Widgets;

// Positions are measured from the parent's centre. An object without a UIRect is left as it is.
void PlaceAt(rt::SceneObject& object, rt::Vec2 position, rt::Vec2 size) {
    if (auto* rect = object.Get<UIRect>()) rect->Anchor({0.5f, 0.5f}, size, position);
}

ScreenFrame BuildScreenFrame(rt::SceneObject& root, const std::string& title, const std::string& backCaption) {
    ScreenFrame frame;
    root.Add<UIRect>().Stretch();
    rt::SceneObject& sheet = Widgets::MakeImage(root, "Sheet", {10, 10}, {}, ScreenStyle::Page()).Owner();
    sheet.Get<UIRect>()->Stretch();
    // The page takes every touch: nothing of the table behind it reacts.
    sheet.Add<rt::TouchArea>().size = {8000, 8000};
    frame.sheet = &sheet;

    rt::SceneObject& safe = sheet.CreateChild("Safe area");
    safe.Add<UIRect>().Stretch();
    safe.Add<ui::SafeAreaPanel>();

    rt::SceneObject& header = Widgets::MakeImage(safe, "Header", {10, ScreenStyle::HeaderHeight}, {},
                                                 ScreenStyle::Header()).Owner();
    auto* headerRect = header.Get<UIRect>();
    // Anchored to both top corners with the pivot on the top edge: a width delta of 0 means
    // exactly the parent's width, and the bar hangs down by HeaderHeight.
    headerRect->anchorMin = {0, 1};
    headerRect->anchorMax = {1, 1};
    headerRect->pivot = {0.5f, 1};
    headerRect->sizeDelta = {0, ScreenStyle::HeaderHeight};
    headerRect->anchoredPosition = {};
    ui::Label& titleLabel = Widgets::MakeText(header, "Title", title, {300, ScreenStyle::HeaderHeight}, 28,
                                                rt::Color::White());
    titleLabel.Renderer().bold = true;
    frame.title = &titleLabel;
    ui::Button& back = Widgets::MakeButton(header, "Back", backCaption, {110, 48}, rt::Color{1, 1, 1, 0.18f});
    back.Owner().Get<UIRect>()->Anchor({0, 0.5f}, {110, 48}, {10, 0});
    if (ui::Label* caption = Widgets::Caption(back)) caption->Renderer().fontSize = 22;
    frame.backButton = &back;

    rt::SceneObject& content = safe.CreateChild("Content");
    // Fills the safe area except for the strip at the top that the header occupies, so both must
    // use the same HeaderHeight.
    content.Add<UIRect>().Stretch({0, 0}, {0, -ScreenStyle::HeaderHeight});
    frame.content = &content;

    // The animator sits on the root but slides the sheet; header and content are its descendants
    // and move along.
    root.Add<ui::Animator>().SetController(ui::ScreenAnimations::Slide(sheet));
    return frame;
}

// On a canvas this is the safe area less the header. Without one it falls back to the object's own
// size, with no header subtracted, and to zero without a UIRect.
rt::Vec2 ShapeFollower::Room() const {
    if (auto* canvas = ui::Canvas::Of(Owner())) {
        rt::Rect safe = canvas->SafeArea();
        return {safe.w, safe.h - ScreenStyle::HeaderHeight};
    }
    if (auto* rect = Owner().Get<UIRect>()) return rect->Size();
    return {};
}

void ShapeFollower::Follow() {
    rt::Vec2 room = Room();
    if (room.x == last_.x && room.y == last_.y) return;
    // Stored before the callback, so a Follow call made from within `arrange` finds the same room
    // and returns instead of recursing.
    last_ = room;
    if (arrange) arrange(room);
}

void FitOnScreen::LateUpdate(double) {
    auto* canvas = ui::Canvas::Of(Owner());
    auto* rect = Owner().Get<UIRect>();
    if (!canvas || !rect || rect->sizeDelta.x <= 0 || rect->sizeDelta.y <= 0) return;
    const rt::Rect safe = canvas->SafeArea();
    // The 1 in the list prevents enlarging. For a safe area of 400 by 800, a margin of 20 and an
    // element of 600 by 500, the ratios are 0.6 and 1.52, so the scale is 0.6. It is computed from
    // sizeDelta, which scaling does not change, so the result stays stable from frame to frame.
    const float scale = std::min({1.0f, (safe.w - 2 * margin) / rect->sizeDelta.x, (safe.h - 2 * margin) / rect->sizeDelta.y});
    const rt::Vec3 now = Owner().LocalScale();
    // A scale of zero or less arises when the margins use up the safe area; the previous scale is
    // then kept.
    if (scale > 0 && now.x != scale) Owner().SetLocalScale({scale, scale, 1});
}

}  // namespace solitaire::screens
