/*
 * Checks the runtime scene through its public calls: placement and parenting, component callbacks,
 * draw order, touch routing, keys, templates, cameras and routines. SceneTest holds a scene and a
 * shared log, and its Frame runs one whole frame, at whose end destroyed objects and removed
 * components are freed. TouchTest adds a camera scale that makes pixels easy to turn into world
 * units, then sends pointer calls and reads the resulting events back as strings in firing order.
 * The tests change one scene step by step, so a check depends on the lines before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Drawables.h"
#include "platform/runtime/Scene.h"
#include "tests/support/LogCapture.h"

namespace solitaire {

namespace {

using rt::Vec2;
using rt::Vec3;

// Compares each axis with a small tolerance, since rotating and scaling in floating point rarely
// lands on the exact value.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Writes "tag.Callback" to a log that several recorders share, so one vector shows the order of
// callbacks across objects. The log is borrowed, not owned.
struct Recorder : rt::Component {
    std::vector<std::string>* log;
    std::string tag;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void Awake() override { log->push_back(tag + ".Awake"); }
    void OnEnable() override { log->push_back(tag + ".OnEnable"); }
    void OnDisable() override { log->push_back(tag + ".OnDisable"); }
    void Start() override { log->push_back(tag + ".Start"); }
    void Update(double) override { log->push_back(tag + ".Update"); }
    void LateUpdate(double) override { log->push_back(tag + ".LateUpdate"); }
    void OnDestroy() override { log->push_back(tag + ".OnDestroy"); }
};

struct SceneTest : ::testing::Test {
    rt::Scene scene;
    std::vector<std::string> log;
    // The order matters: a component gets its Update before its LateUpdate, and EndOfFrame comes
    // last because it frees what was destroyed or removed during the frame.
    void Frame() {
        scene.Update(rt::FrameTime{1.0 / 60, 1.0 / 60, 0, 0, 1});
        scene.LateUpdate();
        scene.EndOfFrame();
    }
};

TEST_F(SceneTest, ReparentingKeepsWorldOrLocalPlacement) {
    auto& a = scene.CreateObject("A");
    a.SetLocalPosition({10, 0, -5});
    a.SetLocalRotation(90);
    a.SetLocalScale({2, 2, 1});
    auto& b = scene.CreateObject("B");
    b.SetLocalPosition({-3, 4, 0});
    auto& child = scene.CreateObject("child", &a);
    child.SetLocalPosition({1, 0, -1});
    // Scaling (1, 0) by 2 gives (2, 0), a quarter turn gives (0, 2), and A's position moves that
    // to (10, 2). In depth, -5 and -1 add up to -6 because the z scale is 1.
    ExpectNear(child.Position(), {10, 2, -6});  // rotated 90°, scaled 2
    EXPECT_NEAR(child.Rotation(), 90, 1e-4f);

    // Keeping the world placement means solving for a new local one: B stands at (-3, 4, 0), so
    // the local position becomes 10 + 3 = 13, 2 - 4 = -2 and -6 - 0 = -6. Rotation and scale are
    // carried over too, although B has neither turn nor scaling.
    child.SetParent(&b, /*keepWorld=*/true);
    EXPECT_EQ(child.Parent(), &b);
    ExpectNear(child.Position(), {10, 2, -6});
    ExpectNear(child.LocalPosition(), {13, -2, -6});
    EXPECT_NEAR(child.Rotation(), 90, 1e-4f);
    ExpectNear(child.LossyScale(), {2, 2, 1});

    // Without keepWorld the local numbers stay as they are, and the object jumps to wherever they
    // lead under the new parent.
    child.SetParent(&a, /*keepWorld=*/false);
    ExpectNear(child.LocalPosition(), {13, -2, -6});
    EXPECT_EQ(a.ChildCount(), 1u);
    EXPECT_EQ(b.ChildCount(), 0u);

    // A root has no parent transform, so its world and local positions must agree.
    child.SetParent(nullptr, true);
    EXPECT_EQ(child.Parent(), nullptr);
    ExpectNear(child.Position(), child.LocalPosition());
    // An object may become neither its own parent nor a child of its descendant. Either would
    // close a loop in the tree, and a walk up the parents would never end.
    EXPECT_THROW(a.SetParent(&a), std::invalid_argument);
    auto& grand = scene.CreateObject("grand", &child);
    EXPECT_THROW(child.SetParent(&grand), std::invalid_argument);
}

TEST_F(SceneTest, YawTurnsTheObjectAndShowsItsReverse) {
    auto& card = scene.CreateObject("card");
    auto& pip = scene.CreateObject("pip", &card);
    pip.SetLocalPosition({1, 0, 0});
    EXPECT_FALSE(card.ShowsReverse());
    card.SetLocalYaw(180);
    EXPECT_TRUE(card.ShowsReverse());
    ExpectNear(pip.Position(), {-1, 0, 0});  // mirrored by the half turn
    // At a quarter turn the card's plane projects to a line, so no single local point matches a
    // screen-plane point. The call reports this by returning false.
    card.SetLocalYaw(90);
    Vec2 local;
    EXPECT_FALSE(card.InverseTransformPoint({0, 0}, local));  // edge-on
}

TEST_F(SceneTest, SiblingOrderAndFind) {
    auto& root = scene.CreateObject("UI Panel");
    auto& a = root.CreateChild("a");
    auto& b = root.CreateChild("b");
    auto& c = root.CreateChild("c");
    c.SetAsFirstSibling();
    EXPECT_EQ(root.Children(), (std::vector<rt::SceneObject*>{&c, &a, &b}));
    // An index past the end is clamped: with three children, 99 means the last place.
    a.SetSiblingIndex(99);
    EXPECT_EQ(root.Children(), (std::vector<rt::SceneObject*>{&c, &b, &a}));
    auto& deep = b.CreateChild("deep");
    // Find must also reach inactive objects, which is why the target is switched off before the
    // lookups.
    deep.SetActive(false);
    EXPECT_EQ(scene.Find("UI Panel/b/deep"), &deep);
    // A bare name is found at any depth, while a name with slashes is followed step by step from a
    // root.
    EXPECT_EQ(scene.Find("deep"), &deep);
    EXPECT_EQ(scene.Find("UI Panel/x"), nullptr);
}

TEST_F(SceneTest, ComponentLifecycleAndEndOfFrameDestruction) {
    auto& parent = scene.CreateObject("parent");
    auto& child = parent.CreateChild("child");
    parent.Add<Recorder>(&log, "p");
    child.Add<Recorder>(&log, "c");
    // Both callbacks run inside Add, before any frame, because the objects are already active.
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    log.clear();
    Frame();
    // Start comes just before an object's own first Update, not in a separate pass over the scene:
    // the parent has updated before the child starts. LateUpdate is a second pass, after every
    // Update.
    EXPECT_EQ(log, (std::vector<std::string>{"p.Start", "p.Update", "c.Start", "c.Update", "p.LateUpdate",
                                             "c.LateUpdate"}));
    log.clear();
    parent.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    Frame();
    EXPECT_EQ(log.size(), 2u) << "inactive objects do not update";
    parent.SetActive(true);
    // Clearing after the reactivation drops its OnEnable entries, so the last log comparison holds
    // only what happens from here on.
    log.clear();

    // A handle that turns false once the object is freed. The plain reference child must not be
    // used after that point.
    auto ref = child.Ref();
    int ticks = 0;
    // The captures live in the closure, not in the coroutine's own frame, so the lambda needs a
    // name that outlives the running routine. Calling a temporary lambda here would leave the
    // routine with dangling captures.
    auto loop = [&]() -> rt::Task<void> {
        for (;;) {
            co_await rt::NextFrame();
            ++ticks;
        }
    };
    rt::Scheduler scheduler;
    child.Tasks().Start(loop(), "loop", scheduler);
    // Destroy only marks the subtree. The objects stay valid for the rest of the frame and still
    // get an Update, as the first two entries of the final log show.
    parent.Destroy();
    EXPECT_TRUE(child.IsDestroyed());
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    scene.Update(rt::FrameTime{});
    scene.EndOfFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    // Teardown goes object by object, parent first, with OnDisable before OnDestroy for each.
    // Start is absent because it already ran in the first frame and reactivation does not repeat
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"p.Update", "c.Update", "p.OnDisable", "p.OnDestroy", "c.OnDisable",
                                             "c.OnDestroy"}));
    // A surviving routine would resume on this tick and raise the count to 1.
    scheduler.Tick(0.1, 0.1);
    EXPECT_EQ(ticks, 0) << "the object's routine died with it";
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(SceneTest, RemovedComponentIsGoneAtOnceAndFreedAtEndOfFrame) {
    auto& o = scene.CreateObject("o");
    o.Add<Recorder>(&log, "r");
    log.clear();
    // Unlike the destruction of an object, removing a component runs its last callbacks at once
    // and hides it from Get. Only the memory waits for the end of the frame.
    EXPECT_TRUE(o.Remove<Recorder>());
    EXPECT_EQ(o.Get<Recorder>(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    // With nothing left to remove the call returns false and runs no callback a second time.
    EXPECT_FALSE(o.Remove<Recorder>());
    Frame();
    EXPECT_TRUE(o.Components().empty());
}

// The list runs from back to front, so later entries are painted over earlier ones. Smaller z is
// nearer, and objects at equal depth follow the tree, each parent before its children.
TEST_F(SceneTest, DrawOrderFollowsDepthThenTreeOrder) {
    auto& table = scene.CreateObject("table");
    auto& a = table.CreateChild("a");
    auto& b = table.CreateChild("b");
    auto& lifted = table.CreateChild("lifted");
    lifted.SetLocalPosition({0, 0, -500});
    auto& bChild = b.CreateChild("bChild");
    // Sits on another layer to show that a draw list holds only the layer asked for.
    scene.CreateObject("hud", nullptr, rt::Layers::UI);
    EXPECT_EQ(scene.DrawList(rt::Layers::Table),
              (std::vector<rt::SceneObject*>{&table, &a, &b, &bChild, &lifted}));
    // One unit nearer is enough to move a behind b's whole subtree in the list, but lifted at -500
    // still comes last.
    a.SetLocalPosition({0, 0, -1});
    EXPECT_EQ(scene.DrawList(rt::Layers::Table),
              (std::vector<rt::SceneObject*>{&table, &b, &bChild, &a, &lifted}));
    // Switching b off also drops bChild, which is still active by itself.
    b.SetActive(false);
    EXPECT_EQ(scene.DrawList(rt::Layers::Table), (std::vector<rt::SceneObject*>{&table, &a, &lifted}));
    EXPECT_EQ(scene.DrawList(rt::Layers::UI).size(), 1u);
}

// World (0, 0) falls on pixel (270, 480), so 5 pixels are 0.05 units and an area one unit wide
// reaches 50 pixels to each side. UI objects are placed directly in pixels.
struct TouchTest : SceneTest {
    // Table camera: 100 px per unit, y up, centred on the world origin; screen 540 x 960.
    void SetUp() override {
        scene.CameraFor(rt::Layers::Table).pixelsPerUnit = 100;
    }
    // The name is copied into each handler because the local string ends with this call. The
    // events vector is captured by reference and must live as long as the area can still be
    // touched.
    rt::TouchArea& Area(rt::SceneObject& o, Vec2 size, std::vector<std::string>& events) {
        auto& area = o.Add<rt::TouchArea>();
        area.size = size;
        const std::string name = o.Name();
        area.OnPress += [&events, name](const rt::TouchEvent&) { events.push_back(name + ".press"); };
        area.OnDrag += [&events, name](const rt::TouchEvent&) { events.push_back(name + ".drag"); };
        area.OnRelease += [&events, name](const rt::TouchEvent&) { events.push_back(name + ".release"); };
        area.OnTap += [&events, name](const rt::TouchEvent&) { events.push_back(name + ".tap"); };
        return area;
    }
};

TEST_F(TouchTest, HitTestGoesFrontToBackByLayerDepthAndTreeOrder) {
    std::vector<std::string> events;
    auto& back = scene.CreateObject("back");
    auto& front = scene.CreateObject("front");
    auto& deep = scene.CreateObject("deep");  // later in tree order but farther away
    deep.SetLocalPosition({0, 0, 10});
    // All three areas overlap at the centre, so only depth and tree order decide. At equal depth
    // the later object, front, wins over back.
    for (auto* o : {&back, &front, &deep}) Area(*o, {1, 1.4f}, events);
    const Vec2 centre{270, 480};
    EXPECT_EQ(&scene.HitTest(centre)->Owner(), &front);
    // Depth outranks tree order: z 1 now loses to back at 0 but still beats deep at 10.
    front.SetLocalPosition({0, 0, 1});  // now behind back, still in front of deep
    EXPECT_EQ(&scene.HitTest(centre)->Owner(), &back);
    // A disabled area is skipped, and the touch goes on to the next one behind it.
    back.Get<rt::TouchArea>()->SetEnabled(false);
    EXPECT_EQ(&scene.HitTest(centre)->Owner(), &front);

    // A UI object covers every table object.
    auto& button = scene.CreateObject("button", nullptr, rt::Layers::UI);
    button.SetLocalPosition({270, 480, 0});
    Area(button, {100, 40}, events);
    EXPECT_EQ(&scene.HitTest(centre)->Owner(), &button);
    // The button covers y from 460 to 500, so 530 misses it. The table areas are 1.4 units high
    // and reach 0.7 units, or 70 pixels, from the centre.
    EXPECT_EQ(&scene.HitTest({270, 530})->Owner(), &front);  // below the button: 0.5 units down
    // Here the touch is 2.2 units below the centre, outside every area, and the result is null, so
    // it must not be dereferenced.
    EXPECT_EQ(scene.HitTest({270, 700}), nullptr);

    // A disabled receiver above the button blocks it.
    auto& screen = scene.CreateObject("screen", nullptr, rt::Layers::UI);
    button.SetParent(&screen);
    auto& receiver = screen.Add<rt::TouchReceiver>();
    receiver.SetEnabled(false);
    // The receiver takes only its own subtree out of the test. The touch is not swallowed but
    // lands on the table object behind.
    EXPECT_EQ(&scene.HitTest(centre)->Owner(), &front);
    receiver.SetEnabled(true);
    EXPECT_EQ(&scene.HitTest(centre)->Owner(), &button);
    button.Destroy();
    EXPECT_EQ(&scene.HitTest(centre)->Owner(), &front) << "objects being destroyed get no touches";
}

TEST_F(TouchTest, PressDragReleaseAndTap) {
    std::vector<std::string> events;
    auto& card = scene.CreateObject("card");
    auto& area = Area(card, {1, 1}, events);
    scene.PointerDown({270, 480});
    EXPECT_TRUE(area.IsPressed());
    // Five pixels are reported as a drag yet still leave the touch a tap. The world position moves
    // by 5 / 100 = 0.05.
    scene.PointerMove({275, 480});
    scene.PointerUp({275, 480});
    EXPECT_EQ(events, (std::vector<std::string>{"card.press", "card.drag", "card.release", "card.tap"}));
    EXPECT_NEAR(area.LastEvent().world.x, 0.05f, 1e-5f);

    events.clear();
    scene.PointerDown({270, 480});
    // At 130 pixels the pointer is 1.3 units out, well beyond the card's half width of 0.5, but
    // the pressed area keeps receiving the touch until it ends.
    scene.PointerMove({400, 480});  // far: a drag, not a tap, even when it comes back
    scene.PointerMove({270, 480});
    scene.PointerUp({270, 480});
    EXPECT_EQ(events, (std::vector<std::string>{"card.press", "card.drag", "card.drag", "card.release"}));

    events.clear();
    scene.PointerDown({270, 480});
    area.SetEnabled(false);  // switched off while pressed: the touch is dropped
    scene.PointerMove({271, 480});
    scene.PointerUp({271, 480});
    // Neither a drag nor a release follows, so code that starts something on a press can't count
    // on a release to end it.
    EXPECT_EQ(events, (std::vector<std::string>{"card.press"}));
    area.SetEnabled(true);

    events.clear();
    scene.PointerDown({10, 10});  // nothing there
    // A release goes to the area that was pressed, not to the one under the pointer, so lifting
    // over the card tells it nothing.
    scene.PointerUp({270, 480});
    EXPECT_TRUE(events.empty());
}

TEST_F(TouchTest, QuickPressesOnOneSpotCountAsOneRunOfClicks) {
    auto& card = scene.CreateObject("card");
    std::vector<std::string> events;
    auto& area = Area(card, {1, 1}, events);
    int pointerActivity = 0;
    scene.OnPointerActivity += [&] { ++pointerActivity; };
    double now = 1;
    // Click runs are timed by the frame time given to Update. Setting it by hand makes the
    // intervals exact and independent of how fast the test runs.
    auto at = [&](double seconds) {
        now = seconds;
        rt::FrameTime time;
        time.time = time.realTime = now;
        scene.Update(time);
    };
    struct Press {
        const char* name;
        double time;
        Vec2 screen;
        int given;  // 0: the scene counts
        int clicks;
    };
    // The interval counts from the previous press, not from the first of the run: 1.6 is 0.6 after
    // the first press but 0.4 after the second, so it makes three. At 2.2 the gap itself is 0.6
    // and the count restarts. The press at 310 is only 0.1 later, but 40 pixels away, so it
    // restarts as well, though it still hits the card.
    const Press presses[] = {
        {"a first press", 1.0, {270, 480}, 0, 1},
        {"again at once", 1.2, {275, 482}, 0, 2},
        {"a third within the time", 1.6, {270, 480}, 0, 3},
        {"too late", 2.2, {270, 480}, 0, 1},
        {"too far", 2.3, {310, 480}, 0, 1},
        {"the system's own count", 9.0, {270, 480}, 2, 2},
        {"continued from the system's count", 9.1, {270, 480}, 0, 3},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        at(p.time);
        scene.PointerDown(p.screen, 0, p.given);
        EXPECT_EQ(area.LastEvent().clicks, p.clicks);
        scene.PointerUp(p.screen);
    }
    scene.PointerMove({10, 10});  // nothing pressed: no area hears it, the activity is still told
    // Activity is told once for each press and release pair, plus once for the lone move: 7 + 1 =
    // 8.
    EXPECT_EQ(pointerActivity, int(std::size(presses)) + 1);
    EXPECT_EQ(events.size(), std::size(presses) * 3);  // press, release and tap each
}

// A handler that throws is a bug of that handler: it is logged, and the rest of the touch, and
// later input, still arrive.
TEST_F(TouchTest, AThrowingHandlerIsLoggedAndInputGoesOn) {
    // The member pointer lets one loop put the throwing handler on a different event each time.
    // Drag has no recording handler, so that case expects the other three events.
    struct Case {
        const char* phase;
        Event<const rt::TouchEvent&> rt::TouchArea::*event;
        std::vector<std::string> seen;  // what the recording handlers see of one tap
    };
    const std::vector<Case> cases = {
        {"Press", &rt::TouchArea::OnPress, {"card.release", "card.tap"}},
        {"Drag", &rt::TouchArea::OnDrag, {"card.press", "card.release", "card.tap"}},
        {"Release", &rt::TouchArea::OnRelease, {"card.press", "card.tap"}},
        {"Tap", &rt::TouchArea::OnTap, {"card.press", "card.release"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        std::vector<std::string> events;
        auto& card = scene.CreateObject("card");
        auto& area = card.Add<rt::TouchArea>();
        area.size = {1, 1};
        // The throwing handler comes first, so the recording one of its phase never runs.
        (area.*c.event) += [](const rt::TouchEvent&) { throw std::runtime_error("broken"); };
        area.OnPress += [&](const rt::TouchEvent&) { events.push_back("card.press"); };
        area.OnRelease += [&](const rt::TouchEvent&) { events.push_back("card.release"); };
        area.OnTap += [&](const rt::TouchEvent&) { events.push_back("card.tap"); };
        LogCapture log;
        EXPECT_NO_THROW({
            scene.PointerDown({270, 480});
            scene.PointerMove({271, 480});
            scene.PointerUp({271, 480});
        });
        EXPECT_EQ(events, c.seen);
        EXPECT_TRUE(log.Contains(std::string(c.phase) + " of 'card' handler threw: broken"));
        // The press state must be cleared even when a handler threw on the way, or the area would
        // stay stuck as pressed.
        EXPECT_FALSE(area.IsPressed());
        // The handlers refer to this pass's events vector, so the card is destroyed and freed
        // before the vector goes out of scope. The next case then starts with an empty scene.
        card.Destroy();
        Frame();
    }

    scene.OnBackKey += [] { throw std::runtime_error("back"); };
    // Throws something that is not a std::exception, so there is no message to log. It must be
    // caught all the same.
    scene.OnTypedKey += [](char) { throw 7; };
    LogCapture log;
    EXPECT_NO_THROW(scene.BackKey());
    EXPECT_NO_THROW(scene.TypedKey('u'));
    EXPECT_TRUE(log.Contains("Back key handler threw: back"));
    EXPECT_TRUE(log.Contains("Key handler threw"));
    // The key still counts as pressed for this frame although its handler failed.
    EXPECT_TRUE(scene.BackKeyPressedThisFrame());
}

TEST_F(SceneTest, BackKeyIsRaisedAndSeenForOneFrame) {
    int raised = 0;
    scene.OnBackKey += [&] { ++raised; };
    // The event fires inside the call, while the flag stays set for code that polls during the
    // frame.
    scene.BackKey();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(scene.BackKeyPressedThisFrame());
    Frame();
    EXPECT_FALSE(scene.BackKeyPressedThisFrame());
}

TEST_F(SceneTest, TemplatesBuildTrees) {
    rt::TemplateLibrary library;
    // The builder fills in a root that Instantiate has already made, so one registered template
    // can build many trees.
    library.Register("card", [](rt::SceneObject& root) {
        root.Add<rt::SpriteRenderer>().sprite = "back";
        root.CreateChild("face").Add<rt::SpriteRenderer>().side = rt::VisibleSide::Reverse;
    });
    auto& parent = scene.CreateObject("hud", nullptr, rt::Layers::UI);
    auto& card = scene.Instantiate(library.Get("card"), &parent, "Card");
    // The builder never sets a layer. The root takes it from its parent, and the child created
    // inside the builder has it too.
    EXPECT_EQ(card.Layer(), rt::Layers::UI);
    EXPECT_EQ(card.Get<rt::SpriteRenderer>()->sprite, "back");
    ASSERT_NE(card.Find("face"), nullptr);
    EXPECT_EQ(card.Find("face")->Layer(), rt::Layers::UI);
    // The search includes the object itself: one renderer on the root and one on the face.
    EXPECT_EQ(card.GetInChildren<rt::SpriteRenderer>().size(), 2u);
    EXPECT_THROW(library.Get("missing"), std::out_of_range);
}

TEST(CameraTest, ScreenAndWorldRoundTrip) {
    rt::Camera table;
    table.pixelsPerUnit = 50;
    table.position = {1, 2};
    const Vec2 screen{540, 960};
    EXPECT_EQ(table.WorldToScreen({1, 2}, screen), (Vec2{270, 480}));
    // One unit right and one up from the camera's position is 50 pixels each: 270 + 50 = 320 and
    // 480 - 50 = 430, as screen y grows downwards.
    EXPECT_EQ(table.WorldToScreen({2, 3}, screen), (Vec2{320, 430}));  // y up
    EXPECT_EQ(table.ScreenToWorld({320, 430}, screen), (Vec2{2, 3}));
    EXPECT_EQ(table.ViewMatrix(screen).Apply({2, 3}), (Vec2{320, 430}));
    rt::Scene scene;
    scene.SetScreenSize({800, 600});
    EXPECT_EQ(scene.WorldToScreen(rt::Layers::UI, {10, 20}), (Vec2{10, 20}));  // UI world = pixels
}

}  // namespace

namespace {

// Starts an endless routine on its own task list as soon as it is added. The routine uses the
// component's members, so it has to stop before the component is freed.
struct Ticker : rt::Component {
    rt::Scheduler* scheduler;
    int ticks = 0;
    explicit Ticker(rt::Scheduler* s) : scheduler(s) {}
    rt::Task<void> Loop() {
        for (;;) {
            co_await rt::NextFrame();
            ++ticks;
        }
    }
    void Awake() override { Tasks().Start(Loop(), "ticker", *scheduler); }
};

TEST(ComponentTaskTest, RoutineStopsWhenItsComponentIsRemoved) {
    // Declared before the scene so that it is destroyed after it, since the component holds a bare
    // pointer to it.
    rt::Scheduler scheduler;
    rt::Scene scene;
    auto& o = scene.CreateObject("o");
    auto& ticker = o.Add<Ticker>(&scheduler);
    scheduler.Tick(0.1, 0.1);
    EXPECT_EQ(ticker.ticks, 1);
    o.Remove<Ticker>();
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    scheduler.Tick(0.1, 0.1);
    // Reading through the reference is still valid here, because a removed component is freed at
    // the end of the frame and no frame has been run.
    EXPECT_EQ(ticker.ticks, 1);
}

}  // namespace

}  // namespace solitaire

namespace solitaire {

namespace {

// Activity in the hierarchy follows every change of an object's own activity and of its parent,
// for the whole subtree, whatever the order of the changes.
TEST(SceneHierarchyTest, ActivityInTheHierarchyFollowsEveryChangeBelowAndAbove) {
    // The steps share one tree and build on each other, so their order is part of the test. After
    // "the top comes back", for example, the top is active but the middle keeps its subtree
    // inactive until the next step.
    rt::Scene scene;
    rt::SceneObject& top = scene.CreateObject("top");
    rt::SceneObject& middle = scene.CreateObject("middle", &top);
    rt::SceneObject& leaf = scene.CreateObject("leaf", &middle);
    rt::SceneObject& elsewhere = scene.CreateObject("elsewhere");
    rt::SceneObject* late = nullptr;
    // Works the answer out afresh by climbing to the root, as a yardstick for what the scene
    // reports.
    auto walked = [](const rt::SceneObject& o) {
        for (const rt::SceneObject* p = &o; p; p = p->Parent())
            if (!p->ActiveSelf()) return false;
        return true;
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"the top goes inactive", [&] { top.SetActive(false); }},
        {"a child made under an inactive parent", [&] { late = &scene.CreateObject("late", &leaf); }},
        {"the leaf moves out from under it", [&] { leaf.SetParent(&elsewhere, false); }},
        {"and back", [&] { leaf.SetParent(&middle, false); }},
        {"the middle goes inactive too", [&] { middle.SetActive(false); }},
        {"the top comes back", [&] { top.SetActive(true); }},
        {"the middle comes back", [&] { middle.SetActive(true); }},
        {"the middle moves under an inactive object", [&] { elsewhere.SetActive(false), middle.SetParent(&elsewhere, true); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        // The list is rebuilt after each step, so it picks up late once the second step has
        // created it. Until then the entry is null and is skipped.
        for (rt::SceneObject* o : {&top, &middle, &leaf, &elsewhere, late}) {
            if (!o) continue;
            EXPECT_EQ(o->ActiveInHierarchy(), walked(*o)) << what << ": " << o->Name();
        }
    }
}

}  // namespace

}  // namespace solitaire
