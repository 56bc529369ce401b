/*
 * Builds and drives a calendar-leaf logo on a canvas of its own. Create assembles the objects,
 * leaves the logo hidden and stores pointers to it and its day label in the script. ShowDailyLogo
 * writes the day number and activates the logo, HideDailyLogo deactivates it, and Update places it
 * by the canvas's shape while it is active, so a canvas that changes shape moves the logo too.
 */
#include "screens/BackgroundUIScript.h"

#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"

#include <string>

namespace solitaire::screens {

using ui::UIRect;
using ui::Widgets;

void BackgroundUIScript::ShowDailyLogo(const std::string& playingDaily) {
    if (!dailyLogo) return;
    // "MM/dd/yy": the day sits between the two slashes; a text of another form shows no number.
    std::string day;
    // For "03/07/25" the slashes are at 2 and 5, so two characters are taken from position 3:
    // "07", which then loses its zero and shows as "7".
    if (size_t first = playingDaily.find('/'); first != std::string::npos)
        if (size_t second = playingDaily.find('/', first + 1); second != std::string::npos)
            day = playingDaily.substr(first + 1, second - first - 1);
    if (day.size() == 2 && day[0] == '0') day.erase(0, 1);
    if (dailyLogoDay) dailyLogoDay->SetText(day.empty() ? " " : day);
    dailyLogo->SetActive(true);
}

void BackgroundUIScript::HideDailyLogo() {
    if (dailyLogo) dailyLogo->SetActive(false);
}

void BackgroundUIScript::Update(double) {
    if (!dailyLogo || !dailyLogo->ActiveSelf()) return;
    auto* canvas = ui::Canvas::Of(Owner());
    auto* rect = dailyLogo->Get<UIRect>();
    if (!canvas || !rect) return;
    const rt::Vec2 size = canvas->Size();
    // Offsets from the canvas centre. A canvas of 1000 by 600 gives x = -(500 - 150) = -350, so in
    // landscape the logo stays 150 units in from the left edge at whatever width; a square canvas
    // counts as landscape.
    rect->anchoredPosition = size.x < size.y ? rt::Vec2{0, -100} : rt::Vec2{-(size.x / 2 - 150), 20};
}

BackgroundUIScript& BackgroundUIScript::Create(rt::Scene& scene, int layer) {
    rt::SceneObject& root = scene.CreateObject("Background UI");
    root.SetLayer(layer);  // before the children, which take their parent's layer
    root.Add<ui::Canvas>().matchWidthOrHeight = 0.5f;
    auto& script = root.Add<BackgroundUIScript>();

    // A calendar leaf with the challenge's day and a caption, faint on the felt.
    rt::SceneObject& logo = Widgets::Panel(root, "Daily logo", {240, 130});
    logo.Get<UIRect>()->Anchor({0.5f, 0.5f}, {240, 130}, {0, -150});
    const float alpha = 0.8f;
    rt::SceneObject& leaf = Widgets::MakeImage(logo, "Leaf", {76, 76}, {}, rt::Color{1, 1, 1, alpha}).Owner();
    leaf.Get<UIRect>()->Anchor({0.5f, 1}, {76, 76});
    rt::SceneObject& band = Widgets::MakeImage(leaf, "Band", {76, 20}, {}, rt::Color{0.9f, 0.22f, 0.21f, alpha}).Owner();
    band.Get<UIRect>()->Anchor({0.5f, 1}, {76, 20});
    ui::Label& day = Widgets::MakeText(leaf, "Day", " ", {76, 56}, 34, rt::Color{0.13f, 0.13f, 0.13f, alpha});
    day.Renderer().bold = true;
    day.Owner().Get<UIRect>()->Anchor({0.5f, 0}, {76, 56});
    ui::Label& caption = Widgets::MakeText(logo, "Caption", "DAILY CHALLENGE", {240, 40}, 22, rt::Color{1, 1, 1, alpha});
    caption.Renderer().bold = true;
    caption.Owner().Get<UIRect>()->Anchor({0.5f, 0}, {240, 40});
    logo.SetActive(false);
    script.dailyLogo = &logo;
    script.dailyLogoDay = &day;
    return script;
}

}  // namespace solitaire::screens
