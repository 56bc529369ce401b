// Drawing in a real window, under a virtual X server, with either renderer: a frame drawn again
// only around what changed has the pixels of the whole frame, the
// window's output size follows the window (not the picture it draws into), and a window with
// nothing due sleeps without frames.
#include "platform/runtime/Clock.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SdlSystem.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/Pixels.h"
#include "tests/support/Sanitizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace solitaire {

namespace {

// Set in the child's environment so that the second run executes the test body instead of starting
// yet another child.
constexpr const char* UnderDisplay = "SOLITAIRE_WINDOW_TEST_CHILD";

// Outside a display this test runs itself again under xvfb-run and reports the child's result.
bool RunUnderVirtualDisplay(const std::string& test) {
    // False tells the caller to go on with its body. True means the outcome has been reported here
    // and the caller must return at once.
    if (std::getenv(UnderDisplay)) return false;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        ADD_FAILURE() << "xvfb-run is not installed";
        return true;
    }
    // The link is resolved here because inside the shell command /proc/self/exe would name another
    // program.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    // The filter must be the test's full name: one that matches nothing would run no test and
    // could still exit with 0. The -a option lets xvfb-run pick a free display number.
    const std::string command = std::string("env ") + UnderDisplay +
                                "=1 SDL_VIDEODRIVER=x11 xvfb-run -a " + testsupport::KeepLibrariesLoaded() + "'" + self +
                                "' --gtest_filter=" + test + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // A child that was killed by a signal has no exit code, so both conditions are needed. A
    // skipped test also exits with 0 and counts as passed here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "under xvfb-run: " << command;
    return true;
}

void DrawPartsAgain(Renderer& renderer);

// Both renderers: the software one draws into the window's pixels and shows only the parts.
TEST(WindowDrawingTest, SlowAFrameDrawnAgainInPartHasThePixelsOfTheWholeFrame) {
    if (RunUnderVirtualDisplay("WindowDrawingTest.SlowAFrameDrawnAgainInPartHasThePixelsOfTheWholeFrame")) return;
    SdlSystem sdl(false);
    for (WindowRenderer kind : {WindowRenderer::Accelerated, WindowRenderer::Software}) {
        Renderer renderer(RendererOptions{false, 160, 120, "partial frames", kind});
        SCOPED_TRACE(renderer.RendererName());
        DrawPartsAgain(renderer);
    }
}

void DrawPartsAgain(Renderer& renderer) {
    Atlas atlas;
    atlas.Add("face", SolidSurface(8, 8, {200, 30, 30, 255}));
    atlas.Add("back", SolidSurface(8, 8, {30, 30, 200, 255}));
    atlas.Build(renderer.Get());
    TextCache text(renderer.Get());
    SceneDrawer drawer(renderer, atlas, text);
    rt::Scene scene;
    scene.SetScreenSize({160, 120});
    scene.CameraFor(rt::Layers::Table).clearColor = rt::Color::Rgba8(20, 90, 40);

    auto card = [&](const char* sprite, float x, float y, float z) -> rt::SceneObject& {
        rt::SceneObject& o = scene.CreateObject(sprite);
        o.SetLocalPosition({x, y, z});
        auto& s = o.Add<rt::SpriteRenderer>();
        s.sprite = sprite;
        s.size = {30, 42};
        return o;
    };
    rt::SceneObject& under = card("back", -20, 0, 1);
    rt::SceneObject& over = card("face", -5, 5, 0);  // overlaps the one under it
    rt::SceneObject& label = scene.CreateObject("Clock", nullptr, rt::Layers::UI);
    label.SetLocalPosition({80, 105, 0});
    auto& clock = label.Add<rt::TextRenderer>();
    clock.text = "00:01";
    clock.fontSize = 14;
    clock.color = rt::Color::White();
    drawer.DrawFrame(scene);
    renderer.EndFrame();

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the clock's text", [&] { clock.text = "00:02"; }},
        {"the upper card moved", [&] { over.SetLocalPosition({-3.5f, 6.25f, 0}); }},
        {"the lower card tinted", [&] { under.Get<rt::SpriteRenderer>()->color = rt::Color::Rgba8(150, 150, 150); }},
        {"the upper card turned", [&] { over.SetLocalRotation(12); }},
        {"the clock and a card far from it", [&] {
             clock.text = "00:03";
             under.SetLocalPosition({-21, 1, 1});
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        ASSERT_TRUE(drawer.DrawFrameIfChanged(scene)) << what;
        SurfacePtr part = renderer.ReadPixels();
        renderer.EndFrame();
        // What the window shows: the old picture with the new part copied in.
        if (renderer.Software()) {
            // The window has no alpha channel: colours only.
            SurfacePtr shown(SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(renderer.Window()), SDL_PIXELFORMAT_RGB24, 0));
            SurfacePtr drawn(SDL_ConvertSurfaceFormat(part.get(), SDL_PIXELFORMAT_RGB24, 0));
            EXPECT_EQ(testsupport::DifferentPixels(drawn.get(), shown.get()), 0) << what;
        }
        drawer.DrawFrame(scene);
        EXPECT_EQ(testsupport::DifferentPixels(part.get(), renderer.ReadPixels().get()), 0) << what;
        renderer.EndFrame();
    }
    EXPECT_EQ(drawer.PartialFrames(), 5u);
}

// The software renderer's window takes the window system's own pictures: no OpenGL (a software
// rasteriser would bring back its start-up time and memory) is even loaded.
TEST(WindowDrawingTest, SlowTheSoftwareRenderersWindowLoadsNoOpenGl) {
    if (RunUnderVirtualDisplay("WindowDrawingTest.SlowTheSoftwareRenderersWindowLoadsNoOpenGl")) return;
    SdlSystem sdl(false);
    Renderer renderer(RendererOptions{false, 160, 120, "software", WindowRenderer::Software});
    ASSERT_TRUE(renderer.Software());
    renderer.BeginFrame({20, 90, 40, 255});
    renderer.EndFrame();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        for (const char* library : {"libGL", "libEGL", "_dri.so", "libgallium"})
            EXPECT_EQ(line.find(library), std::string::npos) << line;
}

// An application that draws nothing and says when it next has work.
class WakingApp : public IHostedApplication {
public:
    explicit WakingApp(double wake) : wake_(wake) {}
    void Start() override {}
    void Frame(double realDelta) override { stepped += realDelta; }
    double SecondsUntilWake() override { return wake_; }
    double stepped = 0;  // the time the frames stepped through

private:
    double wake_;
};

// A window with a wake-up due plays the time it slept back in a few long frames, so timers see
// all of it; with nothing due it sleeps until input, and wakes only for the script's next command.
TEST(WindowDrawingTest, SlowAWindowWithNothingDueStepsNoFramesWhileItSleeps) {
    if (RunUnderVirtualDisplay("WindowDrawingTest.SlowAWindowWithNothingDueStepsNoFramesWhileItSleeps")) return;
    BackendOptions options;
    options.width = 80;
    options.height = 60;
    Backend backend(options);
    for (double wake : {0.2, rt::Never}) {
        SCOPED_TRACE(wake);
        rt::Scene scene;
        WakingApp app(wake);
        std::ostringstream output;
        HostLoop host(backend, app, scene, output);
        host.RunWindow(host.Commands().ParseText("wait 1\nquit\n"));
        if (wake == rt::Never) {
            EXPECT_LE(host.FrameCount(), 4u) << "the first frames, then one for the script's wake-up";
            EXPECT_LT(app.stepped, 0.2);
        } else {
            EXPECT_GE(app.stepped, 0.9) << "the time slept is played back";
            EXPECT_LT(host.FrameCount(), 40u) << "in frames of a few intervals each";
        }
    }
}

TEST(WindowDrawingTest, SlowTheOutputSizeFollowsTheWindow) {
    if (RunUnderVirtualDisplay("WindowDrawingTest.SlowTheOutputSizeFollowsTheWindow")) return;
    SdlSystem sdl(false);
    Renderer renderer(RendererOptions{false, 120, 200, "resized"});
    SDL_SetWindowSize(renderer.Window(), 300, 180);
    // The window system takes the size a little later.
    for (int i = 0; i < 200 && !renderer.RefreshSize(); ++i) {
        // Pumping lets SDL take in the window system's resize events. With 200 rounds of 10 ms the
        // wait is about two seconds at most, and it ends as soon as RefreshSize reports a change.
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    EXPECT_EQ(renderer.Width(), 300);
    EXPECT_EQ(renderer.Height(), 180);
    EXPECT_EQ(renderer.ReadPixels()->w, 300);
}

}  // namespace

}  // namespace solitaire
