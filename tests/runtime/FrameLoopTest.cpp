/*
 * Drives a FrameLoop with a clock that moves only when the test says so, and checks what each Step
 * does with the time that passed. A step runs start and fixed-step handlers, update handlers and
 * components, scheduled routines, tweens, the late phase and finally destruction, in that order.
 * The tests also cover time scale, the cap on long frames, pausing, quitting, pacing and the time
 * a host may sleep.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/FrameLoop.h"
#include "tests/support/LogCapture.h"

namespace solitaire {

namespace {

// Writes each phase into the log shared with the loop's own handlers, so that one list shows how
// the two interleave.
struct PhaseRecorder : rt::Component {
    std::vector<std::string>* log;
    explicit PhaseRecorder(std::vector<std::string>* l) : log(l) {}
    void FixedUpdate(double) override { log->push_back("component.fixed"); }
    void Update(double) override { log->push_back("component.update"); }
    void LateUpdate(double) override { log->push_back("component.late"); }
    void OnDestroy() override { log->push_back("component.destroy"); }
};

struct FrameLoopTest : ::testing::Test {
    rt::ManualClock clock;
    rt::Scene scene;
    rt::Scheduler scheduler;
    rt::Tweener tweens;
    // Built from the four members above, so it has to be declared after them.
    rt::FrameLoop loop{clock, scene, scheduler, tweens};
    std::vector<std::string> log;
};

TEST_F(FrameLoopTest, OneFrameRunsItsPhasesInOrder) {
    auto& object = scene.CreateObject("o");
    object.Add<PhaseRecorder>(&log);
    loop.OnStart += [&] { log.push_back("start"); };
    loop.OnFixedStep += [&](double) { log.push_back("fixed"); };
    loop.OnUpdate += [&](const rt::FrameTime&) { log.push_back("update"); };
    loop.OnLateUpdate += [&](const rt::FrameTime&) { log.push_back("late"); };
    // The closure stays in a named variable because the coroutine reads its captures from it after
    // each wait.
    auto task = [&]() -> rt::Task<void> {
        co_await rt::NextFrame();
        log.push_back("task");
        co_await rt::NextFrame();
        log.push_back("task");
    };
    scheduler.Start(task());
    tweens.Timer(0).OnComplete([&] {
        log.push_back("tween");
        // Destroying only marks the object here: its LateUpdate still runs, and OnDestroy comes
        // after the loop's late handlers.
        object.Destroy();
    });
    loop.Step();  // first frame: zero time, no fixed step
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "component.update", "task", "tween", "component.late",
                                             "late", "component.destroy"}));
    log.clear();
    // Exactly one fixed step is due now. The start handler does not run again, and the destroyed
    // component is silent.
    clock.Advance(0.02);
    loop.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "update", "task", "late"}));
    EXPECT_EQ(loop.FrameNumber(), 2u);
}

TEST_F(FrameLoopTest, FrameTimeTimeScaleAndFixedSteps) {
    int fixedSteps = 0;
    loop.OnFixedStep += [&](double dt) {
        EXPECT_DOUBLE_EQ(dt, 0.02);
        ++fixedSteps;
    };
    loop.Step();
    rt::RunFrames(loop, clock, 60);  // one second
    // 1 s / 0.02 s = 50. A frame of 1/60 s is shorter than a step, so the loop must carry the rest
    // over from frame to frame.
    EXPECT_EQ(fixedSteps, 50);
    EXPECT_NEAR(loop.TimeSinceStart(), 1.0, 1e-9);
    EXPECT_NEAR(loop.DeltaTime(), 1.0 / 60, 1e-12);

    // The next real second counts as 3: 150 steps, scaled time 1 + 3 = 4 and real time 1 + 1 = 2.
    loop.SetTimeScale(3);
    fixedSteps = 0;
    rt::RunFrames(loop, clock, 60);
    EXPECT_EQ(fixedSteps, 150);
    EXPECT_NEAR(loop.TimeSinceStart(), 4.0, 1e-9);
    EXPECT_NEAR(loop.RealTimeSinceStart(), 2.0, 1e-9);
    EXPECT_NEAR(scheduler.ScaledTime(), 4.0, 1e-9) << "the scheduler's scaled waits follow the time scale";
    EXPECT_NEAR(scheduler.RealTime(), 2.0, 1e-9);

    // A long hitch counts at most MaximumDeltaTime, and at most 5 fixed steps run for it.
    loop.SetTimeScale(1);
    fixedSteps = 0;
    // The 10 s are cut to 0.25 s, for which 12 whole steps of 0.02 s would be due; the cap lets 5
    // run.
    clock.Advance(10);
    loop.Step();
    EXPECT_NEAR(loop.UnscaledDeltaTime(), 0.25, 1e-12);
    EXPECT_EQ(fixedSteps, 5);
}

TEST_F(FrameLoopTest, PauseStopsFramesAndTheBackgroundDoesNotCount) {
    std::vector<bool> changes;
    loop.OnPauseChanged += [&](bool paused) { changes.push_back(paused); };
    rt::RunFrames(loop, clock, 10);
    const uint64_t frames = loop.FrameNumber();
    loop.Pause();
    clock.Advance(300);  // five minutes away
    EXPECT_FALSE(loop.Step());
    EXPECT_EQ(loop.FrameNumber(), frames);
    loop.Resume();
    // Only the time after Resume may count. If the pause counted too, the delta below would show
    // the 0.25 s maximum.
    clock.Advance(1.0 / 60);
    EXPECT_TRUE(loop.Step());
    EXPECT_NEAR(loop.UnscaledDeltaTime(), 1.0 / 60, 1e-12);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(FrameLoopTest, QuitEndsTheLoopOnce) {
    int quits = 0;
    loop.OnQuit += [&] { ++quits; };
    loop.OnUpdate += [&](const rt::FrameTime& t) {
        // Asked for in the middle of frame 3: that frame still counts, and the other seven do not
        // run.
        if (t.frame == 3) loop.RequestQuit();
    };
    rt::RunFrames(loop, clock, 10);
    EXPECT_EQ(loop.FrameNumber(), 3u);
    EXPECT_TRUE(loop.QuitRequested());
    // A second request must not raise OnQuit again.
    loop.RequestQuit();
    EXPECT_EQ(quits, 1);
}

TEST_F(FrameLoopTest, TargetFrameRateAndNextFrameTime) {
    loop.SetTargetFrameRate(30);
    loop.Step();
    // No time has passed since the step, so the whole interval is left.
    EXPECT_NEAR(loop.SecondsUntilNextFrame(), 1.0 / 30, 1e-12);
    clock.Advance(0.02);
    EXPECT_NEAR(loop.SecondsUntilNextFrame(), 1.0 / 30 - 0.02, 1e-12);
    clock.Advance(1);
    // An overdue frame gives 0, not a negative wait.
    EXPECT_EQ(loop.SecondsUntilNextFrame(), 0);
    rt::RunFor(loop, clock, 0.5);
    EXPECT_EQ(loop.FrameNumber(), 16u);  // the first frame and 15 of 1/30 s
}

TEST_F(FrameLoopTest, LogLinesCarryTheFrameNumberAndFailuresDoNotStopTheFrame) {
    // Hides the fixture's member of the same name; here it collects logger lines.
    LogCapture log;
    const std::vector<std::string>& lines = log.lines;
    // From here on the logger asks this loop for the number it prints in each line.
    loop.InstallAsFrameCounter();
    bool tweened = false;
    // Throws in both frames, and each frame must log one line and still go on to its tweens.
    loop.OnUpdate += [](const rt::FrameTime&) { throw std::runtime_error("broken handler"); };
    tweens.Timer(0).OnComplete([&] { tweened = true; });
    rt::RunFrames(loop, clock, 2);
    EXPECT_TRUE(tweened);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("]-1-[System]: Frame update failed: broken handler"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("]-2-["), std::string::npos) << lines[1];
}

}  // namespace

namespace {

// A component that counts time in its own Update and says when it next changes something.
struct Alarm : rt::Component {
    // Stays the same from frame to frame, so the expected values below do not shrink.
    double due = 0.5;
    double SecondsUntilWake() const override { return due; }
};

// How long a host may sleep before the loop changes anything by itself: never while something
// moves, until the earliest timer or component wake-up otherwise, followed at the time scale.
TEST_F(FrameLoopTest, SaysHowLongNothingHappensByItself) {
    EXPECT_EQ(loop.SecondsUntilNextWake(), 0.0) << "not started yet";
    loop.Step();
    // Started, but with no timer, tween or component that will do anything.
    EXPECT_EQ(loop.SecondsUntilNextWake(), rt::Never);

    struct Case {
        const char* what;
        std::function<void()> make;
        double expected;
    };
    auto wait = [](double seconds, bool real) -> rt::Task<void> {
        if (real)
            co_await rt::WaitRealSeconds(seconds);
        else
            co_await rt::WaitSeconds(seconds);
    };
    rt::TaskScope tasks;
    // The rows build on each other, so their order matters: each adds to what the earlier ones
    // left. The 1.5 s timer beats the 2 s one, a component counts as due at once until it has
    // started, its 0.5 s then beat 1.5 s, and at double speed they pass in 0.25 s. A running tween
    // needs every frame.
    const Case cases[] = {
        {"a scaled timer", [&] { tasks.Start(wait(2.0, false), "wait", scheduler); }, 2.0},
        {"an earlier real timer", [&] { tasks.Start(wait(1.5, true), "wait", scheduler); }, 1.5},
        {"a component due sooner", [&] { scene.CreateObject("alarm").Add<Alarm>(); }, 0.0},  // not started yet
        {"the component started", [&] { RunFrames(loop, clock, 1); }, 0.5},
        {"twice the time scale", [&] { loop.SetTimeScale(2.0); }, 0.25},
        {"a tween", [&] { tweens.Timer(3.0); }, 0.0},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_NEAR(loop.SecondsUntilNextWake(), c.expected, 0.02) << c.what;
    }
    loop.Pause();
    // The pause outweighs the tween that is still running.
    EXPECT_EQ(loop.SecondsUntilNextWake(), rt::Never) << "paused";
}

TEST_F(FrameLoopTest, ARoutineThatWaitsForEveryFrameNeedsEveryFrame) {
    bool stop = false;
    auto poll = [&]() -> rt::Task<void> {
        while (!stop) co_await rt::NextFrame();
    };
    loop.Step();
    auto task = scheduler.Start(poll());
    EXPECT_EQ(loop.SecondsUntilNextWake(), 0.0);
    stop = true;
    // The routine sees the flag only when a frame resumes it, so one more frame is needed for it
    // to end.
    RunFrames(loop, clock, 1);
    EXPECT_EQ(loop.SecondsUntilNextWake(), rt::Never);
}

}  // namespace

}  // namespace solitaire
