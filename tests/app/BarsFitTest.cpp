// The top bar and the toolbar on every screen shape, from the smallest phone to a desktop, in
// both orientations and with a notch: every button lies inside the screen and its safe area with
// a margin, is at least a finger's size, and its caption fits it; the counters' captions stay
// readable.
#include "platform/runtime/Scene.h"
#include "platform/runtime/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"
#include "screens/UIManager.h"
#include "tests/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace solitaire {

namespace {

namespace fs = std::filesystem;

// The strips default to zero, so a plain screen names only its size. {390, 844, 47, 34} leaves a
// usable height of 844 - 47 - 34 = 763 pixels.
struct Shape {
    int width, height;
    float notchTop = 0, homeBarBottom = 0;  // unsafe strips, pixels
};

class BarsFitTest : public ::testing::Test, protected HeadlessGame {
protected:
    void SetUp() override {
        dataDir = FreshDataDir("solitaire-bars-");
        Launch(dataDir);
    }
    void TearDown() override {
        // The built-in screen device is shared, so its size is put back for the tests that follow.
        ui::Screen::BuiltIn().Resize(540, 960);
        Stop();
        fs::remove_all(dataDir);
    }
    void Show(const Shape& shape) {
        ui::ManualScreenDevice& device = ui::Screen::BuiltIn();
        device.Resize(shape.width, shape.height);
        // This rectangle is measured from the bottom edge up, so it starts at the height of the
        // home bar. OnScreen() and the checks count from the top down.
        device.safeArea = {0, shape.homeBarBottom, float(shape.width), shape.height - shape.notchTop - shape.homeBarBottom};
        // The host has to learn the size as well as the device; the half second then lets the bars
        // lay themselves out before they are measured.
        host->Resize(shape.width, shape.height);
        host->Advance(0.5);
    }
    // The element's rectangle on the screen, in pixels (y down).
    rt::Rect OnScreen(const rt::SceneObject& element) {
        const rt::Vec2 half = element.Get<ui::UIRect>()->Size() * 0.5f;
        // Transforms two opposite corners and sorts them, so scaling is included and the size
        // stays positive even if an axis is flipped.
        const rt::Vec2 a = element.TransformPoint({-half.x, -half.y}), b = element.TransformPoint({half.x, half.y});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // Picks the panel by the current screen size, so call it after Show(). A square screen counts
    // as landscape.
    std::vector<ui::Button*> Buttons() {
        screens::UIManager& ui = *app->Toolbar();
        const rt::Vec2 s = app->Scene().ScreenSize();
        const auto& panel = s.x < s.y ? ui.bottomPanelPortrait : ui.bottomPanelLandscape;
        std::vector<ui::Button*> buttons{ui.soundButton};
        for (rt::SceneObject* tab : panel.tabBarButtons) buttons.push_back(tab->Get<ui::Button>());
        return buttons;
    }

    fs::path dataDir;
};

TEST_F(BarsFitTest, EveryButtonIsInsideTheSafeAreaAFingersSizeAndItsCaptionFits) {
    constexpr float Margin = 2, Finger = 44;
    const Shape shapes[] = {{320, 568},  {360, 800},  {390, 844},  {393, 852},   {412, 915},  {430, 932},
                            {568, 320},  {844, 390},  {540, 960},  {768, 1024},  {1024, 768}, {1280, 800},
                            {1920, 1080}, {390, 844, 47, 34}, {844, 390, 0, 21}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                     (shape.notchTop > 0 ? " with a notch" : ""));
        Show(shape);
        for (ui::Button* button : Buttons()) {
            ASSERT_NE(button, nullptr);
            SCOPED_TRACE(button->Owner().Name());
            const rt::Rect r = OnScreen(button->Owner());
            EXPECT_GE(r.x, Margin);
            EXPECT_LE(r.x + r.w, shape.width - Margin);
            EXPECT_GE(r.y, shape.notchTop + Margin);
            // With the notch shape {390, 844, 47, 34} a button must lie between 47 + 2 = 49 and
            // 844 - 34 - 2 = 808 pixels from the top.
            EXPECT_LE(r.y + r.h, shape.height - shape.homeBarBottom - Margin);
            // Half a pixel is allowed for rounding, here and in the caption checks.
            EXPECT_GE(r.w, Finger - 0.5f);
            EXPECT_GE(r.h, Finger - 0.5f);
            ui::Label* caption = ui::Widgets::Caption(*button);
            ASSERT_NE(caption, nullptr);
            const rt::Rect c = OnScreen(caption->Owner());
            const float scale = c.w / caption->Owner().Get<ui::UIRect>()->Size().x;  // pixels per unit
            // The measurer answers in the caption's own units, so its width is scaled to pixels. A
            // box 80 units wide shown 60 pixels wide gives 0.75, and a text of 72 units then takes
            // 54 pixels and fits.
            const float text = rt::TextMeasure::Get().Measure(caption->Text(), caption->Renderer().fontSize).x * scale;
            EXPECT_LE(text, c.w + 0.5f) << caption->Text();
            EXPECT_GE(c.x, r.x - 0.5f);
            EXPECT_LE(c.x + c.w, r.x + r.w + 0.5f);
        }
    }
}

TEST_F(BarsFitTest, TheCountersCaptionsAreReadableOnATallPhone) {
    Show({390, 844});
    const auto& panel = app->Toolbar()->bottomPanelPortrait;
    for (const char* name : {"Score caption", "Time caption", "Moves caption"}) {
        SCOPED_TRACE(name);
        rt::SceneObject* caption = panel.root->Find(name);
        ASSERT_NE(caption, nullptr);
        // The same pixels-per-unit ratio, taken from the width. The check below then asks for a
        // font of about 15.1 pixels on the screen, as 15.1 * 0.73 is just over 11.
        const float scale = OnScreen(*caption).w / caption->Get<ui::UIRect>()->Size().x;
        // The capitals of the font size, in pixels: about 0.73 of it.
        EXPECT_GE(caption->Get<ui::Label>()->Renderer().fontSize * scale * 0.73f, 11.0f);
    }
}

}  // namespace

}  // namespace solitaire
