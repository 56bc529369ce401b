/*
 * Checks how a manager compares the canvas width and the device orientation with the values it
 * last saw and raises events for what changed. A manual device, a width function and a hand-driven
 * scheduler replace the real screen and real time, so a test changes a value and then triggers a
 * look by a tick, a direct call or a return from pause. The remaining tests cover decisions read
 * from the device: large or small, portrait or not, and which rotations to allow. The events
 * belong to the class, not to one manager, so the log hears whichever manager is alive.
 */
#include "screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/FrameLoop.h"
#include "platform/ui/Canvas.h"
#include "screens/FlipCanvasScaler.h"
#include "screens/ORVScreen.h"

namespace solitaire {

using namespace screens;
using ui::ManualScreenDevice;
using ui::PixelRect;

namespace {

// Records the screen manager's class-wide events in the order they are raised.
struct EventLog {
    // Declared before the subscriptions, whose callbacks write to it, so it is built before them
    // and destroyed after them.
    std::vector<std::string> events;
    Subscription<> resolution{ScreenManager::ResolutionChanged, [this] { events.push_back("Resolution"); }};
    Subscription<> orientation{ScreenManager::OrientationChanged, [this] { events.push_back("Orientation"); }};
};

struct ScreenManagerTest : ::testing::Test {
    ManualScreenDevice device;
    rt::Scheduler scheduler;
    EventLog log;
    // Read by the width function that some tests pass in, so assigning it is how they resize the
    // canvas; the device's pixel size is separate.
    float canvasWidth = 1080;

    ScreenManagerTest() {
        device.Resize(1080, 1920);
        device.dpi = 480;
    }
    void Tick(double seconds) { scheduler.Tick(seconds, seconds); }
};

}  // namespace

TEST_F(ScreenManagerTest, StartLaysOutOnceThenWatchesEveryThreeTenths) {
    ScreenManager manager([this] { return canvasWidth; }, &device);
    // The constructor already takes the width as its baseline, yet StartWatching still reports
    // both values, which gives listeners a first layout.
    EXPECT_EQ(manager.previousWidth, 1080);
    manager.StartWatching(scheduler);
    EXPECT_EQ(log.events, (std::vector<std::string>{"Resolution", "Orientation"}));
    log.events.clear();

    canvasWidth = 1920;
    device.orientation = ScreenOrientation::LandscapeLeft;
    Tick(0.2);
    EXPECT_TRUE(log.events.empty()) << "nothing looks before 0.3 s have passed";
    // 0.2 + 0.1 reaches the 0.3 s interval, so the changes made before the first tick are reported
    // here, once each.
    Tick(0.1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"Resolution", "Orientation"}));
    log.events.clear();

    Tick(0.3);
    EXPECT_TRUE(log.events.empty()) << "an unchanged screen raises nothing";
}

TEST_F(ScreenManagerTest, WidthWithinToleranceAndUnknownOrientationRaiseNothing) {
    ScreenManager manager([this] { return canvasWidth; }, &device);
    // Near 1080 a float moves in steps of about 0.00012, so this is one step above 1080: a
    // different value that a plain comparison would report.
    canvasWidth = 1080.0001f;
    device.orientation = ScreenOrientation::Unknown;
    manager.UpdateScreen();
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(manager.previousOrientation, ScreenOrientation::Portrait);

    canvasWidth = 1081;
    device.orientation = ScreenOrientation::PortraitUpsideDown;
    manager.UpdateScreen();
    manager.UpdateScreen();
    EXPECT_EQ(log.events, (std::vector<std::string>{"Resolution", "Orientation"}));
}

TEST_F(ScreenManagerTest, ReturningFromPauseOrFocusLooksAtOnce) {
    ScreenManager manager([this] { return canvasWidth; }, &device);
    canvasWidth = 1920;
    manager.OnApplicationPause(true);
    EXPECT_TRUE(log.events.empty());
    manager.OnApplicationPause(false);
    EXPECT_EQ(log.events, std::vector<std::string>{"Resolution"});
    device.orientation = ScreenOrientation::LandscapeRight;
    manager.OnApplicationFocus(true);
    EXPECT_EQ(log.events, (std::vector<std::string>{"Resolution", "Orientation"}));
}

TEST_F(ScreenManagerTest, LargeScreenRuleByDiagonal) {
    ScreenManager manager({}, &device);
    // 1080 x 1920 at 480 dpi: sqrt(1080² + 1920²) / 480 = 4.59 inches.
    struct Case {
        // The diagonal is measured against this: 4.59 falls short of 4.6 but passes 4.58.
        float threshold;
        bool wide;
    } cases[] = {{1000, false}, {4.6f, false}, {4.58f, true}, {4.0f, true}};
    for (auto c : cases) {
        manager.minWidescreenDiagonalInInches = c.threshold;
        EXPECT_EQ(manager.IsWideScreen(), c.wide) << c.threshold;
    }
    // Dividing by a zero density would give an infinite diagonal, larger than the threshold, so
    // this case needs an answer of its own.
    device.dpi = 0;
    manager.minWidescreenDiagonalInInches = 4;
    EXPECT_FALSE(manager.IsWideScreen()) << "a screen without a density counts as a phone";
}

// Listed models get a fixed density whatever was reported; an unlisted one keeps the reported 401.
TEST_F(ScreenManagerTest, DensityCorrectionsByModel) {
    EXPECT_EQ(ORVScreen::CorrectedDpi("iPhone12,8", 401), 326);
    EXPECT_EQ(ORVScreen::CorrectedDpi("iPhone13,1", 401), 476);
    EXPECT_EQ(ORVScreen::CorrectedDpi("iPhone13,2", 401), 460);
    EXPECT_EQ(ORVScreen::CorrectedDpi("iPhone13,3", 401), 460);
    EXPECT_EQ(ORVScreen::CorrectedDpi("iPhone13,4", 401), 458);
    EXPECT_EQ(ORVScreen::CorrectedDpi("Pixel 7", 401), 401);
}

TEST_F(ScreenManagerTest, PortraitFromPlatformOrFromShape) {
    ScreenManager manager({}, &device);
    struct Case {
        ScreenOrientation orientation;
        bool portrait;
    } cases[] = {{ScreenOrientation::Unknown, true},
                 {ScreenOrientation::Portrait, true},
                 {ScreenOrientation::PortraitUpsideDown, true},
                 {ScreenOrientation::LandscapeLeft, false},
                 {ScreenOrientation::LandscapeRight, false}};
    for (auto c : cases) {
        device.orientation = c.orientation;
        EXPECT_EQ(manager.IsPortraitOrientation(), c.portrait) << int(c.orientation);
    }
    manager.ignorePlatformScreenOrientation = true;
    device.orientation = ScreenOrientation::LandscapeLeft;
    EXPECT_TRUE(manager.IsPortraitOrientation()) << "1080 x 1920 is portrait by its shape";
    device.width = 1920;
    device.height = 1080;
    device.orientation = ScreenOrientation::Portrait;
    EXPECT_FALSE(manager.IsPortraitOrientation());
}

TEST_F(ScreenManagerTest, AutoRotationKeepsUpsideDownOffUnderATopCutOut) {
    ScreenManager manager({}, &device);
    device.safeArea = PixelRect{0, 100, 1080, 1720};  // 100 px strips at the bottom and the top
    manager.EnableAutoRotation();
    EXPECT_EQ(device.requestedOrientation, ScreenOrientation::AutoRotation);
    EXPECT_TRUE(device.AutorotateAllowed(ScreenOrientation::Portrait));
    EXPECT_TRUE(device.AutorotateAllowed(ScreenOrientation::LandscapeLeft));
    EXPECT_TRUE(device.AutorotateAllowed(ScreenOrientation::LandscapeRight));
    EXPECT_FALSE(device.AutorotateAllowed(ScreenOrientation::PortraitUpsideDown));
    EXPECT_EQ(manager.safeAreaMinY, 100);
    // 100 + 1720 = 1820, short of the 1920 px height, so a strip remains at the top and upside
    // down is refused.
    EXPECT_EQ(manager.safeAreaMaxY, 1820);

    device.safeArea = PixelRect{};  // the platform gives nothing: the cache stays
    manager.EnableAutoRotation();
    EXPECT_EQ(manager.safeAreaMinY, 100);
    EXPECT_EQ(manager.safeAreaMaxY, 1820);
    EXPECT_FALSE(device.AutorotateAllowed(ScreenOrientation::PortraitUpsideDown));

    // 100 + 1820 = 1920 reaches the full height, so nothing is cut off at the top.
    device.safeArea = PixelRect{0, 100, 1080, 1820};  // only a bottom strip
    manager.EnableAutoRotation();
    EXPECT_TRUE(device.AutorotateAllowed(ScreenOrientation::PortraitUpsideDown));
}

TEST_F(ScreenManagerTest, LargeScreenTurnsAutoRotationOnOneFrameAfterStart) {
    struct Case {
        float threshold;
        ScreenOrientation expected;
    } cases[] = {{4.0f, ScreenOrientation::AutoRotation}, {1000, ScreenOrientation::Portrait}};
    for (auto c : cases) {
        device.requestedOrientation = ScreenOrientation::Portrait;
        ScreenManager manager({}, &device);
        manager.minWidescreenDiagonalInInches = c.threshold;
        manager.StartWatching(scheduler);
        EXPECT_EQ(device.requestedOrientation, ScreenOrientation::Portrait);
        Tick(0.016);
        EXPECT_EQ(device.requestedOrientation, c.expected) << c.threshold;
    }
}

TEST_F(ScreenManagerTest, WatchLoopStopsWithTheManager) {
    {
        ScreenManager manager([this] { return canvasWidth; }, &device);
        manager.StartWatching(scheduler);
    }
    // Drops the two events of the start; the full second below would cover three looks if the loop
    // were still running.
    log.events.clear();
    canvasWidth = 10;
    Tick(1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(ScreenManager::Instance(), nullptr);
}

TEST_F(ScreenManagerTest, AsASceneComponentItStartsOnItsFirstFrameAndFollowsThePause) {
    // The component is added without a device argument and finds this one here; it is uninstalled
    // at the end because the device dies with the test.
    ui::Screen::Install(&device);
    rt::ManualClock clock;
    rt::Scene scene;
    rt::FrameLoop loop(clock, scene);
    scene.SetScreenSize({1080, 1920});
    rt::SceneObject& root = scene.CreateObject("UI Panel", nullptr, rt::Layers::UI);
    auto& canvas = root.Add<ui::Canvas>();
    canvas.referenceResolution = {540, 960};
    auto& manager = root.CreateChild("Screen Manager").Add<ScreenManager>();
    manager.FollowPause(loop);
    EXPECT_EQ(ScreenManager::Instance(), &manager);
    // 1080 px over a 540-unit reference is a scale of 2, so the canvas is 1080 / 2 = 540 units
    // wide.
    EXPECT_EQ(manager.previousWidth, 540) << "the canvas width, in interface units";
    EXPECT_TRUE(log.events.empty());
    rt::RunFrames(loop, clock, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"Resolution", "Orientation"}));

    auto& scaler = root.Add<FlipCanvasScaler>();
    EXPECT_EQ(canvas.referenceResolution, scaler.phoneReferenceResolution);
    // The 4.59 inch screen now counts as large, so the turn to landscape selects the tablet layout
    // instead of the phone one.
    manager.minWidescreenDiagonalInInches = 4;
    device.orientation = ScreenOrientation::LandscapeLeft;
    // No frame runs between here and the checks, so the look comes from the resume itself and not
    // from the 0.3 s watch.
    loop.Pause();
    loop.Resume();
    EXPECT_EQ(log.events.back(), "Orientation") << "looked at on return from the background";
    EXPECT_EQ(canvas.referenceResolution, scaler.tabletLandscapeReferenceResolution);
    root.Destroy();  // before the loop it follows goes away
    rt::RunFrames(loop, clock, 1);
    EXPECT_EQ(ScreenManager::Instance(), nullptr);
    ui::Screen::Install(nullptr);
}

}  // namespace solitaire
