// A list taller than its screen by finger (with a fling), wheel and keys, and the keyboard focus
// over a dialog's controls.
#include <gtest/gtest.h>

#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/KeyFocus.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"

#include <string>
#include <vector>

namespace solitaire {

using namespace ui;

namespace {

// Rows lie back to back, so row i covers i * 100 to (i + 1) * 100 from the top of the content. The
// offsets the tests expect are worked out from that, such as 1100 to 1200 for row 11.
constexpr float RowHeight = 100;

// A scene with one canvas and a clock moved by hand. `loop` is built from `clock` and `scene`, so
// it has to be declared after both. `view` stays null until BuildList or the test itself creates
// the list.
struct ScrollAndFocusTest : ::testing::Test {
    rt::ManualClock clock;
    rt::Scene scene;
    rt::FrameLoop loop{clock, scene};
    rt::SceneObject* root = nullptr;
    platform::ScrollView* view = nullptr;
    std::vector<Button*> rows;
    std::vector<std::string> clicked;

    ScrollAndFocusTest() {
        scene.SetScreenSize({540, 960});
        // The screen device is reached through a static call and is no part of this scene, so it
        // is given the same size separately.
        Screen::BuiltIn().Resize(540, 960);
        root = &scene.CreateObject("Canvas", nullptr, rt::Layers::UI);
        root->Add<Canvas>();
    }
    // A page of twenty buttons of 100 units in a list 960 units high: 1040 units to scroll.
    void BuildList() {
        view = &platform::ScrollView::Create(*root, "List");
        for (int i = 0; i < 20; ++i) {
            const std::string name = "Row " + std::to_string(i);
            Button& row = Widgets::MakeButton(view->Content(), name, name, {500, RowHeight});
            row.Owner().Add<LayoutElement>().preferredHeight = RowHeight;
            // The handler keeps its own copy of the name, since the loop's string is gone by the
            // time a row is pressed.
            row.OnClick += [this, name] { clicked.push_back(name); };
            rows.push_back(&row);
        }
        // Lets frames run so that the rows are laid out before a test reads a position from them.
        Wait(0.1);
    }
    // Reads the position as it stands and lays nothing out, so a test that has just scrolled or
    // added a control runs Wait first. After a scroll of 250, for example, the centre of row 5 has
    // moved from 550 to 300 px below the top.
    rt::Vec2 ScreenPointOf(const rt::SceneObject& o) {
        rt::Vec2 p = o.Position().XY();
        return scene.WorldToScreen(rt::Layers::UI, p);
    }
    // The clock stands still between two pointer calls unless Wait runs between them.
    void Wait(double seconds) { rt::RunFor(loop, clock, seconds); }
    // A finger moving from `from` by `by` in `steps` frames, then lifted.
    void Swipe(rt::Vec2 from, rt::Vec2 by, int steps) {
        scene.PointerDown(from);
        // The step count sets the speed: 200 px in 10 steps is 20 px a frame, or 1200 px a second.
        // The last step has the ratio 1 and lands on `from + by`.
        for (int i = 1; i <= steps; ++i) {
            Wait(1.0 / 60);
            scene.PointerMove(from + by * (float(i) / float(steps)));
        }
        // No Wait before the lift: a pause here would take the throw out of the swipe.
        scene.PointerUp(from + by);
    }
    // True when the row both takes touches and is drawn. The row must have an Image, as the
    // pointer is used unchecked.
    bool Shown(const Button& row) const {
        return row.Touch().Enabled() && row.Owner().Get<Image>()->Renderer().Enabled();
    }
};

}  // namespace

TEST_F(ScrollAndFocusTest, AFingerOnAButtonScrollsTheListAndTheButtonIsNotPressed) {
    BuildList();
    // 20 rows * 100 - 960 visible = 1040.
    ASSERT_FLOAT_EQ(view->MaxScroll(), 1040);
    const rt::Vec2 start = ScreenPointOf(rows[3]->Owner());
    scene.PointerDown(start);
    scene.PointerMove(start + rt::Vec2{3, -5});  // within the slop: still the button's
    EXPECT_TRUE(rows[3]->IsPressed());
    EXPECT_FLOAT_EQ(view->Scroll(), 0);
    // Screen y grows downwards, so a finger going up has a negative y and scrolls further down the
    // page. The distance counts from the press, not from where the slop ended: 250, not 245.
    scene.PointerMove(start + rt::Vec2{10, -250});
    scene.PointerUp(start + rt::Vec2{10, -250});
    EXPECT_FLOAT_EQ(view->Scroll(), 250) << "the list follows the finger from where it was put down";
    EXPECT_FALSE(rows[3]->IsPressed());
    EXPECT_TRUE(clicked.empty()) << "a swipe presses nothing";

    // A sideways move stays the button's (a switch slides that way): no scroll.
    Wait(0.1);
    // Looked up again because the list has moved by 250 since the first press.
    const rt::Vec2 other = ScreenPointOf(rows[5]->Owner());
    scene.PointerDown(other);
    scene.PointerMove(other + rt::Vec2{40, 5});
    EXPECT_TRUE(rows[5]->IsPressed());
    scene.PointerUp(other + rt::Vec2{40, 5});
    EXPECT_FLOAT_EQ(view->Scroll(), 250);
    scene.PointerDown(other);
    scene.PointerUp(other);
    // The list is compared whole, so it also covers the sideways press before the tap: the two
    // together leave one entry.
    EXPECT_EQ(clicked, std::vector<std::string>{"Row 5"}) << "a tap still presses";
}

// The two halves of a switch react at different moments: a press on the knob's own side flips it
// on release, a press on the other side moves it at once. The swipe is therefore tried from both,
// and neither may leave a change behind.
TEST_F(ScrollAndFocusTest, ASwipeThatStartsOnASwitchLeavesTheSwitchAsItWas) {
    BuildList();
    SwitchSlider& toggle = Widgets::MakeSwitch(rows[4]->Owner(), "Switch", {100, 50});
    Wait(0.1);
    // The switch is 100 wide, so 30 to either side of its centre is well inside a half.
    const rt::Vec2 offHalf = ScreenPointOf(toggle.Owner()) + rt::Vec2{-30, 0};
    scene.PointerDown(offHalf);
    scene.PointerMove(offHalf + rt::Vec2{0, -100});
    scene.PointerUp(offHalf + rt::Vec2{0, -100});
    EXPECT_FLOAT_EQ(view->Scroll(), 100);
    EXPECT_FALSE(toggle.IsOn()) << "no flip, no jump to the pressed side";
    Wait(0.1);
    // The first swipe moved the switch up by 100, so its place is read anew; the swipe back down
    // returns the list to 0.
    const rt::Vec2 onHalf = ScreenPointOf(toggle.Owner()) + rt::Vec2{30, 0};
    scene.PointerDown(onHalf);
    scene.PointerMove(onHalf + rt::Vec2{0, 100});
    scene.PointerUp(onHalf + rt::Vec2{0, 100});
    EXPECT_FLOAT_EQ(view->Scroll(), 0);
    EXPECT_FALSE(toggle.IsOn()) << "pressing the on half and swiping does not switch it on";
}

TEST_F(ScrollAndFocusTest, ASwipeGlidesOnAfterTheFingerLiftsAndSlowsToAStop) {
    BuildList();
    Swipe(ScreenPointOf(rows[6]->Owner()), {0, -200}, 10);
    const float lifted = view->Scroll();
    EXPECT_NEAR(lifted, 200, 1);
    EXPECT_GT(view->FlingSpeed(), 500) << "200 px in a sixth of a second";
    EXPECT_EQ(view->SecondsUntilWake(), 0) << "frames keep coming while it glides";
    // At an unslowed 1200 px a second the list would cover 120 px in this time; asking for 50
    // leaves room for the slowing.
    Wait(0.1);
    EXPECT_GT(view->Scroll(), lifted + 50);
    Wait(3);
    EXPECT_EQ(view->FlingSpeed(), 0);
    EXPECT_EQ(view->SecondsUntilWake(), rt::Never);
    const float stopped = view->Scroll();
    EXPECT_LE(stopped, view->MaxScroll());
    Wait(0.5);
    EXPECT_EQ(view->Scroll(), stopped);

    // A finger that stops before it lifts does not throw the list.
    view->SetScroll(0);
    Wait(0.1);
    const rt::Vec2 at = ScreenPointOf(rows[6]->Owner());
    scene.PointerDown(at);
    // The same path and speed as Swipe, written out because the pause has to come between the last
    // move and the lift. The list keeps the 200 px it was dragged and loses just the throw.
    for (int i = 1; i <= 10; ++i) {
        Wait(1.0 / 60);
        scene.PointerMove(at + rt::Vec2{0, -20.0f * float(i)});
    }
    Wait(0.3);
    scene.PointerUp(at + rt::Vec2{0, -200});
    EXPECT_EQ(view->FlingSpeed(), 0);
    EXPECT_NEAR(view->Scroll(), 200, 1);
}

TEST_F(ScrollAndFocusTest, TheWheelScrollsTheListUnderThePointerAndOnlyWholeRowsShow) {
    BuildList();
    const rt::Vec2 over = ScreenPointOf(rows[2]->Owner());
    scene.Wheel(over, -2);  // towards the player: further down the page
    EXPECT_FLOAT_EQ(view->Scroll(), 2 * platform::ScrollView::WheelStep);
    scene.Wheel(over, 1);
    EXPECT_FLOAT_EQ(view->Scroll(), platform::ScrollView::WheelStep);
    // Far more steps than the page has, to run into the limit at each end.
    scene.Wheel(over, 100);
    EXPECT_FLOAT_EQ(view->Scroll(), 0) << "the top stops it";
    scene.Wheel(over, -100);
    EXPECT_FLOAT_EQ(view->Scroll(), view->MaxScroll());

    view->SetScroll(150);
    Wait(0.1);
    // Rows 1 (100 to 200) and 11 (1100 to 1200) are cut by the edges at 150 and 1110.
    EXPECT_FALSE(Shown(*rows[0]));
    EXPECT_FALSE(Shown(*rows[1])) << "half a row shows nothing and takes no touch";
    // Rows 2 (200 to 300) and 10 (1000 to 1100) lie wholly between 150 and 1110.
    EXPECT_TRUE(Shown(*rows[2]));
    EXPECT_TRUE(Shown(*rows[10]));
    EXPECT_FALSE(Shown(*rows[11]));
    // The centre of row 1 is at 150, right on the top edge of the list. A row that still took
    // touches would add "Row 1" to `clicked`.
    const rt::Vec2 hidden = ScreenPointOf(rows[1]->Owner());
    scene.PointerDown(hidden);
    scene.PointerUp(hidden);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(ScrollAndFocusTest, TabWalksTheControlsInReadingOrderAndEnterOrSpacePressTheFramedOne) {
    // A dialog: a title row with two buttons side by side, a switch below, a button at the bottom
    // made first, and a switched-off button that takes no focus.
    rt::SceneObject& dialog = Widgets::Panel(*root, "Dialog", {540, 960});
    Button& bottom = Widgets::MakeButton(dialog, "Bottom", "Bottom", {200, 60});
    bottom.Owner().Get<UIRect>()->anchoredPosition = {0, -300};
    Button& left = Widgets::MakeButton(dialog, "Left", "Left", {200, 60});
    left.Owner().Get<UIRect>()->anchoredPosition = {-120, 300};
    Button& right = Widgets::MakeButton(dialog, "Right", "Right", {200, 60});
    // 10 units higher than the left button, yet still in the same row for the reading order: Left
    // comes before Right.
    right.Owner().Get<UIRect>()->anchoredPosition = {120, 310};
    SwitchSlider& toggle = Widgets::MakeSwitch(dialog, "Switch");
    toggle.Owner().Get<UIRect>()->anchoredPosition = {100, 0};
    Button& off = Widgets::MakeButton(dialog, "Off", "Off", {200, 60});
    off.Owner().Get<UIRect>()->anchoredPosition = {0, -150};
    // It sits between the switch (0) and the bottom button (-300), so the arrow keys have to pass
    // over it in both directions.
    off.SetInteractable(false);
    for (Button* b : {&bottom, &left, &right}) {
        const std::string name = b->Owner().Name();
        b->OnClick += [this, name] { clicked.push_back(name); };
    }
    auto& focus = dialog.Add<KeyFocus>();
    Wait(0.1);

    auto names = [&] {
        std::vector<std::string> out;
        for (Selectable* control : focus.Controls()) out.push_back(control->Owner().Name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Left", "Right", "Switch", "Bottom"}));
    EXPECT_EQ(focus.Focused(), nullptr);
    EXPECT_EQ(dialog.FindDeep("Focus frame"), nullptr) << "no frame before the first key";

    EXPECT_TRUE(focus.Key(rt::Keys::Tab));
    EXPECT_EQ(focus.Focused(), &left);
    rt::SceneObject* frame = left.Owner().Find("Focus frame");
    ASSERT_NE(frame, nullptr) << "the focused control wears the frame";
    Wait(0.1);
    EXPECT_FLOAT_EQ(frame->Get<UIRect>()->Size().x, 200 + 2 * KeyFocus::FrameWidth);
    focus.Key(rt::Keys::Tab);
    EXPECT_EQ(focus.Focused(), &right);
    Wait(0.05);
    EXPECT_EQ(left.Owner().Find("Focus frame"), nullptr) << "one frame at a time";
    EXPECT_NE(right.Owner().Find("Focus frame"), nullptr);
    // The first step goes from Right to Left, the second wraps round to Bottom.
    focus.Key(rt::Keys::BackTab);
    focus.Key(rt::Keys::BackTab);
    EXPECT_EQ(focus.Focused(), &bottom) << "Shift+Tab from the first goes round to the last";

    // The arrows go to the nearest control that way.
    focus.Key(rt::Keys::Up);
    EXPECT_EQ(focus.Focused(), &toggle);
    focus.Key(rt::Keys::Up);
    // From the switch at (100, 0), Right is 20 across and 310 up, about 311 away; Left is 220
    // across and 300 up, about 372 away.
    EXPECT_EQ(focus.Focused(), &right) << "the switch sits right of the middle: the right button is nearer";
    focus.Key(rt::Keys::Left);
    EXPECT_EQ(focus.Focused(), &left);
    // Unlike Tab, an arrow does not wrap: Key returns false and the focus stays.
    EXPECT_FALSE(focus.Key(rt::Keys::Left)) << "nothing further left";
    EXPECT_EQ(focus.Focused(), &left);

    // Enter presses Left; the click is checked further down, together with the one from Bottom.
    EXPECT_TRUE(focus.Key('\n'));
    focus.Key(rt::Keys::Down);
    EXPECT_EQ(focus.Focused(), &toggle);
    EXPECT_FALSE(toggle.IsOn());
    focus.Key(' ');
    EXPECT_TRUE(toggle.IsOn()) << "Space flips the switch";
    focus.Key(rt::Keys::Down);
    focus.Key(' ');
    EXPECT_EQ(clicked, (std::vector<std::string>{"Left", "Bottom"}));

    // A control that goes away takes the focus with it; Enter then presses the first control.
    bottom.Owner().SetActive(false);
    Wait(0.1);
    EXPECT_EQ(focus.Focused(), nullptr);
    focus.Key('\n');
    // The last entry was "Bottom" before this key, so "Left" here is a new click.
    EXPECT_EQ(clicked.back(), "Left");
}

TEST_F(ScrollAndFocusTest, TheFocusScrollsItsRowIntoViewAndTheKeysPageThroughTheList) {
    BuildList();
    auto& focus = root->Add<KeyFocus>();
    // The first Down takes row 0 and the other eleven lead to row 11.
    for (int i = 0; i < 12; ++i) focus.Key(rt::Keys::Down);
    EXPECT_EQ(focus.Focused(), rows[11]);
    Wait(0.1);
    EXPECT_FLOAT_EQ(view->Scroll(), 1200 - 960) << "just far enough for row 11 to show whole";
    EXPECT_TRUE(Shown(*rows[11]));
    focus.Key(rt::Keys::Home);
    EXPECT_FLOAT_EQ(view->Scroll(), 0);
    focus.Key(rt::Keys::PageDown);
    // A page is nine tenths of the visible height, 864 units, so a strip of the old page stays in
    // sight.
    EXPECT_NEAR(view->Scroll(), 0.9f * 960, 1e-3);
    focus.Key(rt::Keys::End);
    EXPECT_FLOAT_EQ(view->Scroll(), view->MaxScroll());
    Wait(0.1);
    // Home, PageDown and End moved the page but left the focus on row 11, so Up leads to row 10.
    focus.Key(rt::Keys::Up);  // row 10, above the view now
    EXPECT_EQ(focus.Focused(), rows[10]);
    EXPECT_FLOAT_EQ(view->Scroll(), 1000) << "back up just far enough for row 10";
    focus.Key(rt::Keys::Home);
    focus.Key(rt::Keys::Tab);
    focus.Key(rt::Keys::Tab);  // row 12, without a frame drawn in between
    EXPECT_EQ(focus.Focused(), rows[12]);
    // Row 12 ends at 1300. The scroll is right straight after the key, while Shown is asked after
    // a Wait because the rows are switched on and off as frames run.
    EXPECT_FLOAT_EQ(view->Scroll(), 1300 - 960);
    Wait(0.1);
    EXPECT_TRUE(Shown(*rows[12]));
}

TEST_F(ScrollAndFocusTest, UpAndDownScrollAPageOfTextWhoseOnlyControlIsBelowIt) {
    view = &platform::ScrollView::Create(*root, "Page");
    // Keeps the lowest 100 units free for the OK button, which is centred 50 above the bottom
    // edge. The page is 860 high with 30 * 50 = 1500 units of text, leaving 640 to scroll.
    view->Owner().Get<UIRect>()->Stretch({0, 100}, {0, 0});
    for (int i = 0; i < 30; ++i) {
        rt::SceneObject& line = Widgets::Panel(view->Content(), "Line", {10, 50});
        line.Add<LayoutElement>().preferredHeight = 50;
        Widgets::MakeText(line, "Text", "A line of the rules", {400, 50});
    }
    Button& ok = Widgets::MakeButton(*root, "OK", "OK", {200, 60});
    ok.Owner().Get<UIRect>()->anchoredPosition = {0, -430};
    auto& focus = root->Add<KeyFocus>();
    Wait(0.1);
    // Nothing has the focus yet, and Down scrolls the page instead of jumping to OK.
    focus.Key(rt::Keys::Down);
    focus.Key(rt::Keys::Down);
    EXPECT_FLOAT_EQ(view->Scroll(), 2 * platform::ScrollView::KeyStep);
    focus.Key(rt::Keys::Up);
    EXPECT_FLOAT_EQ(view->Scroll(), platform::ScrollView::KeyStep);
    // Tab moves the focus without scrolling, so the next Down goes from one KeyStep to two.
    focus.Key(rt::Keys::Tab);
    EXPECT_EQ(focus.Focused(), &ok);
    focus.Key(rt::Keys::Down);
    EXPECT_FLOAT_EQ(view->Scroll(), 2 * platform::ScrollView::KeyStep) << "the page scrolls with OK framed too";
}

}  // namespace solitaire
