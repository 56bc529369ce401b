/*
 * Checks the widgets from the bottom up: rectangles and canvas scale, layout groups, then buttons,
 * toggles and switches driven by pointer events, and last the animators that open and close
 * screens. The fixture gives each test a fresh scene with one canvas and a clock moved by hand.
 * Touches go through the scene at screen points, so a control has to be laid out before its point
 * is worked out. Time moves in two ways: Wait runs the frame loop, while some animator and tween
 * tests advance their object directly to control the exact step.
 */
#include <gtest/gtest.h>

#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/Tween.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScreenAnimations.h"
#include "platform/ui/ScreenDevice.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Widgets.h"

namespace solitaire {

using namespace ui;

namespace {

// `loop` is built from `clock` and `scene` and must stay declared after them. `canvas` is kept so
// that a test can ask for a layout without running a frame.
struct WidgetTest : ::testing::Test {
    rt::ManualClock clock;
    rt::Scene scene;
    rt::FrameLoop loop{clock, scene};
    rt::SceneObject* root = nullptr;
    Canvas* canvas = nullptr;

    WidgetTest() {
        scene.SetScreenSize({540, 960});
        // The device is shared between tests, and one of them leaves it in landscape, so its size
        // is set again for each.
        Screen::BuiltIn().Resize(540, 960);
        root = &scene.CreateObject("Canvas", nullptr, rt::Layers::UI);
        canvas = &root->Add<Canvas>();
    }
    // Lays the canvas out first, so a control made on the line before can be touched at once.
    // `offset` is in canvas units and is added before the conversion to pixels.
    rt::Vec2 ScreenPointOf(const rt::SceneObject& o, rt::Vec2 offset = {}) {
        canvas->Layout();
        rt::Vec2 p = o.Position().XY();
        return scene.WorldToScreen(rt::Layers::UI, {p.x + offset.x, p.y + offset.y});
    }
    // Press and release fall at the same clock time, so a tap can never count as a long press.
    void Tap(rt::Vec2 at) {
        scene.PointerDown(at);
        scene.PointerUp(at);
    }
    void Wait(double seconds) { rt::RunFor(loop, clock, seconds); }
};

}  // namespace

TEST_F(WidgetTest, RectsFollowAnchorsOffsetsAndTheSafeArea) {
    UIRect rect;
    // The offsets pull the edges inwards: 540 - 10 - 30 = 500 wide and 960 - 20 - 40 = 900 high.
    rect.Stretch({10, 20}, {-30, -40});
    EXPECT_EQ(rect.RectIn({540, 960}), (rt::Rect{10, 20, 500, 900}));
    EXPECT_EQ(rect.OffsetMin(), (rt::Vec2{10, 20}));
    EXPECT_EQ(rect.OffsetMax(), (rt::Vec2{-30, -40}));
    // Anchored by its own bottom-right corner, 5 in from the edge: 540 - 5 - 100 = 435.
    rect.Anchor({1, 0}, {100, 50}, {-5, 5});  // bottom-right corner
    EXPECT_EQ(rect.RectIn({540, 960}), (rt::Rect{435, 5, 100, 50}));

    // A top bar anchored to the top of the safe area of a phone with a 60 px notch.
    Screen::BuiltIn().safeArea = PixelRect{0, 0, 540, 900};
    rt::SceneObject& safe = root->CreateChild("Safe");
    safe.Add<UIRect>();
    safe.Add<SafeAreaPanel>();
    rt::SceneObject& bar = Widgets::Panel(safe, "Bar");
    // The bar's top edge meets the top of the safe area, so its centre is half of 80 further down.
    bar.Get<UIRect>()->Anchor({0.5f, 1}, {540, 80});
    canvas->Layout();
    rt::Vec2 screen = scene.WorldToScreen(rt::Layers::UI, bar.Position().XY());
    EXPECT_NEAR(screen.x, 270, 1e-3);
    EXPECT_NEAR(screen.y, 60 + 40, 1e-3) << "the bar's centre sits 40 px below the notch";

    // Landscape: the same layout follows the new shape.
    scene.SetScreenSize({960, 540});
    // Resize also sets the safe area back to the whole screen: the bar's centre is then 40 units
    // below the top, about 71 px, with no notch added.
    Screen::BuiltIn().Resize(960, 540);
    screen = ScreenPointOf(bar);
    EXPECT_NEAR(screen.x, 480, 1e-3);
    EXPECT_NEAR(screen.y, 40 * (960.f / 540.f), 1e-3) << "units grow with the width (match width)";
}

TEST_F(WidgetTest, CanvasScalesByItsReferenceResolution) {
    canvas->referenceResolution = {1080, 1920};
    // 540 / 1080 = 0.5, and the canvas then measures 540 / 0.5 = 1080 units across.
    EXPECT_NEAR(canvas->ScaleFactor(), 0.5f, 1e-6);
    EXPECT_NEAR(canvas->Size().x, 1080, 1e-3);
    scene.SetScreenSize({960, 540});
    // With 1 the height alone decides: 540 / 1920 = 0.28125.
    canvas->matchWidthOrHeight = 1;
    EXPECT_NEAR(canvas->ScaleFactor(), 540.f / 1920.f, 1e-6);
}

TEST_F(WidgetTest, GroupsAndGridsPlaceTheirChildren) {
    rt::SceneObject& list = Widgets::Panel(*root, "List", {300, 10});
    auto& column = list.Add<LayoutGroup>();
    // Left, right, top, bottom: the children get 300 - 10 - 10 = 280 across.
    column.padding = {10, 10, 20, 20};
    column.spacing = 5;
    column.fitContent = true;
    Widgets::Panel(list, "A", {50, 40});
    rt::SceneObject& b = Widgets::Panel(list, "B", {50, 40});
    // The preferred height wins over the 40 the panel was made with.
    b.Add<LayoutElement>().preferredHeight = 60;
    // An inactive child takes neither height nor spacing, so the sum below has one gap of 5.
    Widgets::Panel(list, "Hidden", {50, 40}).SetActive(false);
    canvas->Layout();
    EXPECT_EQ(list.Get<UIRect>()->Size().y, 20 + 40 + 5 + 60 + 20);
    EXPECT_EQ(b.Get<UIRect>()->Size(), (rt::Vec2{280, 60}));
    // B's centre: 20 + 40 + 5 + 30 = 95 below the list's top; the list is 145 high.
    EXPECT_NEAR(b.LocalPosition().y, 95 - 145 / 2.f, 1e-4);

    rt::SceneObject& grid = Widgets::Panel(*root, "Grid", {320, 10});
    auto& cells = grid.Add<GridLayout>();
    cells.cellSize = {100, 50};
    cells.spacing = {10, 10};
    cells.fitContent = true;
    for (int i = 0; i < 7; ++i) Widgets::Panel(grid, "Cell " + std::to_string(i));
    canvas->Layout();
    // Three cells and two gaps need exactly 3 * 100 + 2 * 10 = 320, so an exact fit still counts.
    EXPECT_EQ(cells.ColumnsFor(320), 3);
    EXPECT_EQ(grid.Get<UIRect>()->Size().y, 3 * 50 + 2 * 10);
    // Cells are numbered from 0, so "Cell 4" is the middle one of the second row. Its left edge is
    // at 110, its centre at 160, which is 0 from the centre of the grid.
    rt::SceneObject* fourth = grid.Find("Cell 4");
    EXPECT_NEAR(fourth->LocalPosition().x, 110 + 50 - 160, 1e-4);
}

TEST_F(WidgetTest, ButtonClicksOnTapOnlyWhileInteractable) {
    Button& button = Widgets::MakeButton(*root, "Button", "Go");
    int clicks = 0;
    button.OnClick += [&] { ++clicks; };
    rt::Vec2 at = ScreenPointOf(button.Owner());
    Tap(at);
    EXPECT_EQ(clicks, 1);

    scene.PointerDown(at);
    EXPECT_TRUE(button.IsPressed());
    // The state colour is multiplied into the button's own colour rather than replacing it; the
    // disabled look does the same with alpha.
    EXPECT_EQ(button.targetGraphic->Color().r, Widgets::AccentColor().r * button.colors.pressed.r)
        << "the pressed look";
    scene.PointerMove({at.x + 150, at.y});
    scene.PointerUp({at.x + 150, at.y});
    EXPECT_EQ(clicks, 1) << "released outside: no click";
    EXPECT_EQ(button.targetGraphic->Color().r, Widgets::AccentColor().r);

    button.SetInteractable(false);
    Tap(at);
    // Click() called from code obeys the interactable flag just as a touch does.
    button.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.targetGraphic->Color().a, Widgets::AccentColor().a * button.colors.disabled.a);
}

TEST_F(WidgetTest, AHeldButtonLongPressesOnceAndItsReleaseClicksNothing) {
    Button& button = Widgets::MakeButton(*root, "Button", "Undo");
    int clicks = 0, longPresses = 0;
    button.OnClick += [&] { ++clicks; };
    const rt::Vec2 at = ScreenPointOf(button.Owner());
    Wait(0.1);
    scene.PointerDown(at);
    Wait(0.3);
    scene.PointerUp(at);
    EXPECT_EQ(clicks, 1) << "without a long-press handler a held press is a click";

    // Adding the handler changes what the same hold means: from here on a long hold fires it and
    // the release no longer clicks.
    button.OnLongPress += [&] { ++longPresses; };
    scene.PointerDown(at);
    Wait(0.3);
    EXPECT_EQ(longPresses, 0);
    EXPECT_GT(button.SecondsUntilWake(), 0.0) << "the frame loop wakes for the moment it fires";
    // 0.3 s was too short and 0.6 s in total is enough, so the limit lies between the two.
    Wait(0.3);
    EXPECT_EQ(longPresses, 1);
    // Holding on for another second neither fires again nor turns the release into a click.
    Wait(1.0);
    scene.PointerUp(at);
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(clicks, 1);

    scene.PointerDown(at);
    Wait(0.2);
    scene.PointerUp(at);
    EXPECT_EQ(clicks, 2) << "a short press still clicks";
    button.SetInteractable(false);
    scene.PointerDown(at);
    Wait(1.0);
    scene.PointerUp(at);
    EXPECT_EQ(longPresses, 1);
}

TEST_F(WidgetTest, InputBlockerSwallowsTouchesBehindIt) {
    Button& button = Widgets::MakeButton(*root, "Button", "Go");
    int clicks = 0, blocked = 0;
    button.OnClick += [&] { ++clicks; };
    // Made after the button under the same root, so it lies in front and gets the touch first.
    InputBlocker& blocker = InputBlocker::Create(*root);
    blocker.OnTouched += [&] { ++blocked; };
    Tap(ScreenPointOf(button.Owner()));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(blocked, 1);
    blocker.Owner().SetActive(false);
    Tap(ScreenPointOf(button.Owner()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ToggleFlipsOnTap) {
    Toggle& toggle = Widgets::MakeToggle(*root, "Sound", "Sound");
    std::vector<bool> changes;
    toggle.OnValueChanged += [&](bool on) { changes.push_back(on); };
    rt::Vec2 at = ScreenPointOf(toggle.Owner());
    Tap(at);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(toggle.graphic->ActiveSelf());
    Tap(at);
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(toggle.graphic->ActiveSelf());
    // Sets the state but calls no handler, which is why `changes` holds just the two taps.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(WidgetTest, SwitchSliderFlipsOnATapAndFollowsADrag) {
    SwitchSlider& slider = Widgets::MakeSwitch(*root, "Undo", {100, 50});
    std::vector<float> changes;
    slider.OnValueChanged += [&](float v) { changes.push_back(v); };
    rt::Vec2 left = ScreenPointOf(slider.Owner(), {-40, 0});
    rt::Vec2 right = ScreenPointOf(slider.Owner(), {40, 0});

    // A tap on the knob's own side: the press changes nothing, the release flips.
    Tap(left);
    EXPECT_EQ(slider.Value(), 1);
    // The waits between gestures matter: a press within 0.1 s of a change marks no flip, and the
    // next gesture would then be judged differently.
    Wait(0.5);
    // A tap on the other side: the press moves it, the release does not flip it back.
    Tap(left);
    EXPECT_EQ(slider.Value(), 0);
    Wait(0.5);
    // A drag from one end to the other sets it without an extra flip on release.
    scene.PointerDown(left);
    scene.PointerMove(right);
    scene.PointerUp(right);
    EXPECT_EQ(slider.Value(), 1);
    Wait(0.5);
    // A drag there and back leaves it as it was.
    scene.PointerDown(right);
    // Pressing the knob's own side would flip it on release, but dragging away and back cancels
    // that. The trip still reports both changes, 0 and then 1.
    scene.PointerMove(left);
    scene.PointerMove(right);
    scene.PointerUp(right);
    EXPECT_EQ(slider.Value(), 1);
    EXPECT_FALSE(slider.FlipMarked());
    Wait(0.5);
    // Not interactable: nothing moves.
    slider.SetInteractable(false);
    Tap(left);
    EXPECT_EQ(slider.Value(), 1);
    // In order: the first tap, the second tap, the drag across, and the drag there and back. The
    // disabled switch adds nothing.
    EXPECT_EQ(changes, (std::vector<float>{1, 0, 1, 0, 1}));
}

TEST_F(WidgetTest, SwitchPressedRightAfterAChangeDoesNotFlip) {
    SwitchSlider& slider = Widgets::MakeSwitch(*root, "Switch", {100, 50});
    rt::Vec2 left = ScreenPointOf(slider.Owner(), {-40, 0});
    // No Wait follows, so the press comes at the very time of the change. Without that rule, a
    // press on the knob's own side would flip the switch back to 0 on release.
    slider.SetValue(1);  // changed now
    scene.PointerDown(ScreenPointOf(slider.Owner(), {40, 0}));  // within 0.1 s, same side
    EXPECT_FALSE(slider.FlipMarked());
    scene.PointerUp(ScreenPointOf(slider.Owner(), {40, 0}));
    EXPECT_EQ(slider.Value(), 1);
    (void)left;
}

TEST_F(WidgetTest, ScreenAnimatorStatesAndTriggers) {
    float shown = -1;
    Animator& animator = root->Add<Animator>();
    // The callback receives how far the screen is shown, from 0 to 1. Setting the controller
    // already applies the pose of Idle, so `shown` is 1 before time passes.
    animator.SetController(ScreenAnimations::Make([&](float s) { shown = s; }));
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_EQ(shown, 1);
    animator.SetTrigger("Open");
    EXPECT_EQ(animator.CurrentStateName(), "Open");
    // The trigger takes effect inside SetTrigger: the first pose of Open is there without an
    // Advance.
    EXPECT_EQ(shown, 0);
    animator.Advance(0.1f);
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 1);
    animator.FinishCurrentState();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_EQ(shown, 1);

    animator.SetTrigger("Close");
    // Time comes from the frame loop here, which advances the animator because it is a component
    // in the scene. Close is still playing at 0.1 s and has given way to Off by 0.3 s.
    Wait(0.1);
    EXPECT_EQ(animator.CurrentStateName(), "Close");
    Wait(0.2);
    EXPECT_EQ(animator.CurrentStateName(), "Off");
    EXPECT_EQ(shown, 0);
}

// A host that sleeps while nothing moves must give a playing animator every frame, and only then.
TEST_F(WidgetTest, AnAnimatorNeedsFramesOnlyWhileAStatePlays) {
    Animator& animator = root->Add<Animator>();
    animator.SetController(ScreenAnimations::Make([](float) {}));
    EXPECT_EQ(animator.SecondsUntilWake(), rt::Never) << "Idle holds its pose";
    animator.SetTrigger("Open");
    EXPECT_EQ(animator.SecondsUntilWake(), 0.0);
    animator.Advance(ScreenAnimations::OpenSeconds);  // played to its end: Idle follows
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_EQ(animator.SecondsUntilWake(), rt::Never);
    animator.SetTrigger("Close");
    EXPECT_EQ(animator.SecondsUntilWake(), 0.0);
    // Longer than Close lasts; Off then holds its pose and asks for no more frames.
    animator.Advance(1.0f);
    EXPECT_EQ(animator.CurrentStateName(), "Off");
    EXPECT_EQ(animator.SecondsUntilWake(), rt::Never);
}

TEST_F(WidgetTest, PendingTriggerWaitsForAMatchingTransition) {
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "A";
    // A lasts 1 s and leads to B, C lasts 0.5 s and leads back to B. "Go" has a transition from B
    // alone, so a trigger set in A has to wait.
    controller->states = {{"A", 1, false, "B", nullptr}, {"B", 1, true, "", nullptr}, {"C", 0.5f, false, "B", nullptr}};
    controller->transitions = {{"Go", "B", "C"}};
    AnimatorStateMachine machine(controller);
    machine.SetTrigger("Go");
    EXPECT_EQ(machine.CurrentStateName(), "A");
    EXPECT_TRUE(machine.HasPendingTrigger("Go"));
    machine.Update(1.0f);
    machine.Update(0.0f);
    EXPECT_EQ(machine.CurrentStateName(), "C") << "taken as soon as B is reached";
    machine.Update(0.75f);
    EXPECT_EQ(machine.CurrentStateName(), "B");
    // Time left over when a state ends carries into the next: 0.75 - 0.5 = 0.25 s into B, which is
    // 1 s long.
    EXPECT_NEAR(machine.NormalizedTime(), 0.25f, 1e-5);
}

TEST_F(WidgetTest, FinishingAnimationsEndsStatesAndTweensBelowAnObject) {
    rt::Tweener tweens;
    rt::SceneObject& screen = Widgets::Panel(*root, "Screen");
    rt::SceneObject& child = Widgets::Panel(screen, "Child");
    // The child is switched off on purpose: finishing has to reach inactive objects below the
    // screen too.
    child.SetActive(false);
    Animator& animator = child.Add<Animator>();
    animator.SetController(ScreenAnimations::Make([](float) {}));
    animator.SetTrigger("Open");
    bool completed = false;
    tweens.Scale(child, {2, 2, 1}, 1.0).OnComplete([&] { completed = true; });
    // A tenth of the way through, so the end scale and the completion call can come from
    // FinishAnimations alone.
    tweens.Update(0.1, 0.1);
    FinishAnimations(screen, &tweens);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_TRUE(completed);
    EXPECT_EQ(child.LocalScale(), (rt::Vec3{2, 2, 1}));
}

TEST_F(WidgetTest, ARemovedButtonNoLongerHearsItsTouchArea) {
    Button& button = Widgets::MakeButton(*root, "Button", "Go");
    int clicks = 0;
    button.OnClick += [&] { ++clicks; };
    rt::Vec2 at = ScreenPointOf(button.Owner());
    // Taken before the removal, because `button` must not be used once its storage is freed.
    rt::SceneObject& object = button.Owner();
    object.RemoveComponent(button);
    Wait(0.05);  // the component's storage is freed at the end of the frame
    // The touch area outlives the button on the same object. Without it the tap would hit nothing
    // and the check below would prove nothing.
    ASSERT_NE(object.Get<rt::TouchArea>(), nullptr);
    Tap(at);
    EXPECT_EQ(clicks, 0);
}

}  // namespace solitaire
