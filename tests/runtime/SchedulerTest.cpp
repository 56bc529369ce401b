/*
 * Drives the task scheduler with hand-fed frame times and checks when suspended coroutines run
 * again. Test bodies are coroutine lambdas that leave marks in a trace, a counter or a flag; Start
 * runs them to their first suspension and later Tick calls resume them. Completions and signals
 * are finished from outside the tasks, so a test can tell the moment a result is set from the
 * moment its awaiter sees it. The last part covers endings: stopped tasks, scopes, throwing
 * conditions and a scheduler that dies before the completion its tasks await.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/runtime/Completion.h"
#include "platform/runtime/Scheduler.h"

namespace solitaire {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The log sink captures this fixture, so TearDown has to remove it before the fixture is
// destroyed. Only lines of level Errors are kept, which lets a test count failures exactly.
struct SchedulerTest : ::testing::Test {
    rt::Scheduler scheduler;
    std::vector<std::string> trace;
    std::vector<std::string> errors;

    void SetUp() override {
        Logger::SetSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Errors) errors.push_back(line);
        });
    }
    void TearDown() override { Logger::SetSink(nullptr); }

    // Tick takes the scaled step first and the real step second; scale changes the first alone.
    // With 0.5, a frame adds 1/120 s of scaled time and 1/60 s of real time.
    void Frames(int n, double scale = 1.0) {
        for (int i = 0; i < n; ++i) scheduler.Tick(kFrame * scale, kFrame);
    }
};

rt::Task<int> Double(int v) {
    co_await rt::NextFrame();
    co_return v * 2;
}

// The wait before the throw moves the exception into a tick. Without it this would not be a
// coroutine, and the call itself would throw.
rt::Task<void> Thrower() {
    co_await rt::NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(SchedulerTest, StartRunsToFirstSuspensionThenResumesOnTicks) {
    // A coroutine lambda reaches its captures through the lambda object, so that object must
    // outlive the suspended task. Keeping it in a named local does this; calling a temporary
    // lambda would leave the captures dangling after the first suspension.
    auto body = [this]() -> rt::Task<void> {
        trace.push_back("start");
        co_await rt::NextFrame();
        trace.push_back("frame1");
        // Double starts within the first tick, so its own NextFrame lasts until the second. It
        // then hands 42 back to this task in that same tick, without a further frame.
        int v = co_await Double(21);
        trace.push_back("got " + std::to_string(v));
    };
    auto h = scheduler.Start(body(), "body");
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    EXPECT_TRUE(h.IsRunning());
    Frames(1);
    EXPECT_EQ(trace.back(), "frame1");
    Frames(1);
    EXPECT_EQ(trace.back(), "got 42");
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(SchedulerTest, TickResumesInDocumentedOrder) {
    rt::Signal early, late;
    // The signal is passed by value, yet setting the test's own handle wakes these tasks: copies
    // share one state.
    auto waitSignal = [this](rt::Signal s, std::string name) -> rt::Task<void> {
        co_await s;
        trace.push_back(name);
    };
    auto waitFrame = [this](std::string name) -> rt::Task<void> {
        co_await rt::NextFrame();
        trace.push_back(name);
    };
    auto waitTime = [this](double t, std::string name) -> rt::Task<void> {
        co_await rt::WaitSeconds(t);
        trace.push_back(name);
    };
    auto waitReal = [this](double t, std::string name) -> rt::Task<void> {
        co_await rt::WaitRealSeconds(t);
        trace.push_back(name);
    };
    auto waitCond = [this](std::string name) -> rt::Task<void> {
        co_await rt::WaitUntil([] { return true; });  // holds already: no suspension
        // The trace is still empty when this wait begins, so the task suspends. The signal and
        // frame waiters fill it earlier in the same tick, and the condition then holds when it is
        // polled.
        co_await rt::WaitUntil([this] { return !trace.empty(); });
        trace.push_back(name);
    };
    // Resumed between frame-a and frame-b, this finishes the late signal in the middle of a tick.
    // Its waiter is nevertheless last in the trace, since such results are delivered at the end of
    // that tick.
    auto setter = [&late]() -> rt::Task<void> {
        co_await rt::NextFrame();
        late.SetResult();
    };
    // Started before timer-early but expected after it: timers due in one tick run by due time,
    // not by start order. Both 0.01 s and 0 s fall within the first frame of about 0.0167 s.
    scheduler.Start(waitTime(0.01, "timer-late"));
    scheduler.Start(waitReal(0.0, "real"));
    scheduler.Start(waitTime(0.0, "timer-early"));
    scheduler.Start(waitSignal(late, "signal-during-tick"));
    scheduler.Start(waitCond("condition"));
    scheduler.Start(waitFrame("frame-a"));
    scheduler.Start(setter());
    scheduler.Start(waitFrame("frame-b"));
    scheduler.Start(waitSignal(early, "signal-before-tick-1"));
    scheduler.Start(waitSignal(early, "signal-before-tick-2"));
    early.SetResult();
    EXPECT_TRUE(trace.empty()) << "SetResult never resumes synchronously";
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"signal-before-tick-1", "signal-before-tick-2", "frame-a", "frame-b",
                                               "condition", "timer-early", "timer-late", "real",
                                               "signal-during-tick"}));
}

TEST_F(SchedulerTest, WaitsFollowScaledAndRealTime) {
    int scaledDone = 0, realDone = 0;
    auto scaled = [&]() -> rt::Task<void> {
        co_await rt::WaitSeconds(0.5);
        ++scaledDone;
    };
    auto real = [&]() -> rt::Task<void> {
        co_await rt::WaitRealSeconds(0.5);
        ++realDone;
    };
    scheduler.Start(scaled());
    scheduler.Start(real());
    Frames(29, 0.5);  // 29 frames: real 0.483 s, scaled 0.242 s
    EXPECT_EQ(scaledDone + realDone, 0);
    Frames(1, 0.5);  // real 0.5 s
    EXPECT_EQ(realDone, 1);
    EXPECT_EQ(scaledDone, 0);
    Frames(29, 0.5);
    EXPECT_EQ(scaledDone, 0);
    // Sixty steps of 1/120 s make 0.5 s, so the limit is inclusive and rounding in the sum must
    // not cost an extra frame.
    Frames(1, 0.5);  // scaled reaches 0.5 s after exactly 60 frames
    EXPECT_EQ(scaledDone, 1);
}

TEST_F(SchedulerTest, ZeroWaitAndWaitStartedDuringTickLastUntilNextTick) {
    int step = 0;
    auto body = [&]() -> rt::Task<void> {
        co_await rt::NextFrame();
        step = 1;
        // This wait begins while frame waiters are being resumed, before the timers of the same
        // tick are handled. It must still not end in that tick, or step would already be 2 after
        // the first frame.
        co_await rt::WaitSeconds(0);
        step = 2;
        co_await rt::NextFrame();
        step = 3;
    };
    scheduler.Start(body());
    Frames(1);
    EXPECT_EQ(step, 1);
    Frames(1);
    EXPECT_EQ(step, 2);
    Frames(1);
    EXPECT_EQ(step, 3);
}

// Signals finished before a tick are delivered ahead of the frame waiters. A NextFrame begun at
// that point must not join the frame waiters of the running tick, or step would jump to 2 at once.
TEST_F(SchedulerTest, AwaiterResumedByASignalWaitsAFullFrameForNextFrame) {
    rt::Signal go;
    int step = 0;
    auto body = [&]() -> rt::Task<void> {
        co_await go;
        step = 1;
        co_await rt::NextFrame();
        step = 2;
    };
    scheduler.Start(body());
    go.SetResult();
    Frames(1);
    EXPECT_EQ(step, 1);
    Frames(1);
    EXPECT_EQ(step, 2);
}

TEST_F(SchedulerTest, ExceptionsReachTheAwaiterAndUnobservedOnesAreLogged) {
    std::string caught;
    auto awaiting = [&]() -> rt::Task<void> {
        try {
            co_await Thrower();
        } catch (const std::exception& e) {
            caught = e.what();
        }
    };
    scheduler.Start(awaiting());
    // Both throwers fail in the same tick, but this one has no awaiter to receive the exception.
    // It alone raises FailedCount and is logged under the name given to Start.
    scheduler.Start(Thrower(), "lonely");
    Frames(1);
    EXPECT_EQ(caught, "boom");
    EXPECT_EQ(scheduler.FailedCount(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Task 'lonely' failed: boom"), std::string::npos);
}

TEST_F(SchedulerTest, CompletionSharedByAwaitersWithValueAndException) {
    rt::Completion<std::string> text;
    rt::Completion<int> failing;
    std::vector<std::string> got;
    auto reader = [&](rt::Completion<std::string> c) -> rt::Task<void> { got.push_back(co_await c); };
    auto failer = [&](rt::Completion<int> c) -> rt::Task<void> {
        try {
            co_await c;
        } catch (const std::runtime_error& e) {
            got.push_back(std::string("error ") + e.what());
        }
    };
    scheduler.Start(reader(text));
    scheduler.Start(reader(text));
    scheduler.Start(failer(failing));
    EXPECT_EQ(text.AwaiterCount(), 2u);
    text.SetResult("hello");
    // The stored exception is rethrown at the co_await with its type intact, so the handler for
    // runtime_error catches it on the next tick.
    failing.SetException(std::make_exception_ptr(std::runtime_error("offline")));
    // A completion can be finished once. The second attempt throws and leaves the first value for
    // the readers, who have not run yet.
    EXPECT_THROW(text.SetResult("again"), std::logic_error);
    Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"hello", "hello", "error offline"}));
    // Awaiting a finished completion continues without a tick.
    scheduler.Start(reader(text));
    EXPECT_EQ(got.back(), "hello");
    EXPECT_EQ(text.Result(), "hello");
}

TEST_F(SchedulerTest, AbandonedCompletionBreaksItsAwaiters) {
    bool broken = false;
    auto producer = std::make_unique<rt::Completion<int>>();
    auto body = [&]() -> rt::Task<void> {
        try {
            co_await *producer;  // the awaiter keeps the state, not the producer's handle
        } catch (const rt::BrokenCompletion&) {
            broken = true;
        }
    };
    scheduler.Start(body());
    // Dropping the last producer handle finishes the wait with BrokenCompletion. The awaiter
    // learns of it in the next tick, not inside this reset.
    producer.reset();
    EXPECT_FALSE(broken);
    Frames(1);
    EXPECT_TRUE(broken);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(SchedulerTest, StopDestroysTaskAndWhatItAwaits) {
    // A local of this type sits in a suspended coroutine frame, so its destructor shows that the
    // frame was really destroyed.
    struct Guard {
        int* destroyed;
        ~Guard() { ++*destroyed; }
    };
    int destroyed = 0, resumed = 0;
    rt::Signal never;
    auto inner = [&]() -> rt::Task<void> {
        Guard g{&destroyed};
        co_await never;
        ++resumed;
    };
    auto outer = [&]() -> rt::Task<void> {
        Guard g{&destroyed};
        co_await inner();
        ++resumed;
    };
    auto h = scheduler.Start(outer());
    EXPECT_EQ(never.AwaiterCount(), 1u);
    // Stopping the outer task also destroys the inner one it awaits, hence two guards, and
    // withdraws the inner wait from the signal. The later SetResult therefore finds nobody to
    // resume.
    h.Stop();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(never.AwaiterCount(), 0u);
    EXPECT_FALSE(h.IsRunning());
    never.SetResult();
    Frames(2);
    EXPECT_EQ(resumed, 0);
}

TEST_F(SchedulerTest, TaskStoppingItselfEndsAtItsNextSuspension) {
    int after = 0;
    // Start returns the handle only after the body has first suspended. The leading NextFrame thus
    // guarantees that self is assigned before the body calls Stop on it.
    rt::TaskHandle self;
    auto body = [&]() -> rt::Task<void> {
        co_await rt::NextFrame();
        self.Stop();
        ++after;  // still runs: the stop takes effect when the task suspends
        co_await rt::NextFrame();
        ++after;
    };
    self = scheduler.Start(body());
    Frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(SchedulerTest, TaskScopeStopsItsTasksWhenDestroyed) {
    int ticks = 0;
    auto loop = [&]() -> rt::Task<void> {
        for (;;) {
            co_await rt::NextFrame();
            ++ticks;
        }
    };
    {
        rt::TaskScope scope;
        scope.Start(loop(), "a", scheduler);
        scope.Start(loop(), "b", scheduler);
        Frames(2);
        EXPECT_EQ(scope.RunningCount(), 2u);
    }
    Frames(2);
    // Two tasks over two frames give 4. The two frames after the scope has closed add nothing.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(SchedulerTest, StartSharedLetsSeveralTasksAwaitOneOperation) {
    int runs = 0;
    auto op = [&]() -> rt::Task<int> {
        ++runs;
        co_await rt::WaitSeconds(0.1);
        co_return 7;
    };
    // The task is started once and its result is offered as a completion, which many readers can
    // await. Each gets 7, so the sum is 14 while runs stays 1.
    auto shared = rt::StartShared(op(), "op", scheduler);
    int sum = 0;
    auto reader = [&](rt::Completion<int> c) -> rt::Task<void> { sum += co_await c; };
    scheduler.Start(reader(shared));
    scheduler.Start(reader(shared));
    Frames(7);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sum, 14);
}

TEST_F(SchedulerTest, ConditionThatThrowsEndsTheWaitWithTheException) {
    std::string caught;
    auto body = [&]() -> rt::Task<void> {
        bool first = true;
        try {
            co_await rt::WaitUntil([&]() -> bool {
                // The first poll returns false so that the task really suspends; the throw then
                // comes from a poll inside Tick and has to be carried back to the co_await.
                if (first) { first = false; return false; }
                throw std::runtime_error("bad poll");
            });
        } catch (const std::exception& e) {
            caught = e.what();
        }
    };
    scheduler.Start(body());
    Frames(1);
    EXPECT_EQ(caught, "bad poll");
}

}  // namespace

namespace {

// The completion is declared outside the scheduler's block so that it outlives both scheduler and
// tasks. Destroying the waiting tasks must unregister them, or SetResult would reach frames that
// no longer exist.
TEST(SchedulerLifetimeTest, CompletionFinishedAfterItsSchedulerIsGoneResumesNothing) {
    rt::Completion<int> late;
    bool resumed = false;
    int destroyed = 0;
    struct Guard {
        int* n;
        ~Guard() { ++*n; }
    };
    auto body = [&](rt::Completion<int> c) -> rt::Task<void> {
        Guard g{&destroyed};
        co_await c;
        resumed = true;
    };
    {
        rt::Scheduler scheduler;
        scheduler.Start(body(late));
        scheduler.Start(body(late));
    }
    EXPECT_EQ(destroyed, 2) << "the scheduler destroys its tasks";
    late.SetResult(1);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(late.AwaiterCount(), 0u);
}

}  // namespace

}  // namespace solitaire
