// The top bar and the bottom panels sized for the screen in points (a CSS pixel in the browser, a
// pixel on a desktop), so that every button is a finger's size wherever the interface's scale
// puts it, and every caption fits its button.
#include "platform/runtime/Scene.h"
#include "platform/runtime/TextMeasurer.h"
#include "platform/runtime/TouchArea.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/DailyStatsPanel.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <string>

namespace solitaire::screens {
namespace {

// In points.
constexpr float Finger = 44;          // the least side of a tap target
constexpr float Margin = 6;           // around the buttons, inside the safe area
constexpr float TopBar = Finger + 2 * 4;
constexpr float StatusFont = 16, SoundFont = 15, CaptionFont = 16, CounterFont = 18, TabFont = 17;
constexpr float PortraitPanel = 4 + 18 + 22 + 4 + Finger + 8;
constexpr float LandscapePanel = Finger + 2 * Margin;
constexpr float TabBarMost = 560, TabGapPoints = 8;
constexpr float CounterWidth = 72;
constexpr float Slack = 1.1f;  // a text drawn at a small size may come out a little wider than measured

void Size(rt::SceneObject& object, rt::Vec2 size) {
    if (auto* rect = object.Get<ui::UIRect>()) rect->sizeDelta = size;
}
// A child that filled its parent gets a size of its own, about the parent's middle.
void SizeInMiddle(rt::SceneObject& object, rt::Vec2 size) {
    if (auto* rect = object.Get<ui::UIRect>()) {
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->sizeDelta = size;
    }
}
void Place(rt::SceneObject& object, rt::Vec2 position) {
    if (auto* rect = object.Get<ui::UIRect>()) rect->anchoredPosition = position;
}

// The font size (units) at which `label`'s text fits `width` units, at most `size`.
float FittingSize(const ui::Label& label, float size, float width) {
    if (!rt::TextMeasure::Installed() || label.Text().empty()) return size;
    const float measured = rt::TextMeasure::Get().Measure(label.Text(), size).x * Slack;
    return measured > width && measured > 0 ? size * width / measured : size;
}

void SetFont(ui::Label* label, float size) {
    if (label) label->Renderer().fontSize = size;
}

}  // namespace

void UIManager::LayoutBars() {
    const ui::Canvas* canvas = ui::Canvas::Of(Owner());
    if (!canvas) return;
    const float scale = canvas->ScaleFactor();
    const rt::Rect safe = canvas->SafeArea();
    const rt::Vec2 area{safe.w, safe.h};
    if (area == laidOutFor_ && scale == laidOutScale_) return;
    laidOutFor_ = area;
    laidOutScale_ = scale;
    // Interface units per point.
    const float u = PixelsPerPoint() / std::max(1e-3f, scale);

    topBarUnits_ = TopBar * u;
    if (rt::SceneObject* top = Owner().Find("Top bar")) {
        Size(*top, {0, topBarUnits_});
        if (soundButton) {
            ui::Label* caption = ui::Widgets::Caption(*soundButton);
            SetFont(caption, SoundFont * u);
            const float text = caption && rt::TextMeasure::Installed()
                                   ? rt::TextMeasure::Get().Measure("Sound: off", SoundFont * u).x * Slack
                                   : 100 * u;
            const float width = std::max(Finger * u, text + 2 * Margin * u);
            Size(soundButton->Owner(), {width, Finger * u});
            if (caption) SizeInMiddle(caption->Owner(), {width - Margin * u, Finger * u});
            Place(soundButton->Owner(), {-Margin * u, 0});
            if (statusLabel) {
                const float room = std::max(Finger * u, area.x - width - 3 * Margin * u);
                Size(statusLabel->Owner(), {room, topBarUnits_});
                Place(statusLabel->Owner(), {Margin * u, 0});
                SetFont(statusLabel, FittingSize(*statusLabel, StatusFont * u, room));
            }
        }
    }
    portraitPanelUnits_ = PortraitPanel * u;
    landscapePanelUnits_ = LandscapePanel * u;
    LayoutPanel(bottomPanelPortrait, true, u, area.x);
    LayoutPanel(bottomPanelLandscape, false, u, area.x);
    ApplyTabBarOrder();
    ShowNotice();
}

void UIManager::LayoutPanel(BottomControlPanel& panel, bool portrait, float u, float width) {
    if (!panel.root) return;
    const float height = portrait ? portraitPanelUnits_ : landscapePanelUnits_;
    Size(*panel.root, {0, height});
    if (auto* area = panel.root->Get<rt::TouchArea>()) area->size = {4000, height};
    const float bottom = -height / 2;  // the panel's lower edge, from its middle

    // Landscape: the counters at the left of one row, the tab bar in the rest.
    const float countersWidth = portrait ? 0 : 3 * CounterWidth * u;
    const float barRoom = width - 2 * Margin * u - (portrait ? 0 : countersWidth + Margin * u);
    const float barWidth = std::min(TabBarMost * u, barRoom);
    const size_t count = panel.tabBarButtons.size();
    panel.tabGap = TabGapPoints * u;
    const float tabWidth = count ? (barWidth - panel.tabGap * float(count - 1)) / float(count) : barWidth;
    const float barX = portrait ? 0 : (countersWidth + Margin * u) / 2;
    const float buttonY = bottom + (portrait ? 8 : Margin) * u + Finger * u / 2;
    if (panel.bottomBar) {
        Size(*panel.bottomBar, {barWidth, Finger * u});
        Place(*panel.bottomBar, {barX, buttonY});
    }
    for (rt::SceneObject* tab : panel.tabBarButtons) {
        Size(*tab, {tabWidth, Finger * u});
        auto* button = tab->Get<ui::Button>();
        ui::Label* caption = button ? ui::Widgets::Caption(*button) : nullptr;
        if (!caption) continue;
        rt::SceneObject* icon = tab->Find("Icon");
        const float iconSize = icon ? std::min(24 * u, tabWidth / 4) : 0;
        if (icon) {
            Size(*icon, {iconSize, iconSize});
            Place(*icon, {-tabWidth / 2 + 4 * u + iconSize / 2, 0});
            Place(caption->Owner(), {iconSize / 2 + 2 * u, 0});
        }
        const float room = tabWidth - 8 * u - (icon ? iconSize + 4 * u : 0);
        SizeInMiddle(caption->Owner(), {room, Finger * u});
        if (!icon) Place(caption->Owner(), {0, 0});
        SetFont(caption, FittingSize(*caption, TabFont * u, room));
    }

    // The counters: captions over their values.
    struct Counter {
        ui::Label* value;
        const char* caption;
    };
    const Counter counters[] = {{panel.scoreText, "Score caption"}, {panel.timeText, "Time caption"},
                                {panel.movesText, "Moves caption"}};
    const float valueY = portrait ? buttonY + Finger * u / 2 + (4 + 11) * u : bottom + 18 * u;
    const float captionY = portrait ? valueY + (11 + 9) * u : bottom + 40 * u;
    const float spread = portrait ? std::min(170 * u, width / 3) : CounterWidth * u;
    const float firstX = portrait ? -spread : -width / 2 + Margin * u + CounterWidth * u / 2;
    for (int i = 0; i < 3; ++i) {
        const float x = firstX + spread * float(i);
        if (ui::Label* value = counters[i].value) {
            Size(value->Owner(), {CounterWidth * u, 22 * u});
            Place(value->Owner(), {x, valueY});
            SetFont(value, CounterFont * u);
        }
        if (rt::SceneObject* caption = panel.root->Find(counters[i].caption)) {
            Size(*caption, {CounterWidth * u, 18 * u});
            Place(*caption, {x, captionY});
            SetFont(caption->Get<ui::Label>(), CaptionFont * u);
        }
    }

    // Above the panel: the finish button and the notice.
    if (panel.autocompleteButton) Place(panel.autocompleteButton->Owner(), {0, height / 2 + 40});
    if (panel.textNoMoreMoves) Place(panel.textNoMoreMoves->Owner(), {0, height / 2 + 40});
    if (panel.dailyStats) Place(panel.dailyStats->Owner(), {0, height / 2 + 88});
}

}  // namespace solitaire::screens
