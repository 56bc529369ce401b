/*
 * Runs short text scripts through a headless host loop and checks what reaches the application and
 * the scene. The fixture builds a scene, an output stream, a backend and a recording application,
 * then a host that joins them. Each test plays one script, which starts the application, sends it
 * frames and input and finally quits it. The tests then read the recorded counters, the frame
 * times, the reported screen sizes or the dump text.
 */
#include "platform/sdl/HostLoop.h"

#include "platform/runtime/Drawables.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

namespace solitaire {

namespace {

// An application that records what the host asks of it and draws one square.
class RecordingApp : public IHostedApplication {
public:
    explicit RecordingApp(rt::Scene& scene) : scene_(scene) {}
    void PrepareAtlas(Atlas& atlas) override {
        atlas.Add("square", CreateRgbaSurface(8, 8));
        ++prepared;
    }
    void Start() override {
        ++started;
        rt::SceneObject& square = scene_.CreateObject("Square", nullptr, rt::Layers::UI);
        square.SetLocalPosition({100, 50, 0});
        square.Add<rt::SpriteRenderer>().size = {20, 20};
        auto& touch = square.Add<rt::TouchArea>();
        touch.size = {20, 20};
        // Both handlers capture this, so the scene must not raise these events once the
        // application is gone.
        touch.OnTap += [this](const rt::TouchEvent&) { ++taps; };
        scene_.OnBackKey += [this] { ++backKeys; };
    }
    void Frame(double realDelta) override { deltas.push_back(realDelta); }
    void Quit() override { ++quits; }

    int prepared = 0, started = 0, quits = 0, taps = 0, backKeys = 0;
    std::vector<double> deltas;

private:
    rt::Scene& scene_;
};

class HostLoopTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the scene, output, backend and application exist
    // before the host receives them. The size list is also ready when this body subscribes, early
    // enough to catch the start-up size.
    HostLoopTest() : backend(Options()), app(scene), host(backend, app, scene, output) {
        host.OnScreenSize += [this](int w, int h) { sizes.push_back({w, h}); };
    }
    static BackendOptions Options() {
        BackendOptions options;
        options.headless = true;
        return options;
    }
    // The whole text is parsed before the host runs the first command.
    void Play(const std::string& script) { host.RunScript(host.Commands().ParseText(script)); }

    rt::Scene scene;
    std::ostringstream output;
    Backend backend;
    RecordingApp app;
    HostLoop host;
    std::vector<std::pair<int, int>> sizes;
};

TEST_F(HostLoopTest, TheClockMovesOnlyByTheScriptInSixtiethsOfASecond) {
    // At 60 frames a second 0.25 s gives 15 frames. The two counted frames follow, then 0.01 s,
    // shorter than a sixtieth, becomes one frame of just that length. A wait of zero adds none, so
    // the total is 18.
    Play("wait 0.25\nframes 2\nwait 0.01\nwait 0\n");
    EXPECT_EQ(app.prepared, 1);
    EXPECT_EQ(app.started, 1);
    ASSERT_EQ(app.deltas.size(), 15u + 2u + 1u);
    double total = 0;
    for (double d : app.deltas) total += d;
    EXPECT_NEAR(total, 0.25 + 2.0 / 60 + 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(app.deltas.back(), 0.01);
    EXPECT_EQ(host.FrameCount(), 18u);
    EXPECT_EQ(app.quits, 1);  // the end of the script ends the application
}

TEST_F(HostLoopTest, TouchesAndTheBackKeyReachTheScene) {
    // The first tap counts, and so does the press and release, as a drift of one pixel still makes
    // a tap. The tap at 300 300 is far outside the 20-unit square, which leaves two.
    Play("tap 100 50\npress 100 50\nmove 101 51\nrelease 101 51\ntap 300 300\nkey back\n");
    EXPECT_EQ(app.taps, 2);
    EXPECT_EQ(app.backKeys, 1);
}

TEST_F(HostLoopTest, QuitStopsTheScriptAndResizeTellsTheScreen) {
    Play("resize 960 540\nquit\nframes 5\n");
    // No frame at all was run: the resize takes effect without one, and the five frames after quit
    // are dropped.
    EXPECT_TRUE(app.deltas.empty());
    EXPECT_EQ(backend.GetRenderer().Width(), 960);
    EXPECT_EQ(scene.ScreenSize().x, 960);
    ASSERT_EQ(sizes.size(), 2u);  // start-up, then the resize
    EXPECT_EQ(sizes[0], std::make_pair(540, 960));
    EXPECT_EQ(sizes[1], std::make_pair(960, 540));
}

TEST_F(HostLoopTest, DumpWritesOneJsonLinePerActiveObject) {
    Play("dump\n");
    // Parsing the whole output as one value throws if a second object follows, so this also checks
    // that just one line was written.
    nlohmann::json square = nlohmann::json::parse(output.str());
    EXPECT_EQ(square["name"], "Square");
    EXPECT_EQ(square["layer"], rt::Layers::UI);
    EXPECT_EQ(square["screenX"], 100.0);
    EXPECT_FALSE(square.contains("text"));
}

}  // namespace

}  // namespace solitaire
