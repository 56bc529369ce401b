/*
 * Fits interface elements to the device's unsafe strips, advertising banner and aspect ratio. The
 * first two components change a rect or layout value in place by a relative amount and remember
 * what they added, so a later screen event can take it back before adding again. They apply once
 * on waking and then on the screen manager's static events. The aspect scaler has no such memory:
 * it sets an absolute scale once, at start.
 */
#include "screens/Insets.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/UIRect.h"
#include "screens/ORVScreen.h"
#include "screens/ScreenManager.h"

namespace solitaire::screens {

using ui::UIRect;

void IPhoneXCheck::Awake() {
    Check();
    subscription_ = Subscription<>(ScreenManager::OrientationChanged, [this] { Check(); });
}

// The y axis runs up from the bottom edge: with height 2400 and a safe area of 90 to 2300, the top
// strip is 100 and the bottom one 90. An unset side is logged and counts as no strip.
bool IPhoneXCheck::NeedsAdjustment() const {
    float minY, maxY;
    if (ScreenManager* manager = ScreenManager::Instance()) {
        manager->RefreshSafeArea();
        minY = manager->safeAreaMinY;
        maxY = manager->safeAreaMaxY;
    } else {
        auto area = ui::Screen::Device().SafeArea();
        minY = area.MinY();
        maxY = area.MaxY();
    }
    switch (safeArea) {
        case SafeArea::Top: return float(ui::Screen::Device().Height()) - maxY > 0;
        case SafeArea::Bottom: return minY > 0;
        default:
            Logger::Error(LogGroups::UI, "[IPhoneXCheck] Please update safe area value to either Top or Bottom");
            return false;
    }
}

// `adjustmentEnabled` is true exactly while `padding` is added in, so repeated events don't add it
// twice. `padding` and `mode` must not change while it is true, or the subtraction won't match.
void IPhoneXCheck::Check() {
    bool need = NeedsAdjustment();
    if (need == adjustmentEnabled) return;
    Adjust(need ? padding : -padding);
    adjustmentEnabled = need;
}

void IPhoneXCheck::Adjust(float amount) {
    UIRect* rect = Owner().Get<UIRect>();
    auto* element = Owner().Get<ui::LayoutElement>();
    auto* group = Owner().Get<ui::LayoutGroup>();
    switch (mode) {
        case Mode::Position:
            if (rect) rect->anchoredPosition.y += amount;
            break;
        case Mode::PreferredHeight:
            if (element) element->preferredHeight += amount;
            break;
        case Mode::TopPadding:
            if (rect) rect->SetOffsetMax({rect->OffsetMax().x, rect->OffsetMax().y + amount});
            break;
        case Mode::BottomPadding:
            if (rect) rect->SetOffsetMin({rect->OffsetMin().x, rect->OffsetMin().y + amount});
            break;
        case Mode::LayoutGroupTopPadding:
            // The cast truncates toward zero in both directions, so 10.7 adds 10 and later takes
            // back the same 10.
            if (group) group->padding.top += int(amount);
            break;
        case Mode::LayoutGroupBottomPadding:
            if (group) group->padding.bottom += int(amount);
            break;
        case Mode::Height:
            if (rect) rect->sizeDelta.y += amount;
            break;
        case Mode::MinHeight:
            if (element) element->minHeight += amount;
            break;
    }
}

std::function<bool()> UIPaddingInPixels::IsBigBanner;

void UIPaddingInPixels::Awake() {
    Apply();
    resolution_ = Subscription<>(ScreenManager::ResolutionChanged, [this] { Apply(); });
    orientation_ = Subscription<>(ScreenManager::OrientationChanged, [this] { Apply(); });
}

void UIPaddingInPixels::OnDestroy() {
    resolution_.Reset();
    orientation_.Reset();
}

rt::Vec2 UIPaddingInPixels::CurrentInset() const {
    float dp = IsBigBanner && IsBigBanner() ? bigBannerPadding : smallBannerPadding;
    auto& device = ui::Screen::Device();
    bool vertical = mode == Mode::TopPadding || mode == Mode::BottomPadding || mode == Mode::Height;
    float pixels = float(vertical ? device.Height() : device.Width());
    // Guards the division below; a zero inset shifts nothing.
    if (pixels <= 0) return {};
    // With 50 dp, a density scale of 3 and 2400 pixels of height, the fraction is 150 / 2400 =
    // 0.0625, or 120 units on a canvas 1920 high. Only the component along the mode's axis is used
    // by Shift.
    float fraction = dp / pixels * ORVScreen::DensityScale();
    rt::Vec2 canvas{float(device.Width()), float(device.Height())};
    if (auto* root = ui::Canvas::Of(Owner())) canvas = root->Size();
    return {fraction * canvas.x, fraction * canvas.y};
}

void UIPaddingInPixels::Shift(rt::Vec2 inset) {
    UIRect* rect = Owner().Get<UIRect>();
    if (!rect) return;
    switch (mode) {
        case Mode::TopPadding: rect->SetOffsetMax({rect->OffsetMax().x, rect->OffsetMax().y - inset.y}); break;
        case Mode::LeftPadding: rect->SetOffsetMin({rect->OffsetMin().x + inset.x, rect->OffsetMin().y}); break;
        case Mode::BottomPadding: rect->SetOffsetMin({rect->OffsetMin().x, rect->OffsetMin().y + inset.y}); break;
        case Mode::RightPadding: rect->SetOffsetMax({rect->OffsetMax().x - inset.x, rect->OffsetMax().y}); break;
        case Mode::Height: rect->sizeDelta.y += inset.y; break;
    }
}

void UIPaddingInPixels::Apply() {
    // The old inset must come off first, otherwise each event would pile another one on top.
    Shift(previousUiOffset * -1.0f);
    rt::Vec2 inset = CurrentInset();
    Shift(inset);
    previousUiOffset = inset;
}

// Uses long side over short side, so both orientations give the same scale. Between points (1.333,
// 1) and (1.778, 0.8), an aspect of 1.5 gives t = 0.375 and a scale of 0.925; aspects outside the
// range are clamped to the nearer point.
float UIAspectScaler::ScaleFor(float width, float height) const {
    if (width <= 0 || height <= 0) return ratioScaleMin.y;
    float aspect = height / width;
    if (aspect < 1) aspect = width / height;
    float span = ratioScaleMax.x - ratioScaleMin.x;
    float t = span != 0 ? std::clamp((aspect - ratioScaleMin.x) / span, 0.0f, 1.0f) : 0.0f;
    return ratioScaleMin.y + (ratioScaleMax.y - ratioScaleMin.y) * t;
}

void UIAspectScaler::Start() {
    auto& device = ui::Screen::Device();
    float s = ScaleFor(float(device.Width()), float(device.Height()));
    Owner().SetLocalScale({s, s, 1});
}

}  // namespace solitaire::screens
