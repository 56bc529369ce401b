/*
 * Checks the components that shift or resize interface elements for screen cut-outs and banners,
 * and the scaler that follows the screen's aspect ratio. The fixture installs a manual screen
 * device, and a test changes its safe area or the banner hook, then calls the component directly
 * or raises a ScreenManager event. The recurring question is whether an adjustment is applied
 * once, replaced when conditions change and taken back when they end. The device, the events and
 * the banner hook are shared by the whole process, so the order of set-up and tear-down matters.
 */
#include "screens/Insets.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/UIRect.h"
#include "screens/ScreenManager.h"
#include "tests/support/LogCapture.h"

namespace solitaire {

using namespace screens;
using ui::UIRect;

namespace {

struct InsetsTest : ::testing::Test {
    ui::ManualScreenDevice device;
    rt::Scene scene;
    rt::SceneObject* canvas = nullptr;

    InsetsTest() {
        device.Resize(1080, 1920);
        // 480 dpi is three times the 160 dpi at which one dp equals one pixel. The canvas below
        // has the screen's own size as its reference, so one pixel is also one unit.
        device.dpi = 480;
        ui::Screen::Install(&device);
        scene.SetScreenSize({1080, 1920});
        canvas = &scene.CreateObject("Canvas", nullptr, rt::Layers::UI);
        auto& c = canvas->Add<ui::Canvas>();
        c.referenceResolution = {1080, 1920};
    }
    ~InsetsTest() override {
        // The device is a member of the fixture, so the global pointer to it must be cleared
        // before it is destroyed. The banner hook is static and would otherwise carry over into
        // the next test.
        ui::Screen::Install(nullptr);
        UIPaddingInPixels::IsBigBanner = nullptr;
    }
    // A stretched element starts with all its offsets at zero, so an offset read later is exactly
    // the padding that was added.
    rt::SceneObject& Element() {
        rt::SceneObject& e = canvas->CreateChild("Element");
        e.Add<UIRect>().Stretch();
        return e;
    }
    void Rotate(bool cutOutAtTop) {
        // The rectangle starts at the bottom edge: a height of 1820 from zero leaves 100 of the
        // 1920 pixels uncovered at the top.
        device.safeArea = cutOutAtTop ? ui::PixelRect{0, 0, 1080, 1820} : ui::PixelRect{0, 0, 1080, 1920};
        ScreenManager::OrientationChanged.Raise();
    }
};

}  // namespace

TEST_F(InsetsTest, TopCheckAddsItsPaddingOnceWhileTheCutOutIsAtTheTop) {
    rt::SceneObject& e = Element();
    auto& check = e.Add<IPhoneXCheck>();  // no cut-out yet: nothing
    check.mode = IPhoneXCheck::Mode::TopPadding;
    check.padding = -60;
    EXPECT_FALSE(check.adjustmentEnabled);
    EXPECT_EQ(e.Get<UIRect>()->OffsetMax().y, 0);

    Rotate(true);
    // The repeated event finds the padding already in place; adding it again would give -120.
    Rotate(true);
    EXPECT_TRUE(check.adjustmentEnabled);
    EXPECT_EQ(e.Get<UIRect>()->OffsetMax().y, -60) << "added once";
    Rotate(false);
    EXPECT_FALSE(check.adjustmentEnabled);
    EXPECT_EQ(e.Get<UIRect>()->OffsetMax().y, 0) << "taken back";
}

TEST_F(InsetsTest, EveryModeAdjustsItsQuantity) {
    device.safeArea = {0, 80, 1080, 1840};  // a bottom strip only
    rt::SceneObject& e = Element();
    e.Get<UIRect>()->Anchor({0.5f, 0.5f}, {200, 100});
    auto& element = e.Add<ui::LayoutElement>();
    element.preferredHeight = 50;
    element.minHeight = 10;
    auto& group = e.Add<ui::LayoutGroup>();
    UIRect& rect = *e.Get<UIRect>();
    // Layout group padding is kept in whole units, so 20.7 arrives there as 20, while the other
    // quantities keep the fraction.
    struct Case {
        IPhoneXCheck::Mode mode;
        std::function<float()> quantity;
        float expectedChange;
    } cases[] = {
        {IPhoneXCheck::Mode::Position, [&] { return rect.anchoredPosition.y; }, 20.7f},
        {IPhoneXCheck::Mode::PreferredHeight, [&] { return element.preferredHeight; }, 20.7f},
        {IPhoneXCheck::Mode::TopPadding, [&] { return rect.OffsetMax().y; }, 20.7f},
        {IPhoneXCheck::Mode::BottomPadding, [&] { return rect.OffsetMin().y; }, 20.7f},
        {IPhoneXCheck::Mode::LayoutGroupTopPadding, [&] { return float(group.padding.top); }, 20},
        {IPhoneXCheck::Mode::LayoutGroupBottomPadding, [&] { return float(group.padding.bottom); }, 20},
        {IPhoneXCheck::Mode::Height, [&] { return rect.sizeDelta.y; }, 20.7f},
        {IPhoneXCheck::Mode::MinHeight, [&] { return element.minHeight; }, 20.7f},
    };
    // All cases share one element, so each must restore its quantity and remove its check, or two
    // checks would act in the next case.
    for (const auto& c : cases) {
        float before = c.quantity();
        auto& check = e.Add<IPhoneXCheck>();
        check.safeArea = IPhoneXCheck::SafeArea::Bottom;
        check.mode = c.mode;
        check.padding = 20.7f;
        check.Check();
        EXPECT_NEAR(c.quantity() - before, c.expectedChange, 1e-4) << int(c.mode);
        // With the strip gone, the same check must subtract what it really added: 20 for a layout
        // group, not the 20.7 it was given.
        device.safeArea = {0, 0, 1080, 1920};
        check.Check();
        EXPECT_NEAR(c.quantity(), before, 1e-4) << int(c.mode);
        device.safeArea = {0, 80, 1080, 1840};
        e.RemoveComponent(check);
    }
}

TEST_F(InsetsTest, UnsetSafeAreaLogsAndAdjustsNothing) {
    LogCapture log;
    const std::vector<std::string>& lines = log.lines;
    // This area leaves 80 pixels free below and 100 above, so either edge would have called for
    // padding; only the unset value explains the missing adjustment.
    device.safeArea = {0, 80, 1080, 1740};
    rt::SceneObject& e = Element();
    auto& check = e.Add<IPhoneXCheck>();
    check.safeArea = IPhoneXCheck::SafeArea::Unset;
    check.padding = 30;
    check.Check();
    EXPECT_FALSE(check.adjustmentEnabled);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("[IPhoneXCheck] Please update safe area value to either Top or Bottom"), std::string::npos);
}

TEST_F(InsetsTest, BannerPaddingInInterfaceUnits) {
    // 50 dp at 480 dpi (3 pixels each) on a 1920 px screen with a 1920-unit canvas: 150 units.
    rt::SceneObject& e = Element();
    auto& padding = e.Add<UIPaddingInPixels>();
    padding.smallBannerPadding = 50;
    padding.bigBannerPadding = 90;
    padding.mode = UIPaddingInPixels::Mode::BottomPadding;
    padding.Apply();
    EXPECT_NEAR(e.Get<UIRect>()->OffsetMin().y, 150, 1e-3);

    ScreenManager::ResolutionChanged.Raise();
    ScreenManager::ResolutionChanged.Raise();
    EXPECT_NEAR(e.Get<UIRect>()->OffsetMin().y, 150, 1e-3) << "applied once, not twice";

    UIPaddingInPixels::IsBigBanner = [] { return true; };
    // The big banner needs 90 × 3 = 270 units. They replace the earlier 150, since adding to them
    // would give 420, and previousUiOffset records the amount now applied.
    ScreenManager::OrientationChanged.Raise();
    EXPECT_NEAR(e.Get<UIRect>()->OffsetMin().y, 270, 1e-3);
    EXPECT_NEAR(padding.previousUiOffset.y, 270, 1e-3);
}

TEST_F(InsetsTest, BannerPaddingEdges) {
    struct Case {
        UIPaddingInPixels::Mode mode;
        std::function<float(const UIRect&)> quantity;
        float expected;
    } cases[] = {
        {UIPaddingInPixels::Mode::TopPadding, [](const UIRect& r) { return r.OffsetMax().y; }, -150},
        {UIPaddingInPixels::Mode::LeftPadding, [](const UIRect& r) { return r.OffsetMin().x; }, 150},
        {UIPaddingInPixels::Mode::RightPadding, [](const UIRect& r) { return r.OffsetMax().x; }, -150},
        {UIPaddingInPixels::Mode::Height, [](const UIRect& r) { return r.sizeDelta.y; }, 150},
    };
    // Every case takes a new element, so paddings do not add up. Top and right insets are negative
    // because OffsetMax is measured from the upper right corner, where moving inwards lowers the
    // value.
    for (const auto& c : cases) {
        rt::SceneObject& e = Element();
        auto& padding = e.Add<UIPaddingInPixels>();
        padding.mode = c.mode;
        padding.smallBannerPadding = 50;
        padding.Apply();
        // Horizontal insets use the width: 50 × 3 / 1080 of a 1080-unit width is 150 as well.
        EXPECT_NEAR(c.quantity(*e.Get<UIRect>()), c.expected, 1e-3) << int(c.mode);
    }
}

TEST_F(InsetsTest, AspectScalerDefaultsKeepScaleOne) {
    UIAspectScaler scaler;
    for (auto size : {rt::Vec2{1080, 1920}, rt::Vec2{1920, 1080}, rt::Vec2{1536, 2048}, rt::Vec2{1125, 2436}})
        EXPECT_EQ(scaler.ScaleFor(size.x, size.y), 1);
    // The scale is interpolated on the longer side divided by the shorter, so turning the device
    // does not change it. For 1200 × 1860 the ratio is 1.55, which lies 0.4875 of the way along
    // the range and gives about 0.8975.
    scaler.ratioScaleMin = {1.3333334f, 0.8f};
    scaler.ratioScaleMax = {1.7777778f, 1.0f};
    EXPECT_NEAR(scaler.ScaleFor(1536, 2048), 0.8f, 1e-5);   // 4:3 tablet
    EXPECT_NEAR(scaler.ScaleFor(1920, 1080), 1.0f, 1e-5);   // 16:9 landscape
    EXPECT_NEAR(scaler.ScaleFor(1125, 2436), 1.0f, 1e-5);   // taller than 16:9: clamped
    EXPECT_NEAR(scaler.ScaleFor(1200, 1860), 0.8f + 0.2f * ((1860.f / 1200.f - 1.3333334f) / (1.7777778f - 1.3333334f)), 1e-4);
}

}  // namespace solitaire
